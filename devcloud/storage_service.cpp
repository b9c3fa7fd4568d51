/*
 * Serves a Cloud Storage style REST subset: `handle` splits the path into bucket and object name
 * and sends POST on the collection to `upload` and GET on an object to `read`. `upload` parses the
 * multipart/related body into two parts, checks the name and the size bounds, builds a
 * `StoredObject` with an MD5 hash, a fresh download token and a new generation, and only then
 * updates the in-memory map. With a directory configured, each object is stored as `<sha1>.bin`
 * and `<sha1>.json`, and `loadPersisted` rebuilds the map from them at construction. `m_objects`,
 * `m_totalBytes` (the sum of all sizes) and `m_generation` (the highest generation so far) are the
 * state that every path keeps consistent.
 */
#include "devcloud/storage_service.h"

#include "app/core/clock.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QUrl>
#include <QUrlQuery>
#include <QUuid>

namespace devcloud {

namespace {

// Builds the error body `{"error":{"code","message"}}`, repeating the HTTP status as the code.
OutgoingReply storageError(int code, const QString& message) {
    return OutgoingReply::json(
        code, QJsonObject{{QStringLiteral("error"), QJsonObject{{QStringLiteral("code"), code},
                                                                {QStringLiteral("message"), message}}}});
}

// One part of a multipart body: the value of its Content-Type header and its raw content.
struct Part {
    QByteArray contentType;
    QByteArray content;
};

// The boundary parameter of a Content-Type value, quoted or not.
QByteArray boundaryOf(const QByteArray& contentType) {
    // For example, `multipart/related; boundary="abc"` yields `abc`: the key is matched without
    // regard to case, and one pair of surrounding quotes is stripped; with no boundary parameter
    // the result is empty.
    for (const QByteArray& piece : contentType.split(';')) {
        const QByteArray p = piece.trimmed();
        if (p.toLower().startsWith("boundary=")) {
            QByteArray b = p.mid(9).trimmed();
            if (b.size() >= 2 && b.startsWith('"') && b.endsWith('"')) b = b.mid(1, b.size() - 2);
            return b;
        }
    }
    return {};
}

// Text before the first delimiter is ignored only if that delimiter follows a CRLF; anything after
// the closing `--` is ignored. Returns nullopt on any framing it does not expect.
std::optional<QList<Part>> parseRelated(const QByteArray& body, const QByteArray& boundary) {
    const QByteArray delimiter = "--" + boundary;
    qsizetype pos = body.indexOf(delimiter);
    if (pos != 0 && (pos < 0 || body.mid(pos - 2, 2) != "\r\n")) return std::nullopt;
    QList<Part> parts;
    for (;;) {
        pos += delimiter.size();
        // A delimiter followed by `--` closes the body, so the parts gathered so far are the
        // result.
        if (body.mid(pos, 2) == "--") return parts;
        if (body.mid(pos, 2) != "\r\n") return std::nullopt;
        pos += 2;
        // The CRLF before the next delimiter belongs to that delimiter, so it is not part of this
        // part's content.
        const qsizetype next = body.indexOf("\r\n" + delimiter, pos);
        if (next < 0) return std::nullopt;
        const QByteArray raw = body.mid(pos, next - pos);
        const qsizetype headerEnd = raw.indexOf("\r\n\r\n");
        Part part;
        QByteArray headers;
        // A part that starts with CRLF has an empty header block, so all of the rest is content.
        if (raw.startsWith("\r\n")) {
            part.content = raw.mid(2);
        } else if (headerEnd >= 0) {
            headers = raw.left(headerEnd);
            part.content = raw.mid(headerEnd + 4);
        } else {
            return std::nullopt;
        }
        // Header lines are split on LF, and `trimmed()` removes the trailing CR; if Content-Type
        // appears more than once, the last one wins.
        for (const QByteArray& line : headers.split('\n')) {
            const qsizetype colon = line.indexOf(':');
            if (colon > 0 && line.left(colon).trimmed().toLower() == "content-type")
                part.contentType = line.mid(colon + 1).trimmed();
        }
        parts.append(part);
        // Moves to the start of the next delimiter so that the top of the loop can step past it.
        pos = next + 2;
    }
}

// Generation and size are written as decimal strings. The same object is the reply body and the
// `.json` file that `loadPersisted` reads back, so its keys must match there.
QJsonObject metadataJson(const StorageService::StoredObject& o) {
    return {{QStringLiteral("name"), o.name},
            {QStringLiteral("bucket"), o.bucket},
            {QStringLiteral("generation"), QString::number(o.generation)},
            {QStringLiteral("contentType"), o.contentType},
            {QStringLiteral("size"), QString::number(o.size)},
            {QStringLiteral("md5Hash"), o.md5Hash},
            {QStringLiteral("downloadTokens"), o.downloadToken}};
}

// For example, 1048576 gives "1048576 bytes".
QString bytesText(qint64 bytes) {
    return QString::number(bytes) + QStringLiteral(" bytes");
}

} // namespace

StorageService::StorageService(Config config)
    : m_config(std::move(config)) {
    // With an empty directory the service keeps objects in memory only and starts with none.
    if (!m_config.directory.isEmpty()) {
        QDir().mkpath(m_config.directory);
        loadPersisted();
    }
}

bool StorageService::isValidObjectName(const QString& name) {
    // The limit counts UTF-8 bytes, not characters: 512 two-byte characters pass, and 513 fail.
    if (name.isEmpty() || name.toUtf8().size() > 1024) return false;
    for (const QChar c : name)
        if (c.category() == QChar::Other_Control) return false;
    return true;
}

// The credential is checked before routing, so a wrong Authorization header answers 401 even on a
// path that would be 404.
OutgoingReply StorageService::handle(const IncomingRequest& request) {
    // A credential that is sent must be one the service knows, whatever the object's rules.
    if (credentialOf(request) == Credential::Refused)
        return storageError(401, QStringLiteral("Invalid Credentials."));
    // /v0/b/<bucket>/o[/<encoded name>]
    const QByteArray rest = request.rawPath.mid(qsizetype(sizeof("/v0/b/") - 1));
    // For `/v0/b/my%20bucket/o/a%2Fb.png`, the slash is at 11, the bucket is "my bucket" and the
    // name decodes to "a/b.png". Zero or a negative value means the bucket is empty or no slash
    // follows it.
    const qsizetype slash = rest.indexOf('/');
    if (slash <= 0) return storageError(404, QStringLiteral("Not Found."));
    const QString bucket = QUrl::fromPercentEncoding(rest.left(slash));
    const QByteArray afterBucket = rest.mid(slash);
    // Exactly `/o` is the collection, and only POST uploads to it.
    if (afterBucket == "/o") {
        if (request.method != "POST") return storageError(405, QStringLiteral("Method not allowed."));
        return upload(bucket, request);
    }
    if (!afterBucket.startsWith("/o/")) return storageError(404, QStringLiteral("Not Found."));
    const QString name = QUrl::fromPercentEncoding(afterBucket.mid(3));
    if (request.method != "GET") return storageError(405, QStringLiteral("Method not allowed."));
    return read(bucket, name, request);
}

// Returns None only without an Authorization header. It returns Bearer when the scheme is bearer
// or firebase, in any case, and the token equals a configured non-empty token. Anything else,
// including a header with no space, is Refused.
StorageService::Credential StorageService::credentialOf(const IncomingRequest& request) const {
    const QByteArray authorization = request.header("Authorization").trimmed();
    if (authorization.isEmpty()) return Credential::None;
    const qsizetype space = authorization.indexOf(' ');
    const QByteArray scheme = authorization.left(space).toLower();
    const QByteArray token = space < 0 ? QByteArray() : authorization.mid(space + 1).trimmed();
    if ((scheme == "bearer" || scheme == "firebase") && !m_config.bearerToken.isEmpty() &&
        token == m_config.bearerToken.toUtf8())
        return Credential::Bearer;
    return Credential::Refused;
}

OutgoingReply StorageService::upload(const QString& bucket, const IncomingRequest& request) {
    // The checks run in order: upload protocol, content type with a boundary, exactly two parts,
    // then a first part that holds a JSON object.
    if (request.header("X-Goog-Upload-Protocol").trimmed().toLower() != "multipart")
        return storageError(400, QStringLiteral("Expected X-Goog-Upload-Protocol: multipart."));
    const QByteArray contentType = request.header("Content-Type");
    const QByteArray boundary = boundaryOf(contentType);
    if (!contentType.trimmed().toLower().startsWith("multipart/related") || boundary.isEmpty())
        return storageError(400, QStringLiteral("Expected a multipart/related body with a boundary."));
    const auto parts = parseRelated(request.body, boundary);
    if (!parts || parts->size() != 2)
        return storageError(400, QStringLiteral("Expected two parts: the metadata and the media."));
    const QJsonDocument metadata = QJsonDocument::fromJson(parts->at(0).content);
    if (!parts->at(0).contentType.toLower().startsWith("application/json") || !metadata.isObject())
        return storageError(400, QStringLiteral("The first part must be JSON metadata."));

    const QString queryName = QUrlQuery(QString::fromUtf8(request.rawQuery))
                                  .queryItemValue(QStringLiteral("name"), QUrl::FullyDecoded);
    const QString metadataName = metadata.object().value(QStringLiteral("name")).toString();
    // The `name` query item takes precedence. A metadata name must agree with it: `?name=a.png`
    // with metadata "b.png" answers 400.
    const QString name = queryName.isEmpty() ? metadataName : queryName;
    if (!metadataName.isEmpty() && metadataName != name)
        return storageError(400, QStringLiteral("The metadata names another object."));
    if (!isValidObjectName(name)) return storageError(400, QStringLiteral("Invalid object name."));
    if (bucket.isEmpty()) return storageError(400, QStringLiteral("Invalid bucket name."));

    const QByteArray& bytes = parts->at(1).content;
    if (m_config.maxObjectBytes > 0 && bytes.size() > m_config.maxObjectBytes)
        return storageError(
            413, QStringLiteral("The object is larger than %1.").arg(bytesText(m_config.maxObjectBytes)));
    // A replaced object's size does not count toward the quota. With a total of 900 and a limit of
    // 1000, replacing 300 bytes with 500 gives 900-300+500=1100, which answers 507.
    const auto existing = m_objects.constFind(key(bucket, name));
    const qint64 replaced = existing == m_objects.cend() ? 0 : existing->size;
    if (m_config.maxTotalBytes > 0 && m_totalBytes - replaced + bytes.size() > m_config.maxTotalBytes)
        return storageError(507, QStringLiteral("The storage is full: the objects may hold at most %1.")
                                     .arg(bytesText(m_config.maxTotalBytes)));

    StoredObject object;
    object.bucket = bucket;
    object.name = name;
    object.contentType = metadata.object().value(QStringLiteral("contentType")).toString();
    // Content type falls back from the metadata's `contentType` to the media part's header, then
    // to application/octet-stream.
    if (object.contentType.isEmpty()) object.contentType = QString::fromUtf8(parts->at(1).contentType);
    if (object.contentType.isEmpty()) object.contentType = QStringLiteral("application/octet-stream");
    object.size = bytes.size();
    object.md5Hash = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toBase64());
    object.downloadToken = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // Microseconds from the clock, but always at least one above the last generation. If
    // `m_generation` is 5000000 and the clock reads 4000 ms, the generation becomes 5000001.
    object.generation = qMax(Clock::nowMs() * 1000, m_generation + 1);
    // With a directory, the bytes are kept only in the `.bin` file and are read back by `bytesOf`.
    if (m_config.directory.isEmpty()) object.bytes = bytes;
    // Answered only once kept: an upload that cannot be saved is not kept in memory either.
    if (const std::optional<SaveFailure> failure = persist(object, bytes)) {
        // `forget` drops the old entry only when one of its files is gone. A failure before any
        // commit leaves the old files, and the old entry, in place.
        if (existing != m_objects.cend()) forget(*existing); // its files are no longer whole
        return storageError(failure->status, failure->reason);
    }
    // State changes only after a successful save, and `insert` replaces any earlier version under
    // the same key.
    m_generation = object.generation;
    m_totalBytes += object.size - replaced;
    m_objects.insert(key(bucket, name), object);
    return OutgoingReply::json(200, metadataJson(object));
}

