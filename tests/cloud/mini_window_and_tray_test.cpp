// The mini window's window steps and the tray menu, on a signed-in main screen with fake platform
// services.
#include "cloud/home_fixture.h"

#include "dialogs/report/report_dialog.h"
#include "screens/home_screen/glassy_widgets.h"
#include "screens/home_screen/header_bar.h"
#include "screens/home_screen/idle_warning_overlay.h"
#include "screens/mini_window/mini_window.h"
#include "session/tray_menu.h"
#include "widgets/line_icons.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace home_testing;

namespace {

// The ten window calls expected, in order, when a minimised window becomes the mini window. The
// window is made resizable only for the resize to 178x78 and is locked again straight after. When
// the header's button starts the switch, the window is not minimised, so the "restore" step drops
// out.
const QStringList enterSteps = {
    QStringLiteral("isMinimized"),
    QStringLiteral("restore"),
    QStringLiteral("setSkipTaskbar(true)"),
    QStringLiteral("setResizable(true)"),
    QStringLiteral("setSize(178x78)"),
    QStringLiteral("setTitleBarVisible(false)"),
    QStringLiteral("setResizable(false)"),
    QStringLiteral("setAlwaysOnTop(true)"),
    QStringLiteral("show"),
    QStringLiteral("focus"),
};

// The eight calls that bring back the normal 420x700 window. Only the always-on-top step depends
// on the pin. Counting from zero, the calls are setSkipTaskbar 0, setSize 1, centre 2,
// setTitleBarVisible 3, setResizable 4 and setAlwaysOnTop 5, so a count of 5 means something
// happened just before the pin step.
QStringList exitSteps(bool pinned) {
    return {QStringLiteral("setSkipTaskbar(false)"),
            QStringLiteral("setSize(420x700)"),
            QStringLiteral("centre"),
            QStringLiteral("setTitleBarVisible(true)"),
            QStringLiteral("setResizable(true)"),
            pinned ? QStringLiteral("setAlwaysOnTop(true)") : QStringLiteral("setAlwaysOnTop(false)"),
            QStringLiteral("show"),
            QStringLiteral("focus")};
}

// The temporary folder for one test.
class ScopedTempFolder {
public:
    // Saves the current TMPDIR and then points it at the given folder, so temporary files the
    // screen writes during the test land there.
    explicit ScopedTempFolder(const QString& path)
        : m_saved(qgetenv("TMPDIR")) {
        qputenv("TMPDIR", path.toUtf8());
    }
    // An absent TMPDIR and an empty one are both restored as unset, because an empty saved value
    // cannot tell the two apart.
    ~ScopedTempFolder() {
        if (m_saved.isEmpty())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", m_saved);
    }

private:
    // The TMPDIR value from before construction, restored on destruction.
    QByteArray m_saved;
};

} // namespace

// Gives each test a fresh temporary folder as TMPDIR, on top of the signed-in main screen fixture.
class MiniWindowTest : public HomeTest {
protected:
    // The base set-up runs first. If the temporary folder could not be made, the assertion stops
    // here and TMPDIR is left alone.
    void SetUp() override {
        HomeTest::SetUp();
        ASSERT_TRUE(temp.isValid());
        tempFolder.emplace(temp.path());
    }
    // The base teardown runs while TMPDIR still names this test's folder; TMPDIR is restored only
    // after it.
    void TearDown() override {
        HomeTest::TearDown();
        tempFolder.reset();
    }

    // A main screen whose "Quit" is recorded instead of ending the tests.
    HomeScreen* openHomeRecordingExit() {
        // Stores the employee's number and loads the company's activities, then builds the screen
        // from the app's services with the exit hook swapped out.
        preferenceStore()->setString(mobileNumberKey, employee);
        run(company().mGetActivitiesByCompanyMail(companyMail));
        HomeServices services = HomeServices::fromApp(*app);
        // Records each exit code so a "Quit" does not end the test run.
        services.exitApplication = [this](int code) { exitCodes.append(code); };
        auto* screen = new HomeScreen(services);
        app->navigator().replaceAll(screen);
        // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions
        // that return void.
        EXPECT_TRUE(waitUntil(
            [this] { return log.contains(QStringLiteral("HomeScreen: Setting up listeners...")); }));
        return screen;
    }

    // A running session shrunk to the mini window.
    void enterMiniWindow(HomeScreen* screen) {
        // Simulates the user minimising the window and waits for the deferred switch. A failed
        // ASSERT here returns only from this helper, not from the calling test.
        fakes.windowManager.userMinimize();
        ASSERT_TRUE(waitUntil([&] { return state(screen).isPipMode(); }));
    }

