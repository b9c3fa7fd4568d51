/*
 * Serves the document database's REST paths over a DocumentStore. handle() checks the
 * /v1/projects/<id>/databases/(default)/documents prefix, the optional API key and the project. It
 * then dispatches on the count of segments below "documents" (odd: collection, even: document) and
 * the method to list, create, get, patch or delete, or on a ":runQuery" suffix to the query
 * engine. Every change sets *wrote, so the caller can save or undo it. runQuery writes its JSON
 * array byte by byte, with members in the same key order QJsonObject would produce.
 */
#include "devcloud/document_api.h"

#include "devcloud/query_engine.h"
#include "devcloud/typed_value.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QUrl>
#include <QUrlQuery>

#include <optional>

namespace devcloud {

namespace {

// Every failure uses the envelope {"error": {"code", "message", "status"}}, matching what
// DevCloud::route sends for unknown endpoints.
OutgoingReply apiError(int code, const char* status, const QString& message) {
    return OutgoingReply::json(code,
                               QJsonObject{{QStringLiteral("error"),
                                            QJsonObject{{QStringLiteral("code"), code},
                                                        {QStringLiteral("message"), message},
                                                        {QStringLiteral("status"), QLatin1String(status)}}}});
}

OutgoingReply invalidArgument(const QString& message) {
    return apiError(400, "INVALID_ARGUMENT", message);
}

// QUrlQuery gives an empty string for a missing item, so callers needing to tell absent from empty
// check hasQueryItem first.
QString queryValue(const QUrlQuery& query, const QString& name) {
    return query.queryItemValue(name, QUrl::FullyDecoded);
}

QString randomDocumentId() {
    // Twenty characters drawn from 62. sizeof(alphabet) - 1 leaves out the terminating NUL. A
    // clash with an existing id is caught by the 409 check in createDocument.
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString id;
    for (int i = 0; i < 20; ++i)
        id += QLatin1Char(alphabet[QRandomGenerator::global()->bounded(int(sizeof(alphabet) - 1))]);
    return id;
}

// Rejects empty, "." and ".." segments and any segment that still holds a slash after decoding
// (e.g. an encoded %2F).
bool validSegment(const QString& s) {
    return !s.isEmpty() && s != QLatin1String(".") && s != QLatin1String("..") &&
           !s.contains(QLatin1Char('/'));
}

// The body of a create or patch: a document object whose `fields` are checked and normalised.
std::optional<QJsonObject> documentFields(const QByteArray& body, OutgoingReply* error) {
    // An empty or blank body means an empty document, so a bare POST creates a document without
    // fields.
    if (body.trimmed().isEmpty()) return QJsonObject();
    QJsonParseError parseError{};
    const QJsonDocument json = QJsonDocument::fromJson(body, &parseError);
    if (parseError.error != QJsonParseError::NoError || !json.isObject()) {
        *error =
            invalidArgument(QStringLiteral("Invalid JSON payload received. Expected a document object."));
        return std::nullopt;
    }
    const QJsonObject object = json.object();
    // name, createTime and updateTime are tolerated but ignored; any other top-level member is
    // refused with 400.
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QString key = it.key();
        if (key != QLatin1String("fields") && key != QLatin1String("name") &&
            key != QLatin1String("createTime") && key != QLatin1String("updateTime")) {
            *error = invalidArgument(
                QStringLiteral("Invalid JSON payload received. Unknown name \"%1\": Cannot find field.")
                    .arg(key));
            return std::nullopt;
        }
    }
    if (!object.contains(QLatin1String("fields"))) return QJsonObject();
    QString problem;
    // normalisedFields sets problem when it rejects a value, and that text becomes the 400
    // message.
    const auto fields = normalisedFields(object.value(QLatin1String("fields")), &problem);
    if (!fields) *error = invalidArgument(QStringLiteral("Invalid document fields: %1").arg(problem));
    return fields;
}

} // namespace

// The API keeps a reference to the store, which must outlive it.
DocumentApi::DocumentApi(DocumentStore& store, Config config)
    : m_store(store)
    , m_config(std::move(config)) {}

