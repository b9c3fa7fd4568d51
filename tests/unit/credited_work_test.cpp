#include "providers/credited_work.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

struct Case {
    const char* name;
    QList<qint64> offsetsMs; // relative to t0, in any order
    int counted;
    std::optional<qint64> lastCountedOffset;
};

} // namespace

TEST(CreditedWork, CountsAgainstTheLastCountedScreenshot) {
    const qint64 t0 = 1764014400000; // a 13-digit millisecond instant
    const Case cases[] = {
        {"none", {}, 0, std::nullopt},
        {"one", {0}, 1, 0},
        // 60 s after 0 skipped; 200 s is only 90 s after 110; 230 s is 120 s after 110.
        {"reference is the last counted", {230000, 200000, 110000, 60000, 0}, 3, 230000},
        {"gap of exactly 105 s counts", {0, 105000}, 2, 105000},
        {"gap of 104.999 s does not", {0, 104999}, 1, 0},
        {"equal timestamps count once", {5000, 5000, 5000}, 1, 5000},
        {"unsorted input", {240000, 0, 120000}, 3, 240000},
    };
    for (const Case& c : cases) {
        QList<qint64> timestamps;
        for (qint64 o : c.offsetsMs)
            timestamps << t0 + o;
        const CreditedWork work = countCreditedWork(timestamps);
        EXPECT_EQ(work.counted, c.counted) << c.name;
        EXPECT_EQ(work.duration(), std::chrono::minutes(2) * c.counted) << c.name;
        if (c.lastCountedOffset)
            EXPECT_EQ(work.lastCountedMs, t0 + *c.lastCountedOffset) << c.name;
        else
            EXPECT_FALSE(work.lastCountedMs) << c.name;
    }
}

TEST(CreditedWork, StatusesAndLabelsOfPassedOverScreenshots) {
    const qint64 t0 = 1764014400000;
    // 29.999 s after the last counted: a duplicate; 30 s to 104.999 s: an error; the reference stays.
    const QList<qint64> times = {t0, t0 + 29999, t0 + 30000, t0 + 104999, t0 + 105000, t0 + 105000};
    const QList<CreditStatus> expected = {CreditStatus::Counted, CreditStatus::Duplicate,
                                          CreditStatus::TooSoon, CreditStatus::TooSoon,
                                          CreditStatus::Counted, CreditStatus::Duplicate};
    EXPECT_EQ(creditStatuses(times), expected);
    EXPECT_EQ(creditLabel(CreditStatus::Duplicate), QStringLiteral("DUPLICATE"));
    EXPECT_EQ(creditLabel(CreditStatus::TooSoon), QStringLiteral("ERROR"));
    EXPECT_TRUE(creditLabel(CreditStatus::Counted).isEmpty());
}

// Garbage from the wire: the counting stays defined (the sanitizer run checks it) and right.
TEST(CreditedWork, ExtremeValuesCountWithoutOverflow) {
    constexpr qint64 lowest = std::numeric_limits<qint64>::min();
    constexpr qint64 highest = std::numeric_limits<qint64>::max();
    const struct {
        const char* name;
        QList<qint64> timestamps;
        int counted;
        qint64 lastCounted;
    } cases[] = {
        {"both extremes", {highest, lowest}, 2, highest},
        {"extremes around a real time", {lowest, 1764014400000, highest}, 3, highest},
        {"near the top", {highest - 104999, highest}, 1, highest - 104999},
        {"near the bottom", {lowest, lowest + 105000}, 2, lowest + 105000},
    };
    for (const auto& c : cases) {
        const CreditedWork work = countCreditedWork(c.timestamps);
        EXPECT_EQ(work.counted, c.counted) << c.name;
        EXPECT_EQ(work.lastCountedMs, c.lastCounted) << c.name;
    }
}

TEST(CreditedWork, PlausibleScreenshotTimes) {
    const struct {
        qint64 ms;
        bool plausible;
    } cases[] = {
        {std::numeric_limits<qint64>::min(), false},
        {-1, false},
        {0, false},
        {946684799999, false}, // the last instant of 1999
        {946684800000, true},
        {1764014400000, true},
        {253402300799999, true}, // the last instant of 9999
        {253402300800000, false},
        {std::numeric_limits<qint64>::max(), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isPlausibleScreenshotTime(c.ms), c.plausible) << c.ms;
}
