/*
 * Checks the Qt desktop screenshot against a real screen: a green frameless marker window must
 * appear at its place in the capture, at the screen's size times its pixel ratio. A second case
 * checks that a Wayland session gives no image.
 */
#include "platform/qt_desktop_screenshot.h"

#include "support/event_loop.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

TEST(DesktopScreenshot, CapturesTheWholeDesktopWithWindowsInPlace) {
    QWidget marker(nullptr, Qt::FramelessWindowHint);
    marker.setAutoFillBackground(true);
    QPalette palette = marker.palette();
    palette.setColor(QPalette::Window, QColor(0, 200, 0));
    marker.setPalette(palette);
    marker.setGeometry(100, 120, 60, 40);
    marker.show();
    ASSERT_TRUE(testing_support::waitUntil([&] { return marker.isVisible(); }));
    // Gives the window system time to draw the marker before the capture.
    testing_support::spin(50ms);

    QtDesktopScreenshot screenshot;
    const std::optional<QImage> picture = screenshot.capture();
    ASSERT_TRUE(picture.has_value());
    const QScreen* screen = QGuiApplication::primaryScreen();
    EXPECT_EQ(picture->size(), screen->geometry().size() * screen->devicePixelRatio());
    // The marker spans 100 to 160 across and 120 to 160 down, so this pixel falls inside it.
    EXPECT_EQ(QColor(picture->pixel(130, 140)), QColor(0, 200, 0));
    EXPECT_NE(QColor(picture->pixel(10, 10)), QColor(0, 200, 0));
}

TEST(DesktopScreenshot, WaylandSessionGivesNothing) {
    // The variable is only set for this check and unset afterwards, so later tests see the session
    // as it was.
    qputenv("WAYLAND_DISPLAY", "wayland-0");
    QtDesktopScreenshot screenshot;
    EXPECT_FALSE(screenshot.capture().has_value());
    qunsetenv("WAYLAND_DISPLAY");
}
