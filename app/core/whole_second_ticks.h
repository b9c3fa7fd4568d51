#pragma once

#include <QTimer>

#include <chrono>
#include <optional>

// Qt's coarse timers of 5 s and more tick on whole seconds of the monotonic clock; a one-second timer
// started at any moment ticks at its own fraction of a second, so the two wake the process apart.
// Called after each tick of a running periodic timer whose period is a whole number of seconds, this
// moves its ticks onto the whole seconds, each period lengthened or shortened by at most 5 % (the
// accuracy Qt grants a coarse timer), and leaves it there.
void keepOnWholeSeconds(QTimer& timer, std::chrono::milliseconds period);

// One step of that: how to restart a timer of `period` that ticked at `monotonicMs` and now runs as
// `type` with `interval`; nothing when it is to run on as it is.
struct TimerRestart {
    Qt::TimerType type;
    std::chrono::milliseconds interval;
    bool operator==(const TimerRestart&) const = default;
};
std::optional<TimerRestart> wholeSecondStep(qint64 monotonicMs, std::chrono::milliseconds period,
                                            Qt::TimerType type, std::chrono::milliseconds interval);
