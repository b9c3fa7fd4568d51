/*
 * Tests the monthly salary table. buildMonthRows turns a MonthSalaryInput (year, month, pay,
 * rules, screenshots, holidays) into one row per calendar day, plus a trailing paid-holiday row
 * when the rules grant paid holidays. payableHours, salaryValueOf, perHourRate, holidaysInMonth
 * and the text formatters are also checked directly. Screenshots are built from local-time
 * milliseconds, so the day windows under test follow the process time zone. The Berlin test
 * asserts that zone's offsets first and fails in a zone with other offsets. Each counted
 * screenshot credits two minutes, as the counting tests show.
 */
#include "providers/salary_table.h"
#include "support/salary_example.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The date and time are read in the process time zone; seconds and milliseconds default to zero.
qint64 localMs(int y, int m, int d, int h, int min, int s = 0, int ms = 0) {
    return QDateTime(QDate(y, m, d), QTime(h, min, s, ms)).toMSecsSinceEpoch();
}

// An invalid workingFrom leaves the key out entirely; the default "office" credits the time as
// WFO, as the counting test's wfo text shows.
ScreenshotModel shot(qint64 ms, const QVariant& workingFrom = QStringLiteral("office")) {
    QVariantMap fields{{QStringLiteral("timestamp"), ms}};
    if (workingFrom.isValid()) fields.insert(QStringLiteral("workingFrom"), workingFrom);
    return ScreenshotModel::fromJson(fields);
}

// A month with no rules beyond the working hours: pay is rate × credited hours.
MonthSalaryInput plainMonth(int year, int month, double salary = 29000) {
    MonthSalaryInput in;
    in.year = year;
    in.month = month;
    // Salary amount, monthly flag and work type; an Office work type means home time is never cut.
    in.pay = {salary, true, QStringLiteral("Office")};
    return in;
}

} // namespace

TEST(SalaryTable, WorkedExampleMonthRowByRow) {
    const QList<SalaryDayRow> rows = buildMonthRows(salary_example::monthInput());
    const QList<SalaryDayRow> expected = salary_example::expectedRows();
    // 31 March days plus the paid-holiday row, which comes last; row i holds day i + 1.
    ASSERT_EQ(rows.size(), 32);
    for (qsizetype i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows[i], expected[i]) << "row " << i;
    EXPECT_TRUE(rows.last().isPaidHolidayRow());
    EXPECT_FALSE(rows.first().isPaidHolidayRow());
}

TEST(SalaryTable, HourlyPayUsesTheDailyRuleAndNoCuts) {
    MonthSalaryInput in = salary_example::monthInput();
    in.pay = {150, false, QStringLiteral("Hybrid")};
    // rows[4] and rows[5] are 5 and 6 March; rows[31] is the paid-holiday row: 16 h × 150 =
    // 2400.00.
    const QList<SalaryDayRow> rows = buildMonthRows(in);
    ASSERT_EQ(rows.size(), 32);
    EXPECT_EQ(rows[4].salary, QStringLiteral("225.00"));   // 150 × 1.5 h: no home cut
    EXPECT_EQ(rows[5].salary, QStringLiteral("1200.00"));  // 150 × 8 h: no report cut
    EXPECT_EQ(rows[31].salary, QStringLiteral("2400.00")); // 150 × 2 days × 8 h
    EXPECT_EQ(rows[31].total, QStringLiteral("8h × 2 days"));
}

