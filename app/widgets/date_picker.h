#pragma once

#include <QCoroTask>
#include <QDate>

#include <functional>
#include <optional>

class QWidget;

// A modal date picker in an overlay over the window of `context` (above any dialog already open):
// a month calendar limited to [first, last], starting at `initial`. Yields the picked date, or none
// when cancelled (Cancel, a click outside it, Escape) or when `context` goes away.
QCoro::Task<std::optional<QDate>> showDatePicker(QWidget* context, QDate initial, QDate first, QDate last);

// How a dialog asks for a date; tests put their own in.
using DatePicker = std::function<QCoro::Task<std::optional<QDate>>(QWidget* context, QDate initial,
                                                                   QDate first, QDate last)>;
