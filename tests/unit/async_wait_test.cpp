#include "core/async.h"

#include "support/event_loop.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

// The waits the program promises as minimums (between upload attempts, before a delete, after the
// first frame, after closing the warning): a coarse timer wakes a few percent early now and then.
TEST(PauseFor, NeverWakesEarly) {
    for (const std::chrono::milliseconds wait : {120ms, 300ms}) {
        for (int i = 0; i < 5; ++i) {
            QElapsedTimer elapsed;
            elapsed.start();
            testing_support::run([](std::chrono::milliseconds w) -> QCoro::Task<> { co_await pauseFor(w); }(wait));
            EXPECT_GE(elapsed.nsecsElapsed(), std::chrono::nanoseconds(wait).count())
                << wait.count() << " ms";
            testing_support::spin(std::chrono::milliseconds(1 + 7 * i % 11)); // a different phase each time
        }
    }
}
