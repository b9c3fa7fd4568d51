#include "widgets/overlay_keyboard.h"

#include "widgets/focus_rules.h"
#include "widgets/overlay_dialog.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QScopedValueRollback>
#include <QTimer>
#include <QWidget>

void OverlayKeyboard::ensureInstalled() {
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app || app->findChild<OverlayKeyboard*>(QString(), Qt::FindDirectChildrenOnly)) return;
    new OverlayKeyboard(app);
}

OverlayKeyboard::OverlayKeyboard(QObject* parent)
    : QObject(parent) {
    setObjectName(QStringLiteral("overlayKeyboard"));
    qApp->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, &OverlayKeyboard::onFocusChanged);
}

OverlayDialog* OverlayKeyboard::topmost(const QWidget* window) {
    if (!window) return nullptr;
    const QList<OverlayDialog*> open = OverlayDialog::openDialogs(const_cast<QWidget*>(window));
    return open.isEmpty() ? nullptr : open.last(); // the window's children run bottom to top
}

bool OverlayKeyboard::isInside(const QWidget* widget, const QWidget* overlay) {
    return widget && overlay && (widget == overlay || overlay->isAncestorOf(widget));
}

bool OverlayKeyboard::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride &&
        type != QEvent::Shortcut)
        return false;
    if (!watched->isWidgetType()) return false;
    auto* target = static_cast<QWidget*>(watched);
    OverlayDialog* top = topmost(target->window());
    if (!top || isInside(target, top)) return false;

    // Aimed under the overlay: nothing there may act on it.
    if (type == QEvent::Shortcut) return true;
    if (type == QEvent::ShortcutOverride) {
        event->accept(); // no shortcut either; the key press that follows is handled below
        return true;
    }
    // The focus goes back into the overlay; Escape and Tab act there, as they would have had the focus
    // been in it. Any other key is dropped: the control it would act on is not the one the user saw.
    QWidget* focus = QApplication::focusWidget();
    if (!isInside(focus, top)) {
        top->takeFocus();
        focus = QApplication::focusWidget();
    }
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (type == QEvent::KeyPress && (key == Qt::Key_Escape || key == Qt::Key_Tab || key == Qt::Key_Backtab))
        QCoreApplication::sendEvent(isInside(focus, top) ? focus : top, event);
    return true;
}

void OverlayKeyboard::onFocusChanged(QWidget* old, QWidget* now) {
    if (m_settling) return;
    if (!now) {
        // A cleared focus (its widget deleted, its parent disabled): the key events would go to the
        // window itself. Settled once the change is over.
        if (!m_settlePending) {
            m_settlePending = true;
            QTimer::singleShot(0, this, &OverlayKeyboard::settleActiveWindow);
        }
        return;
    }
    OverlayDialog* top = topmost(now->window());
    if (!top) return;
    if (isInside(now, top)) {
        top->noteFocus(now);
        return;
    }
    const QScopedValueRollback guard(m_settling, true);
    top->takeFocus(isInside(old, top) ? old : nullptr);
}

void OverlayKeyboard::settleActiveWindow() {
    m_settlePending = false;
    QWidget* window = QApplication::activeWindow();
    OverlayDialog* top = topmost(window);
    if (!top) {
        // No overlay: a control of the window takes the keyboard the gone widget had (a toast's
        // button closed with its toast).
        if (window && !QApplication::focusWidget())
            if (QWidget* first = firstTabStopIn(window)) first->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (isInside(QApplication::focusWidget(), top)) return;
    const QScopedValueRollback guard(m_settling, true);
    top->takeFocus();
}
