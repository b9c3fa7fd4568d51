/*
 * Keeps the stack of screens and a process-wide pointer to the first navigator built, so code
 * without a screen of its own can reach it.
 */
#include "navigator.h"

#include "screens/screen.h"

namespace {
// A QPointer, so navigatorKey returns null again once that navigator is destroyed.
QPointer<Navigator> rootNavigator;
}

Navigator* navigatorKey() {
    return rootNavigator.data();
}

Navigator::Navigator(QWidget* parent)
    : QStackedWidget(parent) {
    // Only the first navigator becomes the root; a later one takes over only after the root is
    // gone.
    if (!rootNavigator) rootNavigator = this;
}

Navigator::~Navigator() {
    // Each screen is unmounted, the top one first, before QStackedWidget's destruction removes its
    // children.
    for (int i = count() - 1; i >= 0; --i)
        if (auto* s = qobject_cast<Screen*>(widget(i))) s->unmount();
}

void Navigator::replaceAll(Screen* screen) {
    QList<Screen*> old;
    for (int i = 0; i < count(); ++i)
        if (auto* s = qobject_cast<Screen*>(widget(i))) old << s;
    // The new screen becomes current before the old ones go, so a removed screen is never shown.
    // `screen` must not already be on the stack, or it would be collected into `old` and deleted.
    addWidget(screen);
    setCurrentWidget(screen);
    for (Screen* s : old) {
        removeWidget(s);
        s->unmount();
        s->hide();
        // deleteLater, not delete, so a screen that called replaceAll can finish running its own
        // code first.
        s->deleteLater();
    }
    Q_EMIT screenChanged(screen);
}

Screen* Navigator::currentScreen() const {
    return qobject_cast<Screen*>(currentWidget());
}