namespace {

// Appends `text` as a JSON string literal.
void appendJsonText(QByteArray& out, const QString& text) {
    static const char hex[] = "0123456789abcdef";
    const QByteArray utf8 = text.toUtf8();
    out += '"';
    qsizetype plain = 0; // start of the run not yet copied
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        const uchar c = uchar(utf8[i]);
        if (c >= 0x20 && c != '"' && c != '\\') continue;
        out.append(utf8.constData() + plain, i - plain);
        plain = i + 1;
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else {
            const char escape[] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 0xF]};
            out.append(escape, sizeof escape);
        }
    }
    out.append(utf8.constData() + plain, utf8.size() - plain);
    out += '"';
}

// Appends a stored value; the common one-member text values are written without a JSON document.
void appendValueJson(QByteArray& out, const QJsonObject& value) {
    // The shortcut applies only when the value has exactly one member and that member is a string
    // under stringValue or integerValue; integers are stored as text in this format. Anything else
    // goes through a compact QJsonDocument.
    if (value.size() == 1) {
        for (const char* kind : {"stringValue", "integerValue"}) {
            const QJsonValue inner = value.value(QLatin1String(kind));
            if (!inner.isString()) continue;
            out += "{\"";
            out += kind;
            out += "\":";
            appendJsonText(out, inner.toString());
            out += '}';
            return;
        }
    }
    out += QJsonDocument(value).toJson(QJsonDocument::Compact);
}

// Appends ,"fields":{…} with the given top-level fields (in the key order of a JSON object), or
// nothing when the document has none of them.
void appendSelectedFields(QByteArray& out, const QJsonObject& fields, const QStringList& sortedKeys) {
    // A key the document lacks yields an undefined value and is skipped, as is any non-object
    // value. The "fields" member is opened only before the first key actually written.
    bool any = false;
    for (const QString& key : sortedKeys) {
        const QJsonValue value = fields.value(key);
        if (!value.isObject()) continue;
        out += any ? "," : R"(,"fields":{)";
        any = true;
        appendJsonText(out, key);
        out += ':';
        appendValueJson(out, value.toObject());
    }
    if (any) out += '}';
}

} // namespace

QString DocumentApi::documentName(const QString& path) const {
    return QStringLiteral("projects/%1/databases/(default)/documents/%2").arg(m_config.projectId, path);
}

// The fields member is omitted when the document has none.
QJsonObject DocumentApi::documentJson(const QString& path, const StoredDocument& document) const {
    QJsonObject json{{QStringLiteral("name"), documentName(path)},
                     {QStringLiteral("createTime"), timestampText(document.createMicros)},
                     {QStringLiteral("updateTime"), timestampText(document.updateMicros)}};
    if (!document.fields.isEmpty()) json.insert(QStringLiteral("fields"), document.fields);
    return json;
}

