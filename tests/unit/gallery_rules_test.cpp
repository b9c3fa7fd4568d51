/*
 * Tests the gallery day rules. Shots are kept to one local day, sorted, tagged valid, duplicate or
 * error against the last valid shot, and grouped into sessions split by gaps. The day is then
 * summarised by text formatters. Helpers build records whose id is the timestamp, and tags joins a
 * day's tags so a whole sequence compares in one assertion.
 */
#include "dialogs/gallery/gallery_rules.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace {

// 5 March 2024, local time.
qint64 at(int hour, int minute, int second = 0, int ms = 0) {
    // Gives local-time epoch milliseconds on the fixed test day, so the day window matches in any
    // time zone.
    return QDateTime(QDate(2024, 3, 5), QTime(hour, minute, second, ms)).toMSecsSinceEpoch();
}

ScreenshotModel shot(qint64 timestamp, const QString& workingFrom = QStringLiteral("home")) {
    ScreenshotModel s;
    s.id = QString::number(timestamp);
    s.timestamp = timestamp;
    s.workingFrom = workingFrom;
    return s;
}

QList<ScreenshotModel> shotsAt(const QList<qint64>& times) {
    QList<ScreenshotModel> out;
    for (qint64 t : times)
        out << shot(t);
    return out;
}

QString tags(const GalleryDay& day) {
    QStringList out;
    for (const DayShot& s : day.shots)
        out << (s.tag == ShotTag::Valid ? QStringLiteral("valid") : tagText(s.tag));
    return out.join(QLatin1Char(' '));
}

} // namespace

TEST(GalleryRules, ShotsAreMarkedAgainstTheLastValidShot) {
    const qint64 t0 = at(9, 0);
    const struct {
        const char* name;
        QList<qint64> offsetsMs;
        const char* marks;
    } cases[] = {
        {"the documented morning",
         {0, 20000, 60000, 110000, 120000},
         "valid DUPLICATE ERROR valid DUPLICATE"},
        {"30 s is an error, 105 s valid", {0, 30000, 105000}, "valid ERROR valid"},
        {"just under each limit", {0, 29999, 104999}, "valid DUPLICATE ERROR"},
        // 150 s is 150 s after the valid 0, not 50 s after the error at 100 s.
        {"a marked shot is never the reference", {0, 100000, 150000}, "valid ERROR valid"},
        {"equal times", {0, 0}, "valid DUPLICATE"},
    };
    // From the cases, a gap to the last valid shot under 30 s gives DUPLICATE, 30 s up to under
    // 105 s gives ERROR, and 105 s or more is valid. In the first case, 120 s is only 10 s after
    // the valid shot at 110 s, so it is a duplicate.
    for (const auto& c : cases) {
        QList<qint64> times;
        for (qint64 o : c.offsetsMs)
            times << t0 + o;
        EXPECT_EQ(tags(buildGalleryDay(shotsAt(times), QDate(2024, 3, 5))), QString::fromLatin1(c.marks))
            << c.name;
    }

    const GalleryDay morning = buildGalleryDay(
        shotsAt({at(9, 0), at(9, 0, 20), at(9, 1), at(9, 1, 50), at(9, 2)}), QDate(2024, 3, 5));
    // Active hours count two minutes per valid shot, so two valid shots read 0h 4m and 92 read 3h
    // 4m.
    EXPECT_EQ(activeHoursText(morning.validCount, int(morning.sessions.size())),
              QStringLiteral("Active Hours: 0h 4m (2 valid shots • 1 session)"));
}

TEST(GalleryRules, SessionsSplitAtSixWholeMinutesFromThePreviousShotOfAnyKind) {
    const qint64 t0 = at(10, 0);
    const struct {
        const char* name;
        QList<qint64> offsetsMs;
        QList<int> sessionSizes;
        QList<qint64> breaks;
    } cases[] = {
        {"5:59 apart stays together", {0, 359999}, {2}, {0}},
        {"6:00 apart splits", {0, 360000}, {1, 1}, {0, 360000}},
        // 9:20 is 5:40 after the duplicate at 3:40 but 6:00 after the last valid shot at 3:20.
        {"marked shots count for the gaps", {0, 200000, 220000, 560000}, {4}, {0}},
        {"a long day", {0, 120000, 240000, 4000000, 4120000}, {3, 2}, {0, 3760000}},
    };
    // Gaps are measured from the previous shot whatever its tag. A gap of 360000 ms or more starts
    // a new session whose breakBeforeMs is that gap, and the first session's break is 0. In the
    // long day the break is 4000000 − 240000 = 3760000.
    for (const auto& c : cases) {
        QList<qint64> times;
        for (qint64 o : c.offsetsMs)
            times << t0 + o;
        const GalleryDay day = buildGalleryDay(shotsAt(times), QDate(2024, 3, 5));
        QList<int> sizes;
        QList<qint64> breaks;
        for (const WorkSession& s : day.sessions) {
            sizes << int(s.shots.size());
            breaks << s.breakBeforeMs;
        }
        EXPECT_EQ(sizes, c.sessionSizes) << c.name;
        EXPECT_EQ(breaks, c.breaks) << c.name;
    }
    const GalleryDay split = buildGalleryDay(shotsAt({t0, t0 + 360000}), QDate(2024, 3, 5));
    EXPECT_EQ(breakBeforeText(split.sessions[1].breakBeforeMs),
              QStringLiteral("Break Before This Session: 6 mins"));
    // A single-shot session still reads 2m under the same two-minutes-per-shot rule.
    EXPECT_EQ(sessionDurationText(split.sessions[1]), QStringLiteral("Duration: 2m (1 shots)"));
}

