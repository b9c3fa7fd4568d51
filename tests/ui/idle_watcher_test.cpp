#include "constant.h"
#include "core/async.h"
#include "core/clock.h"
#include "core/log.h"
#include "core/timings.h"
#include "session/idle_watcher.h"
#include "support/event_loop.h"
#include "support/fake_platform.h"
#include "widgets/overlay_dialog.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

using namespace testing_support;
using namespace std::chrono_literals;

namespace {

class FakeIdleHost final : public IdleHost {
public:
    bool isMounted() const override { return mounted; }
    bool isWorking() const override { return working; }
    bool isPinned() const override { return pinned; }
    bool isPipMode() const override { return pip; }
    QVariant userIdleTime() const override { return idleTime; }
    void rebuild() override { ++rebuilds; }
    void exitPipMode() override {
        ++pipExits;
        pip = false;
    }
    void stopWorking() override {
        ++stops;
        working = false;
        rebuild();
    }
    void showWorkLocationDialog() override { ++locationDialogs; }
    QWidget* dialogContext() const override { return context; }

    bool mounted = true;
    bool working = true;
    bool pinned = false;
    bool pip = false;
    QVariant idleTime = qint64(2);
    int rebuilds = 0, pipExits = 0, stops = 0, locationDialogs = 0;
    QWidget* context = nullptr;
};

} // namespace

class IdleWatcherTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The test drives the ticks itself; the timers only have to exist.
        timings->idleWatch = 1h;
        timings->idleCountdownStep = 1h;
        timings->idleWarningCloseSettle = 5ms;
        window.resize(420, 700);
        window.show();
        host.context = &window;
        watcher = std::make_unique<IdleWatcher>(host, &idleClock, &windowManager);
    }

    // One watcher second with the desktop idle for `seconds`.
    void watch(std::optional<qint64> seconds) {
        idleClock.idleMs = seconds ? std::optional<qint64>(*seconds * 1000) : std::nullopt;
        run(watcher->watcherTick());
        settle();
    }
    void countdown(int seconds = 1) {
        for (int i = 0; i < seconds; ++i)
            run(watcher->countdownTick());
        settle();
    }
    // Lets spawned work (the close wait, the idle handler) finish; a loaded machine may hold the
    // close wait past the short spin, so it is waited for.
    void settle() {
        spin(30ms);
        waitUntil([&] { return !watcher || !watcher->isCancellingWarning(); });
    }

    QList<OverlayDialog*> dialogs(const QString& name) const {
        QList<OverlayDialog*> out;
        for (OverlayDialog* d : OverlayDialog::openDialogs(const_cast<QWidget*>(&window)))
            if (d->objectName() == name) out << d;
        return out;
    }
    QList<OverlayDialog*> warnings() const { return dialogs(QStringLiteral("idleWarning")); }
    QList<OverlayDialog*> idleDialogs() const { return dialogs(QStringLiteral("idleDialog")); }
    QString secondsShown() const {
        const QList<OverlayDialog*> open = warnings();
        if (open.isEmpty()) return {};
        return open.first()->findChild<QLabel*>(QStringLiteral("idleWarningSeconds"))->text();
    }

    ScopedTimings timings;
    LogCapture log;
    QWidget window;
    FakeIdleClock idleClock;
    FakeWindowManager windowManager;
    FakeIdleHost host;
    std::unique_ptr<IdleWatcher> watcher;
};

