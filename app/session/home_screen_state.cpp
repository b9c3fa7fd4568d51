#include "session/home_screen_state.h"

#include "constant.h"
#include "core/async.h"
#include "core/clock.h"
#include "core/log.h"
#include "core/timings.h"
#include "main.h"
#include "navigator.h"
#include "platform/text_excerpt.h"
#include "platform/url_launcher.h"
#include "platform/window_manager.h"
#include "providers/admin_provider.h"
#include "providers/company_provider.h"
#include "providers/my_auth_provider.h"
#include "screens/auth_screens/login_screen.h"
#include "session/idle_watcher.h"
#include "session/screenshot_pipeline.h"
#include "session/system_status.h"
#include "session/work_location_rules.h"
#include "settings.h"
#include "widgets/build_toast.h"
#include "widgets/overlay_dialog.h"
#include "widgets/shared_preferance.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <QUrl>

using namespace std::chrono_literals;

HomeServices HomeServices::fromApp(MyApp& app) {
    const HostPlugins& p = app.plugins();
    HomeServices s;
    s.auth = &app.myAuthProvider();
    s.company = &app.companyProvider();
    s.admin = &app.adminProvider();
    s.windowManager = p.windowManager;
    s.urlLauncher = p.urlLauncher;
    s.wifiInfo = p.wifiInfo;
    s.connectivityProbe = p.connectivityProbe;
    s.systemTray = p.systemTray;
    s.desktopScreenshot = p.desktopScreenshot;
    s.idleClock = p.idleClock;
    s.filePicker = p.filePicker;
    s.clipboard = p.clipboard;
    s.exitApplication = [](int code) { QCoreApplication::exit(code); };
    s.savePicker = p.savePicker;
    return s;
}

// What the screenshot pipeline reads from, and changes in, the state.
class HomeScreenState::PipelineHost final : public ScreenshotHost {
public:
    explicit PipelineHost(HomeScreenState& s)
        : m_s(s) {}
    bool isMounted() const override { return m_s.m_mounted; }
    bool isWorking() const override { return m_s.m_isWorking; }
    bool isUploading() const override { return m_s.m_isUploading; }
    void setUploading(bool uploading) override { m_s.setUploading(uploading); }
    QString sessionText() const override { return m_s.m_sessionText; }
    std::optional<QString> selectedActivity() const override { return m_s.m_selectedActivity; }
    QString workLocation() const override { return m_s.m_workLocation; }

private:
    HomeScreenState& m_s;
};

// What the idle watcher reads from, and asks of, the state.
class HomeScreenState::IdleWatcherHost final : public IdleHost {
public:
    explicit IdleWatcherHost(HomeScreenState& s)
        : m_s(s) {}
    bool isMounted() const override { return m_s.m_mounted; }
    bool isWorking() const override { return m_s.m_isWorking; }
    bool isPinned() const override { return m_s.m_isPinned; }
    bool isPipMode() const override { return m_s.m_isPipMode; }
    QVariant userIdleTime() const override {
        const auto& user = m_s.m_services.auth ? m_s.m_services.auth->user() : std::nullopt;
        return user ? user->idleTime : QVariant();
    }
    void rebuild() override { m_s.rebuild(); }
    void exitPipMode() override { spawn(m_s.exitPipMode(), "HomeScreen.exitPipMode"); }
    void stopWorking() override {
        m_s.stopSession2();
        m_s.setWorking(false);
    }
    void showWorkLocationDialog() override {
        spawn(m_s.showWorkLocationDialog(), "HomeScreen._showWorkLocationDialog");
    }
    QWidget* dialogContext() const override { return m_s.m_context; }

private:
    HomeScreenState& m_s;
};

