// The notification-area icon: its set-up by each main screen and its menu.
#include "session/tray_menu.h"

#include "core/async.h"
#include "core/log.h"
#include "core/running_platform.h"
#include "platform/window_manager.h"
#include "session/home_screen_state.h"
#include "widgets/app_style.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <stdexcept>

namespace {
const QString showAppId = QStringLiteral("showApp");
const QString startWorkId = QStringLiteral("startWork");
const QString stopWorkId = QStringLiteral("stopWork");
const QString quitId = QStringLiteral("quit");

const QString iconAsset = QStringLiteral("assets/images/logo.png");

std::runtime_error trayError(const QString& text) {
    return std::runtime_error(text.toStdString());
}

// The asset copied to "<temp>/tray_icon.png"; the icon path to use, or an exception.
QString copyIconToTemp() {
    logLine(QStringLiteral("initTray: Loading asset ") + iconAsset + QStringLiteral("..."));
    QFile asset(QStringLiteral(":/") + iconAsset);
    if (!asset.open(QIODevice::ReadOnly)) throw trayError(QStringLiteral("asset not found: ") + iconAsset);
    const QByteArray bytes = asset.readAll();
    logLine(QStringLiteral("initTray: Asset loaded, size: ") + QString::number(bytes.size()));

    const QString temp = QDir::tempPath();
    logLine(QStringLiteral("initTray: Temp directory: ") + temp);
    if (temp.isEmpty() || !QDir(temp).exists()) throw trayError(QStringLiteral("no temporary folder"));
    const QString path = QDir(temp).filePath(QStringLiteral("tray_icon.png"));
    logLine(QStringLiteral("initTray: Writing to file..."));
    // Written beside and renamed over an earlier copy, never through whatever that name points at.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw trayError(QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
    logLine(QStringLiteral("initTray: Icon copied to ") + path);
    return path;
}
} // namespace

// ---- The menu ------------------------------------------------------------------------------------

TrayMenu& TrayMenu::of(SystemTray& tray) {
    if (auto* menu = tray.findChild<TrayMenu*>(QString(), Qt::FindDirectChildrenOnly)) return *menu;
    return *new TrayMenu(tray);
}

TrayMenu::TrayMenu(SystemTray& tray)
    : QObject(&tray) {
    connect(&tray, &SystemTray::leftClicked, this, [&tray] { tray.popUpMenu(); });
    connect(&tray, &SystemTray::rightClicked, this, [&tray] { tray.popUpMenu(); });
    connect(&tray, &SystemTray::menuItemClicked, this, &TrayMenu::choose);
}

QList<TrayMenuItem> TrayMenu::items() {
    return {{showAppId, QStringLiteral("Show App")},
            {startWorkId, QStringLiteral("Start Work")},
            {stopWorkId, QStringLiteral("Stop Work")},
            {quitId, QStringLiteral("Quit")}};
}

void TrayMenu::bindApplication(std::function<void()> showApp, std::function<void()> quit) {
    m_showApp = std::move(showApp);
    m_quit = std::move(quit);
}

void TrayMenu::bindSession(QObject* receiver, std::function<void()> startWork,
                           std::function<void()> stopWork) {
    m_receiver = receiver;
    m_startWork = std::move(startWork);
    m_stopWork = std::move(stopWork);
}

void TrayMenu::choose(const QString& id) {
    if (id == showAppId) {
        if (m_showApp) m_showApp();
    } else if (id == quitId) {
        if (m_quit) m_quit();
    } else if (m_receiver) {
        if (id == startWorkId && m_startWork) m_startWork();
        if (id == stopWorkId && m_stopWork) m_stopWork();
    }
}

// ---- The main screen's part ----------------------------------------------------------------------

QCoro::Task<> HomeScreenState::initTray() {
    logLine(QStringLiteral("initTray: Starting..."));
    logLine(QStringLiteral("initTray: ") + runningPlatformName() +
            QStringLiteral(" detected, copying icon..."));
    QString iconPath = iconAsset;
    try {
        iconPath = copyIconToTemp();
    } catch (const std::exception& e) {
        logLine(QStringLiteral("initTray: Failed to load/copy tray icon: ") + errorText(e));
    }

    try {
        SystemTray* tray = m_tray;
        if (!tray) throw trayError(QStringLiteral("no system tray service"));
        if (!tray->isAvailable()) throw trayError(QStringLiteral("no system tray is available"));
        logLine(QStringLiteral("initTray: Initializing tray icon with ") + iconPath + QStringLiteral("..."));
        if (!tray->initialize(QStringLiteral("Pelmora"), iconPath))
            throw trayError(QStringLiteral("cannot show the tray icon from ") + iconPath);
        logLine(QStringLiteral("initTray: Tray icon initialized"));

        TrayMenu& menu = TrayMenu::of(*tray);
        logLine(QStringLiteral("initTray: Setting context menu..."));
        tray->setMenuStyleSheet(app_style::rootStyleSheet()); // as the program's other menus
        tray->setMenu(TrayMenu::items());
        // Bound to the application: they must work while no main screen exists.
        WindowManager* windowManager = m_services.windowManager;
        const std::function<void(int)> exitApplication = m_services.exitApplication;
        menu.bindApplication(
            [windowManager] {
                try {
                    if (windowManager) windowManager->show();
                } catch (const std::exception& e) {
                    reportAsyncError(errorText(e), "tray.showApp");
                }
            },
            [exitApplication] {
                if (exitApplication) exitApplication(0);
            });
        menu.bindSession(
            this, [this] { spawn(trayStartWork(), "HomeScreen.trayStartWork"); }, [this] { trayStopWork(); });
        logLine(QStringLiteral("initTray: Context menu set"));
    } catch (const std::exception& e) {
        logLine(QStringLiteral("initTray: Tray Error: ") + errorText(e));
    }
    co_return;
}

QCoro::Task<> HomeScreenState::trayStartWork() {
    if (!m_mounted || m_isWorking) co_return;
    QPointer<HomeScreenState> self(this);
    // The start's checks may show dialogs and toasts: they need the full window in front.
    if (m_isPipMode) {
        co_await exitPipMode();
        if (!self || !self->m_mounted) co_return;
    }
    windowCall("show", [](WindowManager& w) {
        w.show();
        w.focus();
    });
    if (m_isWorking) co_return;
    pressStartStop(); // the same checked start as "START WORKING"
}

void HomeScreenState::trayStopWork() {
    if (!m_mounted || !m_isWorking) return;
    m_isWorking = false;
    rebuild();
    stopSession2(); // the mini window, if shown, stays
}
