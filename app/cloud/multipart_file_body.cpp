/*
 * Streams one file as the single part of a multipart/form-data body. The constructor fixes a
 * random boundary, the part's header block and the closing block. readData serves the sequence
 * head, file bytes, tail from any position. Because the file's size is taken once, size() stays
 * fixed and seek() may go anywhere inside it, so the body can be read again from the start.
 */
#include "cloud/multipart_file_body.h"

#include <QRandomGenerator>

#include <cstring>

namespace {
// A quoted-string parameter value: quotes and backslashes escaped, line breaks dropped.
QByteArray quoted(const QString& text) {
    QByteArray out;
    for (const char c : text.toUtf8()) {
        // Line breaks are dropped rather than escaped, so the parameter stays on its header line;
        // a"b comes out as "a\"b".
        if (c == '\r' || c == '\n') continue;
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return '"' + out + '"';
}
} // namespace

MultipartFileBody::MultipartFileBody(const QString& path, const QString& fieldName, const QString& fileName,
                                     const QByteArray& partContentType, QObject* parent)
    : QIODevice(parent)
    , m_file(path) {
    // Two random 64-bit values, written in hex, follow the prefix.
    m_boundary = "pelmora-" + QByteArray::number(QRandomGenerator::global()->generate64(), 16) +
                 QByteArray::number(QRandomGenerator::global()->generate64(), 16);
    m_head = "--" + m_boundary + "\r\nContent-Disposition: form-data; name=" + quoted(fieldName) +
             "; filename=" + quoted(fileName) + "\r\nContent-Type: " + partContentType + "\r\n\r\n";
    m_tail = "\r\n--" + m_boundary + "--\r\n";
    // On failure the device itself is never opened, so reads fail and errorString() carries the
    // file's reason.
    if (!m_file.open(QIODevice::ReadOnly)) {
        setErrorString(m_file.errorString());
        return;
    }
    m_fileSize = m_file.size();
    open(QIODevice::ReadOnly);
}

QByteArray MultipartFileBody::contentType() const {
    return "multipart/form-data; boundary=\"" + m_boundary + '"';
}

qint64 MultipartFileBody::size() const {
    return m_head.size() + m_fileSize + m_tail.size();
}

bool MultipartFileBody::seek(qint64 position) {
    if (position < 0 || position > size()) return false;
    return QIODevice::seek(position);
}

qint64 MultipartFileBody::readData(char* data, qint64 maxSize) {
    qint64 at = pos();
    qint64 done = 0;
    const auto copy = [&](const QByteArray& bytes, qint64 from) {
        // n is the smaller of the room left in the caller's buffer and what remains of the block
        // from `from`. With a 100-byte head, position 90 and maxSize 30, ten head bytes are copied
        // and the other twenty come from the file.
        const qint64 n = qMin(maxSize - done, qint64(bytes.size()) - from);
        if (n <= 0) return;
        std::memcpy(data + done, bytes.constData() + from, size_t(n));
        done += n;
        at += n;
    };
    if (at < m_head.size()) copy(m_head, at);
    const qint64 fileEnd = m_head.size() + m_fileSize;
    if (done < maxSize && at >= m_head.size() && at < fileEnd) {
        // The file is positioned on every call, because seek() or an earlier read may have moved
        // pos() anywhere.
        if (!m_file.seek(at - m_head.size())) return done > 0 ? done : -1;
        const qint64 n = m_file.read(data + done, qMin(maxSize - done, fileEnd - at));
        // The file shrank since the body was made: the announced length cannot be kept.
        if (n <= 0) return done > 0 ? done : -1;
        done += n;
        at += n;
    }
    // Past fileEnd by k, the tail is copied from its k-th byte; at the very end nothing is left to
    // copy and 0 is returned.
    if (done < maxSize && at >= fileEnd) copy(m_tail, at - fileEnd);
    return done;
}

qint64 MultipartFileBody::writeData(const char*, qint64) {
    return -1;
}
