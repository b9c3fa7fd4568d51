#include "dialogs/past_reports/past_report_view.h"
#include "dialogs/report/report_rules.h"
#include "models/daily_report.h"
#include "models/day_window.h"
#include "platform/cloud/plain_value.h"
#include "session/report_time.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <limits>

namespace {

constexpr qint64 minute = 60000;
constexpr qint64 second = 1000;

// Switches the process's local time zone for one scope.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone)
        : m_saved(qgetenv("TZ")) {
        qputenv("TZ", zone);
        tzset();
    }
    ~ScopedTimeZone() {
        qputenv("TZ", m_saved);
        tzset();
    }

private:
    QByteArray m_saved;
};

qint64 localMs(int y, int mo, int d, int h, int mi, int s = 0) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s)).toMSecsSinceEpoch();
}

} // namespace

TEST(DailyReportDocument, IdPathAndFieldsInWritingOrder) {
    EXPECT_EQ(reportId(QDate(2024, 3, 7)), QStringLiteral("2024-3-7"));
    EXPECT_EQ(reportId(QDate(2024, 11, 12)), QStringLiteral("2024-11-12"));
    EXPECT_EQ(reportDocumentPath(QStringLiteral("9876543210"), QDate(2031, 3, 7)),
              (QStringList{"users", "9876543210", "reports", "2031-3-7"}));
    const auto fields = reportFields(QStringLiteral("done"), 1700000000123);
    ASSERT_EQ(fields.size(), 3);
    EXPECT_EQ(fields[0].first, QStringLiteral("reportTitle"));
    EXPECT_EQ(fields[0].second, QVariant(QStringLiteral("Daily Report")));
    EXPECT_EQ(fields[1].first, QStringLiteral("description"));
    EXPECT_EQ(fields[2].first, QStringLiteral("timestamp"));
    // An integer, never text: the readers compare integer ranges.
    EXPECT_EQ(kindOf(fields[2].second), ValueKind::Integer);
}

TEST(DayWindow, FollowsTheLocalClockAcrossAChange) {
    const DayWindow kolkata = dayWindow(QDate(2024, 3, 31));
    EXPECT_EQ(kolkata.startMs, 1711823400000);
    EXPECT_EQ(kolkata.endMs, 1711909799999);
    EXPECT_EQ(monthWindow(QDate(2024, 3, 15)).startMs, 1709231400000);
    EXPECT_EQ(monthWindow(QDate(2024, 3, 15)).endMs, kolkata.endMs);
    ScopedTimeZone berlin("Europe/Berlin");
    const DayWindow shortDay = dayWindow(QDate(2024, 3, 31)); // 23 hours long there
    EXPECT_EQ(shortDay.startMs, 1711839600000);
    EXPECT_EQ(shortDay.endMs, 1711922399999);
    EXPECT_TRUE(shortDay.contains(shortDay.startMs));
    EXPECT_TRUE(shortDay.contains(shortDay.endMs));
    EXPECT_FALSE(shortDay.contains(shortDay.startMs - 1));
    EXPECT_FALSE(shortDay.contains(shortDay.endMs + 1));
    const DayWindow march = monthWindow(QDate(2024, 3, 1));
    EXPECT_EQ(march.startMs, 1709247600000);
    EXPECT_EQ(march.endMs, shortDay.endMs);
}

