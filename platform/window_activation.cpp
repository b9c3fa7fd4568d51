#include "platform/window_activation.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace {

// The application's top-level widget drawn in `window` (or in the window it is embedded in).
QWidget* widgetOfWindow(QWindow* window) {
    while (window && window->parent())
        window = window->parent();
    if (!window) return nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->windowHandle() == window) return w;
    return nullptr;
}

bool isPopupLike(const QWidget* w) {
    const Qt::WindowType type = w->windowType();
    return type == Qt::Popup || type == Qt::ToolTip || type == Qt::SplashScreen;
}

} // namespace

void WindowActivation::ensureInstalled() {
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app || app->findChild<WindowActivation*>(QString(), Qt::FindDirectChildrenOnly)) return;
    new WindowActivation(app);
}

WindowActivation::WindowActivation(QObject* parent)
    : QObject(parent) {
    setObjectName(QStringLiteral("windowActivation"));
    qApp->installEventFilter(this);
    connect(qApp, &QGuiApplication::focusWindowChanged, this, &WindowActivation::scheduleReconcile);
}

bool WindowActivation::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if ((type != QEvent::Show && type != QEvent::Hide) || !watched->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (!widget->isWindow()) return false;
    if (type == QEvent::Show || isPopupLike(widget)) {
        scheduleReconcile();
        return false;
    }
    // A dialog window closed by the application: the window it was over takes the keyboard back, unless
    // the desktop has given it elsewhere meanwhile. (Hidden by the desktop, as with its minimised
    // owner, it is left alone.)
    QWidget* parent = widget->parentWidget();
    if (!parent || event->spontaneous()) return false;
    QPointer<QWidget> under = parent->window();
    QPointer<QWidget> closed = widget;
    QTimer::singleShot(0, this, [under, closed] {
        if (!under || !under->isVisible() || under->isMinimized() || (closed && closed->isVisible())) return;
        QWidget* active = QApplication::activeWindow();
        if (!active || active == closed) under->activateWindow();
    });
    scheduleReconcile();
    return false;
}

void WindowActivation::scheduleReconcile() {
    if (m_reconcilePending) return;
    m_reconcilePending = true;
    QTimer::singleShot(0, this, &WindowActivation::reconcile);
}

void WindowActivation::reconcile() {
    m_reconcilePending = false;
    // While a popup is open Qt leaves activation alone on purpose; its closing comes back here.
    if (QApplication::activePopupWidget()) return;
    QWidget* focused = widgetOfWindow(QGuiApplication::focusWindow());
    if (!focused || !focused->isVisible() || isPopupLike(focused) || QApplication::activeWindow() == focused)
        return;
    // Qt 6.4 has no other way to renew the record for a window the desktop already focuses.
    QApplication::setActiveWindow(focused);
}
