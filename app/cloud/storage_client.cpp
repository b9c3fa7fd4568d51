/*
 * Addresses and calls Cloud Storage objects over REST. bucketBase joins the configured base and
 * bucket, and the URL builders add the encoded object name and query. The upload and metadata
 * calls send one request each and pass the reply to metadataFrom, which accepts only a 200
 * carrying the named object's metadata. getDownloadUrl reads the metadata, then builds the public
 * address from its first download token. Every failure becomes StorageError through failWith or a
 * direct throw.
 */
#include "cloud/storage_client.h"

#include "platform/cloud/document_path.h"
#include "platform/cloud/http_client.h"
#include "platform/cloud/ordered_json.h"
#include "platform/text_excerpt.h"
#include "settings.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkRequest>
#include <QUrlQuery>
#include <QUuid>

namespace StorageClient {

namespace {

QString encoded(const QString& text) {
    // toPercentEncoding's default keeps only unreserved characters, so "profile_images/u1_42.jpg"
    // becomes "profile_images%2Fu1_42.jpg", one segment.
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

QString bucketBase() {
    QString base = Settings::instance().storageRestBase();
    // The slash is added only when missing, so ".../v0" and ".../v0/" give the same address.
    if (!base.endsWith(QLatin1Char('/'))) base += QLatin1Char('/');
    const QString bucket = Settings::instance().storageBucket();
    // The bucket is checked on every call; an unset or unsafe bucket throws before any request is
    // built.
    if (!isSafePathSegment(bucket)) throw StorageError("the storage bucket is not set");
    return base + QStringLiteral("b/") + encoded(bucket) + QStringLiteral("/o");
}

QUrl strictUrl(const QString& text) {
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid()) throw StorageError("the storage address is not valid");
    return url;
}

[[noreturn]] void failWith(const HttpResponse& r, const char* what) {
    // With no reply, only the transport's error text follows the call's name.
    if (!r.hasStatus)
        throw StorageError(QStringLiteral("%1: %2").arg(QLatin1String(what), r.error).toStdString());
    QString message = excerpt(r.body).trimmed();
    const QJsonObject error =
        QJsonDocument::fromJson(r.body).object().value(QStringLiteral("error")).toObject();
    // The body excerpt is replaced by error.message when the body is a JSON object with an `error`
    // object, so a 404 with {"error":{"message":"Not Found"}} reads "upload: HTTP 404: Not Found";
    // a non-JSON body keeps its trimmed excerpt.
    if (!error.isEmpty()) message = excerpt(error.value(QStringLiteral("message")).toString());
    throw StorageError(
        QStringLiteral("%1: HTTP %2: %3").arg(QLatin1String(what)).arg(r.status).arg(message).toStdString());
}

// The metadata of the object named `objectName`; any other reply (a captive portal's page, a proxy's
// answer, another object) fails, whatever its status.
ObjectMetadata metadataFrom(const HttpResponse& r, const char* what, const QString& objectName) {
    if (!r.hasStatus || r.status != 200) failWith(r, what);
    const QJsonDocument doc = QJsonDocument::fromJson(r.body);
    const QJsonObject o = doc.object();
    // A body that is not an object yields an empty object, whose empty name fails the comparison.
    if (!doc.isObject() || o.value(QStringLiteral("name")).toString() != objectName)
        throw StorageError(std::string(what) + ": the reply is not the object's metadata");
    ObjectMetadata m;
    m.name = o.value(QStringLiteral("name")).toString();
    m.bucket = o.value(QStringLiteral("bucket")).toString();
    m.contentType = o.value(QStringLiteral("contentType")).toString();
    // The variant route accepts the size both as a JSON number and as numeric text; anything else
    // gives 0.
    m.size = o.value(QStringLiteral("size")).toVariant().toLongLong();
    // The tokens are one comma-separated text; pieces are trimmed and empty ones dropped, so "a,
    // b,," yields a and b.
    for (const QString& token : o.value(QStringLiteral("downloadTokens")).toString().split(QLatin1Char(',')))
        if (!token.trimmed().isEmpty()) m.downloadTokens.append(token.trimmed());
    return m;
}

} // namespace

QString profileImageObjectName(const QString& userId, qint64 milliseconds) {
    if (!isSafePathSegment(userId)) throw StorageError("the user id cannot name a stored picture");
    // A user id "u1" and 42 milliseconds give "profile_images/u1_42.jpg".
    return QStringLiteral("profile_images/") + userId + QLatin1Char('_') + QString::number(milliseconds) +
           QStringLiteral(".jpg");
}

QUrl objectsUrl() {
    return strictUrl(bucketBase());
}

QUrl objectUrl(const QString& objectName) {
    // An empty name would address the listing path o instead of an object, so it throws.
    if (objectName.isEmpty()) throw StorageError("no object name");
    return strictUrl(bucketBase() + QLatin1Char('/') + encoded(objectName));
}

QUrl downloadUrl(const QString& objectName, const QString& token) {
    QUrl url = objectUrl(objectName);
    // The token is percent-encoded, so a token holding & or = cannot add query items.
    url.setQuery(QStringLiteral("alt=media&token=") + encoded(token), QUrl::StrictMode);
    return url;
}

QCoro::Task<ObjectMetadata> uploadObject(QString objectName, QByteArray bytes, QString contentType,
                                         std::chrono::milliseconds deadline) {
    QUrl url = objectsUrl();
    // The name goes into the query here, while the metadata part below carries it again.
    url.setQuery(QStringLiteral("name=") + encoded(objectName), QUrl::StrictMode);

    // multipart/related: the object's metadata, then its bytes unchanged. Built whole so that the body
    // can go out exactly once.
    const QByteArray boundary = "pelmora-" + QUuid::createUuid().toByteArray(QUuid::Id128);
    QByteArray body;
    body += "--" + boundary + "\r\nContent-Type: application/json; charset=utf-8\r\n\r\n";
    body += OrderedJson::object(
                {{QStringLiteral("name"), objectName}, {QStringLiteral("contentType"), contentType}})
                .toJson();
    body += "\r\n--" + boundary + "\r\nContent-Type: " + contentType.toUtf8() + "\r\n\r\n";
    body += bytes;
    body += "\r\n--" + boundary + "--\r\n";

    HttpRequest request;
    request.method = "POST";
    request.url = url;
    request.headers = {{"X-Goog-Upload-Protocol", "multipart"},
                       {"Content-Type", "multipart/related; boundary=" + boundary}};
    request.body = std::move(body);
    request.deadline = deadline;
    request.maxBodyBytes = reply_limits::storageMetadata;
    request.jsonReply = true;
    const HttpResponse r = co_await HttpClient::send(std::move(request));
    // Even a 200 fails unless the reply names this object.
    co_return metadataFrom(r, "upload", objectName);
}

QCoro::Task<ObjectMetadata> getMetadata(QString objectName, QString downloadToken,
                                        std::chrono::milliseconds deadline) {
    HttpRequest request;
    request.url = objectUrl(objectName);
    if (!downloadToken.isEmpty())
        request.url.setQuery(QStringLiteral("token=") + encoded(downloadToken), QUrl::StrictMode);
    request.deadline = deadline;
    request.maxBodyBytes = reply_limits::storageMetadata;
    request.jsonReply = true;
    const HttpResponse r = co_await HttpClient::send(std::move(request));
    co_return metadataFrom(r, "download URL", objectName);
}

QCoro::Task<QString> getDownloadUrl(QString objectName, QString downloadToken,
                                    std::chrono::milliseconds deadline) {
    const ObjectMetadata m = co_await getMetadata(objectName, downloadToken, deadline);
    if (m.downloadTokens.isEmpty()) throw StorageError("download URL: the object has no download token");
    // FullyEncoded keeps %2F in the name, so the returned text still addresses the single-segment
    // object.
    co_return downloadUrl(objectName, m.downloadTokens.first()).toString(QUrl::FullyEncoded);
}

} // namespace StorageClient