TEST_F(IdleWatcherTest, WarnsInTheLastThirtySecondsAndStopsAtTheLimit) {
    watch(89);
    EXPECT_FALSE(watcher->isIdleWarningShown());
    EXPECT_TRUE(warnings().isEmpty());

    watch(90);
    EXPECT_TRUE(watcher->isIdleWarningShown());
    EXPECT_TRUE(watcher->isCountingDown());
    EXPECT_EQ(watcher->idleCountdown(), 30);
    ASSERT_EQ(warnings().size(), 1);
    EXPECT_EQ(secondsShown(), QStringLiteral("30"));
    EXPECT_EQ(warnings().first()->findChild<QLabel*>(QStringLiteral("overlayTitle"))->text(),
              QStringLiteral("⚠ Inactivity Warning"));
    EXPECT_TRUE(warnings().first()->button(QStringLiteral("Continue Working")));
    EXPECT_EQ(windowManager.calls, (QStringList{"show", "focus", "setAlwaysOnTop(true)"}));

    watch(119);
    EXPECT_EQ(warnings().size(), 1);
    windowManager.calls.clear();

    watch(120);
    EXPECT_FALSE(watcher->isIdleWarningShown());
    EXPECT_TRUE(warnings().isEmpty());
    EXPECT_EQ(host.stops, 1);
    EXPECT_FALSE(host.working);
    ASSERT_EQ(idleDialogs().size(), 1);
    EXPECT_EQ(idleDialogs().first()->findChild<QLabel*>(QStringLiteral("overlayTitle"))->text(),
              QStringLiteral("Inactive Session"));
    EXPECT_EQ(idleDialogs().first()->findChild<QLabel*>(QStringLiteral("overlayText"))->text(),
              QStringLiteral("You were idle. Please start your session again."));
    EXPECT_EQ(windowManager.calls,
              (QStringList{"setAlwaysOnTop(false)", "show", "focus", "setAlwaysOnTop(true)"}));
    EXPECT_EQ(log.count(QStringLiteral("DEBUG: Closing Warning Dialog...")), 1);

    watch(500); // stopped: nothing more
    EXPECT_EQ(host.stops, 1);
    EXPECT_EQ(idleDialogs().size(), 1);
}

TEST_F(IdleWatcherTest, InputDeliveredToTheApplicationKeepsTheSession) {
    const struct {
        const char* name;
        std::function<void()> act;
    } inputs[] = {
        {"key press in the window", [&] { QTest::keyClick(&window, Qt::Key_A); }},
        {"press on the barrier",
         [&] { QTest::mouseClick(warnings().first(), Qt::LeftButton, {}, QPoint(3, 3)); }},
        {"Continue Working",
         [&] {
             QTest::mouseClick(warnings().first()->button(QStringLiteral("Continue Working")),
                               Qt::LeftButton);
         }},
    };
    for (const auto& input : inputs) {
        SCOPED_TRACE(input.name);
        windowManager.alwaysOnTop = false;
        watch(100);
        ASSERT_EQ(warnings().size(), 1);
        ASSERT_TRUE(windowManager.alwaysOnTop);

        input.act();
        // Stopped before the close wait: a countdown second in that gap must not end the session.
        EXPECT_FALSE(watcher->isCountingDown());
        EXPECT_TRUE(watcher->isCancellingWarning());
        settle();

        EXPECT_FALSE(watcher->isIdleWarningShown());
        EXPECT_FALSE(watcher->isCountingDown());
        EXPECT_TRUE(warnings().isEmpty());
        EXPECT_FALSE(windowManager.alwaysOnTop); // back to the pin choice
        for (int second = 0; second < 40; ++second)
            watch(second); // the user is back
        EXPECT_EQ(host.stops, 0);
        EXPECT_TRUE(idleDialogs().isEmpty());
    }
    // Input with no warning open is none of the watcher's business.
    log.clear();
    QTest::keyClick(&window, Qt::Key_B);
    settle();
    EXPECT_FALSE(log.contains(QStringLiteral("DEBUG: Closing Warning Dialog...")));
}

