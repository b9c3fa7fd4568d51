#include "core/whole_second_ticks.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {
struct StepCase {
    const char* name;
    qint64 tickedAtMs; // monotonic milliseconds of the tick
    std::chrono::milliseconds period;
    Qt::TimerType type;
    std::chrono::milliseconds interval;
    std::optional<TimerRestart> expected;
};
} // namespace

TEST(WholeSecondTicks, EachStepMovesAtMostFivePercentTowardTheSecondThenLeavesACoarseTimer) {
    const StepCase cases[] = {
        // 300 ms after a second: the next period is 50 ms (5 %) shorter, exactly.
        {"late", 7'300, 1000ms, Qt::CoarseTimer, 1000ms, TimerRestart{Qt::PreciseTimer, 950ms}},
        // 300 ms before one: 50 ms longer.
        {"early", 7'700, 1000ms, Qt::PreciseTimer, 950ms, TimerRestart{Qt::PreciseTimer, 1050ms}},
        {"half", 7'500, 1000ms, Qt::CoarseTimer, 1000ms, TimerRestart{Qt::PreciseTimer, 950ms}},
        // Within the step: a coarse timer of the full period, which Qt puts on the second.
        {"near after", 7'040, 1000ms, Qt::PreciseTimer, 950ms, TimerRestart{Qt::CoarseTimer, 1000ms}},
        {"near before", 6'960, 1000ms, Qt::PreciseTimer, 1050ms, TimerRestart{Qt::CoarseTimer, 1000ms}},
        // On the second already: left alone.
        {"on", 8'000, 1000ms, Qt::CoarseTimer, 1000ms, std::nullopt},
        {"just after", 8'001, 1000ms, Qt::CoarseTimer, 1000ms, std::nullopt},
        // A longer whole-second period has a larger step.
        {"five s", 7'200, 5000ms, Qt::PreciseTimer, 4750ms, TimerRestart{Qt::CoarseTimer, 5000ms}},
        {"five s far", 7'400, 5000ms, Qt::CoarseTimer, 5000ms, TimerRestart{Qt::PreciseTimer, 4750ms}},
        // Periods that are not whole seconds (tests shorten them) are never touched.
        {"short", 7'300, 20ms, Qt::CoarseTimer, 20ms, std::nullopt},
        {"odd", 7'300, 1500ms, Qt::CoarseTimer, 1500ms, std::nullopt},
    };
    for (const StepCase& c : cases)
        EXPECT_EQ(wholeSecondStep(c.tickedAtMs, c.period, c.type, c.interval), c.expected) << c.name;
}

TEST(WholeSecondTicks, StepsFromAnyFractionReachTheSecondWithinTenPeriods) {
    for (qint64 start = 0; start < 1000; start += 37) {
        qint64 at = 50'000 + start;
        Qt::TimerType type = Qt::CoarseTimer;
        auto interval = 1000ms;
        int steps = 0;
        while (const std::optional<TimerRestart> r = wholeSecondStep(at, 1000ms, type, interval)) {
            type = r->type;
            interval = r->interval;
            if (type == Qt::CoarseTimer) break; // Qt snaps it onto the second from here
            at += interval.count();
            ASSERT_LE(++steps, 10) << "from " << start;
        }
    }
}
