/*
 * Drives the employee main screen through the HomeTest fixture. The tests cover start-up order,
 * the version prompt, the checks run before a session starts, the running session's timers,
 * connectivity watching, account and schedule changes that arrive through the user poll, and
 * log-out. Each test seeds documents in the in-process dev cloud and sets the fake platform
 * services, shortens the timings it needs before openHome, then acts through HomeScreenState. It
 * asserts on the captured log, the fakes' recorded calls, open toasts and overlay dialogs. Two
 * parameterised suites cover the version comparison and the ladder of start checks, and each case
 * is named after its name field.
 */
#include "cloud/home_fixture.h"

#include "constant.h"
#include "platform/host_lookup_probe.h"
#include "screens/home_screen/glassy_widgets.h"
#include "screens/home_screen/header_bar.h"
#include "session/idle_watcher.h"
#include "support/scoped_home.h"

#include <QAbstractEventDispatcher>
#include <QEventLoop>
#include <QKeyEvent>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <memory>

using namespace home_testing;

namespace {

// Gives the index of the first captured line that equals line exactly, or -1 when there is none. A
// line with extra text after it is therefore not found.
int indexOfLine(const LogCapture& log, const QString& line) {
    return int(log.lines().indexOf(line));
}

} // namespace

// ---- Start-up ------------------------------------------------------------------------------------

TEST_F(HomeTest, StartUpRunsItsStepsInOrderForAStoredEmployee) {
    // openHome returns once the listener line or an init error is logged, so every step below has
    // already been written.
    HomeScreen* screen = openHome();
    const QStringList expected = {
        QStringLiteral("HomeScreen: initState started"),
        QStringLiteral("HomeScreen: Initializing Window Manager - setPreventClose..."),
        QStringLiteral("HomeScreen: Initializing Window Manager - setAlwaysOnTop..."),
        QStringLiteral("HomeScreen: userId = 9876543210"),
        QStringLiteral("HomeScreen: Listening to user..."),
        QStringLiteral("HomeScreen: Refreshing stats..."),
        QStringLiteral("HomeScreen: Stats refreshed."),
        QStringLiteral("HomeScreen: Initializing Tray..."),
        QStringLiteral("HomeScreen: Tray Initialized."),
        QStringLiteral("HomeScreen: Starting Idle Watcher..."),
        QStringLiteral("HomeScreen: Idle Watcher Started."),
        QStringLiteral("HomeScreen: _initializeAsync finished."),
        QStringLiteral("HomeScreen: Post frame callback triggered."),
        QStringLiteral("HomeScreen: Setting up listeners..."),
    };
    // Starting at -1 and requiring each index to be strictly greater proves two things at once:
    // every expected line is present, because a missing one gives -1, and they appear in this
    // order. Only the first occurrence of each line counts.
    int previous = -1;
    for (const QString& line : expected) {
        const int at = indexOfLine(log, line);
        ASSERT_GT(at, previous) << line.toStdString();
        previous = at;
    }

    // Start-up has loaded the user and company, begun listening to the user document, and created
    // both the statistics timer and the connectivity timer.
    EXPECT_TRUE(auth().user());
    EXPECT_TRUE(company().organization());
    EXPECT_TRUE(auth().isListening());
    EXPECT_NE(state(screen).statsTimer(), nullptr);
    EXPECT_NE(state(screen).connectivityTimer(), nullptr);
    // The window is released from any earlier session and pinned as the state says.
    const QStringList& calls = fakes.windowManager.calls;
    // The release call must come before the pin; an absent setAlwaysOnTop(true) gives -1 and fails
    // the comparison.
    EXPECT_LT(calls.indexOf(QStringLiteral("setPreventClose(false)")),
              calls.indexOf(QStringLiteral("setAlwaysOnTop(true)")));
}

TEST_F(HomeTest, StartUpWithoutAStoredNumberSkipsTheEmployeeSteps) {
    // An empty number makes openHome skip storing one, and SetUp opened a fresh preference store,
    // so the screen finds no stored number.
    HomeScreen* screen = openHome(QString());
    EXPECT_TRUE(log.contains(QStringLiteral("HomeScreen: userId = null")));
    EXPECT_FALSE(log.contains(QStringLiteral("HomeScreen: Listening to user...")));
    EXPECT_TRUE(log.contains(QStringLiteral("HomeScreen: Idle Watcher Started.")));
    // Without a number, no statistics timer is created, no listener is attached and no user
    // document is fetched, while the idle watcher still starts.
    EXPECT_EQ(state(screen).statsTimer(), nullptr);
    EXPECT_FALSE(auth().isListening());
    EXPECT_EQ(requestCount("GET", QStringLiteral("users/")), 0);
}

TEST_F(HomeTest, AFailingWindowCallEndsTheStartUp) {
    // The fake window manager fails this call. openHome still returns because it also waits for
    // the "Init Error" line.
    fakes.windowManager.failingOperations << QStringLiteral("setAlwaysOnTop");
    openHome();
    EXPECT_TRUE(log.contains(QStringLiteral("HomeScreen Init Error: setAlwaysOnTop failed")));
    // A short spin gives any later start-up step the chance to log before its absence is asserted.
    spin(30ms);
    EXPECT_FALSE(log.contains(QStringLiteral("HomeScreen: userId = ")));
    EXPECT_FALSE(log.contains(QStringLiteral("HomeScreen: Initializing Tray...")));
    EXPECT_FALSE(log.contains(QStringLiteral("HomeScreen: Setting up listeners...")));
}

