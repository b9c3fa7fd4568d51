/*
 * Checks the process-wide error hooks. A reported event-handler error must be the last captured
 * log line. An exception escaping a task started with spawn must be logged, followed on the next
 * line by the label passed to spawn.
 */
#include "core/async.h"
#include "core/log.h"
#include "main.h"
#include "platform/event_errors.h"
#include "support/event_loop.h"

#include <QCoroTimer>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace std::chrono_literals;

namespace {
QCoro::Task<> failsAfterAWait() {
    co_await QCoro::sleepFor(10ms);
    throw std::runtime_error("lost connection");
}
} // namespace

TEST(ErrorHooks, AnExceptionFromAnEventHandlerIsLoggedAndTheProcessGoesOn) {
    LogCapture log;
    installErrorHooks();
    reportEventError("std::runtime_error", "bad state");
    EXPECT_TRUE(log.contains(QStringLiteral("❌ VIREX ERROR: bad state")));
    EXPECT_EQ(log.lines().indexOf(QStringLiteral("❌ VIREX ERROR: bad state")), log.lines().size() - 1)
        << "the standard dump comes first";
    // Clears the handler so the hook installed here does not carry into later tests.
    setEventErrorHandler({});
}

TEST(ErrorHooks, AnExceptionFromAFireAndForgetTaskIsLoggedWithWhereItHappened) {
    LogCapture log;
    spawn(failsAfterAWait(), "SomeScreen.someOperation");
    // The throw happens only after the 10 ms sleep, so the log is polled instead of read at once.
    ASSERT_TRUE(testing_support::waitUntil([&] { return log.contains(QStringLiteral("❌ ASYNC ERROR: ")); }));
    const int at = int(log.lines().indexOf(QStringLiteral("❌ ASYNC ERROR: lost connection")));
    ASSERT_GE(at, 0);
    ASSERT_GT(log.lines().size(), at + 1);
    EXPECT_TRUE(log.lines().at(at + 1).contains(QStringLiteral("SomeScreen.someOperation")));
}
