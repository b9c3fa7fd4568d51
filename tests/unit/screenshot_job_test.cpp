/*
 * Checks ScreenshotJob's image pipeline. processAndSaveImage scales a picture to 1280 pixels wide
 * and writes it as JPEG to the given path. It returns an empty string on success and an error text
 * that names the path on failure. scaleToShotWidth is the scaling step, tested on its own for
 * nearest-neighbour sampling. start runs the same work on a worker from a copy of the image and
 * yields the result string through a QFuture.
 */
#include "session/screenshot_job.h"

#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A flat colour makes the later centre-pixel check independent of where JPEG blocks fall.
QImage picture(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(40, 90, 160));
    return image;
}

// An unreadable file yields empty bytes, so the size assertion fails instead of the read throwing.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(ScreenshotJob, WritesA1280WideJpegWithTheHeightInProportion) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const struct {
        // The expected height is in.height × 1280 / in.width, rounded. So 800×600 gives 960, 1×1
        // gives 1280 and 3000×1003 gives 428.
        QSize in, out;
    } cases[] = {
        {{1920, 1080}, {1280, 720}},  {{800, 600}, {1280, 960}}, // narrower pictures are enlarged
        {{1366, 768}, {1280, 720}},   {{1, 1}, {1280, 1280}},      {{3840, 2160}, {1280, 720}},
        {{1280, 1023}, {1280, 1023}}, {{3000, 1003}, {1280, 428}}, // 427.95: rounded, not truncated
    };
    for (const auto& c : cases) {
        const QString path =
            dir.filePath(QStringLiteral("ss_%1x%2.jpg").arg(c.in.width()).arg(c.in.height()));
        EXPECT_EQ(ScreenshotJob::processAndSaveImage(picture(c.in.width(), c.in.height()), path), QString());
        const QByteArray bytes = readFile(path);
        ASSERT_GT(bytes.size(), 2) << c.in.width();
        // FF D8 is the JPEG start-of-image marker, so this checks the content and not only the
        // file name.
        EXPECT_EQ(bytes.left(2), QByteArray("\xFF\xD8"));
        QImageReader reader(path);
        EXPECT_EQ(reader.format(), QByteArray("jpeg"));
        EXPECT_EQ(reader.size(), c.out) << c.in.width() << "x" << c.in.height();
    }
}

TEST(ScreenshotJob, ScalesByNearestNeighbour) {
    // One-pixel stripes doubled: smooth scaling would blend neighbours into grey.
    QImage stripes(640, 4, QImage::Format_RGB32);
    for (int x = 0; x < 640; ++x)
        for (int y = 0; y < 4; ++y)
            stripes.setPixel(x, y, x % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    const QImage scaled = ScreenshotJob::scaleToShotWidth(stripes);
    ASSERT_EQ(scaled.size(), QSize(1280, 8));
    // Each scaled pixel must be pure black or pure white: any blending of the 0/255 stripes would
    // produce a grey.
    for (int x = 0; x < 1280; ++x)
        ASSERT_TRUE(scaled.pixel(x, 3) == qRgb(0, 0, 0) || scaled.pixel(x, 3) == qRgb(255, 255, 255)) << x;
}

TEST(ScreenshotJob, NullPictureWritesNothingAndAnExistingFileIsReplaced) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ss_1.jpg"));
    // A null image is not treated as an error. The result is empty and no file is created.
    EXPECT_EQ(ScreenshotJob::processAndSaveImage(QImage(), path), QString());
    EXPECT_FALSE(QFile::exists(path));

    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // The old file is far larger than a JPEG of a flat 1920×1080 picture, so a smaller size
    // afterwards shows it was replaced rather than appended to.
    old.write(QByteArray(500000, 'x'));
    old.close();
    EXPECT_EQ(ScreenshotJob::processAndSaveImage(picture(1920, 1080), path), QString());
    EXPECT_EQ(readFile(path).left(2), QByteArray("\xFF\xD8"));
    EXPECT_LT(QFile(path).size(), 500000);
}

TEST(ScreenshotJob, CreatesAMissingFolderAndReportsAWriteFailure) {
    QTemporaryDir dir;
    const QString nested = dir.filePath(QStringLiteral("Documents/sub/ss_2.jpg"));
    // Missing parent folders, two levels here, are created before the write.
    EXPECT_EQ(ScreenshotJob::processAndSaveImage(picture(100, 50), nested), QString());
    EXPECT_TRUE(QFile::exists(nested));

    // The folder's place is taken by a file: nothing can be written there.
    QFile blocker(dir.filePath(QStringLiteral("blocked")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The parent path is a plain file, so the folder cannot be made. The returned message must
    // mention the path.
    const QString failure = ScreenshotJob::processAndSaveImage(
        picture(100, 50), dir.filePath(QStringLiteral("blocked/ss_3.jpg")));
    EXPECT_FALSE(failure.isEmpty());
    EXPECT_TRUE(failure.contains(QStringLiteral("blocked"))) << failure.toStdString();
}

TEST(ScreenshotJob, RunsOnAWorkerWithItsOwnCopy) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ss_4.jpg"));
    QImage image = picture(1920, 1080);
    QFuture<QString> job = ScreenshotJob::start(image, path);
    // The centre pixel must keep the original blue, which proves the job encoded its own copy. A
    // tolerance of 6 allows for JPEG loss.
    image.fill(Qt::red); // the caller's copy changes; the job's does not
    job.waitForFinished();
    EXPECT_EQ(job.result(), QString());
    const QImage written(path);
    ASSERT_FALSE(written.isNull());
    const QColor centre = written.pixelColor(640, 360);
    EXPECT_NEAR(centre.blue(), 160, 6);
    EXPECT_NEAR(centre.red(), 40, 6);
}