TEST(GalleryRules, TheWorkedDayReadsAsDocumented) {
    // 30 shots two minutes apart from 10:00, a break of 1 h 2 min, then 15 more from 12:00.
    QList<qint64> times;
    for (int i = 0; i < 30; ++i)
        times << at(10, 0) + i * 120000LL;
    for (int i = 0; i < 15; ++i)
        times << at(12, 0) + i * 120000LL;
    // A shot of the day before and one of the day after stay out.
    times << at(0, 0) - 1 << at(23, 59, 59, 999) + 1;
    const GalleryDay day = buildGalleryDay(shotsAt(times), QDate(2024, 3, 5));

    ASSERT_EQ(day.sessions.size(), 2);
    EXPECT_EQ(activeHoursText(day.validCount, 2),
              QStringLiteral("Active Hours: 1h 30m (45 valid shots • 2 sessions)"));
    // The break runs from the last shot of session one at 10:58 to 12:00, which is 62 minutes,
    // shown as 1h 2m.
    EXPECT_EQ(breakBeforeText(day.sessions[1].breakBeforeMs),
              QStringLiteral("Break Before This Session: 1h 2m"));
    // Duration is two minutes per shot, 30 × 2 = 60 min, not the 58 minutes between the first and
    // last shot that the title shows.
    EXPECT_EQ(sessionDurationText(day.sessions[0]), QStringLiteral("Duration: 1h 0m (30 shots)"));
    EXPECT_EQ(sessionDurationText(day.sessions[1]), QStringLiteral("Duration: 30m (15 shots)"));
    EXPECT_EQ(sessionTitleText(0, day.sessions[0].startMs, day.sessions[0].endMs),
              QStringLiteral("Session #1 (10:00 AM - 10:58 AM)"));
    EXPECT_EQ(sessionTitleText(1, day.sessions[1].startMs, day.sessions[1].endMs),
              QStringLiteral("Session #2 (12:00 PM - 12:28 PM)"));
}

TEST(GalleryRules, TheDayKeepsItsOwnRecordsInTimeOrder) {
    ScreenshotModel noTime = shot(0);
    noTime.timestamp.reset();
    QList<ScreenshotModel> records = {shot(at(23, 59, 59, 999)), shot(at(9, 0)), noTime, shot(at(0, 0)),
                                      shot(at(0, 0) - 1)};
    // The window includes its starting midnight and the last millisecond of the day and excludes
    // the millisecond before it. A record with no timestamp is dropped, and the unsorted input
    // comes back in time order.
    const QList<DayShot> shots = shotsOfDay(records, dayWindow(QDate(2024, 3, 5)));
    ASSERT_EQ(shots.size(), 3);
    EXPECT_EQ(shots[0].timestamp, at(0, 0));
    EXPECT_EQ(shots[1].timestamp, at(9, 0));
    EXPECT_EQ(shots[2].timestamp, at(23, 59, 59, 999));
    EXPECT_TRUE(buildGalleryDay(records, QDate(2024, 3, 6)).shots.isEmpty());
}

TEST(GalleryRules, Texts) {
    const struct {
        QString actual;
        QString expected;
    } cases[] = {
        {formatBreakDuration(45 * 60000 + 30000), QStringLiteral("45 mins")},
        {formatBreakDuration(60 * 60000), QStringLiteral("1h 0m")},
        {formatBreakDuration(65 * 60000), QStringLiteral("1h 5m")},
        {activeHoursText(92, 3), QStringLiteral("Active Hours: 3h 4m (92 valid shots • 3 sessions)")},
        {activeHoursText(1, 1), QStringLiteral("Active Hours: 0h 2m (1 valid shots • 1 session)")},
        {dayEarningsText(162.5), QStringLiteral("Day Earnings: ₹ 162.50")},
        {dayEarningsText(0.125), QStringLiteral("Day Earnings: ₹ 0.13")},
        {dayEarningsText(0), QStringLiteral("Day Earnings: ₹ 0.00")},
        {galleryTitle(QDate(2024, 3, 7)), QStringLiteral("Screenshots & Work Sessions (07 Mar 2024)")},
        {shotTimeText(at(9, 5)), QStringLiteral("09:05 AM")},
        {shotTimeText(at(21, 40)), QStringLiteral("09:40 PM")},
        {tagText(ShotTag::Valid), QString()},
    };
    // formatBreakDuration drops seconds, shows minutes alone under an hour and hours with minutes
    // from 60 min on. Earnings show two decimals, so 0.125 reads 0.13.
    for (const auto& c : cases)
        EXPECT_EQ(c.actual, c.expected);

    DayShot withTask{shot(at(9, 5)), at(9, 5), ShotTag::Valid};
    withTask.record.task = QStringLiteral("Development");
    EXPECT_EQ(zoomTitleText(withTask), QStringLiteral("09:05 AM - Development"));
    // Without a task the zoom title falls back to the word Screenshot.
    withTask.record.task.reset();
    EXPECT_EQ(zoomTitleText(withTask), QStringLiteral("09:05 AM - Screenshot"));

    const struct {
        const char* workingFrom;
        bool office;
    } badges[] = {{"Office", true}, {"office", true}, {"OFFICE", true},
                  {"wfo", false},   {"home", false},  {"", false}};
    // The badge matches the word office in any case, and nothing else.
    for (const auto& b : badges)
        EXPECT_EQ(isOfficeBadge(QString::fromLatin1(b.workingFrom)), b.office) << b.workingFrom;

    // The column count changes from two to three between widths 500 and 501.
    EXPECT_EQ(galleryColumns(500), 2);
    EXPECT_EQ(galleryColumns(501), 3);
}
