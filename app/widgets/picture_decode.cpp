/*
 * Checks a picture's header against size limits and decodes the picture straight to the size it is
 * shown at, either on the calling thread or on a small pool of its own. `inspect` reads the format
 * and size from a QImageReader without decoding, and both `readPictureHeader` and `decodePicture`
 * go through it, so a picture the header check refuses is never decoded. `decodePicture` then
 * picks a target size from the bounds, the 4096-px cap and the orientation tag. It asks the reader
 * to scale only when that shrinks both sides. `decodePictureOffThread` runs `decodePicture` on the
 * pool and resumes with its image.
 */
#include "widgets/picture_decode.h"

#include <QBuffer>
#include <QCoroFuture>
#include <QImageReader>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// Caps each side of the decoded image, also when the bounds are empty and the natural size is
// kept.
constexpr int largestSide = 4096;

// Built once on first use and never deleted, so it outlives every decode handed to it.
QThreadPool* decodePool() {
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool;
        // Two decodes at a time: tiles arrive in bursts, and each decode may hold tens of MB.
        p->setMaxThreadCount(2);
        // Idle threads end after ten seconds, so the pool holds no threads between bursts.
        p->setExpiryTimeout(10'000);
        return p;
    }();
    return pool;
}

// Whole megapixels, rounded down: 64,000,000 gives "64" and 25,165,824 gives "25".
QString megapixels(qint64 pixels) {
    return QString::number(pixels / 1'000'000);
}

// The checks run in order (no format, then no size, then too many pixels), and the first failure
// alone is reported.
PictureHeader inspect(QImageReader& reader) {
    PictureHeader header;
    header.format = reader.format().toLower();
    header.size = reader.size();
    if (header.format.isEmpty()) {
        header.problem = QStringLiteral("not a picture (") + reader.errorString() + QLatin1Char(')');
        return header;
    }
    if (!header.size.isValid() || header.size.isEmpty()) {
        header.problem = QStringLiteral("cut short or damaged (its header gives no size)");
        return header;
    }
    // The product is taken in 64 bits, since 50,000 × 50,000 would overflow an int.
    const qint64 pixels = qint64(header.size.width()) * header.size.height();
    qint64 limit = picture_limits::jpegPixels;
    if (header.format != "jpeg" && header.format != "jpg") {
        const int bits = QImage::toPixelFormat(reader.imageFormat()).bitsPerPixel();
        // Formats of fewer than 32 bits still count 4 bytes a pixel. A 32-bit format gives 96 MiB
        // / 4 = 25,165,824 pixels; a 64-bit one gives 8 bytes and 12,582,912 pixels.
        const qint64 bytesPerPixel = qMax<qint64>(4, bits / 8);
        limit = picture_limits::decodedBytes / bytesPerPixel;
    }
    // A 6000 × 5000 PNG in a 32-bit format has 30,000,000 pixels, above 25,165,824, so it is
    // refused.
    if (pixels > limit)
        header.problem = QStringLiteral("%1 × %2 pixels, more than the %3 megapixels a %4 picture may have")
                             .arg(header.size.width())
                             .arg(header.size.height())
                             .arg(megapixels(limit), QString::fromLatin1(header.format.toUpper()));
    return header;
}

} // namespace

PictureHeader readPictureHeader(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return inspect(reader);
}

QImage decodePicture(const QByteArray& bytes, QSize bounds, PictureFit fit) {
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly)) return {};
    QImageReader reader(&buffer);
    // With auto-transform the reader applies the orientation tag when it reads, and
    // `transformation()` reports that turn.
    reader.setAutoTransform(true);
    const PictureHeader header = inspect(reader);
    if (header.problem) return {};
    // A phone photo stored sideways (its orientation tag turns it) is fitted as it will be shown; the
    // reader scales before it turns.
    const bool turned = reader.transformation().testFlag(QImageIOHandler::TransformationRotate90);
    // A 4000 × 3000 photo tagged to turn a quarter is fitted as 3000 × 4000.
    const QSize natural = turned ? header.size.transposed() : header.size;
    QSize target = natural;
    // For 3000 × 4000 and bounds of 300 × 300, Fit gives 225 × 300 and Cover gives 300 × 400.
    if (bounds.isValid() && !bounds.isEmpty())
        target = natural.scaled(bounds, fit == PictureFit::Cover ? Qt::KeepAspectRatioByExpanding
                                                                 : Qt::KeepAspectRatio);
    // With empty bounds, 8000 × 6000 becomes 4096 × 3072.
    if (target.width() > largestSide || target.height() > largestSide)
        target = target.scaled(largestSide, largestSide, Qt::KeepAspectRatio);
    // Scales only when the target is smaller on both sides, so the picture is never enlarged. The
    // size is turned back because the reader scales before it turns.
    if (target.width() < natural.width() && target.height() < natural.height() && !target.isEmpty())
        reader.setScaledSize(turned ? target.transposed() : target);
    return reader.read();
}

QCoro::Task<QImage> decodePictureOffThread(QByteArray bytes, QSize bounds, PictureFit fit) {
    // The bytes are moved into the call, and the coroutine resumes once the pool's future
    // finishes.
    co_return co_await QtConcurrent::run(decodePool(), decodePicture, std::move(bytes), bounds, fit);
}
