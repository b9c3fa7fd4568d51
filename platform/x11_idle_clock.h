#pragma once

#include "platform/idle_clock.h"

#include <QByteArray>

#include <memory>

#ifdef Q_OS_LINUX
// The X server's idle time (MIT-SCREEN-SAVER). One connection is opened on first use and kept: every
// new X client connection resets the server's idle counter, so reconnecting each time would always
// read almost zero. No display, no extension or a Wayland session: unknown.
class PLATFORM_EXPORT X11IdleClock final : public IdleClock {
public:
    explicit X11IdleClock(QByteArray displayName = {}); // empty: $DISPLAY
    ~X11IdleClock() override;

    std::optional<qint64> idleMilliseconds() override;
    bool growsWithTime() const override { return true; }

private:
    struct Connection;
    QByteArray m_displayName;
    bool m_opened = false;
    std::unique_ptr<Connection> m_connection;
};
#endif
