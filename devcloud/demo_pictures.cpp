/*
 * Paints a fixed 1280×720 picture of flat rectangles (a top bar, a side panel, a heading bar and
 * ten grey lines) and saves it as a quality-85 JPEG in the uploads folder, but only when that file
 * is not already there.
 */
#include "devcloud/demo_pictures.h"

#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>

namespace devcloud {

void writeDemoScreenshot(const QString& uploadsDir) {
    const QString path = QDir(uploadsDir).filePath(QStringLiteral("demo-screenshot.jpg"));
    // An existing file is left untouched, so repeated starts never rewrite it.
    if (QFileInfo::exists(path)) return;
    QImage image(1280, 720, QImage::Format_RGB32);
    image.fill(QColor(0xF3, 0xF4, 0xF6));
    QPainter painter(&image);
    painter.fillRect(0, 0, 1280, 48, QColor(0x1F, 0x29, 0x37));
    painter.fillRect(0, 48, 240, 672, QColor(0xE5, 0xE7, 0xEB));
    painter.fillRect(280, 96, 940, 40, QColor(0xEB, 0x67, 0x00));
    // The ten lines sit 48 pixels apart from y 170, and their widths vary as 300 + (row·173) mod
    // 600: row 0 → 300, row 1 → 473, row 4 → 300 + 92 = 392.
    for (int row = 0; row < 10; ++row)
        painter.fillRect(280, 170 + row * 48, 300 + (row * 173) % 600, 20, QColor(0x9C, 0xA3, 0xAF));
    painter.end();
    image.save(path, "JPEG", 85);
}

} // namespace devcloud
