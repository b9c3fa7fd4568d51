#pragma once

#include "devcloud/http_server.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

namespace devcloud {

// Cloud Storage's REST subset under /v0/b/<bucket>/o: multipart uploads (X-Goog-Upload-Protocol:
// multipart, a multipart/related body of JSON metadata and the bytes), object metadata with its
// download token, and the bytes for ?alt=media&token=<token>. With a folder the objects are kept there
// (one data file and one metadata file each) and survive a restart.
class StorageService {
public:
    struct StoredObject {
        QString bucket;
        QString name;
        QString contentType;
        QByteArray bytes;
        QString downloadToken;
        qint64 generation = 0;
    };

    explicit StorageService(const QString& directory); // empty: kept in memory only

    static bool handles(const QByteArray& rawPath) { return rawPath.startsWith("/v0/b/"); }
    OutgoingReply handle(const IncomingRequest& request);

    QStringList objectNames(const QString& bucket) const; // sorted
    std::optional<StoredObject> object(const QString& bucket, const QString& name) const;

    // The object name as the service accepts it: 1 to 1024 UTF-8 bytes, no control characters.
    static bool isValidObjectName(const QString& name);

private:
    OutgoingReply upload(const QString& bucket, const IncomingRequest& request);
    OutgoingReply read(const QString& bucket, const QString& name, const IncomingRequest& request) const;
    void persist(const StoredObject& object) const;
    void loadPersisted();

    static QString key(const QString& bucket, const QString& name) {
        return bucket + QLatin1Char('\n') + name;
    }

    QString m_directory;
    QHash<QString, StoredObject> m_objects;
    qint64 m_generation = 0;
};

} // namespace devcloud
