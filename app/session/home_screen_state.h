#pragma once

#include <QCoroTask>
#include <QDate>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class AdminProvider;
class Clipboard;
class CompanyProvider;
class ConnectivityProbe;
class DesktopScreenshot;
class FilePicker;
class IdleClock;
class IdleWatcher;
class ScreenshotPipeline;
class MyApp;
class MyAuthProvider;
class OverlayDialog;
class QTimer;
class ReportDialog;
class SavePicker;
class SystemTray;
class UrlLauncher;
class WifiInfo;
class WindowManager;
struct OrganizationModel;
struct UserModel;

// What the main screen's state works with: the three stores and the platform services. The stores
// go with the root: after a wait, work checks that its store is still there (a null pointer) before
// reading it.
struct HomeServices {
    QPointer<MyAuthProvider> auth;
    QPointer<CompanyProvider> company;
    QPointer<AdminProvider> admin;
    WindowManager* windowManager = nullptr;
    UrlLauncher* urlLauncher = nullptr;
    WifiInfo* wifiInfo = nullptr;
    ConnectivityProbe* connectivityProbe = nullptr;
    SystemTray* systemTray = nullptr;
    DesktopScreenshot* desktopScreenshot = nullptr;
    IdleClock* idleClock = nullptr;
    FilePicker* filePicker = nullptr;
    Clipboard* clipboard = nullptr;
    // Ends the process's event loop with the given exit code (the tray's "Quit").
    std::function<void(int)> exitApplication;
    SavePicker* savePicker = nullptr;

    // The root's stores and plug-ins; throws CloudInitError while the cloud client is not initialised.
    static HomeServices fromApp(MyApp& app);
};

// The main screen's state: the work session, its timers and flags, the start-up and disposal of the
// screen, and the reactions to account, schedule and network changes. It holds no widgets; toasts and
// dialogs appear over the window of the context widget the view hands it. `changed` asks the view to
// show the state again.
class HomeScreenState : public QObject {
    Q_OBJECT
public:
    explicit HomeScreenState(HomeServices services, QObject* parent = nullptr);
    ~HomeScreenState() override;

    // Where toasts and dialogs are shown (their top-level window).
    void setContext(QWidget* context) { m_context = context; }
    QWidget* context() const { return m_context; }
    const HomeServices& services() const { return m_services; }

    // Once, when the screen is inserted: window listener, start-up (not awaited), network probe.
    void initState();
    // Once, when the screen is removed: timers cancelled, close refusal and user poll ended.
    void dispose();
    bool isMounted() const { return m_mounted; }

    // Fields.
    const QString& selectedSegment() const { return m_selectedSegment; }
    const QString& workLocation() const { return m_workLocation; }
    bool isWorking() const { return m_isWorking; }
    bool isPinned() const { return m_isPinned; }
    bool hasInternet() const { return m_hasInternet; }
    int idleCountdown() const;
    bool isPipMode() const { return m_isPipMode; }
    // Whether the view shows the mini window. It goes up just before the window shrinks (the main
    // view's layout would hold the window larger) and comes down with isPipMode.
    bool isMiniViewShown() const { return m_miniViewShown; }
    bool isIdleWarningShown() const;
    QString todayName() const; // the weekday of "now", so a window left open overnight follows the date
    std::chrono::microseconds sessionDuration() const { return m_sessionDuration; }
    std::chrono::microseconds todayTotal() const { return m_todayTotal; }
    const QString& sessionText() const { return m_sessionText; }
    const QString& todayText() const { return m_todayText; }
    const std::optional<QString>& selectedActivity() const { return m_selectedActivity; }
    bool isUploading() const { return m_isUploading; }
    bool isReportDialogShown() const { return m_isReportDialogShown; }
    bool isCancellingWarning() const;

    // The timers; null while absent. The screenshot tick and the idle watcher (with the warning's
    // countdown) belong to their components.
    QTimer* statsTimer() const { return m_statsTimer; }
    QTimer* clockTimer() const { return m_clockTimer; }
    QTimer* connectivityTimer() const { return m_connectivityTimer; }
    QTimer* reportReminderTimer() const { return m_reportReminderTimer; }
    bool isScreenshotTimerRunning() const;
    bool isIdleWatcherRunning() const;
    ScreenshotPipeline& screenshotPipeline() const { return *m_pipeline; }
    IdleWatcher& idleWatcher() const { return *m_idleWatcher; }