HomeScreenState::HomeScreenState(HomeServices services, QObject* parent)
    : QObject(parent)
    , m_services(services)
    , m_pipelineHost(std::make_unique<PipelineHost>(*this))
    , m_idleHost(std::make_unique<IdleWatcherHost>(*this))
    , m_pipeline(
          std::make_unique<ScreenshotPipeline>(*m_pipelineHost, services.desktopScreenshot, services.auth))
    , m_idleWatcher(std::make_unique<IdleWatcher>(*m_idleHost, services.idleClock, services.windowManager))
    , m_screenCapturer(services.desktopScreenshot)
    , m_tray(services.systemTray) {}

HomeScreenState::~HomeScreenState() {
    if (m_mounted) dispose();
    // The components go first: they call back into this state.
    m_idleWatcher.reset();
    m_pipeline.reset();
}

int HomeScreenState::idleCountdown() const {
    return m_idleWatcher->idleCountdown();
}

bool HomeScreenState::isIdleWarningShown() const {
    return m_idleWatcher->isIdleWarningShown();
}

bool HomeScreenState::isCancellingWarning() const {
    return m_idleWatcher->isCancellingWarning();
}

bool HomeScreenState::isScreenshotTimerRunning() const {
    return m_pipeline->isRunning();
}

bool HomeScreenState::isIdleWatcherRunning() const {
    return m_idleWatcher->isWatching();
}

QString HomeScreenState::todayName() const {
    return englishDayName(Clock::now().date());
}

void HomeScreenState::rebuild() {
    shareSecondTicks(); // every change of isWorking rebuilds
    if (m_mounted) Q_EMIT changed();
}

void HomeScreenState::shareSecondTicks() {
    const Timings& t = Timings::current();
    m_idleWatcher->setTicksFromOwner(m_mounted && m_clockTimer && t.idleWatch == t.sessionClock);
}

// ---- Start-up ------------------------------------------------------------------------------------

void HomeScreenState::initState() {
    if (m_initialized) return;
    m_initialized = true;
    logLine(QStringLiteral("HomeScreen: initState started"));
    if (m_services.windowManager)
        m_windowListener = connect(m_services.windowManager, &WindowManager::minimized, this,
                                   [this] { onWindowMinimize(); });
    m_dialogListener = connect(&OverlayDialog::openingNotifier(), &OverlayDialogNotifier::aboutToOpen, this,
                               [this](QWidget* window) { onDialogOpening(window); });
    spawn(initializeAsync(), "HomeScreen._initializeAsync");
    startConnectivityTimer();
    startReportReminderTimer();
}

QCoro::Task<> HomeScreenState::initializeAsync() {
    QPointer<HomeScreenState> self(this);
    const auto mounted = [&self] { return self && self->m_mounted; };
    try {
        if (!m_services.windowManager) throw WindowManagerError("no window manager");
        logLine(QStringLiteral("HomeScreen: Initializing Window Manager - setPreventClose..."));
        m_services.windowManager->setPreventClose(false);
        logLine(QStringLiteral("HomeScreen: Initializing Window Manager - setAlwaysOnTop..."));
        m_services.windowManager->setAlwaysOnTop(m_isPinned);

        const QString number = storedMobileNumber(); // throws when the store cannot be read
        logLine(QStringLiteral("HomeScreen: userId = ") +
                (number.isEmpty() ? QStringLiteral("null") : excerpt(number)));
        m_numberAtStart = number;

        if (!number.isEmpty() && mounted()) {
            // The stores may go away during a wait (the root coming down): checked after each one.
            const QPointer<MyAuthProvider> auth = m_services.auth;
            const QPointer<CompanyProvider> company = m_services.company;
            logLine(QStringLiteral("HomeScreen: Listening to user..."));
            co_await auth->mGetUser(number);
            if (!mounted() || !auth || !company) co_return;
            if (auth->user() && !auth->user()->companyEmail.isEmpty())
                co_await company->mGetCompanyByEmail(auth->user()->companyEmail);
            if (!mounted() || !auth) co_return;
            auth->listenToUser(number);
            logLine(QStringLiteral("HomeScreen: Refreshing stats..."));
            co_await auth->refreshStats(number);
            if (!mounted() || !auth) co_return;
            logLine(QStringLiteral("HomeScreen: Stats refreshed."));
            m_statsTimer = startPeriodic(Timings::current().statsRefresh, [this, auth, number] {
                if (m_mounted && auth) spawn(auth->refreshStats(number), "MyAuthProvider.refreshStats");
            });
        }

        if (!mounted()) co_return;
        logLine(QStringLiteral("HomeScreen: Initializing Tray..."));
        co_await initTray();
        if (!mounted()) co_return;
        logLine(QStringLiteral("HomeScreen: Tray Initialized."));

        logLine(QStringLiteral("HomeScreen: Starting Idle Watcher..."));
        startIdleWatcher();
        logLine(QStringLiteral("HomeScreen: Idle Watcher Started."));

        spawn(afterFirstFrame(), "HomeScreen.postFrameCallback");
        logLine(QStringLiteral("HomeScreen: _initializeAsync finished."));
    } catch (const std::exception& e) {
        logLine(QStringLiteral("HomeScreen Init Error: ") + errorText(e));
    }
}