    // Where the calls of one action begin.
    QStringList callsSince(qsizetype from) const { return fakes.windowManager.calls.mid(from); }

    // Deleted only after the fixture member below has restored TMPDIR, because members are
    // destroyed in reverse order.
    QTemporaryDir temp;
    std::optional<ScopedTempFolder> tempFolder;
    // Codes passed to the recording exit hook, in order.
    QList<int> exitCodes;
};

// ---- The mini window -----------------------------------------------------------------------------

class MiniWindowRoundTrip : public MiniWindowTest, public ::testing::WithParamInterface<bool> {};

// The screen starts pinned: with no toggle, isPinned() matches true. One toggle gives the unpinned
// case.
TEST_P(MiniWindowRoundTrip, EnterAndExitTakeTheirStepsInOrderAndRestoreThePin) {
    const bool pinned = GetParam();
    HomeScreen* screen = openHome();
    HomeScreenState& s = state(screen);
    if (!pinned) s.togglePin();
    startAtHome(screen);
    QStringList& calls = fakes.windowManager.calls;
    // Cleared so the calls made while opening the screen and starting the session are not
    // compared.
    calls.clear();
    // How many window calls had been made when the mode flag changed.
    qsizetype callsAtPip = -1, callsAtNormal = -1;
    // Notes the call count the first time the flag turns on, and the first time it turns off after
    // that. Later changes do not overwrite either value.
    QObject::connect(&s, &HomeScreenState::changed, [&] {
        if (s.isPipMode() && callsAtPip < 0) callsAtPip = calls.size();
        if (!s.isPipMode() && callsAtPip >= 0 && callsAtNormal < 0) callsAtNormal = calls.size();
    });

    fakes.windowManager.userMinimize();
    // The switch is deferred, so nothing has been called yet when the minimise returns.
    EXPECT_TRUE(calls.isEmpty()); // not from inside the window's own event
    ASSERT_TRUE(waitUntil([&] { return s.isPipMode(); }));
    EXPECT_EQ(calls, enterSteps);
    // The flag turns on only after all ten entry steps, so callsAtPip is 10.
    EXPECT_EQ(callsAtPip, enterSteps.size()); // only after the last step
    EXPECT_TRUE(s.isMiniViewShown());
    EXPECT_TRUE(s.isPinned() == pinned); // unchanged by the mini window
    EXPECT_TRUE(s.isWorking());

    calls.clear();
    s.pressMiniExpand();
    EXPECT_EQ(calls, exitSteps(pinned));
    // The flag turns off after five exit calls, before setAlwaysOnTop, which is index 5.
    EXPECT_EQ(callsAtNormal, 5); // before the always-on-top step
    EXPECT_FALSE(s.isPipMode());
    EXPECT_FALSE(s.isMiniViewShown());
    EXPECT_TRUE(s.isWorking());
}

// The names become the parameter suffixes of the test names.
INSTANTIATE_TEST_SUITE_P(Pin, MiniWindowRoundTrip, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "pinned" : "notPinned"; });

// Without a running session, neither a minimise nor the header button leads to any window call.
// The spins give any deferred work time to run.
TEST_F(MiniWindowTest, WithoutASessionAMinimiseStaysOrdinaryAndTheButtonDoesNothing) {
    HomeScreen* screen = openHome();
    fakes.windowManager.calls.clear();
    fakes.windowManager.userMinimize();
    spin(20ms);
    QTest::mouseClick(screen->header()->minimizeButton(), Qt::LeftButton, {},
                      screen->header()->minimizeButton()->rect().center());
    spin(20ms);
    EXPECT_TRUE(fakes.windowManager.calls.isEmpty());
    EXPECT_FALSE(state(screen).isPipMode());
    EXPECT_FALSE(state(screen).isMiniViewShown());
}

// The window was never minimised, so the expected steps are the nine entry steps without
// "restore".
TEST_F(MiniWindowTest, TheHeadersMinimiseButtonShrinksARunningSession) {
    HomeScreen* screen = openHome();
    startAtHome(screen);
    const qsizetype from = fakes.windowManager.calls.size();
    QTest::mouseClick(screen->header()->minimizeButton(), Qt::LeftButton, {},
                      screen->header()->minimizeButton()->rect().center());
    ASSERT_TRUE(waitUntil([&] { return state(screen).isPipMode(); }));
    QStringList notMinimised = enterSteps;
    notMinimised.removeAll(QStringLiteral("restore"));
    EXPECT_EQ(callsSince(from), notMinimised);
}

// One window call made to fail. operation is the name without arguments. duringExit picks the
// expand path instead of the minimise path.
struct FailingStep {
    const char* name;
    QString operation;
    bool duringExit;
};

