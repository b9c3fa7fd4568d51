#include "session/report_time.h"

QTime reportTimeOf(qint64 dailyReportSubmitTimeMs) {
    const QTime t = QDateTime::fromMSecsSinceEpoch(dailyReportSubmitTimeMs).time();
    return QTime(t.hour(), t.minute());
}

bool reportTimePassed(const QTime& now, const QTime& reportTime) {
    return now.hour() > reportTime.hour() ||
           (now.hour() == reportTime.hour() && now.minute() >= reportTime.minute());
}

bool isReportMinute(const QTime& now, const QTime& reportTime) {
    return now.hour() == reportTime.hour() && now.minute() == reportTime.minute();
}

QDate yesterdayOf(const QDateTime& now) {
    // The calendar's day before, not 24 hours back: around a clock change those land on another day.
    return now.date().addDays(-1);
}
