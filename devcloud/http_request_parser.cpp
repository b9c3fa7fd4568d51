/*
 * Parses the first request at the start of a connection's buffer without changing it; the caller
 * removes `consumed` bytes itself. The result is Incomplete until the blank line and the whole
 * Content-Length body are present. It is Refused for oversize or malformed input, and Complete
 * otherwise. The header limit is checked even before the blank line arrives, so a peer cannot make
 * the buffer grow without end.
 */
#include "devcloud/http_request_parser.h"

namespace devcloud {

// A linear scan returns the first matching header, so later duplicates of the same name are
// ignored.
QByteArray IncomingRequest::header(const QByteArray& name) const {
    for (const auto& [key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
    return {};
}

namespace {

ParsedRequest refused(int status, const char* reason) {
    ParsedRequest parsed;
    parsed.outcome = ParsedRequest::Outcome::Refused;
    parsed.status = status;
    parsed.reason = reason;
    return parsed;
}

} // namespace

ParsedRequest parseRequest(const QByteArray& buffer) {
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0) {
        if (buffer.size() > maxRequestHeaderBytes) return refused(431, "Request headers too large");
        return {};
    }
    if (headerEnd > maxRequestHeaderBytes) return refused(431, "Request headers too large");

    // Lines are split on '\n' and trimmed, so both CRLF and bare LF line endings are accepted.
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
    // Two spaces in a row give an empty fourth part, so the line is refused.
    if (requestLine.size() != 3 || !requestLine[2].startsWith("HTTP/1."))
        return refused(400, "Malformed request line");

    ParsedRequest parsed;
    IncomingRequest& request = parsed.request;
    request.method = requestLine[0];
    const QByteArray target = requestLine[1];
    const qsizetype question = target.indexOf('?');
    request.rawPath = question < 0 ? target : target.left(question);
    request.rawQuery = question < 0 ? QByteArray() : target.mid(question + 1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        if (line.isEmpty()) continue;
        const qsizetype colon = line.indexOf(':');
        // A colon at index 0 means an empty header name; -1 means there is no colon at all.
        if (colon <= 0) return refused(400, "Malformed header line");
        request.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }

    if (request.header("Transfer-Encoding").toLower().contains("chunked"))
        return refused(411, "Chunked request bodies are not supported; send Content-Length");
    qsizetype length = 0;
    const QByteArray lengthText = request.header("Content-Length");
    if (!lengthText.isEmpty()) {
        bool ok = false;
        length = lengthText.toLongLong(&ok);
        if (!ok || length < 0) return refused(400, "Malformed Content-Length");
        if (length > maxRequestBodyBytes) return refused(413, "Request body too large");
    }
    // The 4 skips the "\r\n\r\n". With headers ending at 100 and Content-Length 10, the body spans
    // 104..113 and consumed is 114.
    const qsizetype bodyStart = headerEnd + 4;
    if (buffer.size() - bodyStart < length) {
        // A fresh result is Incomplete and carries no request; the headers are parsed again once
        // more bytes arrive.
        ParsedRequest waiting;
        waiting.expectsContinue = request.header("Expect").toLower() == "100-continue";
        return waiting;
    }
    request.body = buffer.mid(bodyStart, length);
    parsed.consumed = bodyStart + length;

    const QByteArray connection = request.header("Connection").toLower();
    // HTTP/1.1 keeps the connection unless it says "close"; HTTP/1.0 keeps it only when it asks
    // for "keep-alive".
    parsed.keepAlive =
        requestLine[2] == "HTTP/1.1" ? !connection.contains("close") : connection.contains("keep-alive");
    parsed.outcome = ParsedRequest::Outcome::Complete;
    return parsed;
}

} // namespace devcloud
