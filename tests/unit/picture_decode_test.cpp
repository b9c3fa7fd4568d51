/*
 * Checks the picture decoder, the header reader, the profile picture check, and which addresses
 * the picture loader will fetch. Test pictures are built in memory by support helpers, and some
 * only declare a size in their header. Each is decoded for a tile and for the full window, or
 * refused. Every expected size is worked out from the box and the picture's shape.
 */
#include "dialogs/id_card/profile_picture_update.h"
#include "support/picture_bytes.h"
#include "widgets/picture_loader.h"

#include <gtest/gtest.h>

namespace {
// A plain gray JPEG of the given size, encoded in memory.
QByteArray jpeg(int width, int height) {
    return encodedPicture(QSize(width, height), Qt::gray, "JPEG");
}

// The decoded size, or an invalid size for a failed picture.
QSize decodedSize(const QByteArray& bytes, QSize bounds, PictureFit fit) {
    const QImage image = decodePicture(bytes, bounds, fit);
    return image.isNull() ? QSize() : image.size();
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
    // For 1280 × 720, Cover matches the height, giving a width of 142 × 1280 / 720 ≈ 252. Fit
    // matches the width, giving a height of 180 × 720 / 1280 ≈ 101. No bounds or larger bounds
    // keep 1280 × 720, so nothing is enlarged.
    for (const auto& c : cases)
        EXPECT_EQ(decodePicture(screenshot, c.bounds, c.fit).size(), c.expected) << c.name;
    // Even unbounded, the longest side is held to 4096: 4200 × 2100 scales by 4096 / 4200 to 4096
    // × 2048.
    EXPECT_EQ(decodePicture(jpeg(4200, 2100), QSize(), PictureFit::Fit).size(), QSize(4096, 2048));
    // A photo stored sideways with an orientation tag covers its tile the way it is shown.
    const QByteArray sideways = withOrientationTag(screenshot, 6);
    // The tag makes it show as 720 × 1280, so covering 180 × 142 matches the width and the height
    // becomes 180 × 1280 / 720 = 320.
    EXPECT_EQ(decodePicture(sideways, QSize(180, 142), PictureFit::Cover).size(), QSize(180, 320));
    // Bytes that are not a picture give a null image instead of throwing.
    EXPECT_TRUE(decodePicture("<html>404</html>", QSize(100, 100), PictureFit::Cover).isNull());
}

// Pictures a server or a user may hand over: each is decoded at the shown size or refused from its header
// (a failed picture, never a freeze), and the profile check refuses exactly what the card cannot show.
TEST(PictureDecode, HostilePicturesDecodeSmallOrAreRefusedByTheirHeader) {
    const QByteArray screenshot = jpeg(1280, 720);
    const struct {
        const char* name;
        QByteArray bytes;
        QSize tile;  // decoded for a 180 × 142 tile; empty: refused
        QSize whole; // decoded for the full-window view
        const char* headerProblem;
        const char* profileProblem; // empty: taken as a profile picture
    } cases[] = {
        {"48-megapixel phone photo", pictureDeclaring(QSize(8064, 6048), "JPEG"), QSize(189, 142),
         QSize(4096, 3072), "", ""},
        {"20000 × 20000 PNG", pictureDeclaring(QSize(20000, 20000), "PNG"), QSize(), QSize(),
         "20000 × 20000 pixels, more than the 25 megapixels a PNG picture may have",
         "the chosen picture is 20000 × 20000 pixels, more than the 25 megapixels a PNG picture may have"},
        {"JPEG past its pixel bound", pictureDeclaring(QSize(10000, 6500), "JPEG"), QSize(), QSize(),
         "10000 × 6500 pixels, more than the 64 megapixels a JPEG picture may have",
         "the chosen picture is 10000 × 6500 pixels, more than the 64 megapixels a JPEG picture may have"},
        {"32 MB JPEG", paddedTo(screenshot, 32 * 1024 * 1024), QSize(252, 142), QSize(1280, 720), "",
         "the chosen file is more than the 20 MiB a profile picture may have"},
        {"JPEG cut in its data", screenshot.left(screenshot.size() / 2), QSize(252, 142), QSize(1280, 720),
         "", ""},
        {"JPEG cut in its header", screenshot.left(100), QSize(), QSize(), "cut short or damaged",
         "the chosen picture is cut short or damaged (its header gives no size)"},
        {"not a picture", QByteArray("<html>404</html>"), QSize(), QSize(), "not a picture",
         "the chosen file is not a BMP, GIF, JPEG or PNG picture"},
    };
    // The 48-megapixel photo covers the tile at 142 × 8064 / 6048 ≈ 189 wide and is held to 4096 ×
    // 3072 whole. 20000 × 20000 (400 megapixels) and 10000 × 6500 (65) are refused from their
    // headers. The padded and half-cut JPEGs still decode, and only the profile check refuses the
    // 32 MiB file.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decodedSize(c.bytes, QSize(180, 142), PictureFit::Cover), c.tile);
        EXPECT_EQ(decodedSize(c.bytes, QSize(), PictureFit::Fit), c.whole);
        const PictureHeader header = readPictureHeader(c.bytes);
        // A header problem is matched as a prefix because the message may go on with detail; an
        // empty expectation means no problem at all.
        if (*c.headerProblem)
            EXPECT_TRUE(header.problem.value_or(QString()).startsWith(QString::fromUtf8(c.headerProblem)))
                << header.problem.value_or(QStringLiteral("none")).toStdString();
        else
            EXPECT_FALSE(header.problem) << header.problem->toStdString();
        // Compared whole; an empty expectation means the profile check accepts the picture.
        EXPECT_EQ(profilePictureProblem(c.bytes).value_or(QString()), QString::fromUtf8(c.profileProblem));
    }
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
    // Only http or https addresses with a host pass, in any letter case; local files, other
    // schemes, data addresses, relative paths and the empty string are refused.
    for (const auto& c : cases)
        EXPECT_EQ(PictureLoader::isFetchable(QString::fromLatin1(c.url)), c.fetchable) << c.url;
}
