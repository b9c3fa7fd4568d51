#include "widgets/picture_loader.h"
#include "support/picture_bytes.h"


#include <gtest/gtest.h>

namespace {
QByteArray jpeg(int width, int height) {
    return encodedPicture(QSize(width, height), Qt::gray, "JPEG");
}
} // namespace

TEST(PictureDecode, DecodesToTheShownSizeAndNeverLarger) {
    const QByteArray screenshot = jpeg(1280, 720);
    const struct {
        const char* name;
        QSize bounds;
        PictureFit fit;
        QSize expected;
    } cases[] = {
        {"tile covers its box", QSize(180, 142), PictureFit::Cover, QSize(252, 142)},
        {"fit stays inside", QSize(180, 142), PictureFit::Fit, QSize(180, 101)},
        {"no bounds keeps the natural size", QSize(), PictureFit::Fit, QSize(1280, 720)},
        {"bounds larger than the picture", QSize(4000, 4000), PictureFit::Cover, QSize(1280, 720)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(decodePicture(screenshot, c.bounds, c.fit).size(), c.expected) << c.name;
    EXPECT_EQ(decodePicture(jpeg(4200, 2100), QSize(), PictureFit::Fit).size(), QSize(4096, 2048));
    EXPECT_TRUE(decodePicture("<html>404</html>", QSize(100, 100), PictureFit::Cover).isNull());
}

TEST(PictureDecode, OnlyWebAddressesAreFetched) {
    const struct {
        const char* url;
        bool fetchable;
    } cases[] = {
        {"http://127.0.0.1:8790/uploads/files/a.jpg", true},
        {"HTTPS://example.com/a.png", true},
        {"file:///etc/passwd", false},
        {"ftp://example.com/a.jpg", false},
        {"data:image/png;base64,AAAA", false},
        {"", false},
        {"http://", false},
        {"/uploads/files/a.jpg", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PictureLoader::isFetchable(QString::fromLatin1(c.url)), c.fetchable) << c.url;
}
