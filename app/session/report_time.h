#pragma once

#include <QDateTime>
#include <QTime>

// The company's daily report time: only the local hour and minute of `dailyReportSubmitTime`.
QTime reportTimeOf(qint64 dailyReportSubmitTimeMs);

// Whether the report time has come today: at 18:30:00 a time of 18:30 has passed, at 18:29:59 not.
bool reportTimePassed(const QTime& now, const QTime& reportTime);

// Whether `now` lies in the report time's minute (the reminder's window).
bool isReportMinute(const QTime& now, const QTime& reportTime);

// The local calendar day before the day of `now`.
QDate yesterdayOf(const QDateTime& now);