class MiniWindowFailingStep : public MiniWindowTest, public ::testing::WithParamInterface<FailingStep> {};

// A failing step is logged as an async error and stops the switch. The mode stays where it was:
// normal when entry fails, mini when exit fails.
TEST_P(MiniWindowFailingStep, EndsTheSwitchAndKeepsTheMode) {
    const FailingStep& c = GetParam();
    HomeScreen* screen = openHome();
    HomeScreenState& s = state(screen);
    startAtHome(screen);
    // The mini window is entered before any failure is set, so the entry succeeds.
    if (c.duringExit) enterMiniWindow(screen);
    fakes.windowManager.failingOperations << c.operation;

    if (c.duringExit)
        s.pressMiniExpand();
    else
        fakes.windowManager.userMinimize();
    ASSERT_TRUE(
        waitUntil([&] { return log.contains(QStringLiteral("❌ ASYNC ERROR: ") + c.operation + " failed"); }));
    EXPECT_EQ(s.isPipMode(), c.duringExit);
    EXPECT_EQ(s.isMiniViewShown(), c.duringExit);
    // The failing call is the last one made, so none of the later steps run. Entry fails on
    // "setSize(178x78)"; exit fails on "centre", which has no arguments.
    EXPECT_EQ(fakes.windowManager.calls.last(), c.operation + (c.duringExit ? "" : "(178x78)"));
}

