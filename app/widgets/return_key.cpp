/*
 * Makes Return or Enter press the focused button when that button lies inside the given scope.
 */
#include "widgets/return_key.h"

#include <QAbstractButton>
#include <QKeyEvent>

bool pressFocusedButtonOnReturn(QWidget* scope, QKeyEvent* event) {
    if (!scope || (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)) return false;
    // Only the keypad modifier may be held, so Ctrl+Return is left alone.
    if (event->modifiers() & ~Qt::KeypadModifier) return false;
    auto* button = qobject_cast<QAbstractButton*>(scope->window()->focusWidget());
    if (!button || !button->isEnabled() || !(button == scope || scope->isAncestorOf(button))) return false;
    event->accept();
    // A held key is swallowed but clicks once.
    if (!event->isAutoRepeat()) button->click();
    return true;
}
