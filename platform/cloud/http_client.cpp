#include "platform/cloud/http_client.h"

#include "platform/cloud/closed_json.h"
#include "platform/text_excerpt.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QCoroFuture>
#include <QCoroNetworkReply>
#include <QMetaEnum>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QScopeGuard>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <memory>
#include <optional>

QByteArray HttpResponse::header(const QByteArray& name) const {
    for (const auto& [key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
    return {};
}

namespace {
QPointer<QNetworkAccessManager> sharedManager;

void deleteSharedManager() {
    if (!sharedManager) return;
    // A reply deleted with its manager never finishes, and whoever awaits it would never resume:
    // its coroutine frames would be left behind. Aborted, each ends as a failed request instead;
    // the replies of the requests with a body belong to the private managers under this one.
    for (QNetworkReply* reply : sharedManager->findChildren<QNetworkReply*>())
        if (!reply->isFinished()) reply->abort();
    delete sharedManager.data();
}
} // namespace

QNetworkAccessManager& HttpClient::manager() {
    // One for the process, on the UI thread. Its worker thread must be gone before the application
    // object starts to come down, so it is deleted first thing in the application's teardown.
    if (!sharedManager) {
        sharedManager = new QNetworkAccessManager;
        sharedManager->setAutoDeleteReplies(false);
        qAddPostRoutine(deleteSharedManager);
    }
    return *sharedManager;
}

QString HttpClient::redacted(const QUrl& url) {
    return url.toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo | QUrl::RemoveFragment);
}

namespace {
QString secondsText(std::chrono::milliseconds d) {
    if (d.count() % 1000 == 0) return QString::number(d.count() / 1000) + QStringLiteral(" s");
    return QString::number(d.count()) + QStringLiteral(" ms");
}

// A request body that can be read once only. Qt's HTTP layer re-sends a request on a new connection
// when the old one closes before any reply; a body it cannot rewind makes that re-send fail instead
// (ContentReSendError), so a POST reaches the server at most once per call.
class OneShotBody final : public QIODevice {
public:
    explicit OneShotBody(QIODevice* source)
        : m_source(source)
        , m_length(source->size()) {
        source->setParent(this);
        open(QIODevice::ReadOnly);
    }
    qint64 length() const { return m_length; }
    bool isSequential() const override { return true; }
    bool seek(qint64) override { return false; }
    bool reset() override { return false; }
    qint64 bytesAvailable() const override {
        return QIODevice::bytesAvailable() + m_source->bytesAvailable();
    }
    bool atEnd() const override { return QIODevice::bytesAvailable() == 0 && m_source->atEnd(); }

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        const qint64 n = m_source->read(data, maxSize);
        return (n == 0 && m_source->atEnd()) ? -1 : n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QIODevice* m_source;
    qint64 m_length;
};

// The errors Qt reports for a reply's HTTP status; any other error beside a status means the
// exchange itself broke (the connection closed mid-body, ...).
bool isStatusError(QNetworkReply::NetworkError e) {
    switch (e) {
    case QNetworkReply::ContentAccessDenied:
    case QNetworkReply::ContentOperationNotPermittedError:
    case QNetworkReply::ContentNotFoundError:
    case QNetworkReply::AuthenticationRequiredError:
    case QNetworkReply::ContentConflictError:
    case QNetworkReply::ContentGoneError:
    case QNetworkReply::UnknownContentError:
    case QNetworkReply::ProtocolInvalidOperationError:
    case QNetworkReply::InternalServerError:
    case QNetworkReply::OperationNotImplementedError:
    case QNetworkReply::ServiceUnavailableError:
    case QNetworkReply::UnknownServerError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
    case QNetworkReply::TooManyRedirectsError:
    case QNetworkReply::InsecureRedirectError:
        return true;
    default:
        return false;
    }
}

QString errorName(QNetworkReply::NetworkError e) {
    const char* name = QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(e);
    return QString::fromLatin1(name ? name : "unknown");
}

// The reply's Content-Length, when it has a valid one.
std::optional<qint64> declaredLength(const QNetworkReply& reply) {
    const QByteArray declared = reply.rawHeader("Content-Length");
    if (declared.isEmpty()) return std::nullopt;
    bool ok = false;
    const qint64 length = declared.trimmed().toLongLong(&ok);
    return ok ? std::optional(length) : std::nullopt;
}

bool hasBody(const QByteArray& method, int status) {
    return method != "HEAD" && status >= 200 && status != 204 && status != 304;
}

// Fewer body bytes than the reply's Content-Length announced. Qt drops that header when it unpacks a
// compressed body, and then reports a short body as an error itself.
bool shorterThanDeclared(const QNetworkReply& reply, const QByteArray& method, int status, qint64 got) {
    if (!hasBody(method, status)) return false;
    const std::optional<qint64> length = declaredLength(reply);
    return length && got < *length;
}

// The exchange as it may appear in an error text. The URL may come from outside (a picture's
// address): only its start is quoted.
QString exchangeName(const HttpRequest& request) {
    return QString::fromLatin1(request.method) + QLatin1Char(' ') +
           excerpt(HttpClient::redacted(request.url));
}

QString cutShortText(const HttpRequest& request, const HttpResponse& response, const char* how) {
    return QStringLiteral("Reply cut short: %1 after %2 bytes of the body (HTTP %3) (%4)")
        .arg(QLatin1String(how))
        .arg(response.body.size())
        .arg(response.status)
        .arg(exchangeName(request));
}

// Larger bodies are looked through on a worker: the UI thread never waits on one.
constexpr qsizetype closedJsonOnWorkerFrom = 256 * 1024;

// Whether a reply that Qt took as whole is one, as far as its JSON can tell. Qt ends a chunked reply
// whose connection closes right after a chunk as if its last chunk had come; a JSON body that stops
// early never closes. An error page that is no JSON (a proxy's HTML) is left to the caller.
QCoro::Task<bool> endsWhole(const HttpRequest& request, const HttpResponse& response) {
    if (!request.jsonReply || !hasBody(request.method, response.status)) co_return true;
    if (!response.header("Transfer-Encoding").toLower().contains("chunked")) co_return true;
    const bool success = response.status >= 200 && response.status <= 299;
    if (!success && !response.header("Content-Type").toLower().contains("json")) co_return true;
    if (response.body.size() < closedJsonOnWorkerFrom) co_return isClosedJson(response.body);
    QFuture<bool> looking = QtConcurrent::run([body = response.body] { return isClosedJson(body); });
    co_return co_await looking;
}
} // namespace

QCoro::Task<HttpResponse> HttpClient::send(HttpRequest request) {
    QNetworkRequest nr(request.url);
    for (const auto& [key, value] : request.headers)
        nr.setRawHeader(key, value);
    nr.setAttribute(QNetworkRequest::RedirectPolicyAttribute, request.followRedirects
                                                                  ? QNetworkRequest::NoLessSafeRedirectPolicy
                                                                  : QNetworkRequest::ManualRedirectPolicy);

    QNetworkReply* raw = nullptr;
    QPointer<QNetworkAccessManager> privateManager;
    const auto dropPrivateManager = qScopeGuard([&privateManager] {
        if (privateManager) privateManager->deleteLater();
    });
    const bool safeMethod = request.method == "GET" || request.method == "HEAD";
    if (safeMethod && request.body.isEmpty() && !request.bodyDevice) {
        raw = request.method == "GET" ? manager().get(nr) : manager().head(nr);
    } else {
        QIODevice* source = request.bodyDevice;
        if (!source) {
            auto* bytes = new QBuffer;
            bytes->setData(request.body);
            bytes->open(QIODevice::ReadOnly);
            source = bytes;
        }
        auto* body = new OneShotBody(source);
        nr.setHeader(QNetworkRequest::ContentLengthHeader, body->length());
        nr.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
        // A manager of its own, so a connection of its own: a kept-alive connection that the server
        // has closed meanwhile (or one left broken by an earlier reply) would take the one-shot body
        // and lose it. It goes with the shared manager at the latest.
        privateManager = new QNetworkAccessManager(&manager());
        privateManager->setAutoDeleteReplies(false);
        raw = privateManager->sendCustomRequest(nr, request.method, body);
        body->setParent(raw);
    }
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> reply(raw, [](QNetworkReply* r) {
        r->disconnect();
        r->deleteLater();
    });

    Abort aborted = Abort::None;
    const auto abortWith = [&aborted, raw](Abort why) {
        if (aborted != Abort::None) return;
        aborted = why;
        raw->abort();
    };
    // Precise: a coarse timer may fire up to 5 % early, ending a 25-s exchange before 24 s.
    QTimer deadline;
    deadline.setTimerType(Qt::PreciseTimer);
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, raw, [&] { abortWith(Abort::Deadline); });
    deadline.start(request.deadline);

    // A body past its bound is refused as soon as it is announced, or as soon as that much has come:
    // the rest is never read.
    const qint64 maxBody = request.maxBodyBytes;
    QObject::connect(raw, &QNetworkReply::metaDataChanged, raw, [&] {
        if (maxBody > 0 && declaredLength(*raw).value_or(0) > maxBody) abortWith(Abort::TooLarge);
    });
    QObject::connect(raw, &QNetworkReply::readyRead, raw, [&] {
        if (maxBody > 0 && raw->bytesAvailable() > maxBody) abortWith(Abort::TooLarge);
    });

    QTimer bodyGuard;
    bodyGuard.setTimerType(Qt::PreciseTimer);
    bodyGuard.setSingleShot(true);
    if (request.deadlineKind == HttpRequest::Deadline::UntilStatus) {
        QObject::connect(&bodyGuard, &QTimer::timeout, raw, [&] { abortWith(Abort::BodyStalled); });
        QObject::connect(raw, &QNetworkReply::metaDataChanged, raw, [&] {
            if (aborted != Abort::None) return;
            if (!raw->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid()) return;
            deadline.stop();
            if (request.bodyIdleLimit.count() > 0) bodyGuard.start(request.bodyIdleLimit);
        });
        QObject::connect(raw, &QNetworkReply::readyRead, raw, [&] {
            if (bodyGuard.isActive()) bodyGuard.start(request.bodyIdleLimit);
        });
    }

    if (!raw->isFinished()) co_await raw;
    deadline.stop();
    bodyGuard.stop();

    // Qt closes the connection of an aborted or broken exchange itself. Clearing the connection cache
    // here would also stop the manager's worker, and with it every other exchange in flight.
    HttpResponse response = readResponse(*raw, request, aborted);
    if (response.hasStatus && !co_await endsWhole(request, response)) {
        response.error = cutShortText(request, response, "the JSON was still open");
        response.hasStatus = false;
        response.body.clear();
    }
    co_return response;
}

