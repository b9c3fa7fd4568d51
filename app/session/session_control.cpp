// Starting and stopping work sessions: the checks before a start, the location choice, the office
// network check, the session clock and the window's close refusal.
#include "session/home_screen_state.h"
#include "session/idle_watcher.h"
#include "session/screenshot_pipeline.h"

#include "constant.h"
#include "core/async.h"
#include "core/log.h"
#include "core/timings.h"
#include "core/whole_second_ticks.h"
#include "platform/text_excerpt.h"
#include "platform/wifi_info.h"
#include "platform/window_manager.h"
#include "providers/company_provider.h"
#include "providers/my_auth_provider.h"
#include "screens/home_screen/work_location_choices.h"
#include "session/office_wifi.h"
#include "session/work_location_rules.h"
#include "widgets/overlay_dialog.h"
#include "widgets/shared_preferance.h"

#include <QTimer>

using namespace std::chrono_literals;

QString HomeScreenState::storedNumberOrEmpty() const {
    try {
        return storedMobileNumber();
    } catch (const std::exception&) {
        return QString(); // the store was never opened: nobody is signed in
    }
}

QCoro::Task<> HomeScreenState::showWorkLocationDialog() {
    QPointer<HomeScreenState> self(this);
    const bool allowed = co_await checkReportCompulsion();
    if (!self || !self->m_mounted || !allowed || !m_services.auth) co_return;

    const std::optional<UserModel>& user = m_services.auth->user();
    if (!user) {
        toast(QStringLiteral("User data not loaded"), QStringLiteral("Error"), toastRed);
        co_return;
    }
    const QString day = todayName();
    const QStringList locations = allowedLocations(*user, day);
    if (locations.isEmpty()) {
        toast(QStringLiteral("You cannot start work today (") + day + QStringLiteral(")."),
              QStringLiteral("Not Allowed"), toastRed);
        co_return;
    }

    QWidget* choices = buildWorkLocationChoices(locations);
    QPointer<OverlayDialog> dialog =
        openDialog(QStringLiteral("Choose work location"),
                   QStringLiteral("Today is ") + day + QStringLiteral(".\nSelect your working location:"), {},
                   true, QStringLiteral("workLocationDialog"), choices);
    connectWorkLocationChoices(choices, dialog);
    const std::optional<QString> chosen = co_await OverlayDialog::result(dialog);
    if (!self || !self->m_mounted || !chosen) co_return;
    spawn(selectWorkLocation(*chosen), "HomeScreen._selectWorkLocation");
}

QCoro::Task<> HomeScreenState::selectWorkLocation(QString location) {
    QPointer<HomeScreenState> self(this);
    const bool online = co_await checkInternetNow();
    if (!self || !self->m_mounted) co_return;
    if (!online) {
        toast(QStringLiteral("Please connect to internet first"), QStringLiteral("No Internet"), toastRed);
        co_return;
    }
    if (!m_selectedActivity) {
        toast(QStringLiteral("Please select work first"), QStringLiteral("Error"), toastRed);
        co_return;
    }

    if (location == officeLocation) {
        if (!m_services.company || !m_services.company->organization()) {
            toast(QStringLiteral("Company data not loaded"), QStringLiteral("Error"), toastRed);
            co_return;
        }
        const std::optional<QString> network = co_await getConnectedWifi();
        if (!self || !self->m_mounted || !m_services.company) co_return;
        if (!network) {
            toast(QStringLiteral("Unable to detect Wi-Fi"), QStringLiteral("Network Error"), toastRed);
            co_return;
        }
        const auto& company = m_services.company->organization();
        if (!company || !isOfficeNetwork(*network, company->officeWifi)) {
            toast(QStringLiteral("You are not connected to office network"),
                  QStringLiteral("Permission Denied"), toastRed);
            co_return;
        }
    }

    m_workLocation = location;
    m_isWorking = true;
    rebuild();
    spawn(startSession2(), "HomeScreen.startSession2");
    toast(QStringLiteral("Started from ") + location, QStringLiteral("Session"), toastGreen);
}

QCoro::Task<std::optional<QString>> HomeScreenState::getConnectedWifi() {
    if (!m_services.wifiInfo) co_return std::nullopt;
    const WifiNames report = co_await m_services.wifiInfo->connectedNetworks();
    if (!report.ok()) {
        logLine(QStringLiteral("WiFi SSID Error: ") + excerpt(report.error));
        co_return std::nullopt;
    }
    if (report.names.isEmpty()) co_return std::nullopt;
    co_return report.names.first().trimmed();
}

QCoro::Task<> HomeScreenState::startSession2() {
    QPointer<HomeScreenState> self(this);
    const quint64 generation = ++m_sessionGeneration;
    const QString number = storedNumberOrEmpty();
    if (!number.isEmpty() && m_services.auth) {
        co_await m_services.auth->refreshStats(number);
        if (!self || !self->m_mounted) co_return;
    }
    // A stop (or a newer start) while the statistics were loading wins.
    if (generation != m_sessionGeneration || !m_isWorking || !m_services.auth) co_return;

    m_todayTotal = m_services.auth->todayDuration();
    m_todayText = formatHHMMSS(m_todayTotal);
    rebuild();

    startScreenshotTimer();
    cancelTimer(m_clockTimer);
    m_clockTimer = startPeriodic(Timings::current().sessionClock, [this] { clockTick(); });
    shareSecondTicks();
}

void HomeScreenState::startScreenshotTimer() {
    windowCall("setPreventClose", [](WindowManager& w) { w.setPreventClose(true); });
    m_pipeline->start();
}

void HomeScreenState::clockTick() {
    if (!m_mounted) return;
    m_sessionDuration += 1s;
    m_todayTotal += 1s;
    m_sessionText = formatHHMMSS(m_sessionDuration);
    m_todayText = formatHHMMSS(m_todayTotal);
    // Only the two times changed: the view sets those and leaves the rest of the screen alone.
    Q_EMIT clockAdvanced();
    if (m_idleWatcher->ticksFromOwner()) spawn(m_idleWatcher->watcherTick(), "idleWatcherTick");
    // Onto the whole seconds where the longer periodic timers tick, so they share this wake-up.
    if (m_clockTimer) keepOnWholeSeconds(*m_clockTimer, Timings::current().sessionClock);
}

void HomeScreenState::stopSession2() {
    ++m_sessionGeneration;
    m_sessionDuration = std::chrono::microseconds(0);
    m_sessionText = QStringLiteral("00:00");
    rebuild();
    windowCall("setPreventClose", [](WindowManager& w) { w.setPreventClose(false); });
    m_pipeline->stop();
    cancelTimer(m_clockTimer);
    shareSecondTicks();
    const QString number = storedNumberOrEmpty();
    if (!number.isEmpty() && m_services.auth)
        spawn(m_services.auth->refreshStats(number), "MyAuthProvider.refreshStats");
}
