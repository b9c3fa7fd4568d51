// The network watch of the main screen: a DNS probe every few seconds keeps `hasInternet` current and
// stops a running session when the connection goes; the same probe, once, guards a session start.
#include "session/home_screen_state.h"

#include "core/async.h"
#include "core/timings.h"
#include "platform/connectivity_probe.h"
#include "platform/window_manager.h"
#include "settings.h"
#include "widgets/overlay_dialog.h"

#include <QTimer>

#include <stdexcept>

void HomeScreenState::startConnectivityTimer() {
    cancelTimer(m_connectivityTimer);
    m_connectivityTimer = startPeriodic(Timings::current().connectivityCheck,
                                        [this] { spawn(probeTick(), "HomeScreen.connectivity"); });
}

QCoro::Task<bool> HomeScreenState::probeOnce() {
    if (!m_services.connectivityProbe) throw std::runtime_error("no connectivity probe");
    co_return co_await m_services.connectivityProbe->probe(Settings::instance().connectivityProbeHost(),
                                                           Timings::current().connectivityDeadline);
}

QCoro::Task<> HomeScreenState::probeTick() {
    QPointer<HomeScreenState> self(this);
    bool online = false;
    try {
        online = co_await probeOnce();
    } catch (const std::exception&) {
        online = false; // a failed or late lookup is the offline signal itself
    }
    if (!self || !self->m_mounted) co_return;
    // Only the change from online to offline acts; coming back only updates the flag.
    if (online == m_hasInternet) co_return;
    m_hasInternet = online;
    rebuild();
    if (!online && m_isWorking) spawn(showConnectivityWarning(), "HomeScreen._showConnectivityWarning");
}

QCoro::Task<> HomeScreenState::showConnectivityWarning() {
    QPointer<HomeScreenState> self(this);
    if (!m_mounted) co_return;
    // Stopped before anything is awaited, so a screenshot tick that follows sees no session.
    if (m_isWorking) {
        stopSession2();
        m_isWorking = false;
        rebuild();
    }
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
    QPointer<OverlayDialog> dialog = openDialog(
        QStringLiteral("Internet Connection Lost"),
        QStringLiteral(
            "Your session has been stopped because the internet connection was lost. Please reconnect "
            "and start your session again to resume tracking."),
        {QStringLiteral("OK")}, false, QStringLiteral("connectionLostDialog"));
    const std::optional<QString> pressed = co_await OverlayDialog::result(dialog);
    if (!self || !pressed) co_return;
    windowCall("setAlwaysOnTop", [pinned = m_isPinned](WindowManager& w) { w.setAlwaysOnTop(pinned); });
}

QCoro::Task<bool> HomeScreenState::checkInternetNow() {
    try {
        co_return co_await probeOnce();
    } catch (const std::exception&) {
        co_return false;
    }
}