HttpResponse HttpClient::readResponse(QNetworkReply& reply, const HttpRequest& request, Abort abort) {
    QNetworkReply* raw = &reply;
    HttpResponse response;
    const QVariant status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QString where = exchangeName(request);
    response.exchange = where;
    if (abort == Abort::Deadline) {
        response.timedOut = true;
        response.error =
            QStringLiteral("Request timed out after %1 (%2)").arg(secondsText(request.deadline), where);
        return response;
    }
    if (abort == Abort::BodyStalled) {
        response.status = status.toInt();
        response.error =
            QStringLiteral("Reply body stalled for %1 (%2)").arg(secondsText(request.bodyIdleLimit), where);
        return response;
    }
    const qint64 maxBody = request.maxBodyBytes;
    if (abort == Abort::TooLarge || (maxBody > 0 && raw->bytesAvailable() > maxBody)) {
        response.status = status.toInt();
        response.tooLarge = true;
        response.error = QStringLiteral("Reply too large: the body of HTTP %1 goes past %2 bytes (%3)")
                             .arg(response.status)
                             .arg(maxBody)
                             .arg(where);
        return response;
    }
    // QNetworkReply::errorString() embeds the full URL (with its key); the texts are built here.
    // A 307 or 308 asks for the body again, which a one-shot body refuses: the reply itself stands.
    const int code = status.toInt();
    const bool bodyRefusedToRedirect =
        raw->error() == QNetworkReply::ContentReSendError && (code == 307 || code == 308);
    if (raw->error() == QNetworkReply::ContentReSendError && !bodyRefusedToRedirect) {
        // Qt wanted to send the request again: the connection closed before a whole reply came.
        response.error =
            QStringLiteral("The connection closed before a whole reply arrived; the request is not sent "
                           "again (%1)")
                .arg(where);
        return response;
    }
    if (!status.isValid()) {
        response.error = QStringLiteral("Network error: %1 (%2)").arg(errorName(raw->error()), where);
        return response;
    }
    response.status = status.toInt();
    response.body = raw->readAll();
    response.headers = raw->rawHeaderPairs();
    const bool broken =
        raw->error() != QNetworkReply::NoError && !isStatusError(raw->error()) && !bodyRefusedToRedirect;
    if (broken || shorterThanDeclared(*raw, request.method, response.status, response.body.size())) {
        response.error = cutShortText(request, response, "the connection ended");
        response.body.clear();
        return response;
    }
    response.hasStatus = true;
    return response;
}
