/*
 * Turns plain Qt values into the REST API's typed JSON, builds get, query and PATCH requests on
 * the configured base and key, sends them through HttpClient and reads replies back into plain
 * values. URLs come from url(), which throws until configure has given a base; failed exchanges
 * are sorted into KitError kinds by failWith and unreadable. set, setInOrder and update all end in
 * patch, which accepts a 200 only when its body names the written document. Query replies of 256
 * KiB or more are decoded on a QtConcurrent worker, where the caller's filter then runs.
 */
#include "platform/cloud/firestore_kit.h"

#include "platform/cloud/document_path.h"
#include "platform/cloud/http_client.h"
#include "platform/cloud/ordered_json.h"
#include "platform/cloud/plain_value.h"
#include "platform/cloud/query_reply.h"
#include "platform/text_excerpt.h"

#include <QCoroFuture>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>
#include <QtConcurrent>

namespace {

// Recurses through lists and maps to build the typed-value object for each kind; an integer goes
// out as a decimal string, so 42 becomes {"integerValue":"42"}, while a real stays a JSON number.
OrderedJson typedValue(const QVariant& v) {
    switch (kindOf(v)) {
    case ValueKind::None:
        return OrderedJson::object({{QStringLiteral("nullValue"), nullptr}});
    case ValueKind::Bool:
        return OrderedJson::object({{QStringLiteral("booleanValue"), v.toBool()}});
    case ValueKind::Integer:
        return OrderedJson::object({{QStringLiteral("integerValue"), QString::number(v.toLongLong())}});
    case ValueKind::Real:
        return OrderedJson::object({{QStringLiteral("doubleValue"), v.toDouble()}});
    case ValueKind::Text:
        return OrderedJson::object({{QStringLiteral("stringValue"), v.toString()}});
    case ValueKind::Timestamp:
        return OrderedJson::object({{QStringLiteral("timestampValue"), v.value<FirestoreTimestamp>().text}});
    case ValueKind::List: {
        std::vector<OrderedJson> values;
        for (const QVariant& item : v.toList())
            values.push_back(typedValue(item));
        return OrderedJson::object(
            {{QStringLiteral("arrayValue"),
              OrderedJson::object({{QStringLiteral("values"), OrderedJson::array(values)}})}});
    }
    // A map leaves the switch and is built after it; QVariantMap iterates sorted by key, so its
    // nested fields go out in name order.
    case ValueKind::Map:
        break;
    case ValueKind::Other:
        // A value with no typed form throws KitError of kind Other before any request is built.
        throw KitError("cannot write this value kind");
    }
    OrderedJson fields = OrderedJson::object({});
    const QVariantMap map = v.toMap();
    for (auto it = map.begin(); it != map.end(); ++it)
        fields.insert(it.key(), typedValue(it.value()));
    return OrderedJson::object(
        {{QStringLiteral("mapValue"), OrderedJson::object({{QStringLiteral("fields"), fields}})}});
}

OrderedJson typedFields(const KitFields& fields) {
    OrderedJson out = OrderedJson::object({});
    for (const auto& [name, value] : fields)
        out.insert(name, typedValue(value));
    return out;
}

// Since QVariantMap iterates by sorted key, the list comes out in name order, e.g. keys b and a
// become a then b.
KitFields inNameOrder(const QVariantMap& fields) {
    KitFields out;
    for (auto it = fields.begin(); it != fields.end(); ++it)
        out.append({it.key(), it.value()});
    return out;
}

// A status wins over everything, then a time-out; a status code without hasStatus means the body
// failed after the headers, as with a stalled or broken body, so hasStatus false with status 200
// gives CutShort.
KitError::Kind failureKind(const HttpResponse& r) {
    if (r.hasStatus) return KitError::Kind::Status;
    if (r.timedOut) return KitError::Kind::TimedOut;
    // A status came, then the body broke off or went past its bound.
    if (r.tooLarge || r.status != 0) return KitError::Kind::CutShort;
    return KitError::Kind::NoAnswer;
}

// `apiKey`: a server may quote the request in its error message; the key is not repeated from there.
[[noreturn]] void failWith(const HttpResponse& r, const QString& apiKey) {
    // Without a whole reply the transport's own text is used as it is; HttpClient builds those
    // texts from the address with its query removed.
    if (!r.hasStatus) throw KitError(r.error.toStdString(), failureKind(r), r.status, r.exchange);
    QString message = excerpt(r.body);
    const QJsonObject error =
        QJsonDocument::fromJson(r.body).object().value(QStringLiteral("error")).toObject();
    if (!error.isEmpty()) message = excerpt(error.value(QStringLiteral("message")).toString());
    if (!apiKey.isEmpty()) message.replace(apiKey, QStringLiteral("[redacted]"));
    throw KitError(QStringLiteral("HTTP %1: %2").arg(r.status).arg(message).toStdString(),
                   KitError::Kind::Status, r.status, r.exchange);
}

// A reply that came whole but is not what was asked for.
[[noreturn]] void unreadable(const std::string& what, const HttpResponse& r) {
    throw KitError(what, KitError::Kind::BadReply, r.status, r.exchange);
}

// From this size on a reply is decoded on a worker thread: the UI thread never waits on it.
constexpr qsizetype decodeOnWorkerFrom = 256 * 1024;

// A worker's decoding; a failure crosses back as text (its exception stays on the worker).
struct DecodedReply {
    QList<KitDocument> documents;
    std::optional<std::string> error;
};

// Catches any std::exception, including one thrown by `keep`, and hands back only its text, which
// query rethrows as BadReply on the awaiting side.
DecodedReply decodeOffThread(const QByteArray& body, const DocumentFilter& keep) {
    DecodedReply out;
    try {
        out.documents = decodeQueryReply(body, keep);
    } catch (const std::exception& e) {
        out.error = e.what();
    }
    return out;
}

} // namespace

