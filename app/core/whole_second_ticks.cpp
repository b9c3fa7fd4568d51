#include "core/whole_second_ticks.h"

#include <QDeadlineTimer>

#include <algorithm>

std::optional<TimerRestart> wholeSecondStep(qint64 monotonicMs, std::chrono::milliseconds period,
                                            Qt::TimerType type, std::chrono::milliseconds interval) {
    if (period.count() <= 0 || period.count() % 1000 != 0) return std::nullopt;
    // From the nearest whole second, in (-500, 500]: positive when the tick came after it.
    const qint64 phase = monotonicMs % 1000;
    const qint64 offset = phase > 500 ? phase - 1000 : phase;
    const qint64 step = period.count() / 20;
    if (std::abs(offset) <= step) {
        // Close enough: a coarse timer of this period snaps onto the second and stays there.
        if (type == Qt::CoarseTimer && interval == period) return std::nullopt;
        return TimerRestart{Qt::CoarseTimer, period};
    }
    // Further away: one period shorter or longer by the allowed step, exactly, toward the second.
    return TimerRestart{Qt::PreciseTimer,
                        period - std::chrono::milliseconds(std::clamp(offset, -step, step))};
}

void keepOnWholeSeconds(QTimer& timer, std::chrono::milliseconds period) {
    if (!timer.isActive()) return; // stopped (by its owner or a test driving the ticks)
    // The clock Qt's timers run on.
    const qint64 now = QDeadlineTimer::current(Qt::PreciseTimer).deadline();
    const std::optional<TimerRestart> restart =
        wholeSecondStep(now, period, timer.timerType(), timer.intervalAsDuration());
    if (!restart) return;
    timer.setTimerType(restart->type);
    timer.start(restart->interval);
}