QCoro::Task<> HomeScreenState::afterFirstFrame() {
    QPointer<HomeScreenState> self(this);
    // The view paints on the update request already posted; a zero timer runs after it.
    co_await pauseFor(0ms);
    if (!self) co_return;
    logLine(QStringLiteral("HomeScreen: Post frame callback triggered."));
    co_await pauseFor(Timings::current().homeListenerDelay);
    if (!self || !self->m_mounted) co_return;
    logLine(QStringLiteral("HomeScreen: Setting up listeners..."));
    setupUserUpdateListener();
    spawn(checkVersion(), "HomeScreen.checkVersion");
}

// ---- Disposal ------------------------------------------------------------------------------------

void HomeScreenState::dispose() {
    if (!m_mounted) return;
    m_mounted = false;
    disconnect(m_windowListener);
    disconnect(m_dialogListener);
    m_idleWatcher->dispose(); // closes an open warning, then stops the 1-s check
    cancelTimer(m_statsTimer);
    m_pipeline->stop();
    cancelTimer(m_clockTimer);
    cancelTimer(m_connectivityTimer);
    cancelTimer(m_reportReminderTimer);
    ++m_sessionGeneration; // a start still awaiting its statistics must not create timers now

    // No session outlives the screen: the window may close again and the old employee's poll stops.
    if (m_isWorking && m_services.windowManager)
        windowCall("setPreventClose", [](WindowManager& w) { w.setPreventClose(false); });
    if (m_initialized && m_services.auth) m_services.auth->stopListening();

    // The screen's dialogs go with it.
    const QList<QPointer<OverlayDialog>> dialogs = m_dialogs;
    m_dialogs.clear();
    for (const QPointer<OverlayDialog>& d : dialogs)
        if (d) d->finish();
}

// ---- The employee record -------------------------------------------------------------------------

void HomeScreenState::setupUserUpdateListener() {
    if (!m_services.auth || m_userListener) return;
    m_userListener =
        connect(m_services.auth, &MyAuthProvider::changed, this, [this] { onUserProviderUpdate(); });
}

void HomeScreenState::onUserProviderUpdate() {
    if (!m_mounted || !m_services.auth || !m_services.company) return;
    const std::optional<UserModel>& user = m_services.auth->user();
    if (!user) return;

    if (!m_services.company->organization() && !user->companyEmail.isEmpty())
        spawn(m_services.company->mGetCompanyByEmail(user->companyEmail),
              "CompanyProvider.mGetCompanyByEmail");

    if (user->isEmployeeDisabled) {
        disconnect(m_userListener);
        handleLogout();
        return;
    }

    if (m_isWorking && !isLocationAllowedToday(m_workLocation, *user)) {
        stopSession2();
        m_isWorking = false;
        rebuild();
        spawn(showSettingsChangedDialog(
                  QStringLiteral("Your schedule was updated. You are no longer allowed to work from ") +
                  m_workLocation + QStringLiteral(" today.")),
              "HomeScreen._showSettingsChangedDialog");
    }
}

