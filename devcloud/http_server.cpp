/*
 * Accepts loopback TCP connections and wraps each one in an HttpConnection owned by the server.
 * Each connection parses requests from its buffer, calls the shared handler synchronously and
 * writes the reply as shaped by Delivery. One request is handled at a time: m_busy is set from the
 * handler call until the reply has been written on a kept-alive connection. processBuffered runs
 * again on readyRead, on bytesWritten and after a delayed reply. Back-pressure comes from the
 * socket's read-buffer size and from pausing while too many reply bytes are still unsent.
 */
#include "devcloud/http_server.h"

#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace devcloud {

// Any JSON value that is not an array goes through toObject; a scalar therefore serialises as an
// empty object "{}".
OutgoingReply OutgoingReply::json(int status, const QJsonValue& value) {
    OutgoingReply reply;
    reply.status = status;
    reply.contentType = "application/json; charset=UTF-8";
    if (value.isArray())
        reply.body = QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    else
        reply.body = QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    return reply;
}

OutgoingReply OutgoingReply::text(int status, const QByteArray& text) {
    OutgoingReply reply;
    reply.status = status;
    reply.contentType = "text/plain; charset=UTF-8";
    reply.body = text;
    return reply;
}

namespace {

// Codes not listed get the phrase "Status"; the status line still carries the real number.
QByteArray reasonPhrase(int status) {
    switch (status) {
    case 100:
        return "Continue";
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 204:
        return "No Content";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 303:
        return "See Other";
    case 307:
        return "Temporary Redirect";
    case 308:
        return "Permanent Redirect";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 409:
        return "Conflict";
    case 411:
        return "Length Required";
    case 413:
        return "Payload Too Large";
    case 429:
        return "Too Many Requests";
    case 431:
        return "Request Header Fields Too Large";
    case 500:
        return "Internal Server Error";
    case 501:
        return "Not Implemented";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    case 504:
        return "Gateway Timeout";
    case 507:
        return "Insufficient Storage";
    default:
        return "Status";
    }
}

} // namespace

HttpServer::HttpServer(Handler handler, QObject* parent)
    : QObject(parent)
    , m_handler(std::move(handler))
    , m_server(new QTcpServer(this)) {
    connect(m_server, &QTcpServer::newConnection, this, &HttpServer::accept);
}

HttpServer::~HttpServer() = default;

// A second call returns the current port and ignores the argument. Port 0 lets the system choose,
// and serverPort() reports the choice.
quint16 HttpServer::listen(quint16 port) {
    if (m_server->isListening()) return m_server->serverPort();
    if (!m_server->listen(QHostAddress::LocalHost, port)) return 0;
    return m_server->serverPort();
}

quint16 HttpServer::port() const {
    return m_server->isListening() ? m_server->serverPort() : 0;
}

void HttpServer::accept() {
    // One newConnection signal may cover several connections, so every pending one is taken.
    while (QTcpSocket* socket = m_server->nextPendingConnection())
        new HttpConnection(socket, m_handler, this);
}

HttpConnection::HttpConnection(QTcpSocket* socket, const HttpServer::Handler& handler, QObject* parent)
    : QObject(parent)
    , m_socket(socket)
    , m_handler(handler) {
    // Reparenting makes the socket die with its connection, which deleteLater removes on
    // disconnect.
    socket->setParent(this);
    // Qt reads no further ahead than this; beyond it the peer waits on TCP flow control.
    socket->setReadBufferSize(HttpServer::readAheadBytes);
    // Replies go out as head and body; without this, delayed ACKs stall each small reply ~40 ms.
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    connect(socket, &QTcpSocket::readyRead, this, &HttpConnection::processBuffered);
    connect(socket, &QTcpSocket::bytesWritten, this, &HttpConnection::processBuffered);
    connect(socket, &QTcpSocket::disconnected, this, &QObject::deleteLater);
    // Bytes that were already buffered before the signals were connected are handled now, rather
    // than waiting for another readyRead.
    if (socket->bytesAvailable() > 0) processBuffered();
}

