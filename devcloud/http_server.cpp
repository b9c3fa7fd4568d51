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

QByteArray IncomingRequest::header(const QByteArray& name) const {
    for (const auto& [key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
    return {};
}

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

quint16 HttpServer::listen(quint16 port) {
    if (m_server->isListening()) return m_server->serverPort();
    if (!m_server->listen(QHostAddress::LocalHost, port)) return 0;
    return m_server->serverPort();
}

quint16 HttpServer::port() const {
    return m_server->isListening() ? m_server->serverPort() : 0;
}

void HttpServer::accept() {
    while (QTcpSocket* socket = m_server->nextPendingConnection())
        new HttpConnection(socket, m_handler, this);
}

HttpConnection::HttpConnection(QTcpSocket* socket, const HttpServer::Handler& handler, QObject* parent)
    : QObject(parent)
    , m_socket(socket)
    , m_handler(handler) {
    socket->setParent(this);
    // Replies go out as head and body; without this, delayed ACKs stall each small reply ~40 ms.
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    connect(socket, &QTcpSocket::readyRead, this, &HttpConnection::readAvailable);
    connect(socket, &QTcpSocket::disconnected, this, &QObject::deleteLater);
    if (socket->bytesAvailable() > 0) readAvailable();
}

void HttpConnection::readAvailable() {
    m_buffer += m_socket->readAll();
    processBuffered();
}

void HttpConnection::answerAndClose(int status, const QByteArray& text) {
    m_busy = true;
    m_buffer.clear();
    write(OutgoingReply::text(status, text + '\n'), {}, false);
}

void HttpConnection::processBuffered() {
    if (m_busy) return; // one request at a time; the rest waits in the buffer
    const qsizetype headerEnd = m_buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0) {
        if (m_buffer.size() > HttpServer::maxHeaderBytes) answerAndClose(431, "Request headers too large");
        return;
    }
    if (headerEnd > HttpServer::maxHeaderBytes) return answerAndClose(431, "Request headers too large");

    const QList<QByteArray> lines = m_buffer.left(headerEnd).split('\n');
    const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
    if (requestLine.size() != 3 || !requestLine[2].startsWith("HTTP/1."))
        return answerAndClose(400, "Malformed request line");

    IncomingRequest request;
    request.method = requestLine[0];
    const QByteArray target = requestLine[1];
    const qsizetype question = target.indexOf('?');
    request.rawPath = question < 0 ? target : target.left(question);
    request.rawQuery = question < 0 ? QByteArray() : target.mid(question + 1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        if (line.isEmpty()) continue;
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0) return answerAndClose(400, "Malformed header line");
        request.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }

    if (request.header("Transfer-Encoding").toLower().contains("chunked"))
        return answerAndClose(411, "Chunked request bodies are not supported; send Content-Length");
    qsizetype length = 0;
    const QByteArray lengthText = request.header("Content-Length");
    if (!lengthText.isEmpty()) {
        bool ok = false;
        length = lengthText.toLongLong(&ok);
        if (!ok || length < 0) return answerAndClose(400, "Malformed Content-Length");
        if (length > HttpServer::maxBodyBytes) return answerAndClose(413, "Request body too large");
    }
    const qsizetype bodyStart = headerEnd + 4;
    if (m_buffer.size() - bodyStart < length) {
        if (!m_sentContinue && request.header("Expect").toLower() == "100-continue") {
            m_sentContinue = true;
            m_socket->write("HTTP/1.1 100 Continue\r\n\r\n");
        }
        return;
    }
    request.body = m_buffer.mid(bodyStart, length);
    m_buffer.remove(0, bodyStart + length);
    m_sentContinue = false;

    const QByteArray connection = request.header("Connection").toLower();
    const bool keepAlive =
        requestLine[2] == "HTTP/1.1" ? !connection.contains("close") : connection.contains("keep-alive");
    m_busy = true;
    const auto [reply, delivery] = m_handler(request);
    deliver(reply, delivery, keepAlive);
}

void HttpConnection::deliver(const OutgoingReply& reply, const Delivery& delivery, bool keepAlive) {
    if (delivery.delayMs <= 0) return write(reply, delivery, keepAlive);
    // The timer belongs to this connection: a peer that gives up first cancels it.
    QTimer::singleShot(delivery.delayMs, this,
                       [this, reply, delivery, keepAlive] { write(reply, delivery, keepAlive); });
}

void HttpConnection::write(const OutgoingReply& reply, const Delivery& delivery, bool keepAlive) {
    if (delivery.closeWithoutReply) {
        m_socket->abort();
        return;
    }
    QByteArray head =
        "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status) + "\r\n";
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
    if (!keepAlive) {
        m_socket->disconnectFromHost();
        return;
    }
    m_busy = false;
    if (!m_buffer.isEmpty()) processBuffered();
}

} // namespace devcloud
