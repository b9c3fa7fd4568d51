#pragma once

#include "platform/cloud/reply_limits.h"
#include "platform/platform_export.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <chrono>

class QIODevice;
class QNetworkAccessManager;
class QNetworkReply;

struct HttpRequest {
    enum class Deadline {
        WholeExchange, // connect, send, status and the whole body
        UntilStatus,   // ends when the response status arrives; the body is read afterwards
    };

    QByteArray method = "GET";
    QUrl url;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    // A body read from a device instead (a file streamed from disk): open for reading, random access,
    // its size() the length to send. Taken over by the client; set it or `body`, not both.
    QIODevice* bodyDevice = nullptr;

    std::chrono::milliseconds deadline{10000};
    Deadline deadlineKind = Deadline::WholeExchange;
    // With UntilStatus: the body read fails after this long without any data (0 = no limit).
    std::chrono::milliseconds bodyIdleLimit{0};
    bool followRedirects = true;
    // The longest body the reply may have (after any decompression): a longer one, announced or
    // arriving, fails the exchange at once and is read no further. Each caller sets its endpoint's
    // (reply_limits); 0 sets none.
    qint64 maxBodyBytes = reply_limits::document;
    // The reply's body is one JSON object or array (the caller parses it as such). A chunked one
    // that does not close is taken as cut short: Qt cannot always tell a chunked body whose
    // connection closed before its last chunk from a whole one.
    bool jsonReply = false;
};

struct HttpResponse {
    // false: no complete HTTP reply (network failure, time-out, a body stalled or cut short)
    bool hasStatus = false;
    int status = 0;
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;
    bool timedOut = false;
    bool tooLarge = false; // the body went past the request's maxBodyBytes
    QString error; // set when hasStatus is false, or the body could not be read; never holds a query string
    QString exchange; // the method and the address without its query (so without keys), as errors quote it

    QByteArray header(const QByteArray& name) const; // case-insensitive, empty when absent
};

// One HTTP client for the whole process, used on the UI thread.
// Deadlines are real deadlines, not inactivity time-outs; statuses of 4xx/5xx replies are read like any
// other. Exchanges are exact: a reply whose body ends before its declared length (or a chunked body
// without its last chunk, where the request says its reply is JSON) is a failure, and a request other than
// GET or HEAD goes out once per call: when the connection drops before a reply, Qt may not send it again on
// its own.
class PLATFORM_EXPORT HttpClient {
public:
    static QCoro::Task<HttpResponse> send(HttpRequest request);

    // The URL as it may appear in a log line or error text: without its query (keys, tokens).
    static QString redacted(const QUrl& url);

    static QNetworkAccessManager& manager();

private:
    enum class Abort { None, Deadline, BodyStalled, TooLarge };
    static HttpResponse readResponse(QNetworkReply& reply, const HttpRequest& request, Abort abort);
};
