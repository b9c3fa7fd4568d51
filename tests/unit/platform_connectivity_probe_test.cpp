/*
 * Checks a host-lookup probe that turns a name lookup into online, offline or an error. It covers
 * the static mapping from a lookup result, the system resolver, callers sharing one in-flight
 * lookup, the deadline, and the probe being destroyed mid-lookup. Probes are coroutine tasks that
 * the run and waitUntil helpers drive on an event loop. Most tests inject a lookup function that
 * blocks on a semaphore until the test releases it, with an atomic counter recording how many
 * lookups started. caught folds a thrown std::runtime_error into a ProbeOutcome, so a failure
 * becomes data the test can compare.
 */
#include "platform/host_lookup_probe.h"

#include "support/event_loop.h"

#include <QSemaphore>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <string>

using namespace std::chrono_literals;
using testing_support::run;
using testing_support::waitUntil;

namespace {
// Builds a lookup result whose addresses are set whatever the error; an error string is added only
// for a failing result, so the thrown message has text to carry.
QHostInfo answer(QHostInfo::HostInfoError error, const QList<QHostAddress>& addresses) {
    QHostInfo info;
    info.setError(error);
    if (error != QHostInfo::NoError) info.setErrorString(QStringLiteral("Host not found"));
    info.setAddresses(addresses);
    return info;
}

// Filled by caught: online is set when the probe returned, and error when it threw a
// std::runtime_error; any other exception type escapes.
struct ProbeOutcome {
    std::optional<bool> online; // empty when the probe threw
    std::string error;
};

// QCoro::waitFor loses an exception thrown by the task (its loop never ends), so catch it inside.
QCoro::Task<ProbeOutcome> caught(QCoro::Task<bool> probe) {
    ProbeOutcome outcome;
    try {
        const bool online = co_await std::move(probe);
        outcome.online = online;
    } catch (const std::runtime_error& e) {
        outcome.error = e.what();
    }
    co_return outcome;
}

// Runs one probe to completion on the event loop, passing the deadline through unchanged.
ProbeOutcome probeOnce(HostLookupProbe& probe, const QString& host, std::chrono::milliseconds deadline) {
    return run(caught(probe.probe(host, deadline)));
}
} // namespace

// The first address decides: with NoError, a non-null first address is online, and a null one or
// an empty list is offline, even when a good address follows. A failed lookup throws, and its
// message must name the host that was asked for.
TEST(ConnectivityProbe, LookupResultsMapToOnlineOfflineOrThrow) {
    const QHostAddress v4(QStringLiteral("192.0.2.7"));
    const QHostAddress v6(QStringLiteral("2001:db8::1"));
    EXPECT_TRUE(HostLookupProbe::isOnline(answer(QHostInfo::NoError, {v4}), QStringLiteral("h")));
    EXPECT_TRUE(HostLookupProbe::isOnline(answer(QHostInfo::NoError, {v6, v4}), QStringLiteral("h")));
    EXPECT_FALSE(HostLookupProbe::isOnline(answer(QHostInfo::NoError, {}), QStringLiteral("h")));
    // The first address carries no bytes.
    EXPECT_FALSE(
        HostLookupProbe::isOnline(answer(QHostInfo::NoError, {QHostAddress(), v4}), QStringLiteral("h")));
    // FAIL is reached only if nothing was thrown; an exception of another type would leave the
    // test uncaught.
    try {
        HostLookupProbe::isOnline(answer(QHostInfo::HostNotFound, {}), QStringLiteral("probe.example"));
        FAIL() << "a failed lookup must throw";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("probe.example"), std::string::npos) << e.what();
    }
}

TEST(ConnectivityProbe, SystemResolverFindsLocalhostAndNotAnInvalidName) {
    HostLookupProbe probe;
    // localhost must resolve within 3 seconds; local.error is printed only when the comparison
    // fails.
    const ProbeOutcome local = probeOnce(probe, QStringLiteral("localhost"), 3000ms);
    EXPECT_EQ(local.online, std::optional<bool>(true)) << local.error;
    // RFC 6761: never resolves. Depending on the resolver it answers "not found" at once, or hangs
    // without a DNS server and fails at the deadline; never "online".
    const ProbeOutcome invalid = probeOnce(probe, QStringLiteral("pelmora-probe.invalid"), 3000ms);
    EXPECT_NE(invalid.online, std::optional<bool>(true));
}

