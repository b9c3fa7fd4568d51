#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <chrono>
#include <stdexcept>

struct StorageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Cloud Storage over its REST API: objects of the bucket `storageBucket` under the base
// `storageRestBase` (".../v0/"). Object names travel as ONE percent-encoded segment, so the "/" inside
// "profile_images/..." goes out as %2F. Failures throw StorageError with a text free of tokens.
namespace StorageClient {

struct ObjectMetadata {
    QString name;
    QString bucket;
    QString contentType;
    qint64 size = 0;
    QStringList downloadTokens;
};

// "profile_images/<userId>_<milliseconds>.jpg". Throws StorageError unless the user id is one safe name
// segment (no "/", no control characters, not "." or "..").
QString profileImageObjectName(const QString& userId, qint64 milliseconds);

// <base>b/<bucket>/o and <base>b/<bucket>/o/<encoded name>.
QUrl objectsUrl();
QUrl objectUrl(const QString& objectName);
// The public address of an object: <base>b/<bucket>/o/<encoded name>?alt=media&token=<token>.
QUrl downloadUrl(const QString& objectName, const QString& token);

// One multipart upload (X-Goog-Upload-Protocol: multipart): the JSON metadata, then the bytes unchanged.
// The reply's metadata carries the new object's download token.
QCoro::Task<ObjectMetadata> uploadObject(QString objectName, QByteArray bytes, QString contentType,
                                         std::chrono::milliseconds deadline);
// An object is private: its metadata is read with one of its download tokens (?token=).
QCoro::Task<ObjectMetadata> getMetadata(QString objectName, QString downloadToken,
                                        std::chrono::milliseconds deadline);
// The object's public address, made of the first download token its metadata names.
QCoro::Task<QString> getDownloadUrl(QString objectName, QString downloadToken,
                                    std::chrono::milliseconds deadline);

} // namespace StorageClient