// m_busy stays set and keepAlive is false, so the loop stops and write() disconnects after sending
// the text.
void HttpConnection::answerAndClose(int status, const QByteArray& text) {
    m_busy = true;
    m_buffer.clear();
    write(OutgoingReply::text(status, text + '\n'), {}, false);
}

void HttpConnection::processBuffered() {
    // A loop, not a recursion through each reply: thousands of pipelined requests must not grow the
    // stack. One request at a time; the next is read only once the previous one has been answered.
    if (m_processing) return;
    m_processing = true;
    while (!m_busy && m_socket->state() == QAbstractSocket::ConnectedState) {
        if (m_socket->bytesToWrite() > HttpServer::maxUnsentReplyBytes) break; // bytesWritten resumes
        const ParsedRequest parsed = parseRequest(m_buffer);
        if (parsed.outcome == ParsedRequest::Outcome::Refused) {
            answerAndClose(parsed.status, parsed.reason);
            break;
        }
        if (parsed.outcome == ParsedRequest::Outcome::Incomplete) {
            // "100 Continue" goes out once per request; m_sentContinue is reset when that request
            // completes.
            if (parsed.expectsContinue && !m_sentContinue) {
                m_sentContinue = true;
                m_socket->write("HTTP/1.1 100 Continue\r\n\r\n");
            }
            // Reads in steps of at most readAheadBytes, so the buffer holds the current request
            // plus no more than that.
            const QByteArray more = m_socket->read(HttpServer::readAheadBytes);
            if (more.isEmpty()) break; // readyRead resumes
            m_buffer += more;
            continue;
        }
        // Only the consumed bytes are dropped, so a pipelined request behind this one stays
        // buffered for the next pass.
        m_buffer.remove(0, parsed.consumed);
        m_sentContinue = false;
        m_busy = true;
        const auto [reply, delivery] = m_handler(parsed.request);
        deliver(reply, delivery, parsed.keepAlive);
    }
    m_processing = false;
}

void HttpConnection::deliver(const OutgoingReply& reply, const Delivery& delivery, bool keepAlive) {
    // With no delay, write() clears m_busy on a kept-alive connection, and the loop goes straight
    // on to the next request.
    if (delivery.delayMs <= 0) return write(reply, delivery, keepAlive);
    // The timer belongs to this connection: a peer that gives up first cancels it.
    QTimer::singleShot(delivery.delayMs, this, [this, reply, delivery, keepAlive] {
        write(reply, delivery, keepAlive);
        // The delayed reply kept m_busy set, so the loop had stopped; this call resumes it.
        processBuffered(); // what was pipelined behind the delayed reply
    });
}

void HttpConnection::write(const OutgoingReply& reply, const Delivery& delivery, bool keepAlive) {
    // Nothing is written and m_busy stays set, so this connection reads no further requests.
    if (delivery.closeWithoutReply) {
        m_socket->abort();
        return;
    }
    QByteArray head =
        "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status) + "\r\n";
    // Without Content-Length, the client can only find the end of the body when the connection
    // closes.
    if (delivery.withoutContentHeaders) keepAlive = false; // the close ends the body
    if (!reply.contentType.isEmpty() && !delivery.withoutContentHeaders)
        head += "Content-Type: " + reply.contentType + "\r\n";
    if (!delivery.withoutContentHeaders)
        head += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
    for (const auto& [name, value] : reply.extraHeaders)
        head += name + ": " + value + "\r\n";
    head += keepAlive ? "Connection: keep-alive\r\n" : "Connection: close\r\n";
    head += "\r\n";
    m_socket->write(head);
    if (delivery.stallAfterStatus) {
        m_socket->flush();
        return; // stays busy: nothing more is sent on this connection
    }
    m_socket->write(reply.body);
    // disconnectFromHost lets the queued head and body go out before the socket closes.
    if (!keepAlive) {
        m_socket->disconnectFromHost();
        return;
    }
    // m_busy is cleared only here, on a kept-alive reply that was fully queued; that is what lets
    // the loop read the next request.
    m_busy = false;
}

} // namespace devcloud