OutgoingReply StorageService::read(const QString& bucket, const QString& name,
                                   const IncomingRequest& request) const {
    const QUrlQuery query(QString::fromUtf8(request.rawQuery));
    const bool media = query.queryItemValue(QStringLiteral("alt")) == QLatin1String("media");
    // Only the presence of `token` counts here, so even an empty token skips the credential check;
    // it is compared with the object's token further on.
    const bool withToken = query.hasQueryItem(QStringLiteral("token"));
    // A private object: nothing about it without a credential, not even whether it exists.
    if (!withToken && credentialOf(request) != Credential::Bearer)
        return storageError(403, QStringLiteral("Permission denied."));
    const auto found = m_objects.constFind(key(bucket, name));
    // A token alone does not tell whether the object exists: a missing one answers as a wrong token.
    if (found == m_objects.cend())
        return credentialOf(request) == Credential::Bearer
                   ? storageError(404, QStringLiteral("Not Found."))
                   : storageError(403, QStringLiteral("Permission denied."));
    // Even with a bearer credential, a token that is given must match.
    if (withToken &&
        query.queryItemValue(QStringLiteral("token"), QUrl::FullyDecoded) != found->downloadToken)
        return storageError(403, QStringLiteral("Permission denied."));
    if (!media) return OutgoingReply::json(200, metadataJson(*found));
    const std::optional<QByteArray> bytes = bytesOf(*found);
    // Reached only in disk mode, when the `.bin` file cannot be opened.
    if (!bytes) return storageError(500, QStringLiteral("The object's bytes cannot be read."));
    OutgoingReply reply;
    reply.contentType = found->contentType.toUtf8();
    reply.body = *bytes;
    return reply;
}

