#pragma once

#include <QDateTime>

#include <functional>

// The one source of "now" for the application, so tests can move time.
class Clock {
public:
    static qint64 nowMs();
    static QDateTime now() { return QDateTime::fromMSecsSinceEpoch(nowMs()); } // local time

    // Tests: replace the source; an empty function restores the system clock.
    static void setSource(std::function<qint64()> source);
};

// Time that only runs forward, whatever the wall clock is set to: for how long something took, suspend
// included where the system counts it. Milliseconds from an arbitrary start; comparable only with itself.
class SteadyClock {
public:
    static qint64 nowMs();

    // Tests: replace the source; an empty function restores the system's steady clock.
    static void setSource(std::function<qint64()> source);
};

// Replaces the clock for one scope (tests).
class ScopedClock {
public:
    explicit ScopedClock(qint64 startMs);
    ~ScopedClock();
    void set(qint64 ms) { m_ms = ms; }
    void advance(qint64 ms) { m_ms += ms; }
    qint64 ms() const { return m_ms; }

private:
    qint64 m_ms;
};

// Replaces the steady clock for one scope (tests).
class ScopedSteadyClock {
public:
    explicit ScopedSteadyClock(qint64 startMs = 0);
    ~ScopedSteadyClock();
    void advance(qint64 ms) { m_ms += ms; }
    qint64 ms() const { return m_ms; }

private:
    qint64 m_ms;
};