    // The view's actions.
    void setSelectedSegment(const QString& segment);
    void setSelectedActivity(const QString& activity);
    void togglePin();
    void pressStartStop();          // the start/stop bar
    void logOut();                  // the settings menu's "Log out"
    void showReportDialog();        // "Submit Daily Report": today's report, closable
    void showPcPastReportsDialog(); // "My Reports": the past reports viewer
    void showSystemDiagnostics();   // the header's speed button and the settings menu's entry

    // The mini window's buttons and drag, and the tray menu's session entries.
    void pressMiniExpand();
    void pressMiniStop();
    void startWindowDrag();
    QCoro::Task<> trayStartWork();
    void trayStopWork();

    // Session operations shared with the tray, the mini window, the idle watcher and the screenshot tick.
    // Neither start nor stop changes isWorking: every caller sets it in its own order.
    QCoro::Task<> startSession2();
    void stopSession2();
    void setWorking(bool working);     // and rebuild
    void setUploading(bool uploading); // and rebuild

    // The session's status text ("Idle", "Syncing...", ...).
    QString getSystemStatus() const;

    // Whether the employee may work from `location` today.
    bool isLocationAllowedToday(const QString& location, const UserModel& user) const;

    QCoro::Task<> checkVersion();

Q_SIGNALS:
    void changed();
    // A second of the session clock: only sessionText and todayText changed (and what the view derives
    // from "now").
    void clockAdvanced();

private:
    friend class HomeScreen;
    friend struct HomeScreenStateTestAccess;

    void rebuild();
    // The idle watcher rides on the session clock's wake-up while both tick at the same period.
    void shareSecondTicks();

    // Start-up, listener, forced log-out, schedule change.
    QCoro::Task<> initializeAsync();
    QCoro::Task<> afterFirstFrame();
    void setupUserUpdateListener();
    void onUserProviderUpdate();
    QCoro::Task<> showSettingsChangedDialog(QString message);
    void handleLogout();
    void leaveForLogin();

    // Session control.
    QCoro::Task<> showWorkLocationDialog();
    QCoro::Task<> selectWorkLocation(QString location);
    QCoro::Task<std::optional<QString>> getConnectedWifi();
    void clockTick();
    QString storedNumberOrEmpty() const;

    // Connectivity watch.
    void startConnectivityTimer();
    QCoro::Task<> probeTick();
    QCoro::Task<> showConnectivityWarning();
    QCoro::Task<bool> checkInternetNow();
    QCoro::Task<bool> probeOnce(); // throws when the lookup fails or runs late

    // The session's parts: the screenshot tick, the idle watcher, the report rules, the tray and the
    // mini window.
    void startScreenshotTimer();               // the 120-s tick of a running session
    void startIdleWatcher();                   // the 1-s idle check
    QCoro::Task<> cancelWarning();             // closes the inactivity warning, if open
    void startReportReminderTimer();           // the 15-s daily-report reminder
    QCoro::Task<bool> checkReportCompulsion(); // the daily reports a start needs first
    QCoro::Task<> initTray();                  // the tray icon and its menu (tray_menu.cpp)
    void onWindowMinimize();                   // a minimise during a session: to the mini window
    QCoro::Task<> enterPipMode();              // to the mini window (pip_mode.cpp)
    QCoro::Task<> exitPipMode();               // back to the normal window
    void onDialogOpening(QWidget* window);     // leaves the mini window for a dialog on `window`
    void setDialogsAside();                    // hides the window's open dialogs for the mini window
    void bringDialogsBack();                   // and shows them again with the normal window

    // Daily reports: the company's rules, the two lookups, the reminder and its dialog.
    QCoro::Task<std::optional<OrganizationModel>> reportCompany();
    QCoro::Task<bool> didEmployeeWorkOnDate(QString mobileNumber, QDate date);   // never fails
    QCoro::Task<bool> didEmployeeSubmitReport(QString mobileNumber, QDate date); // throws on failure
    QCoro::Task<> reportReminderTick();
    QCoro::Task<> bringAppToFront();
    ReportDialog* openReportDialog(const QString& userId, bool canClose, std::optional<QDate> reportDate);
    // The report dialog's result: true after a write, false after "Close", none otherwise.
    QCoro::Task<std::optional<bool>> showReportDialogAndWait(QString userId, bool canClose, QDate reportDate);

