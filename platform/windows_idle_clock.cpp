#include "platform/windows_idle_clock.h"

#ifdef Q_OS_WIN
#include <windows.h>

std::optional<qint64> WindowsIdleClock::idleMilliseconds() {
    LASTINPUTINFO info{};
    info.cbSize = sizeof(info);
    if (!GetLastInputInfo(&info)) return std::nullopt;
    return idleMillisecondsFromTicks(GetTickCount(), info.dwTime);
}
#endif
