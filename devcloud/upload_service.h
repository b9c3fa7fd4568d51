#pragma once

#include "devcloud/http_server.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace devcloud {

// The upload endpoint: a multipart POST with one part "file" is stored under the uploads folder
// and answered with its public URL once it is kept; GET serves the stored files back.
class UploadService {
public:
    // directory empty: a private temporary folder; maxFileBytes: one file's bound (0: none), a larger
    // upload answers 413.
    explicit UploadService(const QString& directory, qint64 maxFileBytes = 0);

    static bool handlesUpload(const QByteArray& rawPath) { return rawPath == "/uploads/upload.php"; }
    static bool handlesFiles(const QByteArray& rawPath) { return rawPath.startsWith("/uploads/files/"); }

    // `publicBase` is "http://127.0.0.1:PORT"; `storedName` receives the file's name on success.
    OutgoingReply upload(const IncomingRequest& request, const QString& publicBase, QString* storedName);
    OutgoingReply serve(const IncomingRequest& request) const;

    QString directory() const { return m_directory; }
    QStringList files() const; // absolute paths, by name

    // The stored name for a client's file name: directories dropped, only [A-Za-z0-9._-] kept,
    // no leading dot, and a suffix when the name is taken.
    QString safeUniqueName(const QString& clientFileName) const;

private:
    std::unique_ptr<QTemporaryDir> m_temporary;
    QString m_directory;
    qint64 m_maxFileBytes = 0;
};

} // namespace devcloud
