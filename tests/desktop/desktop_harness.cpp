/*
 * Runs the real program inside the test process on an X display and drives it with real input.
 * prepareEnvironment must run before the QApplication exists, so HOME, the XDG folders and the
 * settings paths point at a private temporary folder. App::start then brings up an in-process dev
 * cloud, rewrites some demo documents, points Settings at the cloud's endpoints and starts the
 * application through appMain. Input goes through the xdotool process (XTEST), and every wait
 * polls with QTest::qWaitFor so the event loop keeps running meanwhile. clickAtScreen and pressKey
 * keep function-local statics (a click timer, a key-release counter) shared by all their calls.
 */
#include "desktop_harness.h"
#include "x11_input_focus.h"

#include "devcloud/demo_pictures.h"
#include "main.h"
#include "screens/auth_screens/login_screen.h"
#include "screens/auth_screens/phone_input.h"
#include "screens/home_screen/activity_picker.h"
#include "screens/home_screen/home_screen.h"
#include "screens/home_screen/session_card.h"
#include "screens/home_screen/start_stop_bar.h"
#include "settings.h"
#include "widgets/build_toast.h"
#include "widgets/overlay_dialog.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStyleHints>
#include <QTest>
#include <QTimer>

namespace desktop_harness {

bool prepareEnvironment(const QTemporaryDir& home) {
    // Returns false only when the temporary folder itself is invalid; the results of mkpath and
    // setPermissions are not checked.
    if (!home.isValid()) return false;
    for (const char* dir : {"config", "data", "documents", "runtime"})
        QDir(home.path()).mkpath(QString::fromLatin1(dir));
    // The runtime folder is limited to its owner (mode 0700), the mode XDG_RUNTIME_DIR is expected
    // to have; Qt warns about a runtime directory with other permissions.
    QFile::setPermissions(home.filePath(QStringLiteral("runtime")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Set in the environment so everything in this process, and any child process started
    // afterwards, sees the private folders.
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
    qputenv("XDG_DOCUMENTS_DIR", home.filePath(QStringLiteral("documents")).toUtf8());
    qputenv("XDG_RUNTIME_DIR", home.filePath(QStringLiteral("runtime")).toUtf8());
    // The program's settings and preference files also go into the private config folder.
    qputenv("PELMORA_CONFIG", home.filePath(QStringLiteral("config/settings.ini")).toUtf8());
    qputenv("PELMORA_PREFERENCES", home.filePath(QStringLiteral("config/preferences.ini")).toUtf8());
    return true;
}

// Builds a typed document field, an arrayValue whose values are seven stringValue entries from
// Monday to Sunday, so any weekday the test runs on is included.
QJsonObject everyDay() {
    QJsonArray days;
    for (const char* d : {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"})
        days.append(QJsonObject{{QStringLiteral("stringValue"), QString::fromLatin1(d)}});
    return {{QStringLiteral("arrayValue"), QJsonObject{{QStringLiteral("values"), days}}}};
}

// Checks every open toast of the window for a label named toastMessage with exactly this text; a
// toast without such a label is skipped.
bool hasToast(QWidget* window, const QString& message) {
    for (QWidget* t : BuildToast::openToasts(window)) {
        auto* label = t->findChild<QLabel*>(QStringLiteral("toastMessage"));
        if (label && label->text() == message) return true;
    }
    return false;
}

bool xdotool(const QStringList& arguments) {
    // QProcess::execute blocks until xdotool exits; only exit code 0 counts, so a program that
    // cannot start (-2) or crashes (-1) gives false.
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}

// Spaces clicks by the double-click interval plus 100 ms. For example, with a 400 ms interval a
// second call waits until 500 ms have passed since the first, and gives up with false after 1500
// ms.
bool clickAtScreen(const QPoint& devicePixels) {
    // Shared by every call; it stays invalid until the first click, so the first call never waits.
    static QElapsedTimer lastClick;
    const int apart = QGuiApplication::styleHints()->mouseDoubleClickInterval() + 100;
    if (lastClick.isValid() && !QTest::qWaitFor([&] { return lastClick.elapsed() > apart; }, apart + 1000))
        return false;
    // Restarted before the click is sent, so the next call measures from this attempt even if
    // xdotool fails.
    lastClick.start();
    return xdotool({QStringLiteral("mousemove"), QString::number(devicePixels.x()),
                    QString::number(devicePixels.y()), QStringLiteral("click"), QStringLiteral("1")});
}

namespace {

// Counts the key releases that reach the application's windows from the display.
class KeyReleaseCounter : public QObject {
public:
    // Created once and installed on the whole application, so it sees the events of every object.
    KeyReleaseCounter() { qApp->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Only spontaneous releases delivered to window objects count, so QTest's synthesized keys
        // and the same event passed on to child widgets add nothing. Counting the release means
        // the whole press-and-release has arrived.
        if (event->type() == QEvent::KeyRelease && watched->isWindowType() && event->spontaneous()) ++count;
        return false;
    }
};

} // namespace

// Each wait below gives up after 5 s and returns false.
bool pressKey(QWidget* window, const QString& key) {
    // One counter for the whole process, made on first use and never deleted.
    static KeyReleaseCounter* counter = new KeyReleaseCounter;
    // Activates only when Qt or the X server disagrees that the window has the keyboard, so a
    // window that already has it is left alone.
    if (!window->isActiveWindow() || !x11InputFocusIn(window)) {
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window, 5000)) return false;
    }
    // Qt counts the window active before the X server has moved its keyboard there.
    if (!QTest::qWaitFor([window] { return x11InputFocusIn(window); }, 5000)) return false;
    // Read before sending, so only a release that arrives after this key is sent can end the wait
    // below.
    const int before = counter->count;
    if (!xdotool({QStringLiteral("key"), key})) return false;
    if (!QTest::qWaitFor([&] { return counter->count > before; }, 5000)) return false;
    QCoreApplication::processEvents(); // what the key started (a focus settled after it)
    return true;
}

bool drainPostedEvents() {
    // Two rounds: the first queued call runs only after every event posted before it; the second
    // runs after the events those events posted. Each round waits up to 5 s.
    for (int round = 0; round < 2; ++round) {
        bool reached = false;
        QMetaObject::invokeMethod(
            qApp, [&reached] { reached = true; }, Qt::QueuedConnection);
        if (!QTest::qWaitFor([&] { return reached; }, 5000)) return false;
    }
    return true;
}

bool focusIsInside(const QWidget* widget) {
    const QWidget* focus = QApplication::focusWidget();
    // False when either pointer is null; with no focus widget nothing is inside.
    return widget && focus && (focus == widget || widget->isAncestorOf(focus));
}

App::App() = default;

App::~App() {
    // The window goes first, then the pending deleteLater calls are delivered, so objects it
    // scheduled for deletion are gone before the remaining members (services, cloud core,
    // database, cloud) are destroyed in reverse declaration order.
    m_window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Order matters: the cloud must listen and hold its seeded, adjusted documents, and Settings must
// hold the endpoints, before appMain starts the application. Every failure writes through error,
// which must not be null.
bool App::start(const QString& number, QString* error) {
    DevCloud::Options o;
    o.apiKey = Settings::instance().apiKey();
    o.otpWidgetId = Settings::instance().otpWidgetId();
    o.otpAccessToken = Settings::instance().otpAccessToken();
    m_cloud = std::make_unique<DevCloud>(o);
    // Port 0 asks for any free port; a returned 0 is treated as the cloud not starting.
    if (m_cloud->listen(0) == 0) {
        *error = QStringLiteral("the dev cloud did not start");
        return false;
    }
    if (!m_cloud->loadSeed(QStringLiteral(PELMORA_DEMO_SEED), error)) return false;
    // Home must be allowed today, whatever day the test runs.
    const QString userPath = QStringLiteral("users/") + number;
    std::optional<QJsonObject> user = m_cloud->documentFields(userPath);
    if (!user) {
        *error = QStringLiteral("no demo user ") + number;
        return false;
    }
    // Fields use the typed-value form, like {stringValue: "Hybrid"}.
    user->insert(QStringLiteral("workType"),
                 QJsonObject{{QStringLiteral("stringValue"), QStringLiteral("Hybrid")}});
    user->insert(QStringLiteral("hybridWfhDays"), everyDay());
    m_cloud->putDocument(userPath, *user);
    // Nor may the daily-report reminder pop up, whatever time the test runs; a driver that wants it
    // switches it on.
    const QString companyPath = QStringLiteral("company/pelmora-demo");
    // Without a company document the seeded values are left as they are.
    if (std::optional<QJsonObject> company = m_cloud->documentFields(companyPath)) {
        company->insert(QStringLiteral("isShowReportDialogue"),
                        QJsonObject{{QStringLiteral("booleanValue"), false}});
        m_cloud->putDocument(companyPath, *company);
    }

    // Settings now point at the dev cloud, and they are stored in the private settings file from
    // prepareEnvironment.
    Settings::instance().set(QStringLiteral("documentRestBase"), m_cloud->documentRestBase());
    Settings::instance().set(QStringLiteral("uploadEndpoint"), m_cloud->uploadEndpoint());
    Settings::instance().set(QStringLiteral("otpVendorHost"), m_cloud->baseUrl());
    Settings::instance().set(QStringLiteral("storageRestBase"), m_cloud->storageRestBase());
    devcloud::writeDemoScreenshot(m_cloud->uploadsDir());

    // As the host does it.
    m_window = std::make_unique<HostWindow>();
    m_services = createPlatformServices(m_window.get());
    HostPlugins plugins = m_services.plugins();
    // The application is handed the App's own database and cloud core, so their lifetimes are tied
    // to this App.
    plugins.documentDatabase = &m_database;
    plugins.cloudAppCore = &m_cloudCore;
    // The entry gets empty arguments; any non-zero result counts as failure.
    if (appMain(plugins, m_window.get(), {}) != 0) {
        *error = QStringLiteral("the application did not start");
        return false;
    }
    // Shown from the event loop, and only if appMain has not already shown it.
    QTimer::singleShot(0, m_window.get(), [this] {
        if (!m_window->isVisible()) m_window->show();
    });
    if (!QTest::qWaitForWindowExposed(m_window.get(), 10000)) {
        *error = QStringLiteral("the window was not shown");
        return false;
    }
    return true;
}

// Returns null if the login screen, the home screen or its activities do not appear within 10 s
// each. The number is typed with QTest's synthesized keys, not X input.
HomeScreen* App::signIn(const QString& number) {
    if (!QTest::qWaitFor([] { return currentScreen<LoginScreen>() != nullptr; }, 10000)) return nullptr;
    LoginScreen* login = currentScreen<LoginScreen>();
    QLineEdit* field = login->phoneInput()->numberField();
    field->setFocus();
    QTest::keyClicks(field, number);
    QTest::mouseClick(login->sendButton(), Qt::LeftButton);
    if (!QTest::qWaitFor([] { return currentScreen<HomeScreen>() != nullptr; }, 10000)) return nullptr;
    HomeScreen* home = currentScreen<HomeScreen>();
    // The screen is ready once its state is mounted and the activity combo box has at least one
    // entry.
    const bool ready = QTest::qWaitFor(
        [home] { return home->state().isMounted() && home->activityPicker()->combo()->count() > 0; }, 10000);
    return ready ? home : nullptr;
}

bool App::startSessionAtHome(HomeScreen* home) {
    // Real input first: the desktop's idle time may be old, and an idle desktop stops the session.
    static int nudge = 0;
    // Alternates the pointer between x=3 and x=2 at y=2 (++nudge 1 gives 3, 2 gives 2), so each
    // call is a real movement even from where the last call left it.
    xdotool({QStringLiteral("mousemove"), QString::number(2 + (++nudge % 2)), QStringLiteral("2")});
    ActivityCombo* combo = home->activityPicker()->combo();
    // With no activity selected yet, one Down key in the combo selects one.
    if (!home->state().selectedActivity()) {
        combo->setFocus();
        QTest::keyClick(combo, Qt::Key_Down);
    }
    StartStopBar* bar = home->sessionCard()->startStopBar();
    QTest::mouseClick(bar, Qt::LeftButton);
    QPushButton* homeChoice = nullptr;
    if (!QTest::qWaitFor(
            [&] {
                // Searched by object name anywhere under the window until the choice appears, for
                // up to 5 s.
                return (homeChoice = m_window->findChild<QPushButton*>(QStringLiteral("homeChoice"))) !=
                       nullptr;
            },
            5000))
        return false;
    QTest::mouseClick(homeChoice, Qt::LeftButton);
    // Both the state and the bar's label must show a running session.
    return QTest::qWaitFor(
        [&] { return home->state().isWorking() && bar->text() == QStringLiteral("STOP WORKING"); }, 5000);
}

OverlayDialog* dialogNamed(QWidget* window, const QString& name) {
    // The first match in openDialogs order; null when no open overlay has that name.
    for (OverlayDialog* d : OverlayDialog::openDialogs(window))
        if (d->objectName() == name) return d;
    return nullptr;
}

bool startWindowManager(QProcess& windowManager) {
    // --sm-disable keeps openbox from connecting to a session manager.
    windowManager.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    if (!windowManager.waitForStarted(5000)) return false;
    // Openbox manages windows once the root window carries _NET_SUPPORTING_WM_CHECK, which xprop
    // then prints as "window id #". Polled for up to 10 s, each xprop run waiting up to 5 s.
    return QTest::qWaitFor(
        [] {
            QProcess p;
            p.start(QStringLiteral("xprop"),
                    {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
            p.waitForFinished(5000);
            return p.readAllStandardOutput().contains("window id #");
        },
        10000);
}

void stopWindowManager(QProcess& windowManager) {
    // Asks it to end (SIGTERM) first, and kills it only if it has not exited after 3 s.
    windowManager.terminate();
    if (!windowManager.waitForFinished(3000)) windowManager.kill();
}

QString xprop(WId window, const QString& property) {
    QProcess p;
    p.start(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window), property});
    // Blocks up to 5 s; the whole standard output comes back unparsed, and xprop's error messages
    // (on standard error) are not included.
    p.waitForFinished(5000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace desktop_harness
