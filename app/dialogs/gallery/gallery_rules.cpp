/*
 * Turns a day's screenshot records into marked shots and work sessions, and formats the gallery's
 * texts. buildGalleryDay runs the steps in a fixed order. shotsOfDay keeps and sorts the records
 * inside the day's window, classifyShots marks them against the last valid shot, and groupSessions
 * splits them where the gap to the previous shot reaches six whole minutes; the valid count is
 * taken last. The texts use an English (United States) locale, so month names and AM/PM do not
 * follow the system language.
 */
#include "dialogs/gallery/gallery_rules.h"

#include <QDateTime>
#include <QLocale>

#include <algorithm>
#include <cmath>

namespace {

// A shot less than 30 s after the reference is a duplicate, and one less than 105 s after it is an
// error.
constexpr qint64 duplicateGapMs = 30000;
constexpr qint64 countedGapMs = 105000;
constexpr qint64 sessionBreakMinutes = 6;
// Each valid shot is credited with 2 minutes of activity.
constexpr int minutesPerValidShot = 2;

QLocale english() {
    return QLocale(QLocale::English, QLocale::UnitedStates);
}

} // namespace

int WorkSession::validCount() const {
    return int(
        std::count_if(shots.begin(), shots.end(), [](const DayShot& s) { return s.tag == ShotTag::Valid; }));
}

QList<DayShot> shotsOfDay(const QList<ScreenshotModel>& records, const DayWindow& window) {
    QList<DayShot> shots;
    for (const ScreenshotModel& r : records)
        if (r.timestamp && window.contains(*r.timestamp)) shots.append({r, *r.timestamp, ShotTag::Valid});
    // stable_sort keeps records with equal timestamps in their input order.
    std::stable_sort(shots.begin(), shots.end(),
                     [](const DayShot& a, const DayShot& b) { return a.timestamp < b.timestamp; });
    return shots;
}

void classifyShots(QList<DayShot>& shots) {
    if (shots.isEmpty()) return;
    // Example, in seconds after the first shot: 0 valid (reference 0), 20 duplicate, 60 error, 110
    // valid (reference 110), 130 duplicate. Marked shots never move the reference.
    qint64 reference = shots.first().timestamp;
    shots.first().tag = ShotTag::Valid;
    for (qsizetype i = 1; i < shots.size(); ++i) {
        const qint64 d = shots[i].timestamp - reference;
        if (d < duplicateGapMs) {
            shots[i].tag = ShotTag::Duplicate;
        } else if (d < countedGapMs) {
            shots[i].tag = ShotTag::Error;
        } else {
            shots[i].tag = ShotTag::Valid;
            reference = shots[i].timestamp;
        }
    }
}

QList<WorkSession> groupSessions(const QList<DayShot>& shots) {
    QList<WorkSession> sessions;
    for (const DayShot& shot : shots) {
        if (!sessions.isEmpty()) {
            WorkSession& current = sessions.last();
            // endMs follows every shot, so the gap is measured from the previous shot whether it
            // is marked or not.
            const qint64 gap = shot.timestamp - current.endMs;
            // Whole minutes come from integer division: a gap of 5 min 59 s stays in the session,
            // while 6 min 0 s starts a new one.
            if (gap / 60000 < sessionBreakMinutes) {
                current.shots.append(shot);
                current.endMs = shot.timestamp;
                continue;
            }
            // The new session stores that gap as its break before, so every later session has a
            // break of at least 6 minutes.
            sessions.append({{shot}, shot.timestamp, shot.timestamp, gap});
            continue;
        }
        sessions.append({{shot}, shot.timestamp, shot.timestamp, 0});
    }
    return sessions;
}

GalleryDay buildGalleryDay(const QList<ScreenshotModel>& records, const QDate& date) {
    GalleryDay day;
    day.shots = shotsOfDay(records, dayWindow(date));
    classifyShots(day.shots);
    day.sessions = groupSessions(day.shots);
    day.validCount = int(std::count_if(day.shots.begin(), day.shots.end(),
                                       [](const DayShot& s) { return s.tag == ShotTag::Valid; }));
    return day;
}

QString galleryTitle(const QDate& date) {
    return QStringLiteral("Screenshots & Work Sessions (") +
           english().toString(date, QStringLiteral("dd MMM yyyy")) + QLatin1Char(')');
}

QString activeHoursText(int validShots, int sessions) {
    // Example: 45 valid shots give 90 minutes, shown as 1h 30m; the plural s is added only for two
    // or more sessions.
    const int minutes = minutesPerValidShot * validShots;
    return QStringLiteral("Active Hours: %1h %2m (%3 valid shots • %4 session%5)")
        .arg(minutes / 60)
        .arg(minutes % 60)
        .arg(validShots)
        .arg(sessions)
        .arg(sessions >= 2 ? QStringLiteral("s") : QString());
}

QString dayEarningsText(double amount) {
    // An infinite or NaN amount is shown as 0.00.
    return QStringLiteral("Day Earnings: ₹ ") + QString::number(std::isfinite(amount) ? amount : 0.0, 'f', 2);
}

QString formatBreakDuration(qint64 ms) {
    const qint64 minutes = ms / 60000;
    // Minutes are whole and rounded down: 65 minutes give 1h 5m, and 359999 ms gives 5 mins.
    if (minutes < 60) return QString::number(minutes) + QStringLiteral(" mins");
    return QStringLiteral("%1h %2m").arg(minutes / 60).arg(minutes % 60);
}

QString breakBeforeText(qint64 ms) {
    return QStringLiteral("Break Before This Session: ") + formatBreakDuration(ms);
}

QString sessionTitleText(int index, qint64 startMs, qint64 endMs) {
    return QStringLiteral("Session #%1 (%2 - %3)")
        .arg(index + 1)
        .arg(shotTimeText(startMs), shotTimeText(endMs));
}

QString sessionDurationText(const WorkSession& session) {
    // The hours part is left out below 60 minutes, so 25 valid shots give 50m; the shot count
    // includes marked shots.
    const int minutes = minutesPerValidShot * session.validCount();
    const QString hours = minutes >= 60 ? QString::number(minutes / 60) + QStringLiteral("h ") : QString();
    return QStringLiteral("Duration: %1%2m (%3 shots)")
        .arg(hours)
        .arg(minutes % 60)
        .arg(session.shots.size());
}

QString shotTimeText(qint64 ms) {
    return english().toString(QDateTime::fromMSecsSinceEpoch(ms), QStringLiteral("hh:mm AP"));
}

QString zoomTitleText(const DayShot& shot) {
    return shotTimeText(shot.timestamp) + QStringLiteral(" - ") +
           shot.record.task.value_or(QStringLiteral("Screenshot"));
}

QString tagText(ShotTag tag) {
    switch (tag) {
    case ShotTag::Duplicate:
        return QStringLiteral("DUPLICATE");
    case ShotTag::Error:
        return QStringLiteral("ERROR");
    case ShotTag::Valid:
        break;
    }
    // Valid shots have no tag text.
    return {};
}

bool isOfficeBadge(const QString& workingFrom) {
    // Case is ignored, and any other value, empty included, counts as not office.
    return workingFrom.toLower() == QLatin1String("office");
}

int galleryColumns(int gridWidth) {
    return gridWidth > 500 ? 3 : 2;
}
