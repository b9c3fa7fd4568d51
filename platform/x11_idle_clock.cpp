#include "platform/x11_idle_clock.h"

#ifdef Q_OS_LINUX
#include "platform/session_type.h"

// X11 headers last and only here: their macros (None, Bool, Status, ...) break Qt headers.
#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

struct X11IdleClock::Connection {
    Display* display = nullptr;
    XScreenSaverInfo* info = nullptr;

    ~Connection() {
        if (info) XFree(info);
        if (display) XCloseDisplay(display);
    }
};

X11IdleClock::X11IdleClock(QByteArray displayName)
    : m_displayName(std::move(displayName)) {}

X11IdleClock::~X11IdleClock() = default;

std::optional<qint64> X11IdleClock::idleMilliseconds() {
    if (!m_opened) {
        // Tried once: a missing display or extension does not appear later in the same session.
        m_opened = true;
        if (isWaylandSession()) return std::nullopt;
        auto connection = std::make_unique<Connection>();
        connection->display = XOpenDisplay(m_displayName.isEmpty() ? nullptr : m_displayName.constData());
        if (!connection->display) return std::nullopt;
        int eventBase = 0;
        int errorBase = 0;
        if (!XScreenSaverQueryExtension(connection->display, &eventBase, &errorBase)) return std::nullopt;
        connection->info = XScreenSaverAllocInfo();
        if (!connection->info) return std::nullopt;
        m_connection = std::move(connection);
    }
    if (!m_connection) return std::nullopt;
    Display* display = m_connection->display;
    if (!XScreenSaverQueryInfo(display, DefaultRootWindow(display), m_connection->info)) return std::nullopt;
    return static_cast<qint64>(m_connection->info->idle);
}
#endif
