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