TEST_F(HomeTest, StatisticsAreRefreshedEachPeriodWithTheNumberReadAtStart) {
    // With a 30 ms period, two more queries after start-up show that the timer repeats, and that
    // each query goes to the number stored at start.
    timings->statsRefresh = 30ms;
    openHome();
    const int before = requestCount("POST", QStringLiteral("users/9876543210:runQuery$"));
    EXPECT_TRUE(waitUntil(
        [&] { return requestCount("POST", QStringLiteral("users/9876543210:runQuery$")) >= before + 2; }));
}

// ---- Version check -------------------------------------------------------------------------------

struct VersionCase {
    // Used as the suffix of each instance's test name and printed by PrintTo.
    const char* name;
    std::optional<QString> version; // none: no configuration document
    // Whether the "New Update" dialog must appear for this version.
    bool dialog;
};

// GoogleTest calls this to print a parameter in failure messages, so only the case name is shown.
void PrintTo(const VersionCase& c, std::ostream* os) {
    *os << c.name;
}

class VersionCheck : public HomeTest, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(VersionCheck, OnlyAnExactMatchPassesQuietly) {
    const VersionCase c = GetParam();
    // The case either overwrites the seeded configuration with its own version or removes the
    // configuration document entirely.
    if (c.version)
        cloud->putDocument(
            QStringLiteral("admin/vostrel"),
            {{QStringLiteral("version"), str(*c.version)},
             {QStringLiteral("windowsUrl"), str(QStringLiteral("https://example.com/download"))}});
    else
        cloud->removeDocument(QStringLiteral("admin/vostrel"));
    openHome();
    // The dialog names the installed version as 1.0.8. Both 1.0.7 and 1.0.9 raise it, so any
    // version other than an exact match does.
    if (c.dialog) {
        ASSERT_TRUE(waitUntil([&] { return dialog(QStringLiteral("newUpdateDialog")) != nullptr; }));
        OverlayDialog* d = dialog(QStringLiteral("newUpdateDialog"));
        EXPECT_EQ(dialogTitle(d), QStringLiteral("New Update"));
        EXPECT_EQ(dialogText(d), QStringLiteral("You are using old version 1.0.8. Latest is ") + *c.version +
                                     QStringLiteral("."));
    } else {
        // The result of this wait is deliberately not checked. It gives the configuration fetch up
        // to 500 ms, then a spin lets a late dialog appear before the assertion that there is
        // none.
        waitUntil(
            [&] { return requestCount("GET", QStringLiteral("admin/vostrel")) > 0 || admin().adminConfig(); },
            500ms);
        spin(30ms);
        EXPECT_EQ(dialog(QStringLiteral("newUpdateDialog")), nullptr);
    }
}

// Four cases: the same version, an older one, a newer one and no configuration document. The
// lambda names each instance after its name field.
INSTANTIATE_TEST_SUITE_P(Versions, VersionCheck,
                         ::testing::Values(VersionCase{"same", QStringLiteral("1.0.8"), false},
                                           VersionCase{"older", QStringLiteral("1.0.7"), true},
                                           VersionCase{"newer", QStringLiteral("1.0.9"), true},
                                           VersionCase{"absent", std::nullopt, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HomeTest, UpdateOpensOnlyAWebAddressAndTheDialogNeverCloses) {
    // A newer version makes the dialog appear, but its download address is a local file path
    // rather than a web address.
    cloud->putDocument(QStringLiteral("admin/vostrel"),
                       {{QStringLiteral("version"), str(QStringLiteral("1.0.9"))},
                        {QStringLiteral("windowsUrl"), str(QStringLiteral("file:///bin/sh"))}});
    // Because the fake launcher accepts any address, an empty list of opened addresses shows that
    // the screen itself filtered out the file address.
    fakes.urlLauncher.canOpenAll = true; // the launcher would take anything: the state must not hand it over
    openHome();
    ASSERT_TRUE(waitUntil([&] { return dialog(QStringLiteral("newUpdateDialog")) != nullptr; }));
    OverlayDialog* d = dialog(QStringLiteral("newUpdateDialog"));
    d->button(QStringLiteral("Update"))->click();
    EXPECT_TRUE(fakes.urlLauncher.opened.isEmpty());

    // A web address from a later configuration is opened; Escape and the button leave the dialog up.
    run(admin().mGetAdmin()); // still the file address
    // The configuration is swapped for a web address and fetched again. The already open dialog
    // uses the latest configuration when pressed.
    cloud->putDocument(
        QStringLiteral("admin/vostrel"),
        {{QStringLiteral("version"), str(QStringLiteral("1.0.9"))},
         {QStringLiteral("windowsUrl"), str(QStringLiteral("https://example.com/pelmora.exe"))}});
    run(admin().mGetAdmin());
    // One Update press and one Escape: exactly one address is opened, and the same dialog object
    // stays open.
    d->button(QStringLiteral("Update"))->click();
    QTest::keyClick(d, Qt::Key_Escape);
    ASSERT_EQ(fakes.urlLauncher.opened.size(), 1);
    EXPECT_EQ(fakes.urlLauncher.opened.first(), QUrl(QStringLiteral("https://example.com/pelmora.exe")));
    EXPECT_EQ(dialog(QStringLiteral("newUpdateDialog")), d);
}

// ---- Session start checks ------------------------------------------------------------------------

struct StartCase {
    const char* name;
    // Changes the dev cloud or the fakes before the screen opens. It receives the fixture, the
    // cloud and the fake platform.
    std::function<void(HomeTest&, DevCloud&, FakePlatform&)> arrange;
    QString location; // picked in the dialog; empty: no dialog expected
    QString title;
    QString message;
    // Whether the session must start. This selects the green or red accent and the state checks
    // below.
    bool starts;
};

void PrintTo(const StartCase& c, std::ostream* os) {
    *os << c.name;
}

class StartChecks : public HomeTest, public ::testing::WithParamInterface<StartCase> {
protected:
    // Forwards to the case's lambda with this fixture's cloud and fakes.
    void arrange(const StartCase& c) { c.arrange(*this, *cloud, fakes); }
};

TEST_P(StartChecks, TheFirstFailingCheckSaysWhyAndNothingStarts) {
    const StartCase c = GetParam();
    arrange(c);
    HomeScreen* screen = openHome();
    state(screen).setSelectedActivity(QStringLiteral("Development"));
    // Cases that fail before the location dialog have no location, so the bar is pressed directly.
    // The others pick their place in the dialog.
    if (c.location.isEmpty())
        state(screen).pressStartStop();
    else
        pressStartAndChoose(screen, c.location);

    // The first toast marks the end of the check ladder. For a starting case, the clock timer is
    // also awaited so that the state assertions see the session fully started.
    ASSERT_TRUE(waitUntil([&] { return !toasts().isEmpty(); }));
    if (c.starts) {
        ASSERT_TRUE(waitUntil([&] { return state(screen).clockTimer() != nullptr; }));
    }
    // A short spin lets any second toast appear. Exactly one toast proves that the ladder stops at
    // the first failing check.
    spin(20ms);
    const QList<SeenToast> seen = toasts();
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0].title, c.title);
    EXPECT_EQ(seen[0].message, c.message);
    // Green for a started session, red for every refusal.
    EXPECT_EQ(seen[0].accent, c.starts ? toastGreen : toastRed);
    EXPECT_EQ(state(screen).isWorking(), c.starts);
    EXPECT_EQ(state(screen).isScreenshotTimerRunning(), c.starts);
    // The window refuses to close only when the session actually started.
    EXPECT_EQ(fakes.windowManager.preventClose, c.starts);
    if (c.starts) {
        EXPECT_EQ(state(screen).workLocation(), c.location);
    }
}

