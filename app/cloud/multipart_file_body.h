#pragma once

#include <QByteArray>
#include <QFile>
#include <QIODevice>
#include <QString>

// A file as the one part of a multipart/form-data body, read from disk while the request goes out.
// The file's size is taken when the body is made; the body's size() is the length to send.
class MultipartFileBody final : public QIODevice {
public:
    // Opens `path`; when it cannot be read, the body stays closed and errorString() says why.
    MultipartFileBody(const QString& path, const QString& fieldName, const QString& fileName,
                      const QByteArray& partContentType, QObject* parent = nullptr);

    // The request's Content-Type: multipart/form-data with this body's boundary.
    QByteArray contentType() const;

    bool isSequential() const override { return false; }
    qint64 size() const override;
    bool seek(qint64 position) override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    QByteArray m_boundary;
    QByteArray m_head; // the boundary line and the part's headers
    QByteArray m_tail; // the closing boundary
    QFile m_file;
    qint64 m_fileSize = 0;
};