bool HomeScreenState::isLocationAllowedToday(const QString& location, const UserModel& user) const {
    return isLocationAllowed(location, user, todayName());
}

QCoro::Task<> HomeScreenState::showSettingsChangedDialog(QString message) {
    QPointer<HomeScreenState> self(this);
    // As the other notices: the normal window first, then forward and on top.
    if (m_isPipMode) {
        co_await exitPipMode();
        if (!self) co_return;
    }
    if (WindowManager* wm = m_services.windowManager) {
        wm->show();
        wm->focus();
        wm->setAlwaysOnTop(true);
    }
    if (!m_mounted) co_return;
    QPointer<OverlayDialog> dialog =
        openDialog(QStringLiteral("Working Schedule Updated"), message, {QStringLiteral("OK")}, false,
                   QStringLiteral("scheduleUpdatedDialog"));
    const std::optional<QString> pressed = co_await OverlayDialog::result(dialog);
    if (!self || !pressed) co_return;
    windowCall("setAlwaysOnTop", [pinned = m_isPinned](WindowManager& w) { w.setAlwaysOnTop(pinned); });
}

void HomeScreenState::handleLogout() {
    leaveForLogin();
    if (QWidget* root = rootContext())
        BuildToast::show(root, QStringLiteral("Your account has been disabled by the admin."),
                         QStringLiteral("Logout"), toastOrange);
}

void HomeScreenState::logOut() {
    leaveForLogin();
}

void HomeScreenState::leaveForLogin() {
    try {
        if (PreferenceStore* store = preferenceStore()) store->clear();
    } catch (const std::exception& e) {
        reportAsyncError(errorText(e), "preferenceStore.clear");
    }
    // The sign-in screen needs the normal window, not the mini window.
    if (m_isPipMode) spawn(exitPipMode(), "HomeScreen._exitPipMode");
    // The screen is removed (and this state disposed) by the navigator; its deletion waits for the
    // event loop, so the caller's stack stays valid.
    if (Navigator* navigator = navigatorKey()) navigator->replaceAll(new LoginScreen);
}

// ---- Version check -------------------------------------------------------------------------------

QCoro::Task<> HomeScreenState::checkVersion() {
    QPointer<HomeScreenState> self(this);
    const QPointer<AdminProvider> admin = m_services.admin;
    if (!admin) co_return;
    if (!admin->adminConfig()) co_await admin->mGetAdmin();
    if (!self || !self->m_mounted || !admin) co_return;
    if (!admin->adminConfig()) co_return;

    const QString builtIn = Settings::instance().appVersion();
    const QString latest = admin->adminConfig()->version;
    if (latest == builtIn) co_return;

    OverlayDialog* dialog =
        openDialog(QStringLiteral("New Update"),
                   QStringLiteral("You are using old version ") + builtIn + QStringLiteral(". Latest is ") +
                       excerpt(latest, text_limits::shownName) + QStringLiteral("."),
                   {QStringLiteral("Update")}, false, QStringLiteral("newUpdateDialog"));
    if (!dialog) co_return;
    dialog->keepOpenOn(QStringLiteral("Update")); // a forced update: the dialog never closes
    connect(dialog, &OverlayDialog::clicked, this, [this](const QString&) {
        const AdminProvider* admin = m_services.admin;
        const QString link = admin && admin->adminConfig() ? admin->adminConfig()->windowsUrl : QString();
        const QUrl url(link, QUrl::StrictMode);
        // The link comes from the database: only a web address is handed to the desktop.
        UrlLauncher* launcher = m_services.urlLauncher;
        if (launcher && isLaunchableWebUrl(url) && launcher->canOpen(url)) launcher->openUrl(url);
    });
}

