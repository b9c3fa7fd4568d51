#pragma once

#include "platform/desktop_screenshot.h"
#include "platform/qt_desktop_screenshot.h"

#include <QByteArray>

#include <memory>

#ifdef Q_OS_LINUX
// The X11 desktop read through the MIT-SHM extension: the server writes the root window's pixels (the
// whole desktop, every display) straight into a segment shared with this process. Qt's grab receives
// the same 8 MB (at 1080p) over the connection's socket and copies and converts it twice more, which
// made each capture cost far more CPU than everything else a session does in two minutes.
// Without the extension, on a remote display, for a pixel layout other than 32-bit RGB, or when a step
// fails, the capture falls back to Qt's grab.
class PLATFORM_EXPORT X11DesktopScreenshot final : public DesktopScreenshot {
public:
    explicit X11DesktopScreenshot(QByteArray displayName = {}); // empty: $DISPLAY
    ~X11DesktopScreenshot() override;

    std::optional<QImage> capture() override;

    // Whether the last capture was read through shared memory.
    bool lastCaptureShared() const { return m_lastShared; }

private:
    std::optional<QImage> captureShared();

    struct Connection;
    QByteArray m_displayName;
    bool m_opened = false;
    std::unique_ptr<Connection> m_connection;
    QtDesktopScreenshot m_fallback;
    bool m_lastShared = false;
};
#endif
