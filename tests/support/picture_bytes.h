#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QSize>

// A picture of `size` filled with `fill`, encoded in `format` ("PNG", "JPEG", "BMP", ...).
inline QByteArray encodedPicture(QSize size, const QColor& fill, const char* format) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(fill);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

namespace picture_bytes_detail {
inline quint32 crc32(const char* data, int size) {
    quint32 crc = 0xFFFFFFFFu;
    for (int i = 0; i < size; ++i) {
        crc ^= quint8(data[i]);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

inline void putBigEndian(QByteArray& bytes, int at, quint32 value, int width) {
    for (int i = 0; i < width; ++i)
        bytes[at + i] = char((value >> (8 * (width - 1 - i))) & 0xFF);
}
} // namespace picture_bytes_detail

// A small JPEG or PNG whose header claims `size`: what a huge picture looks like to anything that reads
// only its header, and a picture whose data ends early to a decoder (it decodes, the rest grey). Cheap
// stand-ins for a 48-megapixel photo or a 20000 × 20000 PNG.
inline QByteArray pictureDeclaring(QSize size, const char* format) {
    using namespace picture_bytes_detail;
    QByteArray bytes = encodedPicture(QSize(16, 16), Qt::darkCyan, format);
    if (QByteArray(format) == "PNG") {
        // Signature (8), IHDR length (4), "IHDR" (4), width (4), height (4), 5 more bytes, CRC (4).
        putBigEndian(bytes, 16, quint32(size.width()), 4);
        putBigEndian(bytes, 20, quint32(size.height()), 4);
        putBigEndian(bytes, 29, crc32(bytes.constData() + 12, 17), 4);
    } else {
        // The start-of-frame marker: FF C0, length (2), precision (1), height (2), width (2).
        const int sof = int(bytes.indexOf(QByteArray("\xFF\xC0", 2)));
        if (sof < 0) return {};
        putBigEndian(bytes, sof + 5, quint32(size.height()), 2);
        putBigEndian(bytes, sof + 7, quint32(size.width()), 2);
    }
    return bytes;
}

// `bytes` followed by zeros up to `total` bytes (a decoder stops at the picture's end).
inline QByteArray paddedTo(QByteArray bytes, qsizetype total) {
    if (bytes.size() < total) bytes.append(QByteArray(total - bytes.size(), '\0'));
    return bytes;
}

// `jpeg` with an Exif orientation tag (6: stored turned a quarter to the left, shown turned right), as
// phone cameras write portrait photos.
inline QByteArray withOrientationTag(QByteArray jpeg, char orientation) {
    QByteArray app1("\xFF\xE1\x00\x22"
                    "Exif\x00\x00"
                    "MM\x00\x2A\x00\x00\x00\x08" // big-endian TIFF header, first directory at 8
                    "\x00\x01"                   // one entry:
                    "\x01\x12\x00\x03\x00\x00\x00\x01\x00\x00\x00\x00" // orientation, SHORT, 1 value
                    "\x00\x00\x00\x00",                                // no next directory
                    36);
    app1[4 + 6 + 8 + 2 + 9] = orientation;
    jpeg.insert(2, app1); // right after the start-of-image marker
    return jpeg;
}
