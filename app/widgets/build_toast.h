#pragma once

#include "constant.h"

#include <QColor>
#include <QList>
#include <QString>

#include <chrono>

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

    // How long each toast stays; tests shorten it.
    static void setDurationForTests(std::chrono::milliseconds duration);
};