    // Employee dialogs (employee_dialogs.cpp).
    void showPcScreenshotsDialog();
    void showPcCompanyAndIdCardDialog();
    void showWorkCalendar();
    QCoro::Task<double> dayEarnings(QDate date, QString mobileNumber);
    OverlayDialog* trackDialog(OverlayDialog* dialog); // disposal closes it
    // Shows or hides the mini view; a failing window step in enterPipMode/exitPipMode ends the switch.
    void showMiniView(bool shown);
    // The quick action "Salary": the salary and attendance report over the window of `context`.
    void _showPcSalaryReportDialog(QWidget* context);

    // Presentation.
    void toast(const QString& message, const QString& title, const QColor& accent) const;
    // Opens a dialog over the window and keeps track of it, so disposal closes it.
    OverlayDialog* openDialog(const QString& title, const QString& text, const QStringList& buttons,
                              bool dismissible, const QString& objectName, QWidget* content = nullptr);
    QWidget* rootContext() const; // the root navigator's context, else the screen's
    // A window-manager call whose failure nobody awaits: reported as an uncaught asynchronous error.
    void windowCall(const char* what, const std::function<void(WindowManager&)>& call) const;
    static void cancelTimer(QTimer*& timer);
    QTimer* startPeriodic(std::chrono::milliseconds period, std::function<void()> tick);

    HomeServices m_services;
    QPointer<QWidget> m_context;
    bool m_mounted = true;
    bool m_initialized = false;
    quint64 m_sessionGeneration = 0; // bumped by every start and stop; a start that finds it moved gives way
    QString m_numberAtStart;         // the mobile number read at start-up, for the statistics timer
    QMetaObject::Connection m_windowListener;
    QMetaObject::Connection m_userListener;
    QMetaObject::Connection m_dialogListener;  // a dialog opening in the mini window grows it back first
    QList<QPointer<OverlayDialog>> m_setAside; // dialogs hidden while the mini window shows
    QList<QPointer<OverlayDialog>> m_dialogs;

    // The components that own the screenshot tick (5) and the idle watcher (3, 12, 14, 15, 27, 28),
    // and what they see of this state.
    class PipelineHost;
    class IdleWatcherHost;
    std::unique_ptr<PipelineHost> m_pipelineHost;
    std::unique_ptr<IdleWatcherHost> m_idleHost;
    std::unique_ptr<ScreenshotPipeline> m_pipeline;
    std::unique_ptr<IdleWatcher> m_idleWatcher;

    // The fields, in their documented order.
    int m_scrollController = 0;                               // 1: scroll offset of the weekly schedule
    DesktopScreenshot* m_screenCapturer = nullptr;            // 2
    QTimer* m_statsTimer = nullptr;                           // 4
    SystemTray* m_tray = nullptr;                             // 6
    QString m_selectedSegment = QStringLiteral("Activities"); // 7
    QString m_workLocation = QStringLiteral("home");          // 8
    bool m_isWorking = false;                                 // 9
    bool m_isPinned = true;                                   // 10
    bool m_hasInternet = true;                                // 11
    bool m_isPipMode = false;                                 // 13
    bool m_miniViewShown = false;
    // 16: todayName, read from the clock at each use (todayName()).
    std::chrono::microseconds m_sessionDuration{0};  // 17
    std::chrono::microseconds m_todayTotal{0};       // 18
    QTimer* m_clockTimer = nullptr;                  // 19
    QString m_sessionText = QStringLiteral("00:00"); // 20
    QString m_todayText = QStringLiteral("00:00");   // 21
    std::optional<QString> m_selectedActivity;       // 22
    bool m_isUploading = false;                      // 23
    QTimer* m_connectivityTimer = nullptr;           // 24
    QTimer* m_reportReminderTimer = nullptr;         // 25
    bool m_isReportDialogShown = false;              // 26
};
