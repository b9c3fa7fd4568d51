#pragma once

#include "devcloud/http_server.h"
#include "devcloud/save_failure.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

namespace devcloud {

// Cloud Storage's REST subset under /v0/b/<bucket>/o: multipart uploads (X-Goog-Upload-Protocol:
// multipart, a multipart/related body of JSON metadata and the bytes), object metadata with its
// download token, and the bytes for ?alt=media&token=<token>. Objects are private: reading one needs
// its download token (?token=) or the service's bearer token. With a
// folder the objects are kept there (one data file and one metadata file each, the bytes read from
// disk when asked for) and survive a restart; an upload is answered only once it is kept.
class StorageService {
public:
    struct Config {
        QString directory;         // empty: kept in memory only
        qint64 maxObjectBytes = 0; // one object's bytes (0: no bound); a larger upload answers 413
        qint64 maxTotalBytes = 0;  // all objects together (0: no bound); an upload past it answers 507
        // "Authorization: Bearer <it>" (or "Firebase <it>") reads any object's metadata; any other
        // Authorization is refused. Empty: no bearer token is accepted.
        QString bearerToken;
    };

    struct StoredObject {
        QString bucket;
        QString name;
        QString contentType;
        qint64 size = 0;
        QString md5Hash;  // base64
        QByteArray bytes; // only when kept in memory; see bytesOf()
        QString downloadToken;
        qint64 generation = 0;
    };

    explicit StorageService(Config config);

    static bool handles(const QByteArray& rawPath) { return rawPath.startsWith("/v0/b/"); }
    OutgoingReply handle(const IncomingRequest& request);

    QStringList objectNames(const QString& bucket) const;                                 // sorted
    std::optional<StoredObject> object(const QString& bucket, const QString& name) const; // with its bytes
    qint64 totalBytes() const { return m_totalBytes; }

    // The object name as the service accepts it: 1 to 1024 UTF-8 bytes, no control characters.
    static bool isValidObjectName(const QString& name);

private:
    enum class Credential { None, Refused, Bearer };

    OutgoingReply upload(const QString& bucket, const IncomingRequest& request);
    OutgoingReply read(const QString& bucket, const QString& name, const IncomingRequest& request) const;
    Credential credentialOf(const IncomingRequest& request) const;
    std::optional<QByteArray> bytesOf(const StoredObject& object) const;
    std::optional<SaveFailure> persist(const StoredObject& object, const QByteArray& bytes) const;
    void forget(const StoredObject& object);
    void loadPersisted();
    QString fileStem(const StoredObject& object) const;

    static QString key(const QString& bucket, const QString& name) {
        return bucket + QLatin1Char('\n') + name;
    }

    Config m_config;
    QHash<QString, StoredObject> m_objects;
    qint64 m_totalBytes = 0;
    qint64 m_generation = 0;
};

} // namespace devcloud