namespace {
// Seeds the standard user document with a single field replaced.
void userWith(DevCloud& cloud, const QString& key, const QJsonObject& value) {
    QJsonObject user = userDocument();
    user.insert(key, value);
    cloud.putDocument(QStringLiteral("users/") + employee, user);
}
// Sets what the fake Wi-Fi query reports: the network names plus an optional error text.
void connectedTo(FakePlatform& fakes, QStringList names, QString error = {}) {
    fakes.wifi.result = WifiNames{std::move(names), std::move(error)};
}
} // namespace

INSTANTIATE_TEST_SUITE_P(
    Ladder, StartChecks,
    ::testing::Values(StartCase{"NoUserRecord",
                                [](HomeTest&, DevCloud& c, FakePlatform&) {
                                    // With no user document, the start is refused before any
                                    // location dialog.
                                    c.removeDocument(QStringLiteral("users/") + employee);
                                },
                                {},
                                QStringLiteral("Error"),
                                QStringLiteral("User data not loaded"),
                                false},
                      StartCase{"NoLocationToday",
                                [](HomeTest&, DevCloud& c, FakePlatform&) {
                                    // Changing only the work type to Remote leaves no location
                                    // allowed on the fixed Monday, so no dialog opens.
                                    userWith(c, QStringLiteral("workType"), str(QStringLiteral("Remote")));
                                },
                                {},
                                QStringLiteral("Not Allowed"),
                                QStringLiteral("You cannot start work today (Monday)."),
                                false},
                      StartCase{"Offline",
                                [](HomeTest&, DevCloud&, FakePlatform& f) {
                                    // The probe throws, so a home start is refused with "No
                                    // Internet".
                                    f.probe.outcome = FakeConnectivityProbe::Outcome::Throws;
                                },
                                QStringLiteral("home"), QStringLiteral("No Internet"),
                                QStringLiteral("Please connect to internet first"), false},
                      StartCase{"OfficeWithoutCompany",
                                [](HomeTest&, DevCloud& c, FakePlatform&) {
                                    // An office start needs the company document. Home starts in
                                    // this suite never read it.
                                    c.removeDocument(QStringLiteral("company/demo"));
                                },
                                QStringLiteral("office"), QStringLiteral("Error"),
                                QStringLiteral("Company data not loaded"), false},
                      StartCase{"OfficeWifiUnreadable",
                                [](HomeTest&, DevCloud&, FakePlatform& f) {
                                    // An error from the Wi-Fi query and an empty name list give
                                    // the same toast.
                                    connectedTo(f, {}, QStringLiteral("nmcli: not found"));
                                },
                                QStringLiteral("office"), QStringLiteral("Network Error"),
                                QStringLiteral("Unable to detect Wi-Fi"), false},
                      StartCase{"OfficeNoWifi",
                                [](HomeTest&, DevCloud&, FakePlatform& f) { connectedTo(f, {}); },
                                QStringLiteral("office"), QStringLiteral("Network Error"),
                                QStringLiteral("Unable to detect Wi-Fi"), false},
                      StartCase{"OfficeOtherNetwork",
                                [](HomeTest&, DevCloud&, FakePlatform& f) {
                                    // A network that is not in the company's office list is
                                    // denied.
                                    connectedTo(f, {QStringLiteral("CoffeeShop")});
                                },
                                QStringLiteral("office"), QStringLiteral("Permission Denied"),
                                QStringLiteral("You are not connected to office network"), false},
                      StartCase{"OfficeNetwork",
                                [](HomeTest&, DevCloud&, FakePlatform& f) {
                                    // Spaces, quotes and a different letter case around an office
                                    // name still match, so names are normalised before they are
                                    // compared.
                                    connectedTo(f, {QStringLiteral(" \"pelmoraoffice\" ")});
                                },
                                QStringLiteral("office"), QStringLiteral("Session"),
                                QStringLiteral("Started from office"), true},
                      StartCase{"Home", [](HomeTest&, DevCloud&, FakePlatform&) {}, QStringLiteral("home"),
                                QStringLiteral("Session"), QStringLiteral("Started from home"), true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HomeTest, AnUnreadableWifiReportIsLogged) {
    // The Wi-Fi error text is logged with its prefix as well as raising the toast.
    fakes.wifi.result = WifiNames{{}, QStringLiteral("nmcli: not found")};
    HomeScreen* screen = openHome();
    state(screen).setSelectedActivity(QStringLiteral("Design"));
    pressStartAndChoose(screen, QStringLiteral("office"));
    ASSERT_TRUE(waitUntil([&] { return !toasts().isEmpty(); }));
    EXPECT_TRUE(log.contains(QStringLiteral("WiFi SSID Error: nmcli: not found")));
}

TEST_F(HomeTest, TheLocationDialogOffersTheAllowedPlacesAndADismissStartsNothing) {
    // An office worker whose office days include Monday and whose home days exclude it.
    QJsonObject user = userDocument();
    user.insert(QStringLiteral("workType"), str(QStringLiteral("Office")));
    user.insert(QStringLiteral("officeDays"), strings({QStringLiteral("Monday")}));
    user.insert(QStringLiteral("wfhDays"), strings({QStringLiteral("Saturday")}));
    cloud->putDocument(QStringLiteral("users/") + employee, user);
    HomeScreen* screen = openHome();
    state(screen).setSelectedActivity(QStringLiteral("Design"));
    state(screen).pressStartStop();
    ASSERT_TRUE(waitUntil([&] { return dialog(QStringLiteral("workLocationDialog")) != nullptr; }));
    OverlayDialog* d = dialog(QStringLiteral("workLocationDialog"));
    EXPECT_EQ(dialogTitle(d), QStringLiteral("Choose work location"));
    EXPECT_EQ(dialogText(d), QStringLiteral("Today is Monday.\nSelect your working location:"));
    QStringList offered;
    // Choice buttons are the ones whose object name ends in "Choice", the same suffix
    // pressStartAndChoose looks up.
    for (QPushButton* b : d->findChildren<QPushButton*>())
        if (b->objectName().endsWith(QStringLiteral("Choice"))) offered << b->text();
    EXPECT_EQ(offered, QStringList{QStringLiteral("🏢 Office")});

    // Escape dismisses the location dialog. No toast, no session and no connectivity probe follow,
    // so the checks begin only after a place is chosen.
    QTest::keyClick(d, Qt::Key_Escape);
    spin(20ms);
    EXPECT_EQ(dialog(QStringLiteral("workLocationDialog")), nullptr);
    EXPECT_TRUE(toasts().isEmpty());
    EXPECT_FALSE(state(screen).isWorking());
    EXPECT_TRUE(fakes.probe.hosts.isEmpty());
}

// ---- Running session -----------------------------------------------------------------------------

TEST_F(HomeTest, TheClockCountsTicksAndAStopResetsOnlyTheSession) {
    // Each tick adds one counted second whatever the period. Three ticks of 15 ms take about 45 ms
    // of real time and count 3 s.
    timings->sessionClock = 15ms;
    HomeScreen* screen = openHome();
    startAtHome(screen);
    HomeScreenState& s = state(screen);
    ASSERT_TRUE(waitUntil([&] { return s.sessionDuration() >= 3s; }));
    const auto ticks = s.sessionDuration();
    EXPECT_EQ(s.sessionText(), formatHHMMSS(ticks));
    // Today's text equals the session's text while nothing has been credited yet.
    EXPECT_EQ(s.todayText(), formatHHMMSS(ticks)); // nothing credited yet
    // Stopping resets the session's clock and timers. Today's total keeps the counted time.
    s.stopSession2();
    s.setWorking(false);
    EXPECT_EQ(s.sessionText(), QStringLiteral("00:00"));
    EXPECT_EQ(s.sessionDuration(), 0s);
    EXPECT_EQ(s.todayText(), formatHHMMSS(ticks)); // kept after the stop
    EXPECT_EQ(s.clockTimer(), nullptr);
    EXPECT_FALSE(s.isScreenshotTimerRunning());
    EXPECT_FALSE(fakes.windowManager.preventClose);
    // 50 ms is more than three periods of the old clock, so an unchanged text shows the clock
    // really stopped.
    spin(50ms);
    EXPECT_EQ(s.sessionText(), QStringLiteral("00:00"));
}

TEST_F(HomeTest, TheIdleWatcherTicksInTheSessionClocksWakeUpAndRestsWithoutASession) {
    // Both one-second timers at one period (shortened here); a wake-up of the event loop is what lies
    // between two of its waits.
    timings->sessionClock = 30ms;
    // The idle watcher runs at the same period as the clock, so it can share the clock's wake-ups.
    timings->idleWatch = 30ms;
    HomeScreen* screen = openHome();
    HomeScreenState& s = state(screen);
    // No session: the watcher would do nothing, so it does not wake the process.
    EXPECT_TRUE(s.isIdleWatcherRunning());
    // Without a session the watcher is running but not ticking. The idle clock is not read across
    // 120 ms, which is four periods.
    EXPECT_FALSE(s.idleWatcher().isTicking());
    const int readsBefore = fakes.idleClock.readCount;
    spin(120ms);
    EXPECT_EQ(fakes.idleClock.readCount, readsBefore);

    startAtHome(screen);
    // Records what changed during one wake-up of the event loop: the session text, the idle clock
    // reads, or both.
    struct WakeUp {
        bool clock = false;
        bool watcher = false;
    };
    // Starts with one record, for the wake-up that is under way.
    QList<WakeUp> wakeUps{WakeUp{}};
    QString seenSession = s.sessionText();
    int seenReads = fakes.idleClock.readCount;
    // aboutToBlock fires each time the loop is about to sleep. Comparing against the last seen
    // values tells what ran since the previous sleep, and a fresh record is then opened.
    const QMetaObject::Connection blocking =
        QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, [&] {
            wakeUps.last().clock = s.sessionText() != seenSession;
            wakeUps.last().watcher = fakes.idleClock.readCount != seenReads;
            seenSession = s.sessionText();
            seenReads = fakes.idleClock.readCount;
            wakeUps.append(WakeUp{});
        });
    // A real loop that sleeps between wake-ups (the test helpers poll without sleeping).
    QEventLoop loop;
    // Quits once 8 counted seconds have passed. The 5 s single shot caps the loop if the clock
    // stalls.
    QObject::connect(&s, &HomeScreenState::clockAdvanced, &loop, [&] {
        if (s.sessionDuration() >= 8s) loop.quit();
    });
    QTimer::singleShot(5s, &loop, &QEventLoop::quit);
    loop.exec();
    QObject::disconnect(blocking);
    ASSERT_GE(s.sessionDuration(), 8s);
    // watcherAlone counts wake-ups in which the idle clock was read but the session text did not
    // move, meaning the watcher woke the loop on its own.
    int clockTicks = 0, watcherAlone = 0;
    for (const WakeUp& w : wakeUps) {
        clockTicks += w.clock ? 1 : 0;
        watcherAlone += w.watcher && !w.clock ? 1 : 0;
    }
    // A loaded machine folds late seconds into one tick: only a few ticks are certain.
    EXPECT_GE(clockTicks, 3);
    EXPECT_EQ(watcherAlone, 0) << "the idle watcher woke the loop apart from the clock";
    // At least one idle read for every clock tick but one, so sharing the wake-ups did not drop
    // reads.
    EXPECT_GE(fakes.idleClock.readCount - readsBefore, clockTicks - 1); // and it still read every second
    EXPECT_FALSE(s.idleWatcher().isTicking());

    // After the stop the watcher rests again.
    s.pressStartStop();
    EXPECT_FALSE(s.isWorking());
    EXPECT_FALSE(s.idleWatcher().isTicking());
    const int readsAfterStop = fakes.idleClock.readCount;
    spin(120ms);
    EXPECT_EQ(fakes.idleClock.readCount, readsAfterStop);
}

TEST_F(HomeTest, AnIdleWatcherFasterThanTheClockKeepsItsOwnTimerDuringASession) {
    // Here the watcher's 15 ms period is far shorter than the one-hour clock, so it needs its own
    // timer during the session.
    timings->sessionClock = 1h;
    timings->idleWatch = 15ms;
    HomeScreen* screen = openHome();
    startAtHome(screen);
    EXPECT_TRUE(state(screen).idleWatcher().isTicking());
    const int reads = fakes.idleClock.readCount;
    ASSERT_TRUE(waitUntil([&] { return fakes.idleClock.readCount >= reads + 3; }));
}

TEST_F(HomeTest, TheWindowRefusesToCloseOnlyWhileASessionRuns) {
    HomeScreen* screen = openHome();
    EXPECT_FALSE(fakes.windowManager.preventClose);
    startAtHome(screen);
    // While a session runs the fake refuses a close request; after the stop it accepts one.
    EXPECT_FALSE(fakes.windowManager.requestClose());
    EXPECT_TRUE(state(screen).isWorking());
    state(screen).pressStartStop(); // "STOP WORKING"
    EXPECT_FALSE(state(screen).isWorking());
    EXPECT_TRUE(fakes.windowManager.requestClose());
}

TEST_F(HomeTest, AStopWhileTheStartAwaitsItsStatisticsWins) {
    HomeScreen* screen = openHome();
    HomeScreenState& s = state(screen);
    // Every statistics query is delayed by 400 ms, so the start is still waiting for its
    // statistics when the stop arrives.
    DevCloud::Fault slow;
    slow.delayMs = 400;
    cloud->injectFault("POST", QStringLiteral(":runQuery$"), slow);
    const int queriesBefore = requestCount("POST", QStringLiteral(":runQuery$"));

    s.setSelectedActivity(QStringLiteral("Development"));
    pressStartAndChoose(screen, QStringLiteral("home"));
    ASSERT_TRUE(waitUntil([&] { return s.isWorking(); }));
    // isWorking is already true, but the clock timer is only created after the statistics come
    // back.
    ASSERT_EQ(s.clockTimer(), nullptr); // still awaiting the statistics
    s.pressStartStop();                 // stop
    EXPECT_FALSE(s.isWorking());

    // Both refreshes come back; the late start must not bring the session back to life.
    ASSERT_TRUE(waitUntil([&] {
        return requestCount("POST", QStringLiteral(":runQuery$")) >= queriesBefore + 2 &&
               log.count(QStringLiteral("Stats Sync: Received")) >= 3;
    }));
    spin(30ms);
    EXPECT_EQ(s.clockTimer(), nullptr);
    EXPECT_FALSE(s.isScreenshotTimerRunning());
    EXPECT_FALSE(fakes.windowManager.preventClose);
    EXPECT_EQ(s.sessionText(), QStringLiteral("00:00"));
}

TEST_F(HomeTest, OverlappingStartsLeaveOneClockThatKeepsCounting) {
    timings->sessionClock = 20ms;
    HomeScreen* screen = openHome();
    HomeScreenState& s = state(screen);
    startAtHome(screen);
    ASSERT_TRUE(waitUntil([&] { return s.sessionDuration() >= 2s; }));
    // A second start runs to completion while the first session is still counting.
    run(s.startSession2()); // a second start while the first runs
    // Today's count goes back to the credited time; the session's own time keeps counting.
    EXPECT_LT(s.todayTotal(), s.sessionDuration());
    // Counts active timers with the clock's 20 ms interval. Exactly one means the second start
    // replaced the clock instead of adding another.
    const auto running = [&s] {
        int n = 0;
        for (QTimer* t : s.findChildren<QTimer*>())
            if (t->isActive() && t->interval() == 20) ++n;
        return n;
    };
    EXPECT_EQ(running(), 1);
    EXPECT_GE(s.sessionDuration(), 2s);
}

// ---- Connectivity --------------------------------------------------------------------------------

TEST_F(HomeTest, LosingTheConnectionStopsTheSessionWithOneWarning) {
    // Probes every 15 ms, so several probes happen within a short wait.
    timings->connectivityCheck = 15ms;
    HomeScreen* screen = openHome();
    HomeScreenState& s = state(screen);
    startAtHome(screen);
    ASSERT_TRUE(waitUntil([&] { return fakes.probe.hosts.size() >= 2; }));
    // Probes target localhost with a 3 s deadline.
    EXPECT_EQ(fakes.probe.hosts.first(), QStringLiteral("localhost"));
    EXPECT_EQ(fakes.probe.deadlines.first(), 3000ms);
    EXPECT_TRUE(s.hasInternet());

    // Clearing the recorded calls lets the sequence after the loss be read on its own.
    fakes.windowManager.calls.clear();
    fakes.probe.outcome = FakeConnectivityProbe::Outcome::Throws;
    ASSERT_TRUE(waitUntil([&] { return dialog(QStringLiteral("connectionLostDialog")) != nullptr; }));
    EXPECT_FALSE(s.hasInternet());
    EXPECT_FALSE(s.isWorking());
    EXPECT_EQ(s.clockTimer(), nullptr);
    EXPECT_FALSE(s.isScreenshotTimerRunning());
    EXPECT_FALSE(fakes.windowManager.preventClose);
    OverlayDialog* d = dialog(QStringLiteral("connectionLostDialog"));
    EXPECT_EQ(dialogTitle(d), QStringLiteral("Internet Connection Lost"));
    EXPECT_EQ(dialogText(d),
              QStringLiteral("Your session has been stopped because the internet connection was lost. "
                             "Please reconnect and start your session again to resume tracking."));
    const QStringList& calls = fakes.windowManager.calls;
    // Losing the connection shows the window, focuses it and pins it on top, in that order.
    const int show = int(calls.indexOf(QStringLiteral("show")));
    ASSERT_GE(show, 0);
    EXPECT_EQ(calls.mid(show, 3), (QStringList{QStringLiteral("show"), QStringLiteral("focus"),
                                               QStringLiteral("setAlwaysOnTop(true)")}));

    // Still offline: no second warning. "OK" puts the pin preference back.
    const int probes = int(fakes.probe.hosts.size());
    ASSERT_TRUE(waitUntil([&] { return fakes.probe.hosts.size() >= probes + 3; }));
    EXPECT_EQ(openDialogCount(QStringLiteral("connectionLostDialog")), 1);
    // After the pin is toggled off, OK applies that preference: the last call unpins the window.
    s.togglePin(); // pinned off
    d->button(QStringLiteral("OK"))->click();
    EXPECT_EQ(fakes.windowManager.calls.last(), QStringLiteral("setAlwaysOnTop(false)"));

    // Back online: only the flag changes.
    fakes.probe.outcome = FakeConnectivityProbe::Outcome::Online;
    ASSERT_TRUE(waitUntil([&] { return s.hasInternet(); }));
    EXPECT_FALSE(s.isWorking());
    EXPECT_EQ(openDialogCount(QStringLiteral("connectionLostDialog")), 0);
}

TEST_F(HomeTest, AStartDuringTheWatchsLookupTakesThatLookupsAnswer) {
    // The resolver answers only when released: the watch's lookup is in flight when the start probes.
    auto release = std::make_shared<QSemaphore>();
    auto lookups = std::make_shared<std::atomic<int>>(0);
    HostLookupProbe probe([release, lookups](const QString&) {
        lookups->fetch_add(1);
        release->acquire();
        QHostInfo info;
        info.setAddresses({QHostAddress(QHostAddress::LocalHost)});
        return info;
    });
    timings->connectivityCheck = 15ms;
    HomeScreen* screen = openHome(employee, &probe);
    HomeScreenState& s = state(screen);
    bool everOffline = false;
    // Records whether the connectivity flag was ever false at any change of the state.
    QObject::connect(&s, &HomeScreenState::changed, [&] { everOffline = everOffline || !s.hasInternet(); });
    // The first lookup is in flight. Later ticks during the 60 ms spin find it still running.
    ASSERT_TRUE(waitUntil([&] { return lookups->load() == 1; }));
    spin(60ms); // further ticks find the lookup in flight

    s.setSelectedActivity(QStringLiteral("Development"));
    pressStartAndChoose(screen, QStringLiteral("home"));
    spin(30ms);
    // A large release lets the blocked lookup and any later ones finish. The start must take that
    // online answer rather than report no internet.
    release->release(1000);
    ASSERT_TRUE(waitUntil([&] { return s.isWorking(); })) << "the start was refused";
    for (const SeenToast& t : toasts())
        EXPECT_NE(t.message, QStringLiteral("Please connect to internet first"));
    EXPECT_TRUE(s.hasInternet());
    EXPECT_FALSE(everOffline);
    // Replacing the screen and waiting for the lookup to end makes sure the probe on the stack
    // outlives its worker.
    app->navigator().replaceAll(new Screen);
    ASSERT_TRUE(waitUntil([&] { return !probe.isLookupRunning(); }));
}

TEST_F(HomeTest, GoingOfflineWithoutASessionOnlyClearsTheFlag) {
    timings->connectivityCheck = 15ms;
    // An empty lookup answer counts as offline, just as a throw does.
    fakes.probe.outcome = FakeConnectivityProbe::Outcome::Offline; // an empty answer counts as offline
    HomeScreen* screen = openHome();
    ASSERT_TRUE(waitUntil([&] { return !state(screen).hasInternet(); }));
    spin(40ms);
    // Without a session, going offline only clears the flag: no dialog appears and the window is
    // not focused.
    EXPECT_EQ(dialog(QStringLiteral("connectionLostDialog")), nullptr);
    EXPECT_FALSE(fakes.windowManager.calls.contains(QStringLiteral("focus")));
}

// ---- Account and schedule changes ----------------------------------------------------------------

TEST_F(HomeTest, ADisabledAccountIsLoggedOutDuringASession) {
    HomeScreen* screen = openHome();
    startAtHome(screen);
    // Guarded pointers show when the screen and its state are deleted.
    QPointer<HomeScreen> home(screen);
    QPointer<HomeScreenState> s(&screen->state());

    QJsonObject disabled = userDocument();
    disabled.insert(QStringLiteral("isEmployeeDisabled"), boolean(true));
    // Writes the disabled flag and fetches the user, as the periodic poll would.
    pollUser(disabled);

    // A forced log-out leaves the login screen as the only screen, clears the stored number and
    // raises an orange "Logout" toast.
    EXPECT_TRUE(qobject_cast<LoginScreen*>(app->navigator().currentScreen()));
    EXPECT_EQ(app->navigator().count(), 1);
    EXPECT_FALSE(preferenceStore()->getString(mobileNumberKey));
    const QList<SeenToast> seen = toasts();
    ASSERT_FALSE(seen.isEmpty());
    EXPECT_EQ(seen.last().title, QStringLiteral("Logout"));
    EXPECT_EQ(seen.last().message, QStringLiteral("Your account has been disabled by the admin."));
    EXPECT_EQ(seen.last().accent, toastOrange);
    // The session's timers went with the screen; the window may close and the old poll is over.
    ASSERT_TRUE(waitUntil([&] { return home.isNull() && s.isNull(); }));
    EXPECT_FALSE(fakes.windowManager.preventClose);
    EXPECT_FALSE(auth().isListening());
}

TEST_F(HomeTest, EveryDialogOfTheScreenGoesWhenAForcedLogOutReplacesIt) {
    const struct {
        const char* name;
        QString dialog;
        // Only the connectivity case probes often. In the others, the one-hour period keeps probes
        // out of the way.
        bool probeOften;
        std::function<void(HomeScreen*)> open;
    } cases[] = {
        {"idle dialog", QStringLiteral("idleDialog"), false,
         [this](HomeScreen* screen) {
             startAtHome(screen);
             // Different idle readings lead to the idle dialog or to the inactivity warning. One
             // watcher tick, run directly, evaluates the reading.
             fakes.idleClock.idleMs = 500000;
             run(state(screen).idleWatcher().watcherTick());
         }},
        {"inactivity warning", QStringLiteral("idleWarning"), false,
         [this](HomeScreen* screen) {
             startAtHome(screen);
             fakes.idleClock.idleMs = 100000;
             run(state(screen).idleWatcher().watcherTick());
         }},
        {"connectivity warning", QStringLiteral("connectionLostDialog"), true,
         [this](HomeScreen* screen) {
             startAtHome(screen);
             fakes.probe.outcome = FakeConnectivityProbe::Outcome::Throws;
         }},
        {"version dialog", QStringLiteral("newUpdateDialog"), false,
         [this](HomeScreen* screen) {
             // The seeded matching version already passed at start-up, so an older version is
             // fetched and the check is run again directly.
             cloud->putDocument(QStringLiteral("admin/vostrel"),
                                {{QStringLiteral("version"), str(QStringLiteral("1.0.7"))}});
             run(admin().mGetAdmin());
             run(state(screen).checkVersion());
         }},
        {"schedule notice", QStringLiteral("scheduleUpdatedDialog"), false,
         [this](HomeScreen* screen) {
             startAtHome(screen);
             QJsonObject user = userDocument();
             // Removing Monday from the home days during a home session brings up the schedule
             // notice.
             user.insert(QStringLiteral("hybridWfhDays"), strings({QStringLiteral("Tuesday")}));
             pollUser(user);
         }},
        {"location dialog", QStringLiteral("workLocationDialog"), false,
         [](HomeScreen* screen) {
             state(screen).setSelectedActivity(QStringLiteral("Development"));
             // Pressing without choosing a place leaves the location dialog open.
             state(screen).pressStartStop();
         }},
        {"system diagnostics", QStringLiteral("diagnosticDialog"), false,
         [](HomeScreen* screen) {
             QWidget* speed = screen->header()->diagnosticsButton();
             QTest::mouseClick(speed, Qt::LeftButton, {}, speed->rect().center());
         }},
    };
    // The diagnostics' test picture goes to a private documents folder.
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const ScopedHome privateHome(home.path());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // openHome waits for start-up lines, which would otherwise match the previous case's log.
        log.clear(); // openHome waits for this screen's start-up lines
        // Fakes, period and user document are reset because the previous case left a disabled user
        // and changed outcomes.
        fakes.idleClock.idleMs = 0;
        fakes.probe.outcome = FakeConnectivityProbe::Outcome::Online;
        timings->connectivityCheck = c.probeOften ? 15ms : 1h;
        cloud->putDocument(QStringLiteral("users/") + employee, userDocument());
        HomeScreen* screen = openHome();
        c.open(screen);
        ASSERT_TRUE(waitUntil([&] { return dialog(c.dialog) != nullptr; }));

        QJsonObject disabled = userDocument();
        disabled.insert(QStringLiteral("isEmployeeDisabled"), boolean(true));
        pollUser(disabled);
        ASSERT_TRUE(qobject_cast<LoginScreen*>(app->navigator().currentScreen()));
        settle();
        // Every dialog still open is reported and deleted, so the next case starts with none.
        for (OverlayDialog* left : OverlayDialog::openDialogs(app.get())) {
            ADD_FAILURE() << "still open: " << left->objectName().toStdString();
            delete left;
        }
    }
}

