/*
 * Turns local calendar dates into inclusive millisecond windows via startOfDay and endOfDay, so
 * each bound follows the local clock.
 */
#include "models/day_window.h"

#include <QDateTime>

DayWindow dayWindow(const QDate& date) {
    return dayWindow(date, date);
}

DayWindow dayWindow(const QDate& first, const QDate& last) {
    return {first.startOfDay().toMSecsSinceEpoch(), last.endOfDay().toMSecsSinceEpoch()};
}

DayWindow monthWindow(const QDate& date) {
    // daysInMonth supplies the last day, e.g. February 2024 spans the 1st to the 29th.
    return dayWindow(QDate(date.year(), date.month(), 1),
                     QDate(date.year(), date.month(), date.daysInMonth()));
}
