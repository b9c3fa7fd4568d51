// The mini window: while a session runs the main window can shrink to a small always-on-top window
// without title bar or taskbar button, and grow back.
#include "session/home_screen_state.h"

#include "core/async.h"
#include "platform/window_manager.h"

#include <QPointer>

namespace {
const QSize miniWindowSize(178, 78);
const QSize normalWindowSize(420, 700);

WindowManager& requireWindowManager(WindowManager* windowManager) {
    if (!windowManager) throw WindowManagerError("no window manager");
    return *windowManager;
}
} // namespace

void HomeScreenState::onWindowMinimize() {
    if (!m_mounted || !m_isWorking || m_isPipMode) return;
    // Started from the event loop, not from inside the window's own state-change event: the entry
    // changes the window's state again.
    QMetaObject::invokeMethod(
        this, [this] { spawn(enterPipMode(), "HomeScreen._enterPipMode"); }, Qt::QueuedConnection);
}

QCoro::Task<> HomeScreenState::enterPipMode() {
    if (!m_mounted || !m_isWorking) co_return;
    WindowManager& wm = requireWindowManager(m_services.windowManager);
    try {
        if (wm.isMinimized()) wm.restore();
        wm.setSkipTaskbar(true);
        wm.setResizable(true);
        // The mini view goes up before the window shrinks: the main view's layout would hold it larger.
        showMiniView(true);
        wm.setSize(miniWindowSize);
        wm.setTitleBarVisible(false);
        wm.setResizable(false);
        wm.setAlwaysOnTop(true);
        wm.show();
        wm.focus();
    } catch (...) {
        showMiniView(m_isPipMode); // a failed entry leaves the view as it was
        throw;
    }
    m_isPipMode = true;
    rebuild();
}

QCoro::Task<> HomeScreenState::exitPipMode() {
    WindowManager& wm = requireWindowManager(m_services.windowManager);
    wm.setSkipTaskbar(false);
    wm.setSize(normalWindowSize);
    wm.centre();
    wm.setTitleBarVisible(true);
    wm.setResizable(true);
    m_isPipMode = false;
    m_miniViewShown = false;
    rebuild();
    wm.setAlwaysOnTop(m_isPinned);
    wm.show();
    wm.focus();
    co_return;
}

void HomeScreenState::showMiniView(bool shown) {
    if (m_miniViewShown == shown) return;
    m_miniViewShown = shown;
    rebuild();
}

void HomeScreenState::pressMiniExpand() {
    spawn(exitPipMode(), "HomeScreen._exitPipMode");
}

void HomeScreenState::pressMiniStop() {
    stopSession2();
    m_isWorking = false;
    rebuild();
    spawn(exitPipMode(), "HomeScreen._exitPipMode");
}

void HomeScreenState::startWindowDrag() {
    windowCall("startDrag", [](WindowManager& w) { w.startDrag(); });
}