QString FirestoreKit::url(const QString& encodedPath) const {
    if (!isConfigured()) throw KitError("the document database is not initialised");
    QString base = m_config.restBase;
    // Root-level operations (":runQuery") attach to ".../documents" without the slash.
    if (encodedPath.isEmpty() || encodedPath.startsWith(QLatin1Char(':'))) base.chop(1);
    // With base .../documents/, ':runQuery' gives .../documents:runQuery, while 'users/u1' gives
    // .../documents/users/u1.
    return base + encodedPath;
}

// A 404 is taken as an absent document before failWith sees it; a document object without fields
// comes back as an empty map, not nullopt.
QCoro::Task<std::optional<QVariantMap>> FirestoreKit::get(QStringList documentPath) {
    QUrl u(url(encodeDocumentPath(documentPath)));
    u.setQuery(QUrlQuery({{QStringLiteral("key"), m_config.apiKey}}));
    HttpRequest request;
    request.url = u;
    request.deadline = m_config.deadline;
    request.maxBodyBytes = reply_limits::document;
    request.jsonReply = true;
    const HttpResponse r = co_await HttpClient::send(std::move(request));
    if (r.hasStatus && r.status == 404) co_return std::nullopt;
    if (!r.hasStatus || r.status != 200) failWith(r, m_config.apiKey);
    const QJsonDocument doc = QJsonDocument::fromJson(r.body);
    if (!doc.isObject()) unreadable("reply is not a document", r);
    const QJsonValue fields = doc.object().value(QStringLiteral("fields"));
    if (fields.isUndefined() || fields.isNull()) co_return QVariantMap{};
    if (!fields.isObject()) unreadable("document fields are not an object", r);
    co_return kitPlainFields(fields.toObject());
}