// ---- The view's actions --------------------------------------------------------------------------

void HomeScreenState::setSelectedSegment(const QString& segment) {
    m_selectedSegment = segment;
    rebuild();
}

void HomeScreenState::setSelectedActivity(const QString& activity) {
    m_selectedActivity = activity;
    rebuild();
}

void HomeScreenState::togglePin() {
    m_isPinned = !m_isPinned;
    rebuild();
    windowCall("setAlwaysOnTop", [pinned = m_isPinned](WindowManager& w) { w.setAlwaysOnTop(pinned); });
}

void HomeScreenState::pressStartStop() {
    if (!m_selectedActivity) {
        toast(QStringLiteral("Please select work first"), QStringLiteral("Error"), toastRed);
        return;
    }
    if (m_isWorking) {
        stopSession2();
        m_isWorking = false;
        rebuild();
        return;
    }
    spawn(showWorkLocationDialog(), "HomeScreen._showWorkLocationDialog");
}

void HomeScreenState::setWorking(bool working) {
    m_isWorking = working;
    rebuild();
}

void HomeScreenState::setUploading(bool uploading) {
    m_isUploading = uploading;
    rebuild();
}

QString HomeScreenState::getSystemStatus() const {
    const auto& last = m_services.auth ? m_services.auth->lastSyncedAt() : std::optional<QDateTime>();
    return systemStatusText(systemStatus(m_isWorking, m_isUploading, last, Clock::nowMs()));
}

// ---- The idle watcher ----------------------------------------------------------------------------

void HomeScreenState::startIdleWatcher() {
    m_idleWatcher->startIdleWatcher();
}

QCoro::Task<> HomeScreenState::cancelWarning() {
    return m_idleWatcher->cancelWarning();
}

// ---- Presentation and helpers --------------------------------------------------------------------

void HomeScreenState::toast(const QString& message, const QString& title, const QColor& accent) const {
    if (m_mounted && m_context) BuildToast::show(m_context, message, title, accent);
}

QWidget* HomeScreenState::rootContext() const {
    if (Navigator* navigator = navigatorKey()) return navigator;
    return m_context;
}

OverlayDialog* HomeScreenState::openDialog(const QString& title, const QString& text,
                                           const QStringList& buttons, bool dismissible,
                                           const QString& objectName, QWidget* content) {
    QWidget* where = m_context ? m_context.data() : rootContext();
    if (!where) {
        delete content;
        return nullptr;
    }
    OverlayDialog::Options o;
    o.title = title;
    o.text = text;
    o.content = content;
    o.buttons = buttons;
    o.barrierDismissible = dismissible;
    o.objectName = objectName;
    return trackDialog(OverlayDialog::open(where, o));
}

OverlayDialog* HomeScreenState::trackDialog(OverlayDialog* dialog) {
    m_dialogs.removeAll(nullptr);
    if (dialog) m_dialogs << dialog;
    return dialog;
}

void HomeScreenState::windowCall(const char* what, const std::function<void(WindowManager&)>& call) const {
    if (!m_services.windowManager) return;
    try {
        call(*m_services.windowManager);
    } catch (const std::exception& e) {
        reportAsyncError(errorText(e), what);
    }
}

void HomeScreenState::cancelTimer(QTimer*& timer) {
    if (!timer) return;
    timer->stop();
    timer->deleteLater(); // it may be the one whose tick is running
    timer = nullptr;
}

QTimer* HomeScreenState::startPeriodic(std::chrono::milliseconds period, std::function<void()> tick) {
    auto* timer = new QTimer(this);
    timer->setTimerType(Qt::CoarseTimer);
    connect(timer, &QTimer::timeout, this, std::move(tick));
    timer->start(period);
    return timer;
}