TEST_F(IdleWatcherTest, ThePressThatClosesTheWarningReachesNothingUnderIt) {
    // Controls under the warning, as the main view has them: a bar over the whole window and a
    // focused button. Input goes through the window, as the windowing system delivers it.
    QPushButton under(&window);
    under.setGeometry(window.rect());
    under.setFocusPolicy(Qt::StrongFocus);
    int pressed = 0;
    QObject::connect(&under, &QPushButton::clicked, [&] { ++pressed; });
    under.show();
    QWindow* handle = window.windowHandle();
    ASSERT_NE(handle, nullptr);

    const auto centreOf = [&](QWidget* w) { return w->mapTo(&window, w->rect().center()); };
    const struct {
        const char* name;
        std::function<void()> act;
    } inputs[] = {
        {"click on Continue Working",
         [&] {
             QTest::mouseClick(handle, Qt::LeftButton, {},
                               centreOf(warnings().first()->button(QStringLiteral("Continue Working"))));
         }},
        {"click on the dimmed window",
         [&] { QTest::mouseClick(handle, Qt::LeftButton, {}, QPoint(20, 20)); }},
        {"double click on Continue Working",
         [&] {
             QTest::mouseDClick(handle, Qt::LeftButton, {},
                                centreOf(warnings().first()->button(QStringLiteral("Continue Working"))));
         }},
        {"Space", [&] { QTest::keyClick(handle, Qt::Key_Space); }},
        {"Return", [&] { QTest::keyClick(handle, Qt::Key_Return); }},
    };
    for (const auto& input : inputs) {
        SCOPED_TRACE(input.name);
        pressed = 0;
        under.setFocus();
        watch(100);
        ASSERT_EQ(warnings().size(), 1);
        input.act();
        settle();
        EXPECT_TRUE(warnings().isEmpty());
        EXPECT_EQ(pressed, 0);
        EXPECT_EQ(host.stops, 0);
    }

    // Once the warning is gone the same input works again.
    QTest::mouseClick(handle, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(pressed, 1);

    // A dialog opened over the warning still takes its press, which closes the warning too.
    watch(100);
    OverlayDialog::Options above;
    above.buttons = {QStringLiteral("OK")};
    QPointer<OverlayDialog> dialog = OverlayDialog::open(&window, above);
    std::optional<QString> answer;
    QObject receiver;
    QObject::connect(dialog, &OverlayDialog::finished, &receiver,
                     [&](const std::optional<QString>& r) { answer = r; });
    settle(); // laid out
    QTest::mouseClick(handle, Qt::LeftButton, {}, centreOf(dialog->button(QStringLiteral("OK"))));
    settle();
    EXPECT_EQ(answer, std::optional<QString>(QStringLiteral("OK")));
    EXPECT_TRUE(warnings().isEmpty());
    EXPECT_EQ(pressed, 1);
}

TEST_F(IdleWatcherTest, ActivityElsewhereDoesNotCloseAnOpenWarning) {
    watch(95);
    ASSERT_TRUE(watcher->isIdleWarningShown());
    for (int i = 0; i < 3; ++i)
        watch(0); // input in another program
    EXPECT_EQ(warnings().size(), 1);

    countdown();
    EXPECT_EQ(watcher->idleCountdown(), 29);
    EXPECT_EQ(secondsShown(), QStringLiteral("29"));
    EXPECT_EQ(host.rebuilds, 1);
    countdown(28);
    EXPECT_EQ(secondsShown(), QStringLiteral("1"));
    EXPECT_EQ(host.stops, 0);

    countdown();
    EXPECT_EQ(host.stops, 1);
    EXPECT_TRUE(warnings().isEmpty());
    EXPECT_EQ(idleDialogs().size(), 1);
}

TEST_F(IdleWatcherTest, TwoIdleHandlersOpenOneDialog) {
    watch(100);
    ASSERT_TRUE(watcher->isIdleWarningShown());
    // The countdown's end and the watcher's limit in the same second: both start the idle handler
    // while the first one still waits for the warning to close.
    spawn(watcher->onUserIdle(), "first");
    spawn(watcher->onUserIdle(), "second");
    countdown(0);
    watch(120);
    EXPECT_EQ(host.stops, 1);
    EXPECT_EQ(idleDialogs().size(), 1);
    EXPECT_FALSE(watcher->isCancellingWarning());
}

TEST_F(IdleWatcherTest, TheCountdownEndAndTheLimitTogetherStopOnce) {
    watch(100);
    countdown(29);
    idleClock.idleMs = 120000;
    spawn(watcher->countdownTick(), "countdown");
    spawn(watcher->watcherTick(), "watcher");
    settle();
    EXPECT_EQ(host.stops, 1);
    EXPECT_EQ(idleDialogs().size(), 1);
}

TEST_F(IdleWatcherTest, NoWarningOpensWhileTheLastOneClosesOnItsWayToTheStop) {
    // A countdown that ends before the desktop's idle time reaches the limit: the watcher's next
    // second still finds the desktop in the warning's band while the warning closes.
    timings->idleWarningCloseSettle = 100ms;
    watch(90);
    countdown(29);
    spawn(watcher->countdownTick(), "countdown");
    for (int second = 0; second < 3; ++second) {
        watch(100);
        spin(70ms);
    }
    spin(200ms);
    EXPECT_EQ(host.stops, 1);
    EXPECT_EQ(idleDialogs().size(), 1);
    EXPECT_FALSE(watcher->isIdleWarningShown());
    EXPECT_TRUE(warnings().isEmpty());
}

TEST_F(IdleWatcherTest, LimitFromTheStoredIdleTime) {
    const struct {
        QVariant stored;
        std::optional<double> seconds;
    } cases[] = {
        {qint64(0), 0.0},
        {0.5, 30.0},
        {1.5, 90.0},
        {qint64(2), 120.0},
        {qint64(-1), -60.0},
        {QStringLiteral("5"), 300.0}, // numeric text counts
        {QStringLiteral(" 2.5 "), 150.0},
        {QStringLiteral("abc"), std::nullopt},
        {QStringLiteral(""), std::nullopt},
        {true, std::nullopt},
        {QVariant(), 120.0}, // no user, or no value
        {std::nan(""), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.toString().toStdString());
        EXPECT_EQ(IdleWatcher::idleLimitFor(c.stored), c.seconds);
    }
}

TEST_F(IdleWatcherTest, LimitTableInAction) {
    const struct {
        const char* name;
        QVariant idleTime;
        qint64 idleSeconds;
        bool warns;
        bool stops;
    } cases[] = {
        {"0 stops on the first tick", qint64(0), 0, false, true},
        {"0.5 warns on the first tick", 0.5, 0, true, false},
        {"1.5 is 90 s: 59 is quiet", 1.5, 59, false, false},
        {"1.5 is 90 s: 60 warns", 1.5, 60, true, false},
        {"\"5\" is 300 s", QStringLiteral("5"), 270, true, false},
        {"\"5\" is 300 s, not 120", QStringLiteral("5"), 130, false, false},
        {"garbage is 120 s", QStringLiteral("abc"), 90, true, false},
        {"no value is 120 s", QVariant(), 120, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host = FakeIdleHost();
        host.context = &window;
        host.idleTime = c.idleTime;
        watcher = std::make_unique<IdleWatcher>(host, &idleClock, &windowManager);
        watch(c.idleSeconds);
        EXPECT_EQ(watcher->isIdleWarningShown(), c.warns);
        EXPECT_EQ(host.stops, c.stops ? 1 : 0);
        for (OverlayDialog* d : OverlayDialog::openDialogs(&window))
            delete d;
    }
}

TEST_F(IdleWatcherTest, AnUnusableIdleTimeIsLoggedOnce) {
    host.idleTime = QStringLiteral("abc");
    for (int i = 0; i < 5; ++i)
        watch(10);
    EXPECT_EQ(log.count(QStringLiteral("Idle limit: idleTime \"abc\"")), 1);
    EXPECT_FALSE(log.contains(QStringLiteral("ASYNC ERROR")));
}

TEST_F(IdleWatcherTest, UnknownIdleTimeNeverCountsAsIdle) {
    host.idleTime = qint64(0); // a limit the first known reading would reach
    for (int i = 0; i < 3; ++i)
        watch(std::nullopt);
    EXPECT_FALSE(watcher->isIdleWarningShown());
    EXPECT_EQ(host.stops, 0);
    EXPECT_EQ(log.count(QStringLiteral("Idle time is not available")), 1);
}

TEST_F(IdleWatcherTest, StoppedOrGoneTheWatcherDoesNothing) {
    host.working = false;
    watch(1000);
    EXPECT_EQ(idleClock.readCount, 0); // not even a query
    host.working = true;
    host.mounted = false;
    watch(1000);
    EXPECT_EQ(idleClock.readCount, 0);
    EXPECT_EQ(host.stops, 0);
}

TEST_F(IdleWatcherTest, TheMiniWindowIsLeftBeforeWarning) {
    host.pip = true;
    watch(95);
    EXPECT_EQ(host.pipExits, 1);
    EXPECT_TRUE(watcher->isIdleWarningShown());
}

TEST_F(IdleWatcherTest, IdleDialogChoices) {
    host.pinned = false;
    host.idleTime = qint64(0);
    watch(0);
    ASSERT_EQ(idleDialogs().size(), 1);
    // "Ignore" is outlined in the accent: its edge is the accent, its inside white.
    const QImage ignore = idleDialogs().first()->button(QStringLiteral("Ignore"))->grab().toImage();
    const QColor edge = ignore.pixelColor(1, ignore.height() / 2);
    EXPECT_LT(std::abs(edge.red() - primaryColor.red()) + std::abs(edge.green() - primaryColor.green()) +
                  std::abs(edge.blue() - primaryColor.blue()),
              60)
        << edge.name().toStdString();
    EXPECT_EQ(ignore.pixelColor(6, 6).rgb(), QColor(Qt::white).rgb());
    QTest::mouseClick(idleDialogs().first()->button(QStringLiteral("Ignore")), Qt::LeftButton);
    settle();
    EXPECT_TRUE(idleDialogs().isEmpty());
    EXPECT_FALSE(windowManager.alwaysOnTop);
    EXPECT_EQ(host.locationDialogs, 0);

    host.working = true;
    watch(0);
    ASSERT_EQ(idleDialogs().size(), 1);
    QTest::mouseClick(idleDialogs().first()->button(QStringLiteral("Start Again")), Qt::LeftButton);
    settle();
    EXPECT_TRUE(idleDialogs().isEmpty());
    EXPECT_EQ(host.locationDialogs, 1);
    EXPECT_TRUE(windowManager.alwaysOnTop); // stays on top

    // Neither a tap outside nor Escape closes it.
    host.working = true;
    watch(0);
    QTest::mouseClick(idleDialogs().first(), Qt::LeftButton, {}, QPoint(2, 2));
    QTest::keyClick(idleDialogs().first(), Qt::Key_Escape);
    settle();
    EXPECT_EQ(idleDialogs().size(), 1);
}

TEST_F(IdleWatcherTest, AFailedCloseIsLoggedAndReleasesTheGuard) {
    watch(100);
    windowManager.failingOperations = {QStringLiteral("setAlwaysOnTop")};
    run(watcher->cancelWarning());
    EXPECT_TRUE(log.contains(QStringLiteral("Error in _cancelWarning: setAlwaysOnTop failed")));
    EXPECT_FALSE(watcher->isCancellingWarning());
    EXPECT_FALSE(watcher->isIdleWarningShown());
    EXPECT_TRUE(warnings().isEmpty());

    windowManager.failingOperations.clear();
    watch(100);
    EXPECT_TRUE(watcher->isIdleWarningShown()); // a new warning can open and close
    run(watcher->cancelWarning());
    EXPECT_FALSE(watcher->isIdleWarningShown());
}

TEST_F(IdleWatcherTest, TheWarningsPanelHidesWhatLiesUnderIt) {
    // The red STOP WORKING bar under the whole panel: nothing of it may show through.
    QWidget red(&window);
    red.setGeometry(window.rect());
    red.setStyleSheet(QStringLiteral("background: #DC2626;"));
    red.show();
    watch(100);
    ASSERT_EQ(warnings().size(), 1);
    settle();
    QWidget* card = warnings().first()->card();
    const QImage shot = window.grab().toImage();
    const QRect inside = card->geometry().translated(warnings().first()->pos()).adjusted(12, 12, -12, -12);
    for (const QPoint at :
         {inside.topLeft(), inside.bottomLeft(), QPoint(inside.left(), inside.center().y())}) {
        const QColor c = shot.pixelColor(at);
        EXPECT_GE(std::min({c.red(), c.green(), c.blue()}), 245) << c.name().toStdString();
        EXPECT_LE(std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}), 4)
            << c.name().toStdString();
    }
}

