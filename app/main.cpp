/*
 * Starts the application inside a window the host supplies and builds its root widget. appMain
 * installs the error hook, fixes the locale, sets the icon and puts a MyApp into the window's
 * layout; only then does it prepare and show the window through the window manager, logging
 * window-manager failures instead of letting them escape. MyApp registers itself as the
 * process-wide instance, styles itself and hosts a Navigator that starts on the splash screen. Its
 * three stores are created lazily at first lookup from the cloud client's Firestore handle, so a
 * lookup before the client exists throws CloudInitError.
 */
#include "main.h"

#include "constant.h"
#include "core/log.h"
#include "core/memory_release.h"
#include "navigator.h"
#include "platform/cloud/cloud_app_core.h"
#include "platform/event_errors.h"
#include "platform/window_manager.h"
#include "providers/admin_provider.h"
#include "providers/company_provider.h"
#include "providers/my_auth_provider.h"
#include "screens/splash_screen/splash_screen.h"
#include "widgets/app_style.h"

#include <QApplication>
#include <QFontDatabase>
#include <QIcon>
#include <QLocale>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// A QPointer, so instance() returns null once the root widget is destroyed rather than a dangling
// pointer; the most recently constructed MyApp is the one it names.
QPointer<MyApp> rootInstance;

// Every store lookup comes through here: with no cloud client it throws before any store is built,
// so the store pointer stays null and a later lookup tries again.
FirestoreKit& database(const HostPlugins& plugins) {
    if (!plugins.cloudAppCore) throw CloudInitError("[core/no-app] no cloud client");
    return plugins.cloudAppCore->firestore();
}

// Size, centre, background, taskbar, title; then show and focus.
void prepareWindow(WindowManager* windowManager) {
    windowManager->prepareToShow(
        {QSize(420, 700), true, QColor(Qt::white), false, QStringLiteral("Pelmora")});
    windowManager->show();
    windowManager->focus();
}

// The light theme on the orange accent.
QPalette lightOrangePalette(QPalette palette) {
    // Only these five roles change on the palette passed in: window and input backgrounds are both
    // white, and selection and links take primaryColor, with white text on a selection.
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Highlight, primaryColor);
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Link, primaryColor);
    return palette;
}

} // namespace

void installErrorHooks() {
    // The handler receives the exception's type name and message as UTF-8 C strings; each caught
    // event error writes three log lines.
    setEventErrorHandler([](const char* type, const char* what) {
        // The standard dump first, then the application's own line.
        logLine(QStringLiteral("══╡ EXCEPTION CAUGHT BY EVENT HANDLING ╞══"));
        logLine(QStringLiteral("The following %1 was thrown: %2")
                    .arg(QString::fromUtf8(type), QString::fromUtf8(what)));
        logLine(QStringLiteral("❌ VIREX ERROR: ") + QString::fromUtf8(what));
    });
}

MyApp::MyApp(const HostPlugins& plugins, QWidget* parent, bool firstScreen)
    : QWidget(parent)
    , m_plugins(plugins)
    , m_navigator(new Navigator(this)) {
    // Set before anything else, so code reached from the constructor's later steps can already
    // find this root through instance().
    rootInstance = this;
    setWindowTitle(QStringLiteral("Pelmora"));
    // Starts from the widget's current palette, so roles not listed in lightOrangePalette keep
    // their inherited values.
    setPalette(lightOrangePalette(palette()));
    setStyleSheet(app_style::rootStyleSheet());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_navigator);
    // With firstScreen false the navigator holds no screen until the caller pushes one.
    if (firstScreen) m_navigator->replaceAll(new SplashScreen);
}

MyApp::~MyApp() = default;

MyApp* MyApp::instance() {
    return rootInstance.data();
}

MyAuthProvider& MyApp::myAuthProvider() {
    // Built once and parented to this, so Qt deletes it with the root; if database() throws,
    // m_myAuth stays null and the next call tries again.
    if (!m_myAuth) m_myAuth = new MyAuthProvider(database(m_plugins), this);
    return *m_myAuth;
}

AdminProvider& MyApp::adminProvider() {
    if (!m_admin) m_admin = new AdminProvider(database(m_plugins), this);
    return *m_admin;
}

CompanyProvider& MyApp::companyProvider() {
    if (!m_company) m_company = new CompanyProvider(database(m_plugins), this);
    return *m_company;
}

int appMain(const HostPlugins& plugins, QWidget* window, const std::vector<std::string>& /*arguments*/) {
    installErrorHooks();
    releaseFreedMemoryEarly();
    // Default locale fixed to US English, so text built with a default QLocale reads the same
    // whatever the system is set to.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));

    // Gates prepareWindow: with no window manager, or when ensureInitialized throws, the root is
    // still placed in the window but this code never prepares or shows it.
    bool windowManagerReady = false;
    if (plugins.windowManager) {
        try {
            plugins.windowManager->ensureInitialized();
            windowManagerReady = true;
        } catch (const std::exception& e) {
            logLine(QStringLiteral("WindowManager Error: ") + errorText(e));
        }
    }

    // The program's icon for the window (the title bar, the task switcher) and for later windows.
    const QIcon icon(QStringLiteral(":/assets/images/logo.png"));
    QApplication::setWindowIcon(icon);
    window->setWindowIcon(icon);

    // The root and its first screen go in before the window is prepared and shown, so the window is
    // mapped with its first content ready.
    auto* layout = window->layout() ? window->layout() : new QVBoxLayout(window);
    // A layout the host already gave the window is reused rather than replaced; zero margins let
    // the root fill the window.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new MyApp(plugins, window));

    if (windowManagerReady) {
        try {
            prepareWindow(plugins.windowManager);
        } catch (const std::exception& e) {
            logLine(QStringLiteral("WindowManager Error: ") + errorText(e));
        }
    }
    // Returns 0 even when the window manager was missing or failed, since those failures are only
    // logged.
    return 0;
}