// The last path segment is the collection id and the rest the parent document, e.g. {users, u1,
// orders} posts a query on orders to .../documents/users/u1:runQuery.
QCoro::Task<QList<KitDocument>> FirestoreKit::query(QStringList collectionPath, QList<KitFilter> filters,
                                                    std::optional<KitOrder> order, std::optional<int> limit,
                                                    QStringList select, DocumentFilter keep) {
    // Collection paths alternate collection and document and so have an odd count; an empty or
    // even one is refused.
    if (collectionPath.isEmpty() || collectionPath.size() % 2 == 0) throw KitError("not a collection path");
    const QString collectionId = collectionPath.takeLast();
    // The collection id goes into the JSON body, not the URL, so it is checked here rather than by
    // encodeDocumentPath.
    if (!isSafePathSegment(collectionId)) throw KitError("refused collection id");
    const QString parent = collectionPath.isEmpty() ? QString() : encodeDocumentPath(collectionPath);

    OrderedJson query = OrderedJson::object({});
    if (!select.isEmpty()) {
        std::vector<OrderedJson> fields;
        for (const QString& field : select)
            fields.push_back(OrderedJson::object({{QStringLiteral("fieldPath"), field}}));
        query.insert(QStringLiteral("select"),
                     OrderedJson::object({{QStringLiteral("fields"), OrderedJson::array(fields)}}));
    }
    query.insert(QStringLiteral("from"),
                 OrderedJson::array({OrderedJson::object({{QStringLiteral("collectionId"), collectionId}})}));
    std::vector<OrderedJson> fieldFilters;
    for (const KitFilter& f : filters)
        fieldFilters.push_back(OrderedJson::object(
            {{QStringLiteral("fieldFilter"),
              OrderedJson::object(
                  {{QStringLiteral("field"), OrderedJson::object({{QStringLiteral("fieldPath"), f.field}})},
                   {QStringLiteral("op"), f.op},
                   {QStringLiteral("value"), typedValue(f.value)}})}}));
    // One filter is sent on its own, two or more are joined by AND, and with none the query has no
    // where clause.
    if (fieldFilters.size() == 1) {
        query.insert(QStringLiteral("where"), fieldFilters.front());
    } else if (fieldFilters.size() > 1) {
        query.insert(
            QStringLiteral("where"),
            OrderedJson::object(
                {{QStringLiteral("compositeFilter"),
                  OrderedJson::object({{QStringLiteral("op"), "AND"},
                                       {QStringLiteral("filters"), OrderedJson::array(fieldFilters)}})}}));
    }
    if (order)
        query.insert(QStringLiteral("orderBy"),
                     OrderedJson::array({OrderedJson::object(
                         {{QStringLiteral("field"),
                           OrderedJson::object({{QStringLiteral("fieldPath"), order->field}})},
                          {QStringLiteral("direction"), order->descending ? "DESCENDING" : "ASCENDING"}})}));
    if (limit) query.insert(QStringLiteral("limit"), *limit);

    // A root collection has no parent, and url() then drops the base's slash before ':runQuery'.
    QUrl u(url(parent.isEmpty() ? QStringLiteral(":runQuery") : parent + QStringLiteral(":runQuery")));
    u.setQuery(QUrlQuery({{QStringLiteral("key"), m_config.apiKey}}));
    HttpRequest request;
    // Being a POST, HttpClient sends it through a one-shot body on a connection of its own, so a
    // closed connection fails the call instead of running the query twice.
    request.method = "POST";
    request.url = u;
    request.headers = {{"Content-Type", "application/json"}};
    request.body = OrderedJson::object({{QStringLiteral("structuredQuery"), query}}).toJson();
    request.deadline = m_config.deadline;
    request.maxBodyBytes = reply_limits::query(limit.value_or(0));
    request.jsonReply = true;
    const HttpResponse r = co_await HttpClient::send(std::move(request));
    if (!r.hasStatus || r.status != 200) failWith(r, m_config.apiKey);

    // Smaller replies are decoded inline; only a KitError is turned into BadReply here, other
    // exceptions leave as they are.
    if (r.body.size() < decodeOnWorkerFrom) {
        try {
            co_return decodeQueryReply(r.body, keep);
        } catch (const KitError& e) {
            unreadable(e.what(), r);
        }
    }
    // The future is awaited as a variable of its own: GCC 12 destroys the frame's locals twice when a
    // lambda with captures is built inside the co_await expression.
    QFuture<DecodedReply> decoding =
        QtConcurrent::run([body = r.body, keep = std::move(keep)] { return decodeOffThread(body, keep); });
    // The worker decodes a copy of the body and runs the moved `keep` on its thread; this
    // coroutine resumes when it is done.
    const DecodedReply decoded = co_await decoding;
    // A decoding failure of any type comes back as text and becomes a BadReply.
    if (decoded.error) unreadable(*decoded.error, r);
    co_return decoded.documents;
}

// Fields go out in name order; the empty query adds no mask or precondition to the PATCH.
QCoro::Task<> FirestoreKit::set(QStringList documentPath, QVariantMap fields) {
    co_await patch(std::move(documentPath), inNameOrder(fields), QUrlQuery());
}

QCoro::Task<> FirestoreKit::setInOrder(QStringList documentPath, KitFields fields) {
    co_await patch(std::move(documentPath), std::move(fields), QUrlQuery());
}

// Each key becomes one updateMask.fieldPaths item, and currentDocument.exists=true makes the
// server refuse a missing document, e.g. keys a and b give updateMask.fieldPaths=a,
// updateMask.fieldPaths=b, currentDocument.exists=true, then the key.
QCoro::Task<> FirestoreKit::update(QStringList documentPath, QVariantMap fields) {
    QUrlQuery mask;
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        mask.addQueryItem(QStringLiteral("updateMask.fieldPaths"), it.key());
    mask.addQueryItem(QStringLiteral("currentDocument.exists"), QStringLiteral("true"));
    co_await patch(std::move(documentPath), inNameOrder(fields), std::move(mask));
}

// The key is appended after any mask items; encoding the path and building the URL throw before
// anything is sent when a segment is refused or the kit is unconfigured.
QCoro::Task<> FirestoreKit::patch(QStringList documentPath, KitFields fields, QUrlQuery query) {
    query.addQueryItem(QStringLiteral("key"), m_config.apiKey);
    QUrl u(url(encodeDocumentPath(documentPath)));
    u.setQuery(query);
    HttpRequest request;
    request.method = "PATCH";
    request.url = u;
    request.headers = {{"Content-Type", "application/json"}};
    request.body = OrderedJson::object({{QStringLiteral("fields"), typedFields(fields)}}).toJson();
    request.deadline = m_config.deadline;
    request.maxBodyBytes = reply_limits::document;
    request.jsonReply = true;
    const HttpResponse r = co_await HttpClient::send(std::move(request));
    if (!r.hasStatus || r.status != 200) failWith(r, m_config.apiKey);
    // A 200 alone is not trusted: the body must name this document, otherwise BadReply carries an
    // excerpt of what came back.
    if (!isWrittenDocument(r.body, documentPath))
        unreadable(("HTTP 200 without the written document: " + excerpt(r.body)).toStdString(), r);
}
