#include "cloud/devcloud_fixture.h"

#include "support/picture_bytes.h"
#include "widgets/picture_loader.h"

#include <QDir>
#include <QFile>
#include <QTimer>

using namespace devcloud_testing;
using namespace testing_support;

namespace {

class PictureLoaderTest : public DevCloudTest {
protected:
    void SetUp() override {
        DevCloudTest::SetUp();
        PictureLoader::instance().clear();
    }
    void TearDown() override { PictureLoader::instance().clear(); }

    QString served(const QString& name, const QByteArray& bytes) {
        QFile file(QDir(cloud->uploadsDir()).filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return cloud->baseUrl() + QStringLiteral("/uploads/files/") + name;
    }
};

} // namespace

// The hostile set from a server: each picture arrives decoded at the size asked for, or as a failed
// picture; never from inside the request (where a decode would hold the UI thread), also when the bytes
// are already at hand; and the event loop keeps turning until it arrives.
TEST_F(PictureLoaderTest, PicturesArriveDecodedFromTheEventLoopAtTheSizeAskedFor) {
    const QByteArray screenshot = encodedPicture(QSize(1280, 720), Qt::gray, "JPEG");
    const struct {
        const char* name;
        QByteArray bytes;
        QSize tile; // for a 180 × 142 tile; empty: a failed picture
    } cases[] = {
        {"48-megapixel JPEG", pictureDeclaring(QSize(8064, 6048), "JPEG"), QSize(189, 142)},
        {"20000 × 20000 PNG", pictureDeclaring(QSize(20000, 20000), "PNG"), QSize()},
        {"32 MB JPEG", paddedTo(screenshot, 32 * 1024 * 1024), QSize()}, // beyond the fetch bound
        {"truncated JPEG", screenshot.left(screenshot.size() / 2), QSize(252, 142)},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString url = served(QStringLiteral("hostile-%1.img").arg(++index), c.bytes);
        for (const QSize bounds : {QSize(180, 142), QSize(90, 71)}) { // fetched, then from the bytes kept
            std::optional<QImage> picture;
            int turns = 0;
            QTimer ticker;
            QObject::connect(&ticker, &QTimer::timeout, [&] { ++turns; });
            ticker.start(0);
            QObject receiver;
            PictureLoader::instance().request(url, bounds, PictureFit::Cover, &receiver,
                                              [&](const QImage& image) { picture = image; });
            EXPECT_FALSE(picture.has_value());
            ASSERT_TRUE(waitUntil([&] { return picture.has_value(); }, std::chrono::seconds(30)));
            EXPECT_GT(turns, 0);
            if (bounds == QSize(180, 142)) {
                EXPECT_EQ(picture->isNull() ? QSize() : picture->size(), c.tile);
            }
        }
    }
}

// A receiver gone before its decode starts is dropped, and its callback never runs.
TEST_F(PictureLoaderTest, ADecodeForAGoneReceiverNeverCallsBack) {
    const QString url = served(QStringLiteral("shot.jpg"), encodedPicture(QSize(640, 360), Qt::gray, "JPEG"));
    bool called = false;
    {
        QObject receiver;
        PictureLoader::instance().request(url, QSize(64, 36), PictureFit::Cover, &receiver,
                                          [&](const QImage&) { called = true; });
    }
    std::optional<QImage> later;
    QObject receiver;
    PictureLoader::instance().request(url, QSize(64, 36), PictureFit::Fit, &receiver,
                                      [&](const QImage& image) { later = image; });
    ASSERT_TRUE(waitUntil([&] { return later.has_value(); }));
    spin(std::chrono::milliseconds(50));
    EXPECT_FALSE(called);
    EXPECT_EQ(later->size(), QSize(64, 36));
}
