/*
 * Uploads a file to the configured endpoint as a multipart POST and turns the reply into a public
 * picture URL. upload runs up to options.attempts tries, each through sendOnce, which builds the
 * request, streams the file as the body and hands any reply with a status to readReply for
 * classification. Only a PublicUrl outcome ends the loop early; every other outcome is logged, and
 * a retry gap follows unless it was the last try. readReply decodes the body as UTF-8, trims it,
 * and for status 200 with an http or https body applies rewritePublicUrl. The default Options come
 * from the current Timings through screenshotOptions.
 */
#include "cloud/upload_client.h"

#include "cloud/multipart_file_body.h"

#include "core/async.h"
#include "core/log.h"
#include "core/timings.h"
#include "platform/cloud/http_client.h"
#include "platform/text_excerpt.h"
#include "settings.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <memory>

// Only the deadline, idle limit and retry gap come from Timings; userAgentSuffix and attempts keep
// the Options defaults ("/1.0" and 2).
UploadClient::Options UploadClient::screenshotOptions() {
    const Timings& t = Timings::current();
    Options o;
    o.deadline = t.uploadDeadline;
    o.bodyIdleLimit = t.uploadBodyIdle;
    o.retryGap = t.uploadRetryGap;
    return o;
}

QString UploadClient::rewritePublicUrl(QString url) {
    const QString from = Settings::instance().imageUrlRewriteFrom();
    // An empty pattern would put the replacement between every character.
    if (from.isEmpty()) return url;
    return url.replace(from, Settings::instance().imageUrlRewriteTo());
}

namespace {

bool startsWithWebScheme(const QString& text) {
    return text.startsWith(QLatin1String("http://")) || text.startsWith(QLatin1String("https://"));
}

} // namespace

// Gives a Failed attempt with `error` when the file cannot be opened or no status arrives;
// otherwise it gives whatever readReply makes of the status and body.
QCoro::Task<UploadAttempt> UploadClient::sendOnce(QString path, Options options) {
    UploadAttempt attempt;
    HttpRequest request;
    request.method = "POST";
    request.url = QUrl(Settings::instance().uploadEndpoint());
    // The one part "file"; the file is opened here and read while the request goes out.
    auto body = std::make_unique<MultipartFileBody>(path, QStringLiteral("file"), QFileInfo(path).fileName(),
                                                    QByteArrayLiteral("application/octet-stream"));
    // No request is sent here, and attempt.kind keeps its default Failed.
    if (!body->isOpen()) {
        attempt.error = QStringLiteral("cannot open %1: %2").arg(path, body->errorString());
        co_return attempt;
    }
    // The Content-Type is read from the body before the release below, because `body` no longer
    // points to it after that.
    request.headers = {
        {"User-Agent", (Settings::instance().userAgentPrefix() + options.userAgentSuffix).toUtf8()},
        {"Content-Type", body->contentType()}};
    // From here the request's bodyDevice holds the pointer; the unique_ptr gives up ownership and
    // must not be used again.
    request.bodyDevice = body.release();
    request.deadline = options.deadline;
    // The deadline covers sending until the status line arrives; after that, only bodyIdleLimit
    // bounds the wait for the rest of the body.
    request.deadlineKind = HttpRequest::Deadline::UntilStatus;
    request.bodyIdleLimit = options.bodyIdleLimit;
    // A redirect is a failed attempt with its status, never a re-post elsewhere.
    request.followRedirects = false;
    // Caps how many reply bytes are kept.
    request.maxBodyBytes = reply_limits::uploadReply;

    const HttpResponse response = co_await HttpClient::send(std::move(request));
    // No status (connection, deadline or stall failures) copies the client's error text, and the
    // kind stays Failed.
    if (!response.hasStatus) {
        attempt.error = response.error;
        co_return attempt;
    }
    co_return readReply(response.status, response.body);
}

UploadAttempt UploadClient::readReply(int status, const QByteArray& body) {
    UploadAttempt attempt;
    // A stateless decoder decodes the whole body in one call, so hasError reports every invalid
    // byte in it.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(body);
    // Invalid UTF-8 gives a Failed attempt even though a status arrived; the status appears only
    // in the message, and attempt.status stays 0.
    if (utf8.hasError()) {
        attempt.error = QStringLiteral("reply body is not valid UTF-8 (HTTP %1)").arg(status);
        return attempt;
    }
    attempt.status = status;
    attempt.body = text.trimmed();
    if (status != 200) {
        attempt.kind = UploadAttempt::Kind::HttpStatus;
    } else if (startsWithWebScheme(attempt.body)) {
        attempt.kind = UploadAttempt::Kind::PublicUrl;
        attempt.url = rewritePublicUrl(attempt.body);
    } else {
        attempt.kind = UploadAttempt::Kind::NotAUrl;
    }
    return attempt;
}

QCoro::Task<std::optional<QString>> UploadClient::upload(QString path, Options options) {
    // n counts from 1 for the log line; an attempts value of 0 or less runs no request at all and
    // returns nothing.
    for (int n = 1; n <= options.attempts; ++n) {
        const UploadAttempt attempt = co_await sendOnce(path, options);
        switch (attempt.kind) {
        case UploadAttempt::Kind::PublicUrl:
            logLine(QStringLiteral("✅ Hostinger upload success: ") + excerpt(attempt.url));
            co_return attempt.url;
        case UploadAttempt::Kind::NotAUrl:
            logLine(QStringLiteral("❌ Hostinger upload non-URL response: ") + excerpt(attempt.body));
            break;
        case UploadAttempt::Kind::HttpStatus:
            logLine(QStringLiteral("❌ Hostinger Upload HTTP ") + QString::number(attempt.status) +
                    QStringLiteral(": ") + excerpt(attempt.body));
            break;
        case UploadAttempt::Kind::Failed:
            logLine(QStringLiteral("Hostinger Upload Attempt ") + QString::number(n) +
                    QStringLiteral(" Error: ") + attempt.error);
            break;
        }
        // The gap falls only between tries: with two attempts there is exactly one pause.
        if (n < options.attempts) co_await pauseFor(options.retryGap);
    }
    co_return std::nullopt;
}
