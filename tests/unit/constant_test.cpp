#include "constant.h"

#include "core/clock.h"

#include <QLocale>

#include <gtest/gtest.h>

using namespace std::chrono;

TEST(Formatters, HoursAreNotWrappedAndSecondsAreTruncated) {
    struct Case {
        microseconds duration;
        const char* hhmm;
        const char* hhmmss;
    };
    const Case cases[] = {
        {microseconds(0), "00:00", "00:00:00"},
        {hours(1) + minutes(5) + seconds(59), "01:05", "01:05:59"},
        {hours(1) + minutes(5) + seconds(9), "01:05", "01:05:09"},
        {seconds(59) + milliseconds(999), "00:00", "00:00:59"},
        {hours(24), "24:00", "24:00:00"},
        {hours(100), "100:00", "100:00:00"},
        {-minutes(5), "00:00", "00:00:00"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatHHMM(c.duration), QString::fromLatin1(c.hhmm)) << c.duration.count();
        EXPECT_EQ(formatHHMMSS(c.duration), QString::fromLatin1(c.hhmmss)) << c.duration.count();
    }
}

class TimeAgo : public ::testing::Test {
protected:
    // Sat Mar 8 2025, 15:05:30 local time.
    const QDateTime now{QDate(2025, 3, 8), QTime(15, 5, 30)};
    ScopedClock clock{now.toMSecsSinceEpoch()};
};

TEST_F(TimeAgo, CountsWholeUnitsThenFallsBackToTheDate) {
    struct Case {
        qint64 secondsBeforeNow;
        const char* expected;
    };
    const Case cases[] = {
        {0, "just now"},
        {59, "just now"},
        {-3 * 3600, "just now"}, // in the future
        {60, "1 min. ago"},
        {59 * 60 + 59, "59 min. ago"},
        {60 * 60, "1 hr. ago"},
        {119 * 60, "1 hr. ago"},
        {24 * 3600 - 1, "23 hr. ago"},
        {24 * 3600, "Mar 7, 3:05 PM"},
        {(24 + 6) * 3600, "Mar 7, 9:05 AM"},
        {40 * 24 * 3600, "Jan 27, 3:05 PM"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(timeAgo(now.addSecs(-c.secondsBeforeNow)), QString::fromUtf8(c.expected))
            << c.secondsBeforeNow;
}

TEST_F(TimeAgo, NoTimeIsNever) {
    EXPECT_EQ(timeAgo(std::nullopt), QStringLiteral("Never"));
    EXPECT_EQ(timeAgo(QDateTime()), QStringLiteral("Never"));
}

TEST_F(TimeAgo, DateFormIgnoresTheDefaultLocale) {
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QString text = timeAgo(now.addDays(-1));
    QLocale::setDefault(previous);
    EXPECT_EQ(text, QStringLiteral("Mar 7, 3:05 PM"));
}

TEST(CapitalFirstLetter, ChangesOnlyTheFirstCharacter) {
    const std::pair<const char*, const char*> cases[] = {
        {"developer", "Developer"}, {"iT team", "IT team"}, {"", ""},
        {"Manager", "Manager"},     {"élan", "Élan"},       {"1st shift", "1st shift"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(capitalFirstLetter(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
}