TEST(ConnectivityProbe, ACallerThatFindsALookupInFlightTakesItsAnswer) {
    // The 5-second watch and a session start probe at the same moment: one lookup, one answer for both.
    auto release = std::make_shared<QSemaphore>();
    // The lookup blocks in acquire while waitUntil keeps the event loop turning, so it runs off
    // this thread; the lambda holds shared_ptr copies so the semaphore and counter live as long as
    // the lambda.
    auto calls = std::make_shared<std::atomic<int>>(0);
    HostLookupProbe probe([release, calls](const QString&) {
        calls->fetch_add(1);
        release->acquire();
        return answer(QHostInfo::NoError, {QHostAddress(QHostAddress::LocalHost)});
    });
    std::optional<ProbeOutcome> tick, start;
    auto first = [&]() -> QCoro::Task<> { tick = co_await caught(probe.probe(QStringLiteral("h"), 3000ms)); };
    auto second = [&]() -> QCoro::Task<> {
        start = co_await caught(probe.probe(QStringLiteral("h"), 3000ms));
    };
    // Calling each lambda starts its coroutine; a and b must stay alive until both results are
    // set, because tick and start are captured by reference.
    auto a = first();
    auto b = second();
    // One lookup has started while both probes wait on it; a second start would raise the count to
    // 2, which the last check rules out.
    ASSERT_TRUE(waitUntil([&] { return calls->load() == 1; }));
    release->release();
    ASSERT_TRUE(waitUntil([&] { return tick && start; }));
    EXPECT_EQ(tick->online, std::optional<bool>(true)) << tick->error;
    EXPECT_EQ(start->online, std::optional<bool>(true)) << start->error;
    EXPECT_EQ(calls->load(), 1);
}

// A lookup that outlives its deadline keeps running. The timed-out probe throws "timed out", later
// probes for any host attach to the running lookup and time out too, and a new lookup starts only
// once it has finished.
TEST(ConnectivityProbe, HungLookupFailsAtTheDeadlineAndBlocksNoMoreThreads) {
    auto release = std::make_shared<QSemaphore>();
    auto calls = std::make_shared<std::atomic<int>>(0);
    HostLookupProbe probe([release, calls](const QString&) {
        // fetch_add returns the previous count, so only call 0 blocks and every later lookup
        // answers at once.
        if (calls->fetch_add(1) == 0) release->acquire(); // only the first lookup hangs
        return answer(QHostInfo::NoError, {QHostAddress(QHostAddress::LocalHost)});
    });

    const ProbeOutcome hung = probeOnce(probe, QStringLiteral("slow.example"), 100ms);
    EXPECT_FALSE(hung.online.has_value());
    EXPECT_NE(hung.error.find("timed out"), std::string::npos) << hung.error;
    // Still running after the timeout: the deadline ends the caller's wait, not the lookup.
    EXPECT_TRUE(probe.isLookupRunning());

    // While the hung lookup runs, later probes wait on it, for this host or another, and start none.
    for (const char* host : {"slow.example", "other.example"}) {
        const ProbeOutcome waited = probeOnce(probe, QString::fromLatin1(host), 100ms);
        EXPECT_FALSE(waited.online.has_value()) << host;
        EXPECT_NE(waited.error.find("timed out"), std::string::npos) << waited.error;
    }
    // Still one call: neither waiting probe started a lookup of its own, even for another host.
    EXPECT_EQ(calls->load(), 1);

    release->release();
    ASSERT_TRUE(waitUntil([&] { return !probe.isLookupRunning(); }));
    // With the hung lookup finished, a fresh probe starts the second lookup and gets its answer
    // within 1 second.
    EXPECT_EQ(probeOnce(probe, QStringLiteral("slow.example"), 1000ms).online, std::optional<bool>(true));
    EXPECT_EQ(calls->load(), 2);
}

// The probe object is destroyed while its lookup is held. The task that awaits it must still
// finish, with the lookup's answer, once the semaphore is released.
TEST(ConnectivityProbe, ProbeObjectMayGoAwayDuringALookup) {
    auto release = std::make_shared<QSemaphore>();
    auto probe = std::make_unique<HostLookupProbe>([release](const QString&) {
        release->acquire();
        return answer(QHostInfo::NoError, {QHostAddress(QHostAddress::LocalHost)});
    });
    bool online = false;
    bool finished = false;
    auto task = [](HostLookupProbe* p, bool* result, bool* done) -> QCoro::Task<> {
        *result = co_await p->probe(QStringLiteral("h"), 2000ms);
        *done = true;
    };
    auto running = task(probe.get(), &online, &finished);
    // Reset comes before release, so the lookup can complete only after its probe object is gone.
    probe.reset();
    release->release();
    ASSERT_TRUE(waitUntil([&] { return finished; }));
    EXPECT_TRUE(online);
}
