#include "platform/cloud/http_client.h"

#include <QCoreApplication>
#include <QCoroNetworkReply>
#include <QHttpMultiPart>
#include <QMetaEnum>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

#include <memory>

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
    // its coroutine frames would be left behind. Aborted, each ends as a failed request instead.
    for (QNetworkReply* reply : sharedManager->findChildren<QNetworkReply*>(Qt::FindDirectChildrenOnly))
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
} // namespace

QCoro::Task<HttpResponse> HttpClient::send(HttpRequest request) {
    QNetworkRequest nr(request.url);
    for (const auto& [key, value] : request.headers)
        nr.setRawHeader(key, value);
    nr.setAttribute(QNetworkRequest::RedirectPolicyAttribute, request.followRedirects
                                                                  ? QNetworkRequest::NoLessSafeRedirectPolicy
                                                                  : QNetworkRequest::ManualRedirectPolicy);

    QNetworkReply* raw = nullptr;
    if (request.multipart) {
        raw = manager().sendCustomRequest(nr, request.method, request.multipart);
        request.multipart->setParent(raw);
    } else if (request.method == "GET" && request.body.isEmpty()) {
        raw = manager().get(nr);
    } else {
        raw = manager().sendCustomRequest(nr, request.method, request.body);
    }
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> reply(raw, [](QNetworkReply* r) {
        r->disconnect();
        r->deleteLater();
    });

    bool timedOut = false;
    bool bodyStalled = false;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, raw, [&] {
        timedOut = true;
        raw->abort();
    });
    deadline.start(request.deadline);

    QTimer bodyGuard;
    bodyGuard.setSingleShot(true);
    if (request.deadlineKind == HttpRequest::Deadline::UntilStatus) {
        QObject::connect(&bodyGuard, &QTimer::timeout, raw, [&] {
            bodyStalled = true;
            raw->abort();
        });
        QObject::connect(raw, &QNetworkReply::metaDataChanged, raw, [&] {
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

    HttpResponse response;
    const QVariant status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QString where = QString::fromLatin1(request.method) + QLatin1Char(' ') + redacted(request.url);
    if (timedOut) {
        response.timedOut = true;
        response.error =
            QStringLiteral("Request timed out after %1 (%2)").arg(secondsText(request.deadline), where);
        co_return response;
    }
    if (bodyStalled) {
        response.status = status.toInt();
        response.error =
            QStringLiteral("Reply body stalled for %1 (%2)").arg(secondsText(request.bodyIdleLimit), where);
        co_return response;
    }
    if (!status.isValid()) {
        // QNetworkReply::errorString() embeds the full URL (with its key); build our own text.
        const char* name = QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(raw->error());
        response.error =
            QStringLiteral("Network error: %1 (%2)").arg(QString::fromLatin1(name ? name : "unknown"), where);
        co_return response;
    }
    response.hasStatus = true;
    response.status = status.toInt();
    response.body = raw->readAll();
    response.headers = raw->rawHeaderPairs();
    co_return response;
}
