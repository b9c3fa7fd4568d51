#pragma once

#include <QCoroTask>
#include <QString>

#include <chrono>
#include <optional>

// The outcome of one POST of a file to the upload endpoint.
struct UploadAttempt {
    enum class Kind {
        PublicUrl,  // status 200 and a URL: `url` holds it, rewritten
        NotAUrl,    // status 200 with another body: `body`
        HttpStatus, // any other status: `status` and `body`
        Failed,     // no usable reply (file, connection, deadline, stalled or non-UTF-8 body): `error`
    };
    Kind kind = Kind::Failed;
    int status = 0;
    QString body; // decoded and trimmed
    QString url;
    QString error;
};

// Client of the upload endpoint (setting uploadEndpoint): one multipart part "file" holding the file,
// streamed from disk, and an answer of the picture's public URL.
class UploadClient {
public:
    struct Options {
        QString userAgentSuffix = QStringLiteral("/1.0"); // after the setting userAgentPrefix
        std::chrono::milliseconds deadline{30000};        // from sending until the reply status
        std::chrono::milliseconds bodyIdleLimit{30000};   // longest silence while the body arrives (0: none)
        int attempts = 2;
        std::chrono::milliseconds retryGap{3000}; // after each failed attempt but the last
    };

    // The screenshot pipeline's options, from the current Timings.
    static Options screenshotOptions();

    // One POST. Never throws.
    static QCoro::Task<UploadAttempt> sendOnce(QString path, Options options);
    // What a reply with this status and body means (no `error` kinds but a body that is not UTF-8).
    static UploadAttempt readReply(int status, const QByteArray& body);

    // The attempts of `options`, each failure logged; the public URL, or nothing.
    static QCoro::Task<std::optional<QString>> upload(QString path, Options options = screenshotOptions());

    // Every occurrence of the setting imageUrlRewriteFrom replaced by imageUrlRewriteTo; an empty
    // pattern leaves the URL alone.
    static QString rewritePublicUrl(QString url);
};
