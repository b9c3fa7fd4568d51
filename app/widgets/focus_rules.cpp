#include "widgets/focus_rules.h"

#include <QWidget>

bool canHoldFocus(const QWidget* w) {
    return w && w->isVisibleTo(w->window()) && w->isEnabled() && w->focusPolicy() != Qt::NoFocus;
}

bool isTabStop(const QWidget* w) {
    return canHoldFocus(w) && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy();
}

QWidget* firstTabStopIn(QWidget* scope) {
    if (!scope) return nullptr;
    // The window's focus chain is a ring: walk it once from the scope.
    QWidget* w = scope;
    for (int guard = 0; guard < 100000; ++guard) {
        w = w->nextInFocusChain();
        if (!w || w == scope) return nullptr;
        if (scope->isAncestorOf(w) && isTabStop(w)) return w;
    }
    return nullptr;
}
