/*
 * Checks the salary helpers against fixed inputs. salaryTotalsOf is tested on the rows
 * buildMonthRows makes from the shared example month, and on hand-made rows that show the rounding
 * and parsing of each row. formatMinsToHm renders minute counts as padded hours and minutes.
 * salaryBreakdown must give its labelled values and explanation lines for monthly pay, zero hours,
 * excess holidays and hourly pay.
 */
#include "dialogs/salary/salary_breakdown.h"
#include "dialogs/salary/salary_totals.h"
#include "support/salary_example.h"

#include <gtest/gtest.h>

TEST(SalaryTotals, WorkedMonth) {
    const SalaryTotals t = salaryTotalsOf(buildMonthRows(salary_example::monthInput()));
    EXPECT_EQ(t.totalWfhMinutes, 180);
    EXPECT_EQ(t.totalWfoMinutes, 510);
    EXPECT_EQ(t.totalMinutes, 690); // the paid-holiday row adds no minutes
    // Earned pay and paid-holiday pay are kept apart, and totalPayable is their sum: 912.5 + 2000
    // = 2912.50.
    EXPECT_DOUBLE_EQ(t.earnedSalary, 912.5);
    EXPECT_DOUBLE_EQ(t.paidHolidaySalary, 2000);
    EXPECT_EQ(rupees(t.totalPayable), QStringLiteral("₹ 2912.50"));
    // Worked hours come from the minute total: 690 / 60 = 11.5.
    EXPECT_DOUBLE_EQ(t.totalWorkedHours, 11.5);
}

TEST(SalaryTotals, EachRowIsRoundedToMinutesAndAmountsAsShown) {
    SalaryDayRow a;
    a.wfhHours = 0.3;    // 17.999… minutes in binary: exactly 18 once rounded
    a.wfoHours = 0.0125; // 0.75 min: 1
    a.salary = QStringLiteral("0.13");
    // b copies a, so its 0.0125 WFO hours add a second rounded minute and the WFO total becomes 2.
    SalaryDayRow b = a;
    b.wfhHours = 0.0083333; // 0.49998 min: 0
    // An unparseable salary adds nothing, so earnedSalary stays at a's 0.13.
    b.salary = QStringLiteral("abc");
    SalaryDayRow paid;
    // The row is recognised as a paid holiday by this date text. Its salary of "0" goes to
    // paidHolidaySalary and not to earnedSalary.
    paid.date = QStringLiteral("Paid Holiday");
    paid.totalHours = 16;
    paid.salary = QStringLiteral("0");
    const SalaryTotals t = salaryTotalsOf({a, b, paid});
    EXPECT_EQ(t.totalWfhMinutes, 18);
    EXPECT_EQ(t.totalWfoMinutes, 2);
    EXPECT_DOUBLE_EQ(t.earnedSalary, 0.13);
    EXPECT_EQ(t.paidHolidaySalary, 0);
}

TEST(SalaryTotals, MinutesAsHoursAndMinutes) {
    const struct {
        qint64 minutes;
        const char* text;
    } cases[] = {{0, "00h 00m"}, {59, "00h 59m"}, {61, "01h 01m"}, {6005, "100h 05m"}};
    for (const auto& c : cases)
        EXPECT_EQ(formatMinsToHm(c.minutes), QLatin1String(c.text)) << c.minutes;
}

TEST(SalaryBreakdownLines, TextsOfTheBreakdown) {
    const auto values = [](const SalaryBreakdown& b) {
        QStringList v;
        for (const auto& line : b.lines)
            v << line.value;
        return v;
    };
    // A 30-day month with 2 holidays, 8 hours a day, 30000 a month.
    SalaryBreakdown b = salaryBreakdown(30000, 8, QStringLiteral("April"), 4, 2024, 2, true);
    // Traced: 30 - 2 = 28 working days, 28 × 8 = 224 hours, 30000 / 224 = 133.93 per hour, and × 8
    // = 1071.43 per day.
    EXPECT_EQ(values(b),
              (QStringList{"₹ 30000.00", "April 2024 (30 Days)", "2 Days", "28 Days (30 - 2)",
                           "8.0 Hours / Day", "224.0 Hours (28 × 8h)", "₹ 133.93 / hr", "₹ 1071.43 / day"}));
    EXPECT_TRUE(b.explanation.first().endsWith(QStringLiteral("(28 days × 8 hrs = 224 hrs).")));
    EXPECT_EQ(b.explanation[1], QStringLiteral("2. Your Per Hour Rate is ₹133.93/hr."));

    // No working hours: no rate (and no per-day salary).
    b = salaryBreakdown(30000, 0, QStringLiteral("April"), 4, 2024, 2, true);
    // With zero hours a day the rate is shown as 0.00 rather than a division by zero.
    EXPECT_EQ(values(b)[5], QStringLiteral("0.0 Hours (28 × 0h)"));
    EXPECT_EQ(values(b)[6], QStringLiteral("₹ 0.00 / hr"));
    EXPECT_EQ(values(b)[7], QStringLiteral("₹ 0.00 / day"));

    // More holidays than days: one working day.
    b = salaryBreakdown(800, 8, QStringLiteral("February"), 2, 2023, 40, true);
    // The label keeps the raw 28 - 40, but the count is held at 1 day, so 800 / (1 × 8) = 100.00
    // an hour.
    EXPECT_EQ(values(b)[3], QStringLiteral("1 Days (28 - 40)"));
    EXPECT_EQ(values(b)[6], QStringLiteral("₹ 100.00 / hr"));

    // Paid by the hour: the salary is the rate.
    b = salaryBreakdown(150, 8, QStringLiteral("March"), 3, 2024, 2, false);
    // For hourly pay the amount is the rate itself and the day is 150 × 8 = 1200.
    EXPECT_EQ(values(b)[6], QStringLiteral("₹ 150.00 / hr"));
    EXPECT_EQ(values(b)[7], QStringLiteral("₹ 1200.00 / day"));
}