TEST_F(IdleWatcherTest, TeardownRemovesTheWarningAtOnce) {
    watch(100);
    QPointer<OverlayDialog> warning = warnings().first();
    watcher.reset();
    EXPECT_TRUE(warning.isNull());
    QTest::keyClick(&window, Qt::Key_A); // the hook is gone with it
    settle();
    EXPECT_EQ(host.stops, 0);
}

TEST_F(IdleWatcherTest, RunsOnItsOwnTimers) {
    // One second lasts 5 ms here, and nobody touches the desktop: the idle time grows with it.
    timings->idleWatch = 5ms;
    timings->idleCountdownStep = 5ms;
    idleClock.idleMs = 85000;
    QTimer desktop;
    QObject::connect(&desktop, &QTimer::timeout, [&] { *idleClock.idleMs += 1000; });
    desktop.start(5ms);
    watcher->startIdleWatcher();
    EXPECT_TRUE(watcher->isWatching());
    ASSERT_TRUE(waitUntil([&] { return watcher->isIdleWarningShown(); }));
    ASSERT_TRUE(waitUntil([&] { return host.stops == 1; }));
    settle();
    EXPECT_EQ(host.stops, 1);
    EXPECT_EQ(idleDialogs().size(), 1);
    EXPECT_TRUE(warnings().isEmpty());
    EXPECT_FALSE(watcher->isCountingDown());

    watcher->dispose();
    EXPECT_FALSE(watcher->isWatching());
}

