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
    return now.addMSecs(-qint64(24) * 60 * 60 * 1000).date();
}
