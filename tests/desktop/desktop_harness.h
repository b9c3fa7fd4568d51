#pragma once

// The real program in-process on an X display: the host's window, the real platform services, the
// application entry, and an in-process dev cloud with the demo data. Drivers use it to act on the
// real widgets and check what reached the cloud.

#include "host_window.h"

#include "devcloud/dev_cloud.h"
#include "navigator.h"
#include "platform/cloud/cloud_app_core.h"
#include "platform/cloud/firestore_kit.h"
#include "platform/platform_services.h"

#include <QApplication>
#include <QJsonObject>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

class HomeScreen;
class OverlayDialog;
class QProcess;

namespace desktop_harness {

// Points HOME, the XDG folders and the settings and preference files at a private folder.
// Call before QApplication exists; the folder lives as long as `home`.
bool prepareEnvironment(const QTemporaryDir& home);

// A typed array of the seven day names (every day allowed).
QJsonObject everyDay();

template <typename T> T* currentScreen() {
    Navigator* navigator = navigatorKey();
    return navigator ? qobject_cast<T*>(navigator->currentScreen()) : nullptr;
}

bool hasToast(QWidget* window, const QString& message);

// Real X input (XTEST), which also resets the desktop's idle time.
bool xdotool(const QStringList& arguments);

// A real left click (XTEST) at a point of the screen in device pixels; never so soon after the last
// one that the two would make a double click.
bool clickAtScreen(const QPoint& devicePixels);

// Gives `window` the X keyboard focus, then presses and releases `key` (an X key name such as "Tab",
// "shift+Tab", "Escape", "space") through XTEST and waits until the window has received it.
bool pressKey(QWidget* window, const QString& key);

// Waits (with a deadline) until the event loop has delivered everything posted before the call, and
// what those events posted in turn: what an input started synchronously has then happened.
bool drainPostedEvents();

// True when the keyboard focus is `widget` or inside it.
bool focusIsInside(const QWidget* widget);

// The open overlay of `window` with that object name, if any.
OverlayDialog* dialogNamed(QWidget* window, const QString& name);

// What `xprop -id WINDOW PROPERTY` prints.
QString xprop(WId window, const QString& property);

// Starts a window manager (openbox) on the display and waits until it manages windows; it acts on every
// window of the display while it runs.
bool startWindowManager(QProcess& windowManager);
void stopWindowManager(QProcess& windowManager);

class App {
public:
    App();
    ~App();

    // Starts the dev cloud with the demo data, lets `number` work from home every day, then starts
    // the program as the host does. False (with a message) when something did not come up.
    bool start(const QString& number, QString* error);

    DevCloud& cloud() { return *m_cloud; }
    HostWindow& window() { return *m_window; }
    const PlatformServices& services() const { return m_services; }

    // Signs in `number` (on the bypass list) and waits for the main screen, mounted, with its activities.
    HomeScreen* signIn(const QString& number);
    // Picks the first activity and starts a session at home; true when the session runs.
    bool startSessionAtHome(HomeScreen* home);

private:
    std::unique_ptr<DevCloud> m_cloud;
    FirestoreKit m_database;
    CloudAppCore m_cloudCore{&m_database};
    PlatformServices m_services;
    std::unique_ptr<HostWindow> m_window;
};

// main() of a driver: private folders, the application object as the host makes it, then the tests.
template <typename Test> int runDriver(int argc, char** argv) {
    QTemporaryDir home;
    if (!prepareEnvironment(home)) return 2;
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Pelmora"));
    app.setQuitOnLastWindowClosed(false);
    Test test;
    return QTest::qExec(&test, argc, argv);
}

} // namespace desktop_harness