TEST_F(HomeTest, AScheduleThatNoLongerAllowsTheLocationStopsTheSession) {
    HomeScreen* screen = openHome();
    HomeScreenState& s = state(screen);
    startAtHome(screen);
    // Clearing the calls lets the pin from the schedule notice be seen on its own.
    fakes.windowManager.calls.clear();

    QJsonObject user = userDocument();
    // Monday is no longer a home day, so the running home session is stopped.
    user.insert(QStringLiteral("hybridWfhDays"), strings({QStringLiteral("Tuesday")}));
    pollUser(user);

    EXPECT_FALSE(s.isWorking());
    EXPECT_EQ(s.clockTimer(), nullptr);
    EXPECT_FALSE(s.isScreenshotTimerRunning());
    ASSERT_TRUE(waitUntil([&] { return dialog(QStringLiteral("scheduleUpdatedDialog")) != nullptr; }));
    OverlayDialog* d = dialog(QStringLiteral("scheduleUpdatedDialog"));
    EXPECT_EQ(dialogTitle(d), QStringLiteral("Working Schedule Updated"));
    EXPECT_EQ(
        dialogText(d),
        QStringLiteral("Your schedule was updated. You are no longer allowed to work from home today."));
    EXPECT_TRUE(fakes.windowManager.calls.contains(QStringLiteral("setAlwaysOnTop(true)")));
    // Escape leaves the notice up. OK leaves the window pinned, because the pin preference was
    // never toggled off.
    QTest::keyClick(d, Qt::Key_Escape); // not dismissable
    EXPECT_EQ(dialog(QStringLiteral("scheduleUpdatedDialog")), d);
    d->button(QStringLiteral("OK"))->click();
    EXPECT_EQ(fakes.windowManager.calls.last(), QStringLiteral("setAlwaysOnTop(true)")); // pinned

    // The same kind of change while stopped shows nothing.
    user.insert(QStringLiteral("hybridOfficeDays"), strings({QStringLiteral("Friday")}));
    pollUser(user);
    spin(20ms);
    EXPECT_EQ(openDialogCount(QStringLiteral("scheduleUpdatedDialog")), 0);
}