OutgoingReply DocumentApi::handle(const IncomingRequest& request, bool* wrote) {
    *wrote = false;
    // The path starts with '/', so segments[0] is empty. The ":action" suffix is cut from the raw
    // last segment before decoding, so an id containing an encoded %3A is not taken for an action.
    QList<QByteArray> raw = request.rawPath.split('/');
    // Custom methods ("…/documents:runQuery", "…/users/1:runQuery") hang off the last segment.
    QString action;
    // "/v1/projects/p/databases/(default)/documents:runQuery" splits into exactly 7 parts. Its
    // last part yields action "runQuery" and becomes "documents".
    if (raw.size() >= 7) {
        const qsizetype colon = raw.last().indexOf(':');
        if (colon >= 0) {
            action = QString::fromUtf8(raw.last().mid(colon + 1));
            raw.last().truncate(colon);
        }
    }
    QStringList segments;
    for (const QByteArray& s : raw)
        segments.append(QUrl::fromPercentEncoding(s));
    if (segments.size() < 7 || !segments[0].isEmpty() || segments[1] != QLatin1String("v1") ||
        segments[2] != QLatin1String("projects") || segments[4] != QLatin1String("databases") ||
        segments[6] != QLatin1String("documents"))
        return apiError(404, "NOT_FOUND", QStringLiteral("The requested URL was not found on this server."));

    const QUrlQuery query(QString::fromLatin1(request.rawQuery));
    // The key is checked only when the request carries one and a key is configured; this check
    // comes before the project check.
    if (query.hasQueryItem(QStringLiteral("key")) && !m_config.apiKey.isEmpty() &&
        queryValue(query, QStringLiteral("key")) != m_config.apiKey)
        return invalidArgument(QStringLiteral("API key not valid. Please pass a valid API key."));
    if (segments[3] != m_config.projectId || segments[5] != QLatin1String("(default)"))
        return apiError(
            404, "NOT_FOUND",
            QStringLiteral("The database %1 does not exist for project %2.").arg(segments[5], segments[3]));

    // Everything below "documents" must be valid segments, so a trailing slash, which leaves an
    // empty last segment, is refused.
    const QStringList rest = segments.mid(7);
    for (const QString& s : rest)
        if (!validSegment(s)) return invalidArgument(QStringLiteral("Invalid resource path."));
    const QString path = rest.join(QLatin1Char('/'));
    const QByteArray method = request.method;

    if (!action.isEmpty()) {
        if (action != QLatin1String("runQuery"))
            return invalidArgument(QStringLiteral("Unsupported method \"%1\".").arg(action));
        if (method != "POST") return apiError(404, "NOT_FOUND", QStringLiteral("runQuery needs POST."));
        // A query's parent is the root (0 segments) or a document (even count); "users" alone is
        // refused.
        if (rest.size() % 2 != 0)
            return invalidArgument(QStringLiteral("The parent of a query must be a document or the root."));
        return runQuery(path, request);
    }
    if (rest.isEmpty()) return invalidArgument(QStringLiteral("A collection or document path is required."));
    // An odd count names a collection ("users"), an even count a document ("users/1").
    if (rest.size() % 2 == 1) {
        if (method == "GET") return listCollection(path, query);
        if (method == "POST") return createDocument(path, request, query, wrote);
    } else {
        if (method == "GET") return getDocument(path);
        if (method == "PATCH") return patchDocument(path, request, query, wrote);
        if (method == "DELETE") return deleteDocument(path, query, wrote);
    }
    return apiError(
        404, "NOT_FOUND",
        QStringLiteral("Method %1 is not supported on this path.").arg(QString::fromLatin1(method)));
}

OutgoingReply DocumentApi::getDocument(const QString& path) const {
    const StoredDocument* document = m_store.find(path);
    if (!document)
        return apiError(404, "NOT_FOUND",
                        QStringLiteral("Document \"%1\" not found.").arg(documentName(path)));
    return OutgoingReply::json(200, documentJson(path, *document));
}

OutgoingReply DocumentApi::listCollection(const QString& path, const QUrlQuery& query) const {
    // A pageSize of 0 or no pageSize means the configured default; a negative or non-numeric value
    // is refused.
    int pageSize = m_config.defaultPageSize;
    if (query.hasQueryItem(QStringLiteral("pageSize"))) {
        bool ok = false;
        const int asked = queryValue(query, QStringLiteral("pageSize")).toInt(&ok);
        if (!ok || asked < 0) return invalidArgument(QStringLiteral("Invalid pageSize."));
        if (asked > 0) pageSize = asked;
    }
    // The page token is the last id of the previous page, so later writes never shift a page.
    QByteArray after;
    const QString token = queryValue(query, QStringLiteral("pageToken"));
    if (!token.isEmpty()) {
        const auto decoded = QByteArray::fromBase64Encoding(
            token.toLatin1(), QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded || decoded.decoded.isEmpty())
            return invalidArgument(QStringLiteral("Invalid pageToken."));
        after = decoded.decoded;
    }

    QJsonArray documents;
    QString lastId;
    bool more = false;
    for (const auto& [id, document] : m_store.children(path)) {
        // Ids not greater than the token's id, compared bytewise as UTF-8, are skipped. A token
        // for "b" skips "a" and "b".
        if (!after.isEmpty() && !(after < id.toUtf8())) continue;
        // The token is issued only when another document follows a full page. With pageSize 2 and
        // ids a, b, c, the page holds a and b, c sets `more`, and the token encodes "b"; a final
        // page that is exactly full gets no token.
        if (documents.size() == pageSize) {
            more = true;
            break;
        }
        documents.append(documentJson(path + QLatin1Char('/') + id, *document));
        lastId = id;
    }
    QJsonObject reply;
    // An empty page answers {} with no documents member.
    if (!documents.isEmpty()) reply.insert(QStringLiteral("documents"), documents);
    if (more)
        reply.insert(QStringLiteral("nextPageToken"),
                     QString::fromLatin1(lastId.toUtf8().toBase64(QByteArray::Base64UrlEncoding)));
    return OutgoingReply::json(200, reply);
}

