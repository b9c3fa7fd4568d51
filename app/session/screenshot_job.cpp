#include "session/screenshot_job.h"

#include "core/log.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace ScreenshotJob {

QImage scaleToWidth(const QImage& picture, int width) {
    if (picture.isNull()) return {};
    // scaledToWidth() derives the height through a transform; round it ourselves.
    const long height = std::lround(double(picture.height()) * width / double(picture.width()));
    return picture.scaled(width, int(std::max(1L, height)), Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

QByteArray encodeJpeg(const QImage& picture, int quality, QString* error) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    if (!writer.write(picture)) {
        if (error) *error = writer.errorString();
        return {};
    }
    return bytes;
}

namespace {

void writeFile(const QString& path, const QByteArray& bytes) {
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder)) throw std::runtime_error("cannot create folder " + folder.toStdString());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error(("cannot open " + path + ": " + file.errorString()).toStdString());
    if (file.write(bytes) != bytes.size())
        throw std::runtime_error(("cannot write " + path + ": " + file.errorString()).toStdString());
    if (!file.flush())
        throw std::runtime_error(("cannot write " + path + ": " + file.errorString()).toStdString());
}

} // namespace

QString processAndSaveImage(const QImage& picture, const QString& path) {
    try {
        if (picture.isNull()) return {};
        const QByteArray jpeg = encodeJpeg(scaleToShotWidth(picture));
        if (jpeg.isEmpty()) throw std::runtime_error("JPEG encoding failed");
        writeFile(path, jpeg);
        return {};
    } catch (const std::exception& e) {
        return errorText(e);
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

QFuture<QString> start(QImage picture, QString path) {
    // By value: the worker owns its copies.
    return QtConcurrent::run([picture = std::move(picture), path = std::move(path)] {
        return processAndSaveImage(picture, path);
    });
}

} // namespace ScreenshotJob
