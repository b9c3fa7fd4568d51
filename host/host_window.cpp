/*
 * Sets up the top-level window: geometry from the scaling rule for the screen at (10, 10), the
 * system theme at creation and again on a Windows colour change, a content paint before the first
 * show, and quitting the application on close.
 */
#include "host_window.h"

#include "platform/first_frame.h"
#include "platform/system_theme.h"
#include "platform/window_scaling.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

HostWindow::HostWindow() {
    setWindowTitle(QStringLiteral("Pelmora"));
    QScreen* screen = QGuiApplication::screenAt(QPoint(10, 10));
    if (!screen) screen = QGuiApplication::primaryScreen();
    const double ratio = screen ? screen->devicePixelRatio() : 1.0;
    // The rule gives device pixels; Qt positions in device-independent ones.
    const QRect device = scaledWindowRect(10, 10, 1280, 720, 96.0 * ratio);
    setGeometry(QRect(QPoint(int(device.x() / ratio), int(device.y() / ratio)),
                      QSize(int(device.width() / ratio), int(device.height() / ratio))));
    applySystemTheme(this);
}

void HostWindow::setVisible(bool visible) {
    // Mapped with its content, not an empty window that fills in a frame later.
    if (visible && !m_mappedOnce && !isVisible()) {
        m_mappedOnce = true;
        paintBeforeMapping(this);
    }
    QWidget::setVisible(visible);
}

void HostWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    QCoreApplication::quit();
}

#ifdef Q_OS_WIN
bool HostWindow::nativeEvent(const QByteArray& eventType, void* message, qintptr* result) {
    const MSG* msg = static_cast<const MSG*>(message);
    if (msg->message == 0x0320 /* WM_DWMCOLORIZATIONCOLORCHANGED */) applySystemTheme(this);
    return QWidget::nativeEvent(eventType, message, result);
}
#endif