TEST(SalaryTable, CountingAgainstTheLastCountedScreenshot) {
    // A screenshot counts only when it is at least 105 s after the last counted one, with equality
    // allowed. 60 s follows 0 too soon, 120 counts, 225 is exactly 120 + 105, and 300 is only 75 s
    // after 225. Three counts × 2 min = 6 min = 0.1 h.
    MonthSalaryInput in = plainMonth(2024, 3);
    const qint64 nine = localMs(2024, 3, 12, 9, 0);
    // Counted: 09:00:00, 09:02:00 and 09:03:45 (exactly 105 s later); 09:01:00 and 09:05:00 are too soon.
    for (const int offsetS : {0, 60, 120, 225, 300})
        in.screenshots << shot(nine + offsetS * 1000LL);
    in.screenshots << shot(nine + 225000); // the same instant again counts once
    // Index 11 is 12 March, the day of the shots.
    const SalaryDayRow row = buildMonthRows(in)[11];
    EXPECT_EQ(row.total, QStringLiteral("00:06"));
    EXPECT_EQ(row.wfo, QStringLiteral("00:06"));
    EXPECT_EQ(row.totalMinutes, 6);
    EXPECT_DOUBLE_EQ(row.totalHours, 0.1);
}

TEST(SalaryTable, PayableHoursOfADay) {
    // 30 counted from home, 15 from the office, 5 from elsewhere: 50 × 2 min = 1 h 40 min.
    const DayCredit credit{50, 30, 15};
    SalaryRules rules;
    rules.wfhSalaryDeductionPercentage = 20;
    SalaryRules exempt = rules;
    exempt.selectedWfhAllowedWithNoDeduction = {QStringLiteral("Tuesday")};
    SalaryRules reportCut = rules;
    reportCut.isSalaryDeductIfReportNotSubmit = true;
    reportCut.salaryDeductIfReportNotSubmitPercentage = 50;
    SalaryRules lowerCaseDay = rules;
    lowerCaseDay.selectedWfhAllowedWithNoDeduction = {QStringLiteral("tuesday")};

    const struct {
        const char* name;
        DayCredit credit;
        const char* workType;
        SalaryRules rules;
        bool hasReport;
        double payable;
    } cases[] = {
        {"hybrid, home cut, unclassified unpaid", credit, "Hybrid", rules, true, 1.0 - 0.2 + 0.5},
        {"hybrid, exempt weekday: all time paid", credit, "Hybrid", exempt, true, 50 * 2 / 60.0},
        {"exempt day names match exactly", credit, "Hybrid", lowerCaseDay, true, 1.3},
        {"work type must be exactly Hybrid", credit, "hybrid", rules, true, 50 * 2 / 60.0},
        {"office worker's home time is not cut", credit, "Office", rules, true, 50 * 2 / 60.0},
        {"no home time: no home cut", DayCredit{50, 0, 15}, "Hybrid", rules, true, 50 * 2 / 60.0},
        {"the two cuts multiply", credit, "Hybrid", reportCut, false, 1.3 * 0.5},
        {"a report lifts the report cut", credit, "Hybrid", reportCut, true, 1.3},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(payableHours(c.credit, QStringLiteral("Tuesday"), QLatin1String(c.workType), c.rules,
                                 c.hasReport),
                    c.payable, 1e-12)
            << c.name;
}

// Numbers are taken as they are, and text is parsed as a plain decimal with no group separators.
// Non-finite values, unparsable text and booleans all give 0.
TEST(SalaryTable, SalaryValueOfTheStoredSalary) {
    const struct {
        const char* name;
        QVariant stored;
        double value;
    } cases[] = {
        {"absent", QVariant(), 0},
        {"integer", qint64(29000), 29000},
        {"real", 29000.5, 29000.5},
        {"numeric text", QStringLiteral("29000"), 29000},
        {"text with a fraction", QStringLiteral("1234.5"), 1234.5},
        {"group separator is no number", QStringLiteral("29,000"), 0},
        {"words", QStringLiteral("abc"), 0},
        {"not a number", QStringLiteral("nan"), 0},
        {"infinite", QStringLiteral("inf"), 0},
        {"a flag", true, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(salaryValueOf(c.stored), c.value) << c.name;
}

// The rate is salary ÷ ((days in month − holidays) × working hours). For March with 2 holidays:
// 29000 ÷ (29 × 8) = 125. Net days never fall below one, and working hours at or below zero give a
// rate of 0.
TEST(SalaryTable, PerHourRateOfAMonth) {
    const struct {
        const char* name;
        int year, month, holidays;
        qint64 workingHours;
        double rate;
    } cases[] = {
        {"31 days less 2 holidays", 2024, 3, 2, 8, 125.0},
        {"30 days less 2 holidays", 2024, 4, 2, 8, 29000.0 / 224},
        {"December has 31 days", 2024, 12, 0, 8, 29000.0 / 248},
        {"leap February", 2024, 2, 0, 8, 29000.0 / 232},
        {"more holidays than days: one net day", 2024, 3, 40, 8, 29000.0 / 8},
        {"no working hours: no rate", 2024, 3, 2, 0, 0},
        {"negative working hours: no rate", 2024, 3, 2, -8, 0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(perHourRate(29000, c.year, c.month, c.holidays, c.workingHours), c.rate) << c.name;
}

TEST(SalaryTable, HolidayRecordsOfAMonth) {
    // The undated and April records drop out of the March count, while the dated record without an
    // id stays in.
    QList<HolidaysModel> list = salary_example::holidays();
    list << HolidaysModel::fromJson({{QStringLiteral("date"), salary_example::march8Midnight}}) // no id
         << HolidaysModel::fromJson({{QStringLiteral("id"), QStringLiteral("x")}})              // no date
         << HolidaysModel::fromJson({{QStringLiteral("id"), QStringLiteral("apr")},
                                     {QStringLiteral("date"), localMs(2024, 4, 1, 0, 0)}});
    // Every dated record of the month counts, the one without an id too.
    EXPECT_EQ(holidaysInMonth(list, 2024, 3), 3);

    // The first record of the day decides; a record without an id is no holiday row.
    MonthSalaryInput in = plainMonth(2024, 3);
    // On 15 March the first record has no id and decides the day, so the later record with an id
    // is ignored. 16 March counts although its time is 13:00, and with no occasion it reads
    // "Company Holiday".
    in.holidays = {HolidaysModel::fromJson({{QStringLiteral("date"), localMs(2024, 3, 15, 0, 0)}}),
                   HolidaysModel::fromJson({{QStringLiteral("id"), QStringLiteral("later")},
                                            {QStringLiteral("date"), localMs(2024, 3, 15, 0, 0)},
                                            {QStringLiteral("occassion"), QStringLiteral("Ignored")}}),
                   HolidaysModel::fromJson({{QStringLiteral("id"), QStringLiteral("ides")},
                                            {QStringLiteral("date"), localMs(2024, 3, 16, 13, 0)}})};
    const QList<SalaryDayRow> rows = buildMonthRows(in);
    EXPECT_EQ(rows[14].isHoliday, false);
    EXPECT_EQ(rows[15].isHoliday, true);
    EXPECT_EQ(rows[15].holidayOccasion, QStringLiteral("Company Holiday"));
    ASSERT_EQ(rows.size(), 31); // no paid holidays: no extra row
}

TEST(SalaryTable, TheMonthEndsAtItsLastMillisecond) {
    MonthSalaryInput in = plainMonth(2024, 3);
    // The window runs from the first day's midnight to the last day's final millisecond inclusive.
    // 23:59:59.500 on 31 March and 00:00 on 1 March count, while 1 April and 29 February fall
    // outside, so each end row gets 2 minutes and the month gets 4.
    in.screenshots = {shot(localMs(2024, 3, 31, 23, 59, 59, 500)), shot(localMs(2024, 4, 1, 0, 0)),
                      shot(localMs(2024, 2, 29, 23, 59, 59, 999)), shot(localMs(2024, 3, 1, 0, 0))};
    const QList<SalaryDayRow> rows = buildMonthRows(in);
    EXPECT_EQ(rows[30].totalMinutes, 2);
    EXPECT_EQ(rows[0].totalMinutes, 2);
    int minutes = 0;
    for (const SalaryDayRow& r : rows)
        minutes += r.totalMinutes;
    EXPECT_EQ(minutes, 4);
}

TEST(SalaryTable, PaidHolidayRowAndItsAbsence) {
    // Paid time is 3 days × 9 h = 27 h at 29000 ÷ (31 × 9) per hour ≈ 2806.45. With no holiday
    // records the rate divides by all 31 days; paid holidays are not subtracted.
    MonthSalaryInput in = plainMonth(2024, 3, 29000);
    in.rules.paidHoliday = 3;
    in.rules.workingHours = 9;
    QList<SalaryDayRow> rows = buildMonthRows(in);
    ASSERT_EQ(rows.size(), 32);
    EXPECT_EQ(rows.last().total, QStringLiteral("9h × 3 days"));
    EXPECT_EQ(rows.last().totalHours, 27);
    EXPECT_EQ(rows.last().salary, QString::number(29000.0 / (31 * 9) * 27, 'f', 2));
    EXPECT_FALSE(rows.last().isHoliday);
    EXPECT_FALSE(rows.last().holidayOccasion);

    // With 0 working hours the monthly rate is 0, and the hourly path pays for 0 h × 3 days; both
    // give 0.00.
    in.rules.workingHours = 0; // no rate, for monthly and hourly pay alike
    for (const bool monthly : {true, false}) {
        in.pay.isMonthlySalary = monthly;
        rows = buildMonthRows(in);
        EXPECT_EQ(rows.last().salary, QStringLiteral("0.00")) << monthly;
    }
}

TEST(SalaryTable, TextsOfTheTable) {
    EXPECT_EQ(dayAndMonthText(QDate(2024, 3, 7)), QStringLiteral("7 Mar"));
    EXPECT_EQ(dayAndMonthText(QDate(2024, 12, 31)), QStringLiteral("31 Dec"));
    // 0.125 is exact in binary and rounds up to 0.13; a tiny negative amount prints 0.00, not
    // -0.00.
    EXPECT_EQ(moneyText(0.125), QStringLiteral("0.13"));
    EXPECT_EQ(moneyText(-0.001), QStringLiteral("0.00"));
    EXPECT_EQ(moneyText(-12.5), QStringLiteral("-12.50"));
}

// 31 March 2024 is 23 hours long in Berlin: the day's window and the month's end still hold.
TEST(SalaryTableInBerlin, TheDaylightSavingDayIsOneDay) {
    // 00:00 CET on 31 March and 23:59:59.999 CEST on the same day are 23 h minus 1 ms apart; these
    // asserts stop the test in any other zone.
    ASSERT_EQ(QDate(2024, 3, 31).startOfDay().toMSecsSinceEpoch(), 1711839600000);
    ASSERT_EQ(QDate(2024, 3, 31).endOfDay().toMSecsSinceEpoch(), 1711922399999);
    MonthSalaryInput in = plainMonth(2024, 3);
    // The three shots on 31 March count, giving 6 minutes; the 1 April shot drops out, and the
    // last 30 March millisecond gives that row its 2 minutes.
    in.screenshots = {shot(1711839600000),                 // 00:00 CET
                      shot(1711839600000 + 3 * 3600000LL), // 04:00 CEST, after the gap
                      shot(1711922399999 - 500),           // 23:59:59.499 CEST
                      shot(1711922400000),                 // 1 April 00:00
                      shot(localMs(2024, 3, 30, 23, 59, 59, 999))};
    const QList<SalaryDayRow> rows = buildMonthRows(in);
    ASSERT_EQ(rows.size(), 31);
    EXPECT_EQ(rows[30].day, QStringLiteral("Sunday"));
    EXPECT_EQ(rows[30].totalMinutes, 6);
    EXPECT_EQ(rows[29].totalMinutes, 2);
}