// Scans every object in every bucket, then sorts the names.
QStringList StorageService::objectNames(const QString& bucket) const {
    QStringList names;
    for (const StoredObject& o : m_objects)
        if (o.bucket == bucket) names.append(o.name);
    names.sort();
    return names;
}

std::optional<StorageService::StoredObject> StorageService::object(const QString& bucket,
                                                                   const QString& name) const {
    const auto found = m_objects.constFind(key(bucket, name));
    if (found == m_objects.cend()) return std::nullopt;
    // The copy gets its bytes loaded. An unreadable data file gives empty bytes while `size` keeps
    // the stored value.
    StoredObject o = *found;
    o.bytes = bytesOf(o).value_or(QByteArray());
    return o;
}

QString StorageService::fileStem(const StoredObject& object) const {
    // Hashing `bucket\nname` turns any object name, slashes included, into a flat 40-hex-digit
    // file name inside the directory.
    const QByteArray hash =
        QCryptographicHash::hash((object.bucket + QLatin1Char('\n') + object.name).toUtf8(),
                                 QCryptographicHash::Sha1)
            .toHex();
    return QDir(m_config.directory).filePath(QString::fromLatin1(hash));
}

std::optional<QByteArray> StorageService::bytesOf(const StoredObject& object) const {
    if (m_config.directory.isEmpty()) return object.bytes;
    QFile data(fileStem(object) + QStringLiteral(".bin"));
    if (!data.open(QIODevice::ReadOnly)) return std::nullopt;
    return data.readAll();
}

