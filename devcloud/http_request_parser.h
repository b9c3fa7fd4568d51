#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>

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

// The first request at the start of a connection's buffer: Content-Length bodies only.
struct ParsedRequest {
    enum class Outcome {
        Incomplete, // more bytes are needed
        Complete,   // `request` and `consumed`
        Refused,    // `status` and `reason`: answer and close
    };
    Outcome outcome = Outcome::Incomplete;
    IncomingRequest request;
    qsizetype consumed = 0; // bytes of the buffer the request took
    bool keepAlive = false;
    bool expectsContinue = false; // Incomplete: the headers are in and ask for "100 Continue"
    int status = 0;
    QByteArray reason;
};

inline constexpr qsizetype maxRequestHeaderBytes = 64 * 1024;
inline constexpr qsizetype maxRequestBodyBytes = 64 * 1024 * 1024;

ParsedRequest parseRequest(const QByteArray& buffer);

} // namespace devcloud
