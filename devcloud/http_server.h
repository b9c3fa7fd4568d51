#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QPair>

#include <functional>
#include <utility>

class QTcpServer;
class QTcpSocket;

namespace devcloud {

using HeaderList = QList<QPair<QByteArray, QByteArray>>;

// One parsed HTTP/1.1 request, as it arrived on the wire.
struct IncomingRequest {
    QByteArray method;
    QByteArray rawPath;  // request target before '?', still percent-encoded
    QByteArray rawQuery; // after '?', still percent-encoded
    HeaderList headers;  // in arrival order, names as sent
    QByteArray body;

    QByteArray header(const QByteArray& name) const; // case-insensitive, empty when absent
};

struct OutgoingReply {
    int status = 200;
    QByteArray contentType;
    QByteArray body;
    HeaderList extraHeaders; // e.g. Location

    static OutgoingReply json(int status, const QJsonValue& value);
    static OutgoingReply text(int status, const QByteArray& text);
};

// How a reply goes out: late, cut off after the headers, or not at all.
struct Delivery {
    int delayMs = 0;
    bool stallAfterStatus = false;  // status line and headers, then the body never comes
    bool closeWithoutReply = false; // the connection is dropped instead of answering
    bool withoutContentHeaders =
        false; // no Content-Type or Content-Length; the connection closes after the body
};

// A small HTTP/1.1 server on 127.0.0.1: Content-Length bodies, keep-alive, one request at a time
// per connection. The handler answers synchronously; only the delivery may be deferred.
class HttpServer : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<std::pair<OutgoingReply, Delivery>(const IncomingRequest&)>;

    explicit HttpServer(Handler handler, QObject* parent = nullptr);
    ~HttpServer() override;

    quint16 listen(quint16 port); // 0 on failure
    quint16 port() const;

    static constexpr qsizetype maxHeaderBytes = 64 * 1024;
    static constexpr qsizetype maxBodyBytes = 64 * 1024 * 1024;

private:
    void accept();

    Handler m_handler;
    QTcpServer* m_server;
};

// One client connection; owned by the server, gone when the peer disconnects.
class HttpConnection : public QObject {
    Q_OBJECT
public:
    HttpConnection(QTcpSocket* socket, const HttpServer::Handler& handler, QObject* parent);

private:
    void readAvailable();
    void processBuffered();
    void answerAndClose(int status, const QByteArray& text);
    void deliver(const OutgoingReply& reply, const Delivery& delivery, bool keepAlive);
    void write(const OutgoingReply& reply, const Delivery& delivery, bool keepAlive);

    QTcpSocket* m_socket;
    const HttpServer::Handler& m_handler;
    QByteArray m_buffer;
    bool m_busy = false;
    bool m_sentContinue = false;
};

} // namespace devcloud