OutgoingReply DocumentApi::createDocument(const QString& collection, const IncomingRequest& request,
                                          const QUrlQuery& query, bool* wrote) {
    QString id = queryValue(query, QStringLiteral("documentId"));
    // An absent or empty documentId gets a random id. Checks run in order: the id, then the body,
    // then the 409 for an existing document; nothing is written before they pass.
    if (!query.hasQueryItem(QStringLiteral("documentId")) || id.isEmpty()) id = randomDocumentId();
    if (!validSegment(id)) return invalidArgument(QStringLiteral("Invalid document id \"%1\".").arg(id));
    OutgoingReply error;
    const auto fields = documentFields(request.body, &error);
    if (!fields) return error;
    const QString path = collection + QLatin1Char('/') + id;
    if (m_store.find(path))
        return apiError(409, "ALREADY_EXISTS",
                        QStringLiteral("Document already exists: %1").arg(documentName(path)));
    *wrote = true;
    return OutgoingReply::json(200, documentJson(path, m_store.write(path, *fields)));
}

OutgoingReply DocumentApi::patchDocument(const QString& path, const IncomingRequest& request,
                                         const QUrlQuery& query, bool* wrote) {
    OutgoingReply error;
    const auto fields = documentFields(request.body, &error);
    if (!fields) return error;
    const StoredDocument* existing = m_store.find(path);
    const QString exists = queryValue(query, QStringLiteral("currentDocument.exists"));
    // currentDocument.exists=true needs the document and false forbids it; any other value imposes
    // no precondition.
    if (exists == QLatin1String("true") && !existing)
        return apiError(404, "NOT_FOUND",
                        QStringLiteral("No document to update: %1").arg(documentName(path)));
    if (exists == QLatin1String("false") && existing)
        return apiError(409, "ALREADY_EXISTS",
                        QStringLiteral("Document already exists: %1").arg(documentName(path)));

    // Without a mask, the body's fields replace the whole document.
    QJsonObject result = *fields;
    const QStringList mask =
        query.allQueryItemValues(QStringLiteral("updateMask.fieldPaths"), QUrl::FullyDecoded);
    if (!mask.isEmpty()) {
        // Only the masked fields change; a masked field absent from the body is removed.
        result = existing ? existing->fields : QJsonObject();
        for (const QString& fieldPath : mask) {
            const QStringList parts = fieldPath.split(QLatin1Char('.'));
            // A path with an empty part, such as "a..b" or ".a", is refused with 400. This can
            // happen after earlier mask entries were applied to `result`, but nothing has been
            // stored yet.
            if (parts.contains(QString()))
                return invalidArgument(QStringLiteral("Invalid field path \"%1\".").arg(fieldPath));
            // fieldAt gives nothing for a path the body lacks, and setFieldAt then drops that
            // field. With mask [a, b.c] and a body holding only a, a is replaced and b.c is
            // removed, while other fields are kept.
            setFieldAt(result, parts, fieldAt(*fields, parts));
        }
    }
    *wrote = true;
    return OutgoingReply::json(200, documentJson(path, m_store.write(path, result)));
}

OutgoingReply DocumentApi::deleteDocument(const QString& path, const QUrlQuery& query, bool* wrote) {
    if (queryValue(query, QStringLiteral("currentDocument.exists")) == QLatin1String("true") &&
        !m_store.find(path))
        return apiError(404, "NOT_FOUND",
                        QStringLiteral("No document to delete: %1").arg(documentName(path)));
    *wrote = m_store.remove(path);
    return OutgoingReply::json(200, QJsonObject());
}

