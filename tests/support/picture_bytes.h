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
