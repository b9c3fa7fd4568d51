#pragma once

#include "platform/idle_clock.h"

#ifdef Q_OS_WIN
// GetLastInputInfo against GetTickCount.
class PLATFORM_EXPORT WindowsIdleClock final : public IdleClock {
public:
    std::optional<qint64> idleMilliseconds() override;
    bool growsWithTime() const override { return true; }
};
#endif
