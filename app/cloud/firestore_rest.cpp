/*
 * Builds and sends the document database's REST calls. url() turns a path into an address under
 * the configured base. Each call fills one HttpRequest, awaits HttpClient::send and passes the
 * reply through requireReply, so a missing reply becomes RestError while any HTTP status goes back
 * to the caller. listCollection alone reads the replies itself, joining pages by their next-page
 * token. Settings are read each time an address is built, so a changed base or key applies to the
 * next call.
 */
#include "cloud/firestore_rest.h"

#include "platform/cloud/document_path.h"
#include "settings.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

namespace FirestoreRest {

namespace {
// Bounds the listing loop: a collection that still offers a next-page token after this many pages
// throws instead of being read further.
constexpr int maxListingPages = 50;

// Only a reply with no HTTP status at all fails here; a 404 or 500 still has a status and is
// returned unchanged for the caller to judge.
HttpResponse requireReply(HttpResponse r) {
    if (!r.hasStatus) throw RestError(r.error.toStdString());
    return r;
}
} // namespace

// setQuery replaces the whole query, so a caller that needs more parameters passes withKey false
// and sets the query itself, as createDocument does.
QUrl url(const QStringList& path, const QString& suffix, bool withKey) {
    QString base = Settings::instance().documentRestBase();
    const QString encoded = encodeDocumentPath(path);
    if (encoded.isEmpty()) base.chop(1); // root operations attach to ".../documents"
    QUrl u(base + encoded + suffix);
    if (withKey) u.setQuery(QUrlQuery({{QStringLiteral("key"), Settings::instance().apiKey()}}));
    return u;
}

QCoro::Task<HttpResponse> getDocument(QStringList path, milliseconds deadline) {
    HttpRequest request;
    request.url = url(path);
    request.deadline = deadline;
    request.maxBodyBytes = reply_limits::document;
    request.jsonReply = true;
    co_return requireReply(co_await HttpClient::send(std::move(request)));
}

QCoro::Task<Listing> listCollection(QString collection, milliseconds deadline) {
    Listing listing;
    QString pageToken;
    for (int page = 0; page < maxListingPages; ++page) {
        HttpRequest request;
        // Pages are fetched without the key; from the second page on, the token is set as the only
        // query item.
        request.url = url({collection}, {}, false);
        if (!pageToken.isEmpty()) request.url.setQuery(QUrlQuery({{QStringLiteral("pageToken"), pageToken}}));
        request.deadline = deadline;
        request.maxBodyBytes = reply_limits::listingPage;
        request.jsonReply = true;
        const HttpResponse r = requireReply(co_await HttpClient::send(std::move(request)));
        // A failing first page is the caller's to read through status and body. Once documents are
        // merged, a failure would leave a partial listing, so a later page throws instead.
        if (r.status != 200) {
            if (page > 0)
                throw RestError(QStringLiteral("listing page %1 failed: HTTP %2")
                                    .arg(page + 1)
                                    .arg(r.status)
                                    .toStdString());
            listing.status = r.status;
            listing.body = r.body;
            co_return listing;
        }
        listing.status = 200;
        const QJsonDocument doc = QJsonDocument::fromJson(r.body);
        if (!doc.isObject()) throw RestError("listing reply is not a JSON object");
        const QJsonObject object = doc.object();
        const QJsonValue documents = object.value(QStringLiteral("documents"));
        // A page without a documents array adds nothing and leaves hasDocuments as it was, so an
        // empty collection gives status 200, hasDocuments false and no documents.
        if (documents.isArray()) {
            listing.hasDocuments = true;
            for (const QJsonValue& d : documents.toArray())
                listing.documents.append(d);
        }
        pageToken = object.value(QStringLiteral("nextPageToken")).toString();
        // toString yields an empty string both for a missing token and for an empty one, so either
        // ends the listing.
        if (pageToken.isEmpty()) co_return listing;
    }
    throw RestError("listing has more than 50 pages");
}

QCoro::Task<HttpResponse> runQuery(QStringList parent, QByteArray body, milliseconds deadline,
                                   qint64 maxReplyBytes) {
    HttpRequest request;
    request.method = "POST";
    // The suffix goes right after the encoded path, and the key query follows it.
    request.url = url(parent, QStringLiteral(":runQuery"));
    request.headers = {{"Content-Type", "application/json"}};
    request.body = std::move(body);
    request.deadline = deadline;
    request.maxBodyBytes = maxReplyBytes;
    request.jsonReply = true;
    co_return requireReply(co_await HttpClient::send(std::move(request)));
}

QCoro::Task<HttpResponse> createDocument(QStringList collectionPath, QString documentId, QByteArray body,
                                         milliseconds deadline) {
    HttpRequest request;
    request.method = "POST";
    // The key is added here by hand, because setting documentId through setQuery would drop
    // url()'s key; the query ends up as documentId=<id>&key=<key>, in that order.
    QUrl u = url(collectionPath, {}, false);
    QUrlQuery q;
    q.addQueryItem(QStringLiteral("documentId"), documentId);
    q.addQueryItem(QStringLiteral("key"), Settings::instance().apiKey());
    u.setQuery(q);
    request.url = u;
    request.headers = {{"Content-Type", "application/json"}};
    request.body = std::move(body);
    request.deadline = deadline;
    request.maxBodyBytes = reply_limits::document;
    request.jsonReply = true;
    co_return requireReply(co_await HttpClient::send(std::move(request)));
}

} // namespace FirestoreRest
