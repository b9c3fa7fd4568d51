/*
 * Keeps two replaceable time sources in function-local statics, one for wall time and one for
 * steady time. Each nowMs calls its source when one is set and reads the system clock otherwise.
 * The scoped classes install a lambda that reads their own m_ms and clear the source when
 * destroyed, so the scoped object must outlive every nowMs call made while it is installed.
 */
#include "core/clock.h"

#include <chrono>

#include <time.h>

namespace {
std::function<qint64()>& source() {
    static std::function<qint64()> s;
    return s;
}
std::function<qint64()>& steadySource() {
    static std::function<qint64()> s;
    return s;
}
} // namespace

qint64 Clock::nowMs() {
    return source() ? source()() : QDateTime::currentMSecsSinceEpoch();
}

void Clock::setSource(std::function<qint64()> s) {
    source() = std::move(s);
}

ScopedClock::ScopedClock(qint64 startMs)
    : m_ms(startMs) {
    Clock::setSource([this] { return m_ms; });
}

ScopedClock::~ScopedClock() {
    // Clearing rather than restoring means that nested scoped clocks do not bring back an outer
    // one.
    Clock::setSource({});
}

qint64 SteadyClock::nowMs() {
    if (steadySource()) return steadySource()();
#ifdef CLOCK_BOOTTIME
    // Also counts the time the machine was suspended, which the plain monotonic clock leaves out.
    timespec t{};
    // Seconds and nanoseconds are combined into milliseconds; if the call fails, the steady clock
    // below is used.
    if (clock_gettime(CLOCK_BOOTTIME, &t) == 0) return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1'000'000;
#endif
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void SteadyClock::setSource(std::function<qint64()> s) {
    steadySource() = std::move(s);
}

ScopedSteadyClock::ScopedSteadyClock(qint64 startMs)
    : m_ms(startMs) {
    SteadyClock::setSource([this] { return m_ms; });
}

ScopedSteadyClock::~ScopedSteadyClock() {
    SteadyClock::setSource({});
}
