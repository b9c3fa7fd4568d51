// The mini window: while a session runs the main window can shrink to a small always-on-top window
// without title bar or taskbar button, and grow back.
#include "session/home_screen_state.h"

#include "core/async.h"
#include "platform/window_manager.h"
#include "widgets/overlay_dialog.h"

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
        // Open dialogs wait hidden for the normal window: drawn into the mini window they would
        // cover its buttons.
        setDialogsAside();
        showMiniView(true);
        wm.setSize(miniWindowSize);
        wm.setTitleBarVisible(false);
        wm.setResizable(false);
        wm.setAlwaysOnTop(true);
        wm.show();
        wm.focus();
    } catch (...) {
        showMiniView(m_isPipMode); // a failed entry leaves the view as it was
        if (!m_isPipMode) bringDialogsBack();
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
    bringDialogsBack();
    wm.setAlwaysOnTop(m_isPinned);
    wm.show();
    wm.focus();
    co_return;
}

void HomeScreenState::onDialogOpening(QWidget* window) {
    if (!m_mounted || (!m_isPipMode && !m_miniViewShown) || !m_context || m_context->window() != window)
        return;
    // Runs to its end before the dialog is built, so the dialog gets the normal window.
    spawn(exitPipMode(), "HomeScreen._exitPipMode");
}

void HomeScreenState::setDialogsAside() {
    if (!m_context) return;
    for (OverlayDialog* dialog : OverlayDialog::openDialogs(m_context)) {
        m_setAside << dialog;
        dialog->hide();
    }
}

void HomeScreenState::bringDialogsBack() {
    const QList<QPointer<OverlayDialog>> dialogs = m_setAside;
    m_setAside.clear();
    OverlayDialog* top = nullptr;
    for (const QPointer<OverlayDialog>& dialog : dialogs) {
        if (!dialog) continue; // closed meanwhile
        dialog->show();
        dialog->raise();
        top = dialog;
    }
    if (top) top->takeFocus(); // where it was, else on its first control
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