std::optional<SaveFailure> StorageService::persist(const StoredObject& object,
                                                   const QByteArray& bytes) const {
    // In memory mode there is nothing to write, and that counts as success.
    if (m_config.directory.isEmpty()) return std::nullopt;
    const QString stem = fileStem(object);
    QSaveFile data(stem + QStringLiteral(".bin"));
    QSaveFile meta(stem + QStringLiteral(".json"));
    const QByteArray metaBytes = QJsonDocument(metadataJson(object)).toJson();
    // Both are written out before either replaces anything: a full disk leaves the old files as they were.
    for (const auto& [file, content] : {std::pair{&data, &bytes}, std::pair{&meta, &metaBytes}})
        if (!file->open(QIODevice::WriteOnly) || !writeWhole(*file, *content) || !file->flush())
            return saveFailureOf(*file);
    // If this commit fails, `meta` is not committed either, so neither file has been replaced.
    if (!data.commit()) return saveFailureOf(data);
    if (!meta.commit()) {
        // The new `.bin` is already in place beside the old `.json`. Both are removed so that no
        // mismatched pair is left, and `forget` then drops the entry.
        QFile::remove(stem + QStringLiteral(".bin"));
        QFile::remove(stem + QStringLiteral(".json"));
        return saveFailureOf(meta);
    }
    return std::nullopt;
}

void StorageService::forget(const StoredObject& object) {
    const QString stem = fileStem(object);
    // Both files still present means the object on disk is still complete, so the entry stays.
    if (QFileInfo::exists(stem + QStringLiteral(".json")) && QFileInfo::exists(stem + QStringLiteral(".bin")))
        return; // still whole on disk
    m_totalBytes -= object.size;
    m_objects.remove(key(object.bucket, object.name));
}

void StorageService::loadPersisted() {
    const QDir dir(m_config.directory);
    // An unreadable or malformed `.json` file gives an empty bucket, so the check below skips it.
    for (const QString& metaName : dir.entryList({QStringLiteral("*.json")}, QDir::Files)) {
        QFile metaFile(dir.filePath(metaName));
        if (!metaFile.open(QIODevice::ReadOnly)) continue;
        const QJsonObject meta = QJsonDocument::fromJson(metaFile.readAll()).object();
        StoredObject o;
        o.bucket = meta.value(QStringLiteral("bucket")).toString();
        o.name = meta.value(QStringLiteral("name")).toString();
        o.contentType = meta.value(QStringLiteral("contentType")).toString();
        o.md5Hash = meta.value(QStringLiteral("md5Hash")).toString();
        o.downloadToken = meta.value(QStringLiteral("downloadTokens")).toString();
        o.generation = meta.value(QStringLiteral("generation")).toString().toLongLong();
        // A metadata file whose name is not the stem of its own bucket and name is skipped;
        // `chopped(5)` removes ".json".
        if (o.bucket.isEmpty() || !isValidObjectName(o.name) ||
            dir.filePath(metaName.chopped(5)) != fileStem(o))
            continue;
        // The bytes stay on disk until they are asked for.
        const QFileInfo data(dir.filePath(metaName.chopped(5) + QStringLiteral(".bin")));
        if (!data.isFile()) continue;
        // The size comes from the `.bin` file on disk, not from the metadata.
        o.size = data.size();
        // Keeps later uploads numbered above every generation already on disk.
        m_generation = qMax(m_generation, o.generation);
        m_totalBytes += o.size;
        m_objects.insert(key(o.bucket, o.name), o);
    }
}

} // namespace devcloud