TEST(DailyReportDocument, StoredTimestampsAndTextForms) {
    const struct {
        const char* name;
        QVariant stored;
        qint64 ms;
        QString text;
    } cases[] = {
        {"integer", QVariant::fromValue(qint64(1700000000000)), 1700000000000, "1700000000000"},
        {"decimal text", QStringLiteral("1700000000000"), 1700000000000, "1700000000000"},
        {"other text", QStringLiteral("abc"), 0, "abc"},
        {"whole real", 1700000000000.0, 0, "1700000000000.0"},
        {"fraction", 0.1, 0, "0.1"},
        {"flag", true, 0, "true"},
        {"list", QVariantList{QStringLiteral("a"), qint64(2)}, 0, "[a, 2]"},
        {"none", QVariant(), 0, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(reportTimestampMs(c.stored), c.ms) << c.name;
        EXPECT_EQ(storedValueText(c.stored), c.text) << c.name;
    }
}

TEST(ReportEditWindow, DecidedOnceFromTheStoredTime) {
    const qint64 now = 1700000000000;
    const struct {
        const char* name;
        std::optional<qint64> submittedAt;
        qint64 limit;
        bool editable;
        std::optional<qint64> remaining;
    } cases[] = {
        {"new report", std::nullopt, 60, true, std::nullopt},
        {"10 minutes old", now - 10 * minute, 60, true, 50 * minute},
        {"59:59.9 old: whole minutes are truncated", now - 60 * minute + 100, 60, true, 100},
        {"exactly the limit", now - 60 * minute, 60, false, std::nullopt},
        {"61 minutes old", now - 61 * minute, 60, false, std::nullopt},
        {"limit 0", now - second, 0, false, std::nullopt},
        {"epoch (unreadable time)", 0, 60, false, std::nullopt},
        {"from another machine's future", now + 5 * minute, 60, true, 65 * minute},
    };
    for (const auto& c : cases) {
        const EditWindow w = decideEditWindow(c.submittedAt, c.limit, now);
        EXPECT_EQ(w.editable, c.editable) << c.name;
        EXPECT_EQ(w.remainingMs, c.remaining) << c.name;
    }
}

TEST(ReportEditWindow, AnyCompanyLimitStaysInRange) {
    // Limits an admin console may write for "no limit", and the far ends of a 64-bit number.
    const qint64 now = 1700000000000;
    const qint64 max = std::numeric_limits<qint64>::max();
    const qint64 min = std::numeric_limits<qint64>::min();
    const qint64 jsSafe = (qint64(1) << 53) - 1;
    const struct {
        const char* name;
        qint64 submittedAt;
        qint64 limit;
        bool editable;
    } cases[] = {
        {"2^53 - 1 minutes, 10 minutes old", now - 10 * minute, jsSafe, true},
        {"just past the overflow of the milliseconds", now - 10 * minute, max / minute + 1, true},
        {"the largest limit", now - 10 * minute, max, true},
        {"the largest limit, from the farthest representable past", -8640000000000000, max, true},
        {"the largest limit, from the farthest representable future", 8640000000000000, max, true},
        {"the smallest limit", now - 10 * minute, min, false},
        {"a negative limit", now, -1, false},
        {"the smallest limit from the future", 8640000000000000, min, false},
    };
    for (const auto& c : cases) {
        const EditWindow w = decideEditWindow(c.submittedAt, c.limit, now);
        EXPECT_EQ(w.editable, c.editable) << c.name;
        if (!c.editable) {
            EXPECT_FALSE(w.remainingMs) << c.name;
            EXPECT_FALSE(remainingAtTick(c.submittedAt, c.limit, now)) << c.name;
            continue;
        }
        ASSERT_TRUE(w.remainingMs) << c.name;
        // Far more than the ten minutes spent, and the tick agrees.
        EXPECT_GT(*w.remainingMs, qint64(1) << 52) << c.name;
        const std::optional<qint64> tick = remainingAtTick(c.submittedAt, c.limit, now + second);
        ASSERT_TRUE(tick) << c.name;
        EXPECT_LE(*tick, *w.remainingMs) << c.name;
        EXPECT_GT(*tick, qint64(1) << 52) << c.name;
        EXPECT_FALSE(reportSubtitle({true, true, false, true, w.remainingMs, c.limit}).text.contains('-'))
            << c.name;
    }
    // 2^53 - 1 minutes are more milliseconds than 64 bits hold: the rest saturates.
    EXPECT_EQ(decideEditWindow(now - 10 * minute, jsSafe, now).remainingMs, max - 10 * minute);
    EXPECT_EQ(decideEditWindow(now - 10 * minute, max / minute, now).remainingMs,
              max / minute * minute - 10 * minute);
    // The clock's own extremes do not wrap either.
    EXPECT_TRUE(decideEditWindow(max, 60, min).editable);
    EXPECT_FALSE(decideEditWindow(min, 60, max).editable);
    EXPECT_FALSE(remainingAtTick(min, max, max));
}

TEST(ReportEditWindow, EachTickReadsTheClock) {
    const qint64 at = 1700000000000;
    const struct {
        const char* name;
        qint64 now;
        std::optional<qint64> left;
    } cases[] = {
        {"mid-window", at + 10 * minute + 1 * second, 49 * minute + 59 * second},
        {"the last second shown", at + 60 * minute - 1 * second, 1 * second},
        {"under a second: locked", at + 60 * minute - 999, std::nullopt},
        {"after a suspend past the end", at + 3 * 60 * minute, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(remainingAtTick(at, 60, c.now), c.left) << c.name;
}

TEST(ReportEditWindow, RemainingTimeText) {
    const struct {
        qint64 ms;
        const char* text;
    } cases[] = {
        {50 * minute - 1, "49:59"},
        {65 * minute + 3 * second + 900, "65:03"}, // all the minutes, not the minutes past the hour
        {1 * second, "00:01"},
        {999, "00:00"},
        {0, "00:00"},
        {24 * 60 * minute, "1440:00"},
        {24 * 60 * minute + 1, "more than 24 hours"}, // nobody counts further
        {std::numeric_limits<qint64>::max(), "more than 24 hours"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatDuration(c.ms), QString::fromUtf8(c.text)) << c.ms;
}

TEST(ReportDialogTexts, SubtitleTitleButtonAndHintFollowTheState) {
    const auto look = [](bool canClose, bool editable, bool submitted, std::optional<qint64> remaining,
                         qint64 limit = 60) {
        ReportLook l;
        l.canClose = canClose;
        l.isEditable = editable;
        l.hasSubmittedAt = submitted;
        l.remainingMs = remaining;
        l.limitMinutes = limit;
        return l;
    };
    const QString grey = QStringLiteral("Submit your daily summary & completed tasks");
    constexpr qint64 maxLimit = std::numeric_limits<qint64>::max();
    const struct {
        const char* name;
        ReportLook look;
        QString subtitle;
        Subtitle::Tone tone;
        QString title;
        QString button;
    } cases[] = {
        {"mandatory wins in every state", look(false, true, true, 5 * minute),
         "Mandatory • Cannot be skipped", Subtitle::Tone::Red, "Edit Daily Work Report", "Update Report"},
        {"countdown", look(true, true, true, 49 * minute + 59 * second), "Editable for 49:59 remaining",
         Subtitle::Tone::Orange, "Edit Daily Work Report", "Update Report"},
        {"new report", look(true, true, false, std::nullopt), grey, Subtitle::Tone::Grey, "Daily Work Report",
         "Submit Report"},
        {"locked", look(true, false, true, std::nullopt), "Editing window expired (60 mins limit)",
         Subtitle::Tone::Red, "Edit Daily Work Report", "Update Report"},
        {"locked under limit 0", look(true, false, true, std::nullopt, 0),
         "Editing window expired (0 mins limit)", Subtitle::Tone::Red, "Edit Daily Work Report",
         "Update Report"},
        {"a limit of billions of minutes",
         look(true, true, true, decideEditWindow(0, 5'000'000'000, 10 * minute).remainingMs, 5'000'000'000),
         "Editable for more than 24 hours remaining", Subtitle::Tone::Orange, "Edit Daily Work Report",
         "Update Report"},
        {"the largest limit",
         look(true, true, true, decideEditWindow(0, maxLimit, 10 * minute).remainingMs, maxLimit),
         "Editable for more than 24 hours remaining", Subtitle::Tone::Orange, "Edit Daily Work Report",
         "Update Report"},
    };
    for (const auto& c : cases) {
        const Subtitle s = reportSubtitle(c.look);
        EXPECT_EQ(s.text, c.subtitle) << c.name;
        EXPECT_EQ(s.tone, c.tone) << c.name;
        EXPECT_EQ(reportDialogTitle(c.look), c.title) << c.name;
        EXPECT_EQ(submitButtonText(c.look), c.button) << c.name;
    }
    EXPECT_EQ(reportPlaceholder(look(true, true, false, {})),
              QStringLiteral("Detail your completed tasks, progress, or plan for tomorrow..."));
    EXPECT_EQ(reportPlaceholder(look(true, false, true, {})),
              QStringLiteral("Editing limit expired. Report cannot be modified."));

    ReportLook open = look(true, true, false, {});
    EXPECT_TRUE(canSubmitReport(open, QStringLiteral("  text \n")));
    EXPECT_FALSE(canSubmitReport(open, QStringLiteral(" \n\t ")));
    open.isSubmitting = true;
    EXPECT_FALSE(canSubmitReport(open, QStringLiteral("text")));
    EXPECT_FALSE(canSubmitReport(look(true, false, true, {}), QStringLiteral("text")));
}

TEST(ReportLength, WhatASaveWouldWriteIsCountedAndAPasteGoesInUpToTheBound) {
    const QString x9990 = QString(9990, QLatin1Char('x'));
    EXPECT_EQ(savedReportLength(QStringLiteral("\n  😀 a \t\n")), 3);
    EXPECT_EQ(reportLengthText(12000),
              QStringLiteral("12,000 / 10,000 characters - shorten the report by 2,000 "
                             "to save it"));
    EXPECT_EQ(reportLengthText(12000, false), QStringLiteral("12,000 / 10,000 characters"));
    ReportLook open;
    EXPECT_TRUE(canSubmitReport(open, x9990 + QString(100, QLatin1Char('\n'))));
    EXPECT_FALSE(canSubmitReport(open, x9990 + QStringLiteral("0123456789x")));

    const struct {
        const char* name;
        QString text;
        qsizetype selectionStart, selectionEnd;
        QString pasted;
        qsizetype units;
    } pastes[] = {
        {"fits", QStringLiteral("abc"), 3, 3, QStringLiteral("def"), 3},
        {"up to the bound", QString(), 0, 0, QString(10050, QLatin1Char('y')), 10000},
        {"blank ends of the text take no room", x9990 + QString(100, QLatin1Char('\n')), 9990, 9990,
         QStringLiteral("0123456789xyz"), 10},
        {"blank ends of the paste take no room", QString(), 0, 0,
         QStringLiteral("  ") + QString(10000, QLatin1Char('y')) + QStringLiteral("\n"), 10003},
        {"a character of two units goes in whole or not at all", QString(9999, QLatin1Char('x')), 9999, 9999,
         QStringLiteral("😀😀"), 2},
        {"over the bound, a shortening paste goes in whole", QString(10100, QLatin1Char('x')), 10, 60,
         QStringLiteral("in short"), 8},
        {"over the bound, the report grows no longer", QString(10100, QLatin1Char('x')), 10, 30,
         QString(50, QLatin1Char('y')), 20},
        {"never more than the bound at once", QString(30000, QLatin1Char('x')), 0, 30000,
         QString(20000, QLatin1Char('y')), 10000},
    };
    for (const auto& p : pastes)
        EXPECT_EQ(pastedUnitsThatFit(p.text, p.selectionStart, p.selectionEnd, p.pasted), p.units) << p.name;
}

TEST(ReportLength, TheFieldTakesATextWhoseParagraphsItLaysOutWithoutAStall) {
    QString paragraphs;
    for (const QString& end : {QStringLiteral("\n"), QStringLiteral("\r\n"), QStringLiteral("\r"),
                               QStringLiteral("\u2029"), QStringLiteral("\n")})
        paragraphs += QString(reportTextLimit, QChar(0x05D0)) + end;
    QString emoji;
    for (qsizetype i = 0; i < reportTextLimit; ++i)
        emoji += QStringLiteral("😀");
    const struct {
        const char* name;
        QString text;
        bool fits;
    } cases[] = {
        {"one paragraph at the bound", QString(reportTextLimit, QLatin1Char('x')), true},
        {"one paragraph over it", QString(reportTextLimit + 1, QLatin1Char('x')), false},
        {"paragraphs at the bound, ended every way", paragraphs, true},
        {"characters of two units count once", emoji, true},
        {"a line separator ends no paragraph",
         QString(6000, QLatin1Char('x')) + QChar(QChar::LineSeparator) + QString(6000, QLatin1Char('x')),
         false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fitsReportField(c.text), c.fits) << c.name;
}

TEST(ReportTime, PassedAtTheMinuteAndTheReminderOnlyWithinIt) {
    const QTime reportTime =
        reportTimeOf(localMs(2025, 11, 24, 18, 30, 45)); // the date and seconds are dropped
    EXPECT_EQ(reportTime, QTime(18, 30));
    // The record's default instant is 20:00 UTC: 01:30 in Kolkata.
    EXPECT_EQ(reportTimeOf(1764014400000), QTime(1, 30));
    const struct {
        QTime now;
        bool passed;
        bool reminder;
    } cases[] = {
        {QTime(18, 29, 59), false, false}, {QTime(18, 30, 0), true, true}, {QTime(18, 30, 59), true, true},
        {QTime(18, 31, 0), true, false},   {QTime(19, 0, 0), true, false}, {QTime(0, 5), false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(reportTimePassed(c.now, reportTime), c.passed) << c.now.toString().toStdString();
        EXPECT_EQ(isReportMinute(c.now, reportTime), c.reminder) << c.now.toString().toStdString();
    }
}

TEST(ReportTime, YesterdayIsTheCalendarDayBefore) {
    EXPECT_EQ(yesterdayOf(QDateTime(QDate(2026, 12, 14), QTime(0, 5))), QDate(2026, 12, 13));
    ScopedTimeZone berlin("Europe/Berlin");
    const struct {
        const char* name;
        QDateTime now;
        QDate yesterday;
    } cases[] = {
        // 24 hours back from here is 23:30 on the 30th: the worked 31st would never be asked for.
        {"after the 23-hour day", QDateTime(QDate(2024, 4, 1), QTime(0, 30)), QDate(2024, 3, 31)},
        // 24 hours back from here is 00:30 the same day.
        {"late on the 25-hour day", QDateTime(QDate(2024, 10, 27), QTime(23, 30)), QDate(2024, 10, 26)},
        {"new year", QDateTime(QDate(2025, 1, 1), QTime(0, 0)), QDate(2024, 12, 31)},
        {"leap day", QDateTime(QDate(2024, 3, 1), QTime(12, 0)), QDate(2024, 2, 29)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(yesterdayOf(c.now), c.yesterday) << c.name;
}

TEST(PastReportView, WhatOneReadShows) {
    const qint64 at = localMs(2031, 3, 7, 18, 5);
    EXPECT_EQ(pastReportsTitle(QDate(2031, 3, 7)), QStringLiteral("Work Reports (07 Mar 2031)"));
    EXPECT_EQ(noReportText(QDate(2031, 3, 7)), QStringLiteral("No report submitted for 07 Mar 2031"));
    EXPECT_EQ(submittedOnText(at), QStringLiteral("Submitted on 07 Mar 2031 • 06:05 PM"));
    EXPECT_EQ(submittedOnText(0), QStringLiteral("Submitted on 01 Jan 1970 • 05:30 AM"));

    const struct {
        const char* name;
        std::optional<QVariantMap> fields;
        bool found;
        QString line, heading, description;
    } cases[] = {
        {"complete",
         QVariantMap{{"reportTitle", QStringLiteral("Sprint wrap-up")},
                     {"description", QStringLiteral("<b>Shipped</b>")},
                     {"timestamp", QVariant::fromValue(at)}},
         true, "Submitted on 07 Mar 2031 • 06:05 PM", "Sprint wrap-up", "<b>Shipped</b>"},
        {"only a description", QVariantMap{{"description", QStringLiteral("Done")}}, true, "", "Daily Report",
         "Done"},
        {"empty description", QVariantMap{{"description", QString()}, {"timestamp", QStringLiteral("abc")}},
         true, "Submitted on 01 Jan 1970 • 05:30 AM", "Daily Report", "No description provided."},
        {"description not text", QVariantMap{{"description", qint64(42)}}, true, "", "Daily Report", "42"},
        {"no fields", QVariantMap{}, false, "", "", ""},
        {"missing or failed", std::nullopt, false, "", "", ""},
    };
    for (const auto& c : cases) {
        const PastReportView v = pastReportView(c.fields);
        EXPECT_EQ(v.found, c.found) << c.name;
        EXPECT_EQ(v.submittedLine, c.line) << c.name;
        EXPECT_EQ(v.heading, c.heading) << c.name;
        EXPECT_EQ(v.description, c.description) << c.name;
    }
}