// One case fails the entry's resize, the other the exit's centring.
INSTANTIATE_TEST_SUITE_P(Steps, MiniWindowFailingStep,
                         ::testing::Values(FailingStep{"entrySize", QStringLiteral("setSize"), false},
                                           FailingStep{"exitCentre", QStringLiteral("centre"), true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The stop button ends the session completely and leaves the mini window.
TEST_F(MiniWindowTest, TheMiniStopEndsTheSessionAndBringsBackTheNormalWindow) {
    HomeScreen* screen = openHome();
    HomeScreenState& s = state(screen);
    startAtHome(screen);
    enterMiniWindow(screen);
    const qsizetype from = fakes.windowManager.calls.size();

    s.pressMiniStop();
    EXPECT_FALSE(s.isWorking());
    // The clock timer is gone and the screenshot timer has stopped, so the displayed time goes
    // back to 00:00.
    EXPECT_EQ(s.clockTimer(), nullptr);
    EXPECT_FALSE(s.isScreenshotTimerRunning());
    EXPECT_EQ(s.sessionText(), QStringLiteral("00:00"));
    EXPECT_FALSE(s.isPipMode());
    // The session ends first, then the window grows back.
    EXPECT_EQ(callsSince(from), QStringList{QStringLiteral("setPreventClose(false)")} + exitSteps(true));
}

// What needs the employee leaves the mini window first: the normal window's steps, then the window
// comes forward and on top, then the dialog opens. Closing it gives the window its pin back.
enum class Attention { ConnectionLost, Inactivity, ReportReminder, ScheduleChange };

// name labels the case. dialog is the name looked up through dialog(). stopsSession means the
// event also ends the session, which adds a setPreventClose(false) call before the exit steps.
struct AttentionCase {
    const char* name;
    Attention what;
    QString dialog;
    bool stopsSession;
};

// Lets gtest print a case by its name in failure messages instead of its raw bytes.
void PrintTo(const AttentionCase& c, std::ostream* os) {
    *os << c.name;
}

class MiniWindowLeftFor : public MiniWindowTest, public ::testing::WithParamInterface<AttentionCase> {};

TEST_P(MiniWindowLeftFor, TheNormalWindowComesBackForwardBeforeTheDialogAndThePinAfterIt) {
    const AttentionCase& c = GetParam();
    const QDate monday(2026, 12, 14);
    if (c.what == Attention::ReportReminder) {
        // A reminder at 18:30, a minute away; none of today's reports written.
        QJsonObject company = companyDocument();
        company.insert(QStringLiteral("isShowReportDialogue"), boolean(true));
        company.insert(QStringLiteral("dailyReportSubmitTime"),
                       integer(QDateTime(QDate(2025, 11, 24), QTime(18, 30)).toMSecsSinceEpoch()));
        cloud->putDocument(QStringLiteral("company/demo"), company);
        fixedClock->set(QDateTime(monday, QTime(18, 29, 30)).toMSecsSinceEpoch());
        timings->reportReminder = 30ms;
    }
    // Short check intervals let the lost connection and the idleness be noticed within waitUntil.
    if (c.what == Attention::ConnectionLost) timings->connectivityCheck = 15ms;
    if (c.what == Attention::Inactivity) timings->idleWatch = 15ms;
    HomeScreen* screen = openHome();
    HomeScreenState& s = state(screen);
    // Unpinned, the forward step's setAlwaysOnTop(true) differs from the pin. A later
    // setAlwaysOnTop(false) therefore shows that the pin was put back.
    s.togglePin(); // not on top: the forward step and the pin's own value differ
    startAtHome(screen);
    enterMiniWindow(screen);
    const qsizetype from = fakes.windowManager.calls.size();

    // Each case brings about only the event that opens its dialog.
    switch (c.what) {
    case Attention::ConnectionLost:
        fakes.probe.outcome = FakeConnectivityProbe::Outcome::Throws;
        break;
    case Attention::Inactivity:
        fakes.idleClock.idleMs = 100000; // inside the last 30 s of the 2-minute limit
        break;
    case Attention::ReportReminder:
        fixedClock->set(QDateTime(monday, QTime(18, 30)).toMSecsSinceEpoch());
        break;
    case Attention::ScheduleChange: {
        QJsonObject user = userDocument();
        user.insert(QStringLiteral("hybridWfhDays"), strings({QStringLiteral("Tuesday")}));
        // A changed work-from-home day reaches the screen as a new user document.
        pollUser(user);
        break;
    }
    }
    ASSERT_TRUE(waitUntil([&] { return dialog(c.dialog) != nullptr; }));
    EXPECT_FALSE(s.isPipMode());
    EXPECT_FALSE(s.isMiniViewShown());
    EXPECT_EQ(s.isWorking(), !c.stopsSession);
    const QStringList forward{QStringLiteral("show"), QStringLiteral("focus"),
                              QStringLiteral("setAlwaysOnTop(true)")};
    // Expected prefix: the optional session stop, the unpinned exit steps, then show, focus and
    // on-top. Calls after the prefix are allowed, and a mismatch prints every call.
    const QStringList expected =
        (c.stopsSession ? QStringList{QStringLiteral("setPreventClose(false)")} : QStringList()) +
        exitSteps(false) + forward;
    EXPECT_EQ(callsSince(from).mid(0, expected.size()), expected) << callsSince(from).join(' ').toStdString();

    // Closed: the window keeps to the employee's pin again.
    const qsizetype shown = fakes.windowManager.calls.size();
    OverlayDialog* open = dialog(c.dialog);
    ASSERT_NE(open, nullptr);
    QAbstractButton* close = nullptr;
    switch (c.what) {
    case Attention::ConnectionLost:
        close = open->button(QStringLiteral("OK"));
        break;
    case Attention::Inactivity:
        // The idle time is cleared before Continue is pressed, so later idle checks no longer find
        // 100 s of idleness.
        fakes.idleClock.idleMs = 0;
        close = open->button(IdleWarningOverlay::continueButton);
        break;
    case Attention::ReportReminder:
        close = open->findChild<ReportDialog*>()->closeButton();
        break;
    case Attention::ScheduleChange:
        close = open->button(QStringLiteral("OK"));
        break;
    }
    ASSERT_NE(close, nullptr);
    QTest::mouseClick(close, Qt::LeftButton, {}, close->rect().center());
    // Closing the dialog must lead to setAlwaysOnTop(false), the unpinned value, and the pin
    // itself stays off.
    ASSERT_TRUE(waitUntil([&] {
        return fakes.windowManager.calls.mid(shown).contains(QStringLiteral("setAlwaysOnTop(false)"));
    }));
    EXPECT_FALSE(s.isPinned());
}

// The lost connection and the schedule change end the session; the idle warning and the report
// reminder keep it running.
INSTANTIATE_TEST_SUITE_P(Cases, MiniWindowLeftFor,
                         ::testing::Values(AttentionCase{"connectionLost", Attention::ConnectionLost,
                                                         QStringLiteral("connectionLostDialog"), true},
                                           AttentionCase{"inactivityWarning", Attention::Inactivity,
                                                         QStringLiteral("idleWarning"), false},
                                           AttentionCase{"reportReminder", Attention::ReportReminder,
                                                         QStringLiteral("reportDialog"), false},
                                           AttentionCase{"scheduleChange", Attention::ScheduleChange,
                                                         QStringLiteral("scheduleUpdatedDialog"), true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Any dialog, whoever opens it: the normal window is back before the dialog is built.
TEST_F(MiniWindowTest, ADialogOpeningInTheMiniWindowGetsTheNormalWindowFirst) {
    // A dialog opened directly, not by any screen event, still switches back first.
    HomeScreen* screen = openHome();
    HomeScreenState& s = state(screen);
    startAtHome(screen);
    enterMiniWindow(screen);
    const qsizetype from = fakes.windowManager.calls.size();

    // Told after the screen's own listener, just before the dialog is built.
    bool normalWhenBuilt = false;
    // probe is the connection's context object, so Qt drops the connection when probe is destroyed
    // at the end of the test.
    QObject probe;
    QObject::connect(&OverlayDialog::openingNotifier(), &OverlayDialogNotifier::aboutToOpen, &probe, [&] {
        normalWhenBuilt =
            !s.isPipMode() && !screen->miniWindow()->isVisible() && screen->header()->isVisible();
    });
    // A plain notice with one button, opened while the mini window is showing.
    OverlayDialog::Options o;
    o.title = QStringLiteral("Notice");
    o.buttons = {QStringLiteral("OK")};
    OverlayDialog* notice = OverlayDialog::open(screen, o);
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(normalWhenBuilt);
    // The screen starts pinned, so these are the pinned exit steps with no extra forward step.
    EXPECT_EQ(callsSince(from), exitSteps(true));
    EXPECT_TRUE(s.isWorking()); // only the window changed
    // Closes the notice so nothing is left open after the test.
    notice->finish();
}

// A minimise with a dialog open: the dialog waits hidden, the mini window's buttons work, and the
// dialog is back with the normal window.
TEST_F(MiniWindowTest, EnteringTheMiniWindowSetsOpenDialogsAsideUntilExpand) {
    // The calendar button opens the weekly schedule. QPointer turns null if the dialog is deleted.
    HomeScreen* screen = openHome();
    HomeScreenState& s = state(screen);
    startAtHome(screen);
    QTest::mouseClick(screen->header()->calendarButton(), Qt::LeftButton);
    QPointer<OverlayDialog> schedule = dialog(QStringLiteral("weeklyScheduleDialog"));
    ASSERT_TRUE(schedule);
    enterMiniWindow(screen);
    // Entering the mini window hides the open dialog rather than closing it.
    EXPECT_FALSE(schedule->isVisible());

    // A real click, found by position: nothing covers the expand button.
    QWidget* expand = screen->miniWindow()->expandButton();
    const QPoint at = expand->mapTo(app.get(), expand->rect().center());
    // Clicking through the window handle makes Qt pick the widget under that point, so anything
    // covering the button would take the click instead.
    QTest::mouseClick(app->windowHandle(), Qt::LeftButton, {}, at);
    ASSERT_TRUE(waitUntil([&] { return !s.isPipMode(); }));
    // The same dialog object comes back visible and is the one dialog() finds, so it was not
    // rebuilt.
    ASSERT_TRUE(schedule);
    EXPECT_TRUE(schedule->isVisible());
    EXPECT_EQ(dialog(QStringLiteral("weeklyScheduleDialog")), schedule.data());
}

// A toast never swallows a click: the header under "Started from home" still works, and no toast
// covers the mini window.
TEST_F(MiniWindowTest, ToastsLetClicksThroughAndStayOffTheMiniWindow) {
    // Starting from home shows one toast, the only open one.
    HomeScreen* screen = openHome();
    HomeScreenState& s = state(screen);
    startAtHome(screen);
    const QList<QWidget*> shown = BuildToast::openToasts(app.get());
    ASSERT_EQ(shown.size(), 1);
    QPointer<QWidget> toast = shown.first();
    EXPECT_EQ(toasts().value(0).message, QStringLiteral("Started from home"));
    // The toast's graphics effect is removed once its entry animation ends. The clicks below wait
    // for that.
    ASSERT_TRUE(waitUntil([&] { return toast->graphicsEffect() == nullptr; })); // entry played

    const bool pinned = s.isPinned();
    QWidget* pin = screen->header()->pinButton();
    const QPoint at = pin->mapTo(app.get(), pin->rect().center());
    // The click lands inside the toast's geometry, so the pin toggling proves the toast let the
    // click through.
    ASSERT_TRUE(toast->geometry().contains(at)) << "the toast no longer covers the header";
    QTest::mouseClick(app->windowHandle(), Qt::LeftButton, {}, at);
    EXPECT_EQ(s.isPinned(), !pinned);

    // A second click through the toast minimises to the mini window via the header button.
    QWidget* minimise = screen->header()->minimizeButton();
    QTest::mouseClick(app->windowHandle(), Qt::LeftButton, {},
                      minimise->mapTo(app.get(), minimise->rect().center()));
    ASSERT_TRUE(waitUntil([&] { return s.isPipMode(); }));
    ASSERT_TRUE(toast);
    // In the mini window, both the toast and its undo button are hidden. Expanding shows the same
    // toast again.
    EXPECT_FALSE(toast->isVisible());
    EXPECT_FALSE(BuildToast::undoButton(toast)->isVisible());

    s.pressMiniExpand();
    ASSERT_TRUE(toast);
    EXPECT_TRUE(toast->isVisible());
}

// A disabled employee is logged out while in the mini window.
TEST_F(MiniWindowTest, AForcedLogOutInTheMiniWindowLeavesTheNextScreenTheNormalWindow) {
    HomeScreen* screen = openHome();
    startAtHome(screen);
    enterMiniWindow(screen);

    QJsonObject disabled = userDocument();
    disabled.insert(QStringLiteral("isEmployeeDisabled"), boolean(true));
    pollUser(disabled);
    // After the forced log-out, the next screen is the login screen. The fake window manager's
    // final state is the normal window's size, taskbar entry, title bar and resizing.
    ASSERT_TRUE(qobject_cast<LoginScreen*>(app->navigator().currentScreen()));
    const FakeWindowManager& wm = fakes.windowManager;
    EXPECT_EQ(wm.currentSize, QSize(420, 700));
    EXPECT_FALSE(wm.skipTaskbar);
    EXPECT_TRUE(wm.titleBarVisible);
    EXPECT_TRUE(wm.resizable);
}

// ---- The tray ------------------------------------------------------------------------------------

TEST_F(MiniWindowTest, TheTrayShowsTheCopiedIconAndTheMenuAndAnyClickOpensIt) {
    // Opening the screen sets up the tray once. The icon is a copy inside this test's temporary
    // folder whose bytes equal the bundled logo resource.
    openHome();
    const FakeSystemTray& tray = fakes.tray;
    const QString copy = QDir(temp.path()).filePath(QStringLiteral("tray_icon.png"));
    EXPECT_EQ(tray.initializeCount, 1);
    EXPECT_EQ(tray.title, QStringLiteral("Pelmora"));
    // Canonical paths are compared, so the same file reached through a symlinked temporary folder
    // still matches.
    EXPECT_EQ(QFileInfo(tray.iconPath).canonicalFilePath(), QFileInfo(copy).canonicalFilePath());
    EXPECT_TRUE(tray.toolTip.isEmpty());
    QFile asset(QStringLiteral(":/assets/images/logo.png")), copied(copy);
    ASSERT_TRUE(asset.open(QIODevice::ReadOnly));
    ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
    EXPECT_EQ(copied.readAll(), asset.readAll());
    EXPECT_EQ(tray.menuLabels(), (QStringList{QStringLiteral("Show App"), QStringLiteral("Start Work"),
                                              QStringLiteral("Stop Work"), QStringLiteral("Quit")}));

    // Each log line must come after the one before it. A missing line has index -1, which fails
    // the first comparison because previous starts at -1.
    int previous = -1;
    for (const QString& line :
         {QStringLiteral("HomeScreen: Initializing Tray..."), QStringLiteral("initTray: Starting..."),
          QStringLiteral("initTray: Loading asset assets/images/logo.png..."),
          QStringLiteral("initTray: Writing to file..."), QStringLiteral("initTray: Setting context menu..."),
          QStringLiteral("initTray: Context menu set"), QStringLiteral("HomeScreen: Tray Initialized.")}) {
        const int at = int(log.lines().indexOf(line));
        EXPECT_GT(at, previous) << line.toStdString();
        previous = at;
    }

    // A left click and a right click each pop up the menu.
    fakes.tray.clickLeft();
    fakes.tray.clickRight();
    EXPECT_EQ(tray.popUpCount, 2);
}

// TMPDIR points at a folder that does not exist. When this object goes out of scope, it puts back
// the fixture's folder.
TEST_F(MiniWindowTest, WithoutATemporaryFolderTheTrayUsesTheAssetPath) {
    ScopedTempFolder missing(temp.filePath(QStringLiteral("gone")));
    openHome();
    EXPECT_TRUE(log.contains(QStringLiteral("initTray: Failed to load/copy tray icon: ")));
    EXPECT_EQ(fakes.tray.iconPath, QStringLiteral("assets/images/logo.png"));
    // After the failed copy, the tray falls back to the asset's relative path and still gets all
    // four menu entries.
    EXPECT_EQ(fakes.tray.menuLabels().size(), 4);
}

class TrayThatCannotStart : public MiniWindowTest, public ::testing::WithParamInterface<bool> {};

// The tray fails in one of two ways: no tray host at all, or an initialisation that returns false.
TEST_P(TrayThatCannotStart, LogsOneLineAndTheScreenGoesOn) {
    const bool noTrayHost = GetParam();
    if (noTrayHost)
        fakes.tray.available = false;
    else
        fakes.tray.initializeResult = false;
    HomeScreen* screen = openHome();
    // Either failure logs exactly one error line and leaves the menu empty. The rest of the set-up
    // still runs, down to the idle watcher.
    EXPECT_EQ(log.count(QStringLiteral("initTray: Tray Error: ")), 1);
    EXPECT_TRUE(fakes.tray.menu.isEmpty());
    EXPECT_TRUE(log.contains(QStringLiteral("HomeScreen: Idle Watcher Started.")));
    EXPECT_TRUE(state(screen).isIdleWatcherRunning());
}

INSTANTIATE_TEST_SUITE_P(Tray, TrayThatCannotStart, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "noTrayHost" : "iconRefused"; });

// The state before the menu choice, then what is expected right after it. An empty toast means
// that no toast other than the start toast may appear.
struct TrayCase {
    const char* name;
    QString item; // "startWork" or "stopWork"
    bool working;
    bool mini;     // the mini window is shown (entered during the session)
    bool activity; // an activity is chosen
    // Expected right after the choice:
    bool workingAfter;
    bool miniAfter;
    bool locationDialog;
    QString toast;
};

class TrayMenuEntries : public MiniWindowTest, public ::testing::WithParamInterface<TrayCase> {};

TEST_P(TrayMenuEntries, ActAsTheSessionAllows) {
    const TrayCase& c = GetParam();
    HomeScreen* screen = openHome();
    HomeScreenState& s = state(screen);
    // The mini window is only entered during a session, so the mini cases start one first.
    if (c.working || c.mini) startAtHome(screen);
    if (c.mini) enterMiniWindow(screen);
    // Stopping from the tray while in the mini window ends the session but leaves the mini window
    // up. This gives the stopped-in-mini case.
    if (c.mini && !c.working) fakes.tray.chooseMenuItem(QStringLiteral("stopWork")); // the mini window stays
    ASSERT_EQ(s.isWorking(), c.working);
    ASSERT_EQ(s.isPipMode(), c.mini);
    // An activity is set only if none is selected yet.
    if (c.activity && !s.selectedActivity()) s.setSelectedActivity(QStringLiteral("Development"));
    const int probes = int(fakes.probe.hosts.size());
    const qsizetype from = fakes.windowManager.calls.size();

    // The choice gets 30 ms for any deferred work before the checks.
    fakes.tray.chooseMenuItem(c.item);
    spin(30ms);
    EXPECT_EQ(s.isWorking(), c.workingAfter);
    EXPECT_EQ(s.isPipMode(), c.miniAfter);
    EXPECT_EQ(dialog(QStringLiteral("workLocationDialog")) != nullptr, c.locationDialog);
    const QList<SeenToast> seen = toasts();
    // With no toast expected, the only toast allowed is the one from starting the session.
    if (c.toast.isEmpty())
        EXPECT_TRUE(seen.isEmpty() || seen.last().message == QStringLiteral("Started from home"));
    else
        EXPECT_TRUE(!seen.isEmpty() && seen.last().message == c.toast);
    // The tray's start goes through the checks: nothing starts before the location is chosen.
    EXPECT_EQ(int(fakes.probe.hosts.size()), probes);

    // Only calls made in response to the menu choice are checked.
    const QStringList calls = callsSince(from);
    // A start while stopped brings the window forward. If the mini window is showing, the pinned
    // exit steps come before show and focus.
    if (c.item == QStringLiteral("startWork") && !c.working) {
        // The window comes forward (the full window first) for the checks' dialogs and messages.
        const QStringList expected = (c.mini ? exitSteps(true) : QStringList()) +
                                     QStringList{QStringLiteral("show"), QStringLiteral("focus")};
        EXPECT_EQ(calls, expected);
    } else if (c.item == QStringLiteral("stopWork") && c.working) {
        EXPECT_EQ(calls, QStringList{QStringLiteral("setPreventClose(false)")});
        EXPECT_EQ(s.sessionText(), QStringLiteral("00:00"));
        EXPECT_EQ(s.getSystemStatus(), QStringLiteral("Idle"));
    } else {
        EXPECT_TRUE(calls.isEmpty()) << calls.join(QLatin1Char(' ')).toStdString();
    }
}

// The stopInTheMiniWindow case ends the session but keeps the mini window up.
// startWithTheMiniWindowLeftOpen leaves the mini window and opens the location dialog without
// starting.
INSTANTIATE_TEST_SUITE_P(
    Tray, TrayMenuEntries,
    ::testing::Values(
        TrayCase{"startWhenStopped", QStringLiteral("startWork"), false, false, true, false, false, true, {}},
        TrayCase{"startWithoutActivity", QStringLiteral("startWork"), false, false, false, false, false,
                 false, QStringLiteral("Please select work first")},
        TrayCase{"startWhileWorking", QStringLiteral("startWork"), true, false, true, true, false, false, {}},
        TrayCase{"startWithTheMiniWindowLeftOpen",
                 QStringLiteral("startWork"),
                 false,
                 true,
                 true,
                 false,
                 false,
                 true,
                 {}},
        TrayCase{"stopWhileWorking", QStringLiteral("stopWork"), true, false, true, false, false, false, {}},
        TrayCase{"stopInTheMiniWindow", QStringLiteral("stopWork"), true, true, true, false, true, false, {}},
        TrayCase{"stopWhenStopped", QStringLiteral("stopWork"), false, false, true, false, false, false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The tray's start asks for a location, like the screen's own start.
TEST_F(MiniWindowTest, TheTraysStartRunsTheFullCheckedStart) {
    HomeScreen* screen = openHome();
    HomeScreenState& s = state(screen);
    s.setSelectedActivity(QStringLiteral("Development"));
    fakes.tray.chooseMenuItem(QStringLiteral("startWork"));
    ASSERT_TRUE(waitUntil([this] { return dialog(QStringLiteral("workLocationDialog")) != nullptr; }));
    // Choosing the office needs the office network. The fake Wi-Fi reports none, so the start
    // fails with a toast after one Wi-Fi query and one connectivity probe.
    dialog(QStringLiteral("workLocationDialog"))
        ->findChild<QPushButton*>(QStringLiteral("officeChoice"))
        ->click();
    // The office needs the office network: the Wi-Fi report names none.
    ASSERT_TRUE(waitUntil([this] {
        const QList<SeenToast> seen = toasts();
        return !seen.isEmpty() && seen.last().message == QStringLiteral("Unable to detect Wi-Fi");
    }));
    EXPECT_FALSE(s.isWorking());
    EXPECT_EQ(fakes.wifi.callCount, 1);
    EXPECT_EQ(fakes.probe.hosts.size(), 1);
}

// Quit calls the exit hook with 0 straight away, while the session is still running and the close
// guard is still on.
TEST_F(MiniWindowTest, QuitEndsAtOnceAndOnlyShowAndQuitOutliveTheScreen) {
    HomeScreen* screen = openHomeRecordingExit();
    startAtHome(screen);
    QPointer<HomeScreen> home(screen);

    fakes.tray.chooseMenuItem(QStringLiteral("quit"));
    EXPECT_EQ(exitCodes, QList<int>{0});
    EXPECT_TRUE(state(screen).isWorking()); // nothing is stopped or waited for
    EXPECT_TRUE(fakes.windowManager.preventClose);

    // After logging out, the screen is destroyed.
    state(screen).logOut();
    ASSERT_TRUE(waitUntil([&] { return home.isNull(); }));
    const qsizetype from = fakes.windowManager.calls.size();
    // With the screen gone, Start Work and Stop Work make no window calls and open no dialog.
    // Clicking the tray still pops up the menu.
    fakes.tray.chooseMenuItem(QStringLiteral("startWork"));
    fakes.tray.chooseMenuItem(QStringLiteral("stopWork"));
    spin(20ms);
    EXPECT_TRUE(callsSince(from).isEmpty());
    EXPECT_EQ(dialog(QStringLiteral("workLocationDialog")), nullptr);

    fakes.tray.clickLeft();
    EXPECT_EQ(fakes.tray.popUpCount, 1);
    // Show App still shows the window with a single call, and Quit still records another exit code
    // of 0.
    fakes.tray.chooseMenuItem(QStringLiteral("showApp"));
    EXPECT_EQ(callsSince(from), QStringList{QStringLiteral("show")});
    fakes.tray.chooseMenuItem(QStringLiteral("quit"));
    EXPECT_EQ(exitCodes, (QList<int>{0, 0}));
}

// Replacing the main screen destroys the first screen's state and sets up the tray a second time.
// The tray then holds a single menu object.
TEST_F(MiniWindowTest, ANewMainScreenTakesOverTheMenu) {
    HomeScreen* first = openHome();
    QPointer<HomeScreenState> old(&state(first));
    log.clear();
    HomeScreen* second = openHome();
    ASSERT_TRUE(waitUntil([&] { return old.isNull(); }));
    EXPECT_EQ(fakes.tray.initializeCount, 2);
    EXPECT_EQ(fakes.tray.findChildren<TrayMenu*>().size(), 1);

    // The menu's Stop Work now acts on the second screen's session.
    startAtHome(second);
    fakes.tray.chooseMenuItem(QStringLiteral("stopWork"));
    EXPECT_FALSE(state(second).isWorking());
}