TEST_F(HomeTest, AStaleListenerChangesNothing) {
    HomeScreen* screen = openHome();
    QPointer<HomeScreen> home(screen);
    // The screen is replaced and deleted before the poll. Its listener must no longer act, so no
    // toast appears and the stored number stays.
    app->navigator().replaceAll(new LoginScreen);
    ASSERT_TRUE(waitUntil([&] { return home.isNull(); }));

    QJsonObject disabled = userDocument();
    disabled.insert(QStringLiteral("isEmployeeDisabled"), boolean(true));
    pollUser(disabled);
    EXPECT_TRUE(toasts().isEmpty());
    EXPECT_EQ(preferenceStore()->getString(mobileNumberKey), employee);
}

// ---- Log out -------------------------------------------------------------------------------------

TEST_F(HomeTest, LogOutDuringASessionLeavesNothingRunning) {
    // A 15 ms probe period means a connectivity watch that outlived the screen would add probes
    // within the 60 ms spin.
    timings->connectivityCheck = 15ms;
    // The screen has a dialog open when the employee logs out.
    cloud->putDocument(QStringLiteral("admin/vostrel"),
                       {{QStringLiteral("version"), str(QStringLiteral("1.0.7"))}});
    HomeScreen* screen = openHome();
    ASSERT_TRUE(waitUntil([&] { return dialog(QStringLiteral("newUpdateDialog")) != nullptr; }));
    startAtHome(screen);
    QPointer<HomeScreen> home(screen);

    // A log-out by the employee clears the number, closes every dialog and shows no "Logout"
    // toast, since that toast belongs to forced log-outs.
    state(screen).logOut();
    EXPECT_TRUE(qobject_cast<LoginScreen*>(app->navigator().currentScreen()));
    EXPECT_EQ(app->navigator().count(), 1);
    EXPECT_FALSE(preferenceStore()->getString(mobileNumberKey));
    EXPECT_TRUE(OverlayDialog::openDialogs(app.get()).isEmpty());
    for (const SeenToast& t : toasts())
        EXPECT_NE(t.title, QStringLiteral("Logout"));
    ASSERT_TRUE(waitUntil([&] { return home.isNull(); }));
    EXPECT_FALSE(fakes.windowManager.preventClose);
    EXPECT_FALSE(auth().isListening());
    // No probe is added across 60 ms, about four periods, after the screen is deleted.
    const int probes = int(fakes.probe.hosts.size());
    spin(60ms);
    EXPECT_EQ(fakes.probe.hosts.size(), probes);
}
