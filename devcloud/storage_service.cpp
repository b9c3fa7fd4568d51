#include "devcloud/storage_service.h"

#include "app/core/clock.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QUrl>
#include <QUrlQuery>
#include <QUuid>

namespace devcloud {

namespace {

OutgoingReply storageError(int code, const QString& message) {
    return OutgoingReply::json(
        code, QJsonObject{{QStringLiteral("error"), QJsonObject{{QStringLiteral("code"), code},
                                                                {QStringLiteral("message"), message}}}});
}

struct Part {
    QByteArray contentType;
    QByteArray content;
};

// The boundary parameter of a Content-Type value, quoted or not.
QByteArray boundaryOf(const QByteArray& contentType) {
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

std::optional<QList<Part>> parseRelated(const QByteArray& body, const QByteArray& boundary) {
    const QByteArray delimiter = "--" + boundary;
    qsizetype pos = body.indexOf(delimiter);
    if (pos != 0 && (pos < 0 || body.mid(pos - 2, 2) != "\r\n")) return std::nullopt;
    QList<Part> parts;
    for (;;) {
        pos += delimiter.size();
        if (body.mid(pos, 2) == "--") return parts;
        if (body.mid(pos, 2) != "\r\n") return std::nullopt;
        pos += 2;
        const qsizetype next = body.indexOf("\r\n" + delimiter, pos);
        if (next < 0) return std::nullopt;
        const QByteArray raw = body.mid(pos, next - pos);
        const qsizetype headerEnd = raw.indexOf("\r\n\r\n");
        Part part;
        QByteArray headers;
        if (raw.startsWith("\r\n")) {
            part.content = raw.mid(2);
        } else if (headerEnd >= 0) {
            headers = raw.left(headerEnd);
            part.content = raw.mid(headerEnd + 4);
        } else {
            return std::nullopt;
        }
        for (const QByteArray& line : headers.split('\n')) {
            const qsizetype colon = line.indexOf(':');
            if (colon > 0 && line.left(colon).trimmed().toLower() == "content-type")
                part.contentType = line.mid(colon + 1).trimmed();
        }
        parts.append(part);
        pos = next + 2;
    }
}

QJsonObject metadataJson(const StorageService::StoredObject& o) {
    return {{QStringLiteral("name"), o.name},
            {QStringLiteral("bucket"), o.bucket},
            {QStringLiteral("generation"), QString::number(o.generation)},
            {QStringLiteral("contentType"), o.contentType},
            {QStringLiteral("size"), QString::number(o.bytes.size())},
            {QStringLiteral("md5Hash"),
             QString::fromLatin1(QCryptographicHash::hash(o.bytes, QCryptographicHash::Md5).toBase64())},
            {QStringLiteral("downloadTokens"), o.downloadToken}};
}

QString fileStem(const QString& bucket, const QString& name) {
    return QString::fromLatin1(
        QCryptographicHash::hash((bucket + QLatin1Char('\n') + name).toUtf8(), QCryptographicHash::Sha1)
            .toHex());
}

} // namespace

StorageService::StorageService(const QString& directory)
    : m_directory(directory) {
    if (!m_directory.isEmpty()) {
        QDir().mkpath(m_directory);
        loadPersisted();
    }
}

bool StorageService::isValidObjectName(const QString& name) {
    if (name.isEmpty() || name.toUtf8().size() > 1024) return false;
    for (const QChar c : name)
        if (c.category() == QChar::Other_Control) return false;
    return true;
}

OutgoingReply StorageService::handle(const IncomingRequest& request) {
    // /v0/b/<bucket>/o[/<encoded name>]
    const QByteArray rest = request.rawPath.mid(qsizetype(sizeof("/v0/b/") - 1));
    const qsizetype slash = rest.indexOf('/');
    if (slash <= 0) return storageError(404, QStringLiteral("Not Found."));
    const QString bucket = QUrl::fromPercentEncoding(rest.left(slash));
    const QByteArray afterBucket = rest.mid(slash);
    if (afterBucket == "/o") {
        if (request.method != "POST") return storageError(405, QStringLiteral("Method not allowed."));
        return upload(bucket, request);
    }
    if (!afterBucket.startsWith("/o/")) return storageError(404, QStringLiteral("Not Found."));
    const QString name = QUrl::fromPercentEncoding(afterBucket.mid(3));
    if (request.method != "GET") return storageError(405, QStringLiteral("Method not allowed."));
    return read(bucket, name, request);
}

OutgoingReply StorageService::upload(const QString& bucket, const IncomingRequest& request) {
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
    const QString name = queryName.isEmpty() ? metadataName : queryName;
    if (!metadataName.isEmpty() && metadataName != name)
        return storageError(400, QStringLiteral("The metadata names another object."));
    if (!isValidObjectName(name)) return storageError(400, QStringLiteral("Invalid object name."));
    if (bucket.isEmpty()) return storageError(400, QStringLiteral("Invalid bucket name."));

    StoredObject object;
    object.bucket = bucket;
    object.name = name;
    object.contentType = metadata.object().value(QStringLiteral("contentType")).toString();
    if (object.contentType.isEmpty()) object.contentType = QString::fromUtf8(parts->at(1).contentType);
    if (object.contentType.isEmpty()) object.contentType = QStringLiteral("application/octet-stream");
    object.bytes = parts->at(1).content;
    object.downloadToken = QUuid::createUuid().toString(QUuid::WithoutBraces);
    object.generation = qMax(Clock::nowMs() * 1000, m_generation + 1);
    m_generation = object.generation;
    m_objects.insert(key(bucket, name), object);
    persist(object);
    return OutgoingReply::json(200, metadataJson(object));
}

OutgoingReply StorageService::read(const QString& bucket, const QString& name,
                                   const IncomingRequest& request) const {
    const auto found = m_objects.constFind(key(bucket, name));
    if (found == m_objects.cend()) return storageError(404, QStringLiteral("Not Found."));
    const QUrlQuery query(QString::fromUtf8(request.rawQuery));
    if (query.queryItemValue(QStringLiteral("alt")) != QLatin1String("media"))
        return OutgoingReply::json(200, metadataJson(*found));
    if (query.queryItemValue(QStringLiteral("token"), QUrl::FullyDecoded) != found->downloadToken)
        return storageError(403, QStringLiteral("Permission denied."));
    OutgoingReply reply;
    reply.contentType = found->contentType.toUtf8();
    reply.body = found->bytes;
    return reply;
}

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
    return *found;
}

void StorageService::persist(const StoredObject& object) const {
    if (m_directory.isEmpty()) return;
    const QString stem = QDir(m_directory).filePath(fileStem(object.bucket, object.name));
    QSaveFile data(stem + QStringLiteral(".bin"));
    if (!data.open(QIODevice::WriteOnly) || data.write(object.bytes) < 0 || !data.commit()) return;
    QJsonObject meta = metadataJson(object);
    QSaveFile metaFile(stem + QStringLiteral(".json"));
    if (metaFile.open(QIODevice::WriteOnly)) {
        metaFile.write(QJsonDocument(meta).toJson());
        metaFile.commit();
    }
}

void StorageService::loadPersisted() {
    const QDir dir(m_directory);
    for (const QString& metaName : dir.entryList({QStringLiteral("*.json")}, QDir::Files)) {
        QFile metaFile(dir.filePath(metaName));
        if (!metaFile.open(QIODevice::ReadOnly)) continue;
        const QJsonObject meta = QJsonDocument::fromJson(metaFile.readAll()).object();
        StoredObject o;
        o.bucket = meta.value(QStringLiteral("bucket")).toString();
        o.name = meta.value(QStringLiteral("name")).toString();
        o.contentType = meta.value(QStringLiteral("contentType")).toString();
        o.downloadToken = meta.value(QStringLiteral("downloadTokens")).toString();
        o.generation = meta.value(QStringLiteral("generation")).toString().toLongLong();
        if (o.bucket.isEmpty() || !isValidObjectName(o.name) ||
            metaName.chopped(5) != fileStem(o.bucket, o.name))
            continue;
        QFile data(dir.filePath(metaName.chopped(5) + QStringLiteral(".bin")));
        if (!data.open(QIODevice::ReadOnly)) continue;
        o.bytes = data.readAll();
        m_generation = qMax(m_generation, o.generation);
        m_objects.insert(key(o.bucket, o.name), o);
    }
}

} // namespace devcloud
