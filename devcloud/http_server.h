#pragma once

#include "devcloud/http_request_parser.h"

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
// per connection (pipelined ones wait their turn). The handler answers synchronously; only the
// delivery may be deferred.
class HttpServer : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<std::pair<OutgoingReply, Delivery>(const IncomingRequest&)>;

    explicit HttpServer(Handler handler, QObject* parent = nullptr);
    ~HttpServer() override;

    quint16 listen(quint16 port); // 0 on failure
    quint16 port() const;

    static constexpr qsizetype maxHeaderBytes = maxRequestHeaderBytes;
    static constexpr qsizetype maxBodyBytes = maxRequestBodyBytes;
    // What one connection may hold back: request bytes read ahead of the one being answered (the rest
    // waits in the kernel), and replies its peer has not taken yet (no new request is read meanwhile).
    static constexpr qsizetype readAheadBytes = 256 * 1024;
    static constexpr qsizetype maxUnsentReplyBytes = 1024 * 1024;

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
    void processBuffered();
    void answerAndClose(int status, const QByteArray& text);
    void deliver(const OutgoingReply& reply, const Delivery& delivery, bool keepAlive);
    void write(const OutgoingReply& reply, const Delivery& delivery, bool keepAlive);

    QTcpSocket* m_socket;
    const HttpServer::Handler& m_handler;
    QByteArray m_buffer; // the request being read, and at most readAheadBytes more
    bool m_busy = false; // a reply is being prepared or delayed
    bool m_processing = false;
    bool m_sentContinue = false;
};

} // namespace devcloud