OutgoingReply DocumentApi::runQuery(const QString& parentPath, const IncomingRequest& request) const {
    QJsonParseError parseError{};
    const QJsonDocument json = QJsonDocument::fromJson(request.body, &parseError);
    if (parseError.error != QJsonParseError::NoError || !json.isObject())
        return invalidArgument(QStringLiteral("Invalid JSON payload received. Expected a query object."));
    const QJsonObject body = json.object();
    // Only structuredQuery is allowed at the top level of the body.
    for (auto it = body.begin(); it != body.end(); ++it)
        if (it.key() != QLatin1String("structuredQuery"))
            return invalidArgument(
                QStringLiteral("Invalid JSON payload received. Unknown name \"%1\": Cannot find field.")
                    .arg(it.key()));
    if (!body.value(QLatin1String("structuredQuery")).isObject())
        return invalidArgument(QStringLiteral("runQuery needs a structuredQuery."));

    const QueryResult result =
        runStructuredQuery(m_store, parentPath, body.value(QLatin1String("structuredQuery")).toObject());
    if (!result.ok) return invalidArgument(result.error);

    // Written element by element (the members in the order a JSON object keeps them): a month of
    // screenshots is thousands of documents, too many to gather into one JSON array first.
    QByteArray readTime;
    // One read time, quoted once, is shared by every element of the reply.
    appendJsonText(readTime, timestampText(nowMicros()));
    // json() is called only to get the status and reply headers; its body is then replaced with
    // text built by hand.
    OutgoingReply reply = OutgoingReply::json(200, QJsonArray());
    reply.body = "[";
    // The reservation assumes about 320 bytes per document plus 64 for the brackets.
    reply.body.reserve(qsizetype(result.documents.size()) * 320 + 64);
    // A selection of top-level fields (the usual one) is written straight from the stored document.
    QStringList selectedKeys;
    // The fast path needs every projected path to be a single top-level name. A projection of [a]
    // and [b, c] falls back to building each document's fields with fieldAt and setFieldAt.
    // Sorting and removing duplicates makes the fast path write keys in QJsonObject order, once
    // each.
    bool flatSelection = result.projection.has_value();
    if (result.projection) {
        for (const QStringList& field : *result.projection) {
            flatSelection = flatSelection && field.size() == 1;
            selectedKeys << field.first();
        }
        selectedKeys.sort();
        selectedKeys.removeDuplicates();
    }
    for (const auto& [id, document] : result.documents) {
        // The body holds only "[" until the first element is written, so a comma comes before
        // every element but the first.
        if (reply.body.size() > 1) reply.body += ',';
        // The members go in alphabetical order (createTime, fields, name, updateTime), as a JSON
        // object would write them.
        reply.body += R"({"document":{"createTime":)";
        appendJsonText(reply.body, timestampText(document->createMicros));
        if (flatSelection) {
            appendSelectedFields(reply.body, document->fields, selectedKeys);
        } else {
            QJsonObject fields = document->fields;
            if (result.projection) {
                fields = QJsonObject();
                for (const QStringList& field : *result.projection)
                    if (const auto value = fieldAt(document->fields, field))
                        setFieldAt(fields, field, *value);
            }
            if (!fields.isEmpty()) {
                reply.body += R"(,"fields":)";
                reply.body += QJsonDocument(fields).toJson(QJsonDocument::Compact);
            }
        }
        reply.body += R"(,"name":)";
        appendJsonText(reply.body, documentName(result.collectionPath + QLatin1Char('/') + id));
        reply.body += R"(,"updateTime":)";
        appendJsonText(reply.body, timestampText(document->updateMicros));
        reply.body += R"(},"readTime":)";
        reply.body += readTime;
        reply.body += '}';
    }
    // The service answers an empty result with one element that carries only the read time.
    if (result.documents.isEmpty()) {
        reply.body += R"({"readTime":)";
        reply.body += readTime;
        reply.body += '}';
    }
    reply.body += ']';
    return reply;
}

} // namespace devcloud
