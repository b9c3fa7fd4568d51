#pragma once

#include <QCoroTask>
#include <QDate>

#include <functional>
#include <optional>

class QWidget;

// Picks a day between `first` and `last`, starting at `initial`; none when cancelled.
using DatePicker = std::function<QCoro::Task<std::optional<QDate>>(QWidget* context, QDate initial,
                                                                   QDate first, QDate last)>;

// The built-in picker: a calendar in a dialog over the window of `context` ("Cancel", "OK"; a tap
// outside or Escape cancels, a double-click or Enter on a day picks it).
QCoro::Task<std::optional<QDate>> pickDateInCalendar(QWidget* context, QDate initial, QDate first,
                                                     QDate last);
