#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QString>

#include <optional>

class QFileDialog;

// Opens `dialog` (modal to its window, no nested event loop: the application's timers keep running)
// and completes with its first chosen file; none when it is cancelled, chooses nothing or goes away
// with its parent window. The dialog is deleted afterwards.
QCoro::Task<std::optional<QString>> runFileDialog(QPointer<QFileDialog> dialog);
