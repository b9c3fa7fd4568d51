#include "platform/qt_window_manager.h"

#include "platform/screen_geometry.h"
#include "platform/x11_window_state.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QMouseEvent>
#include <QPalette>
#include <QTimer>
#include <QWindow>
#include <QWindowStateChangeEvent>

#include <utility>

namespace {
constexpr Qt::WindowStates kNonNormalStates =
    Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen;
}

QtWindowManager::QtWindowManager(QWidget* window, const ScreenGeometry& screens, QObject* parent)
    : WindowManager(parent)
    , m_window(window)
    , m_screens(screens) {
    if (window) {
        m_minimumSize = window->minimumSize();
        m_maximumSize = window->maximumSize();
        window->installEventFilter(this);
    }
}

QtWindowManager::~QtWindowManager() {
    stopManualDrag();
    if (m_window) m_window->removeEventFilter(this);
}

QWidget* QtWindowManager::window() const {
    if (!m_window) throw WindowManagerError("the application window no longer exists");
    return m_window;
}

void QtWindowManager::ensureInitialized() {
    window();
}

void QtWindowManager::prepareToShow(const WindowOptions& options) {
    QWidget* w = window();
    if (w->windowState() & kNonNormalStates) w->setWindowState(w->windowState() & ~kNonNormalStates);
    if (options.size) setSize(*options.size);
    if (options.centre) centre();
    if (options.backgroundColor) setBackgroundColor(*options.backgroundColor);
    if (options.skipTaskbar) setSkipTaskbar(*options.skipTaskbar);
    if (options.title) setTitle(*options.title);
}

void QtWindowManager::show() {
    QWidget* w = window();
    if (w->isMinimized()) w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
    w->show();
    w->raise();
}

void QtWindowManager::hide() {
    window()->hide();
}

void QtWindowManager::focus() {
    QWidget* w = window();
    w->raise();
    w->activateWindow();
}

void QtWindowManager::minimize() {
    window()->showMinimized();
}

void QtWindowManager::restore() {
    QWidget* w = window();
    w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
    if (!w->isVisible()) w->show();
}

bool QtWindowManager::isVisible() const {
    return window()->isVisible();
}

bool QtWindowManager::isMinimized() const {
    return window()->isMinimized();
}

bool QtWindowManager::isFocused() const {
    return window()->isActiveWindow();
}

QSize QtWindowManager::size() const {
    return window()->size();
}

void QtWindowManager::setSize(const QSize& size) {
    QWidget* w = window();
    // A fixed-size window keeps being fixed, at the new size.
    if (!m_resizable)
        w->setFixedSize(size);
    else
        w->resize(size);
    if (const auto display = displayOfWindow()) fitInto(display->workArea);
}

void QtWindowManager::setMinimumSize(const QSize& size) {
    window();
    m_minimumSize = size;
    if (m_resizable) applySizeLimits();
}

void QtWindowManager::setMaximumSize(const QSize& size) {
    window();
    m_maximumSize = size;
    if (m_resizable) applySizeLimits();
}

QPoint QtWindowManager::position() const {
    return window()->pos();
}

void QtWindowManager::setPosition(const QPoint& position) {
    window()->move(position);
}

void QtWindowManager::centre() {
    QWidget* w = window();
    const auto display = m_screens.displayForCentring();
    if (!display) return;
    fitInto(display->workArea);
    // move() places the outer frame, so centre the outer size (equal to the inner one until the
    // window manager has decorated the window).
    w->move(centredTopLeft(w->frameGeometry().size(), display->workArea));
    fitInto(display->workArea);
    // Centred by its inner size, the decorated window would sit lower by its title bar (and a later
    // centring, with the frame known, elsewhere): centred again once the frame is known.
    m_centreOnFrame = w->frameGeometry().size() == w->size();
}

void QtWindowManager::setTitle(const QString& title) {
    window()->setWindowTitle(title);
}

void QtWindowManager::setBackgroundColor(const QColor& color) {
    QWidget* w = window();
    QPalette palette = w->palette();
    palette.setColor(QPalette::Window, color);
    w->setPalette(palette);
    w->setAutoFillBackground(true);
}

void QtWindowManager::setSkipTaskbar(bool skip) {
    QWidget* w = window();
    // The tool window type keeps the button away on Windows and most X11 taskbars; the X11 states
    // also on taskbars that list tool windows.
    const Qt::WindowFlags flags = (w->windowFlags() & ~Qt::WindowType_Mask) | (skip ? Qt::Tool : Qt::Window);
    if (flags == w->windowFlags()) {
        setX11SkipTaskbar(w, skip);
        return;
    }
    // Window managers read the window type when the window is mapped, so a shown window is mapped anew.
    const bool wasVisible = w->isVisible();
    const bool quitOnClose = w->testAttribute(Qt::WA_QuitOnClose);
    w->setWindowFlags(flags);
    // Qt clears this for tool windows; the window stays the application's main window.
    w->setAttribute(Qt::WA_QuitOnClose, quitOnClose);
    setX11SkipTaskbar(w, skip); // in the property before the window is mapped again
    if (wasVisible) {
        w->show();
        setX11SkipTaskbar(w, skip); // and to the window manager, which may have dropped it on the unmap
    }
}

bool QtWindowManager::isSkipTaskbar() const {
    return window()->windowType() == Qt::Tool;
}

void QtWindowManager::setAlwaysOnTop(bool onTop) {
    setFlag(Qt::WindowStaysOnTopHint, onTop);
}