TEST_F(IdleWatcherTest, TheDesktopIsAskedOnlyWhenItsIdleTimeCouldHaveReachedTheWarning) {
    // A desktop whose idle time grows with time at most: between readings the watcher knows how far it
    // can have come. Times are the controlled clocks': the wall clock and a steady one, which move
    // together unless a row sets the wall clock.
    timings->idleWatch = 1s;
    idleClock.growing = true;
    ScopedClock clock(1'700'000'000'000);
    ScopedSteadyClock steady(5'000'000);
    // One watcher second, `stepMs` after the last (the wall clock moved by `wallStepMs`), with the
    // desktop idle for `idleMs` then; whether the desktop was asked.
    const auto second = [&](qint64 idleMs, qint64 stepMs = 1000, std::optional<qint64> wallStepMs = {}) {
        steady.advance(stepMs);
        clock.advance(wallStepMs.value_or(stepMs));
        idleClock.idleMs = idleMs;
        const int before = idleClock.readCount;
        run(watcher->watcherTick());
        return idleClock.readCount > before;
    };
    // The desktop takes this long to answer each reading.
    qint64 readingMs = 0;
    idleClock.duringRead = [&] {
        steady.advance(readingMs);
        clock.advance(readingMs);
    };

    // Limit 2 minutes, warning from 90 s: a reading of 0 needs no other before the 90th second.
    EXPECT_TRUE(second(0));
    for (int s = 1; s < 90; ++s)
        ASSERT_FALSE(second(s * 1000)) << "second " << s;
    EXPECT_TRUE(second(90'000)); // the same second an every-second reading warns in
    settle();
    EXPECT_EQ(warnings().size(), 1);
    // While the warning shows, every second is read.
    EXPECT_TRUE(second(91'000));
    run(watcher->cancelWarning());
    settle();

    const struct {
        const char* what;
        qint64 lastIdleMs; // the reading before
        qint64 lastReadMs; // how long the desktop took to give it
        QVariant idleTime; // the limit then (minutes)
        qint64 stepMs;     // the time from the end of that reading to the next second
        qint64 wallStepMs; // how far the wall clock moved meanwhile
        qint64 idleMs;     // the desktop's idle time then
        bool asked;        // whether the desktop is asked at that second
    } rows[] = {
        {"far below the warning", 10'000, 0, qint64(2), 1000, 1000, 11'000, false},
        {"one second short of the warning", 88'000, 0, qint64(2), 1000, 1000, 89'000, false},
        {"the warning reachable", 89'000, 0, qint64(2), 1000, 1000, 90'000, true},
        {"the limit lowered to one minute", 10'000, 0, qint64(1), 1000, 1000, 11'000, false},
        {"a limit under the warning's length", 0, 0, 0.25, 1000, 1000, 1000, true},
        {"a late tick (suspend, a loaded machine)", 0, 0, qint64(2), 2500, 2500, 2500, true},
        // The value may be as old as the question: a second after it was asked the warning is reachable.
        {"a slow reading", 89'000, 800, qint64(2), 200, 200, 90'000, true},
        {"the wall clock set back by less than a tick", 89'000, 0, qint64(2), 1000, 400, 90'000, true},
        {"the wall clock set back far", 10'000, 0, qint64(2), 1000, -5000, 11'000, false},
        {"the wall clock set forward an hour", 10'000, 0, qint64(2), 1000, 3'601'000, 11'000, false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        host.idleTime = qint64(2);
        ASSERT_TRUE(second(0, 3'600'000)); // an hour on: read again, whatever came before
        readingMs = r.lastReadMs;
        ASSERT_TRUE(second(r.lastIdleMs, 3'600'000));
        readingMs = 0;
        host.idleTime = r.idleTime;
        EXPECT_EQ(second(r.idleMs, r.stepMs, r.wallStepMs), r.asked);
        run(watcher->cancelWarning()); // a warning this opened
        settle();
    }

    // A desktop that may jump ahead (unknown kind) is asked every second.
    idleClock.growing = false;
    EXPECT_TRUE(second(0));
    EXPECT_TRUE(second(1000));
}
