#pragma once

#include "platform/platform_export.h"

#include <QtGlobal>

#include <optional>

// How long ago the last keyboard or pointer input happened anywhere on the desktop.
class PLATFORM_EXPORT IdleClock {
public:
    virtual ~IdleClock();

    // On the GUI thread. Nothing when it cannot be known; callers must not take that as idle.
    virtual std::optional<qint64> idleMilliseconds() = 0;

    // Whether the idle time can only grow as fast as time passes (it never jumps ahead), so a reading
    // bounds the next ones and a caller may skip reads that cannot reach its threshold.
    virtual bool growsWithTime() const { return false; }
};

// For systems without a way to read the idle time.
class PLATFORM_EXPORT UnavailableIdleClock final : public IdleClock {
public:
    std::optional<qint64> idleMilliseconds() override { return std::nullopt; }
};

// Milliseconds between two readings of a 32-bit millisecond tick counter. Unsigned arithmetic, so a
// counter that wrapped past 2^32 since the last input still gives the true distance.
PLATFORM_EXPORT quint32 idleMillisecondsFromTicks(quint32 nowTicks, quint32 lastInputTicks);
