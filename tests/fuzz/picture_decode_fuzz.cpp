// Picture decoding at the size a picture is shown: tiles, avatars, the zoom view. Input: 2 bytes of
// width, 2 of height (the bounds; 0 × 0 is the natural size), 1 byte choosing fit or cover, then the
// picture's bytes.
#include "fuzz_support.h"
#include "widgets/picture_loader.h"

#include <QGuiApplication>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz_support::initialize();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv); // the image format plugins
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 5) return 0;
    const QSize bounds((data[0] << 8 | data[1]) % 4097, (data[2] << 8 | data[3]) % 4097);
    const PictureFit fit = data[4] & 1 ? PictureFit::Cover : PictureFit::Fit;
    const QImage image = decodePicture(fuzz_support::bytes(data + 5, size - 5), bounds, fit);
    if (image.isNull()) return 0;
    // The natural size is kept only up to 4096 px on the longer side.
    if (bounds.isEmpty() && (image.width() > 4096 || image.height() > 4096)) __builtin_trap();
    return 0;
}