bool QtWindowManager::isAlwaysOnTop() const {
    return window()->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

void QtWindowManager::setResizable(bool resizable) {
    QWidget* w = window();
    m_resizable = resizable;
    if (resizable)
        applySizeLimits();
    else
        w->setFixedSize(w->size());
}

bool QtWindowManager::isResizable() const {
    window();
    return m_resizable;
}

void QtWindowManager::setTitleBarVisible(bool visible) {
    setFlag(Qt::FramelessWindowHint, !visible);
    // The title bar comes with the window manager's next pass: the window is fitted again then.
    if (const auto display = displayOfWindow(); visible && display) fitInto(display->workArea);
}

bool QtWindowManager::isTitleBarVisible() const {
    return !window()->windowFlags().testFlag(Qt::FramelessWindowHint);
}

void QtWindowManager::startDrag() {
    QWidget* w = window();
    if (w->isFullScreen()) return;
    if (QWindow* handle = w->windowHandle(); handle && handle->startSystemMove()) return;
    // No window manager took over: follow the pointer ourselves until the button is released.
    if (m_manualDrag) return;
    m_manualDrag = true;
    m_dragOffset = QCursor::pos() - w->pos();
    qApp->installEventFilter(this);
}

void QtWindowManager::setPreventClose(bool prevent) {
    window();
    m_preventClose = prevent;
}

bool QtWindowManager::isPreventClose() const {
    window();
    return m_preventClose;
}

bool QtWindowManager::eventFilter(QObject* watched, QEvent* event) {
    if (m_manualDrag && m_window) {
        if (event->type() == QEvent::MouseMove) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            m_window->move(mouse->globalPosition().toPoint() - m_dragOffset);
            return false;
        }
        if (event->type() == QEvent::MouseButtonRelease) {
            stopManualDrag();
            return false;
        }
    }
    if (watched != m_window) return false;

    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Paint:
    case QEvent::WindowActivate:
        // The frame becomes known some time after the window manager decorated the window; looked
        // at once the event is done (not inside a paint).
        if (m_refitDeadline.hasExpired()) m_refitOnFrame = m_centreOnFrame = false; // no frame comes
        if ((m_refitOnFrame || m_centreOnFrame) && !m_refitCheckPending) {
            m_refitCheckPending = true;
            QTimer::singleShot(0, this, [this] {
                m_refitCheckPending = false;
                if (!m_window || m_window->frameGeometry().size() == m_window->size()) return;
                if (std::exchange(m_centreOnFrame, false))
                    m_window->move(centredTopLeft(m_window->frameGeometry().size(), m_refitArea));
                if (m_refitOnFrame) fitInto(m_refitArea);
            });
        }
        break;
    case QEvent::Close:
        if (m_preventClose) {
            event->ignore();
            emit closeRequested();
            return true;
        }
        break;
    case QEvent::WindowStateChange: {
        const auto* change = static_cast<QWindowStateChangeEvent*>(event);
        const bool was = change->oldState().testFlag(Qt::WindowMinimized);
        const bool is = m_window->windowState().testFlag(Qt::WindowMinimized);
        if (!was && is)
            emit minimized();
        else if (was && !is)
            emit restored();
        break;
    }
    case QEvent::ActivationChange:
        if (m_window->isActiveWindow())
            emit focused();
        else
            emit blurred();
        break;
    default:
        break;
    }
    return false;
}

void QtWindowManager::setFlag(Qt::WindowType flag, bool on) {
    const QWidget* w = window();
    Qt::WindowFlags flags = w->windowFlags();
    flags.setFlag(flag, on);
    replaceFlags(flags);
}

void QtWindowManager::replaceFlags(Qt::WindowFlags flags) {
    QWidget* w = window();
    if (flags == w->windowFlags()) return;
    if (QWindow* handle = w->windowHandle()) {
        // Stacking and decoration change in place on an existing window; QWidget::setWindowFlags
        // would unmap it (the window blinks and loses focus).
        w->overrideWindowFlags(flags);
        handle->setFlags(flags);
    } else {
        w->setWindowFlags(flags);
    }
}

void QtWindowManager::applySizeLimits() {
    QWidget* w = window();
    w->setMinimumSize(m_minimumSize);
    w->setMaximumSize(m_maximumSize);
}

void QtWindowManager::stopManualDrag() {
    if (!m_manualDrag) return;
    m_manualDrag = false;
    qApp->removeEventFilter(this);
}

std::optional<DisplayInfo> QtWindowManager::displayOfWindow() const {
    if (auto display = m_screens.displayAt(window()->frameGeometry().center())) return display;
    return m_screens.displayForCentring();
}

QSize QtWindowManager::frameExtra() const {
    const QWidget* w = window();
    return w->frameGeometry().size() - w->size();
}

void QtWindowManager::fitInto(const QRect& area) {
    QWidget* w = window();
    const QSize room = area.size() - frameExtra();
    if (w->width() > room.width() || w->height() > room.height()) {
        if (!m_resizable)
            w->setFixedSize(w->size().boundedTo(room));
        else
            w->resize(w->size().boundedTo(room));
    }
    const QRect frame = w->frameGeometry();
    if (const QPoint inside = keptInside(frame, area); inside != frame.topLeft()) w->move(inside);
    // Before the window manager has decorated the window its frame is not known: fitted again once
    // it is, so the title bar and the bottom edge stay on the screen.
    m_refitOnFrame = frame.size() == w->size() && !w->windowFlags().testFlag(Qt::FramelessWindowHint);
    m_refitArea = area;
    m_refitDeadline.setRemainingTime(std::chrono::seconds(3));
}
