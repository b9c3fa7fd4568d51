/*
 * Reports Qt's screens as DisplayInfo entries and the pointer position in global coordinates.
 */
#include "platform/qt_screen_geometry.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

QList<DisplayInfo> QtScreenGeometry::displays() const {
    const QScreen* primary = QGuiApplication::primaryScreen();
    QList<DisplayInfo> result;
    for (const QScreen* screen : QGuiApplication::screens()) {
        DisplayInfo display;
        display.name = screen->name();
        display.geometry = screen->geometry();
        display.workArea = screen->availableGeometry();
        // The device pixel ratio, for example 2 on a screen scaled to 200%.
        display.scaleFactor = screen->devicePixelRatio();
        // Compared by pointer. If Qt has no primary screen, no entry is marked primary.
        display.isPrimary = screen == primary;
        result.append(display);
    }
    return result;
}

QPoint QtScreenGeometry::cursorPosition() const {
    return QCursor::pos();
}
