#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QImage>
#include <QSize>
#include <QString>

#include <optional>

// How a picture is decoded for the place it is shown in.
enum class PictureFit {
    Cover, // at least as large as the bounds in both directions (cut to them when drawn)
    Fit,   // inside the bounds
};

// What a picture's header says, read without decoding it.
struct PictureHeader {
    QByteArray format; // lower case, as the image reader names it ("jpeg", "png", ...); empty: unknown
    QSize size;        // the natural size; invalid when the header does not give it
    // Why the picture is not decoded, to follow "the picture is": the bound it breaks ("20000 × 20000
    // pixels, more than the 25 megapixels a PNG picture may have") or the fault; none when it can be shown.
    std::optional<QString> problem;
};

namespace picture_limits {
// JPEG pictures decode straight to a smaller size (the decoder skips detail it would throw away), so
// only the entropy decoding grows with the picture: a 48-megapixel phone photo stays well inside.
inline constexpr qint64 jpegPixels = 64'000'000;
// Every other format is decoded whole before it is scaled: its full-size pixels must fit this, well
// under the image reader's own allocation limit.
inline constexpr qint64 decodedBytes = 96LL * 1024 * 1024;
} // namespace picture_limits

// Reads the header of `bytes` (format and dimensions) and checks them against the bounds above.
PictureHeader readPictureHeader(const QByteArray& bytes);

// Decodes `bytes` straight to the size it is shown at (QImageReader::setScaledSize), never larger than
// the picture itself, so a tile of a 1280-px screenshot holds a few hundred kB, not several MB. Empty
// bounds keep the natural size, at most 4096 px on the longer side. A null image when it cannot be read
// or its header breaks the bounds above. Safe on any thread.
QImage decodePicture(const QByteArray& bytes, QSize bounds, PictureFit fit);

// decodePicture on a worker of its own small pool, so the event loop keeps turning meanwhile.
QCoro::Task<QImage> decodePictureOffThread(QByteArray bytes, QSize bounds, PictureFit fit);
