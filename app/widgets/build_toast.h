#pragma once

#include "constant.h"

#include <QColor>
#include <QList>
#include <QString>

#include <chrono>

class QPushButton;
class QWidget;

// Transient notices at the top centre of the window. Each toast has its own timer and its own
// "Undo" button, which closes only that toast; several can be open at once.
class BuildToast {
public:
    // Puts the toast on the top-level window of `context` and returns at once. The toast belongs to
    // that window, not to `context`, so it stays when the screen that raised it goes away.
    // A null context shows nothing.
    static void show(QWidget* context, const QString& message, const QString& title,
                     const QColor& backgroundColor = toastBlue);

    // The toasts open on the top-level window of `context`, oldest first.
    static QList<QWidget*> openToasts(QWidget* context);
    // A toast's "Undo" button. A toast lets clicks through to what lies under it; only this button,
    // drawn over it, takes them.
    static QPushButton* undoButton(QWidget* toast);

    // While held back, the window's toasts stay hidden (the mini window has no room for them); they
    // show again when released, unless their time ran out meanwhile.
    static void holdBack(QWidget* context, bool held);

    // How long each toast stays; tests shorten it.
    static void setDurationForTests(std::chrono::milliseconds duration);
};
