/*
 * Captures the whole virtual desktop as one image, or returns nothing when there is no screen, no
 * grab succeeds or the session is Wayland.
 */
#include "platform/qt_desktop_screenshot.h"

#include "platform/session_type.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QScreen>

#include <algorithm>
#include <cmath>

std::optional<QImage> QtDesktopScreenshot::capture() {
    // A Wayland compositor hands out no desktop pixels (XWayland's root window is black).
    if (isWaylandSession()) return std::nullopt;
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.isEmpty()) return std::nullopt;

    // The loop unites all screen rectangles into the desktop and keeps the largest device pixel
    // ratio.
    QRect desktop;
    qreal ratio = 1.0;
    for (const QScreen* screen : screens) {
        desktop = desktop.united(screen->geometry());
        ratio = std::max(ratio, screen->devicePixelRatio());
    }
    if (screens.size() == 1) {
        QImage image = screens.first()->grabWindow(0).toImage();
        if (image.isNull()) return std::nullopt;
        // A single screen's grab is used as it is, with its ratio reset to 1 so callers read plain
        // pixel sizes.
        image.setDevicePixelRatio(1.0);
        return image;
    }

    // The canvas uses the largest ratio. For two 1920x1080 screens side by side, one at ratio 2,
    // the desktop is 3840x1080 and the image 7680x2160. The ratio 1 screen is scaled up to fit.
    QImage image(int(std::ceil(desktop.width() * ratio)), int(std::ceil(desktop.height() * ratio)),
                 QImage::Format_RGB32);
    // Areas that no screen covers stay black.
    image.fill(Qt::black);
    bool grabbedAny = false;
    {
        QPainter painter(&image);
        for (QScreen* screen : screens) {
            const QPixmap grab = screen->grabWindow(0);
            if (grab.isNull()) continue;
            // Moved so the desktop's top-left is the origin, which makes screens left of or above
            // the primary non-negative.
            const QRect logical = screen->geometry().translated(-desktop.topLeft());
            const QRect target(
                QPoint(int(logical.x() * ratio), int(logical.y() * ratio)),
                QSize(int(std::ceil(logical.width() * ratio)), int(std::ceil(logical.height() * ratio))));
            painter.drawImage(target, grab.toImage());
            grabbedAny = true;
        }
    }
    // Every grab came back null.
    if (!grabbedAny) return std::nullopt;
    return image;
}
