#pragma once

#include <QDate>
#include <QtGlobal>

// Local days as milliseconds since the epoch, from 00:00:00.000 of the first day to 23:59:59.999 of
// the last, both included. Built from the local clock readings, not start + 24 h: days around a clock
// change are 23 or 25 hours long.
struct DayWindow {
    qint64 startMs = 0;
    qint64 endMs = 0;

    bool contains(qint64 ms) const { return ms >= startMs && ms <= endMs; }
};

DayWindow dayWindow(const QDate& date);
DayWindow dayWindow(const QDate& first, const QDate& last);
// The whole month `date` lies in.
DayWindow monthWindow(const QDate& date);
