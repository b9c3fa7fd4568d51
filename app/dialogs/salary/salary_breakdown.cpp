/*
 * Turns a base salary, the daily hours and the month's holiday count into a per-hour and a per-day
 * rate, then builds from those same fields the labelled rows and the four explanation lines of a
 * breakdown panel. The numbers are computed first and the text is formatted from them, so the
 * panel shows the stored figures.
 */
#include "dialogs/salary/salary_breakdown.h"

#include "dialogs/salary/salary_totals.h"

#include <QDate>

SalaryBreakdown salaryBreakdown(double baseSalary, qint64 dailyHours, const QString& monthName, int month,
                                int year, int holidayCount, bool isMonthlySalary) {
    SalaryBreakdown b;
    b.baseSalary = baseSalary;
    b.daysInMonth = QDate(year, month, 1).daysInMonth();
    b.holidayCount = holidayCount;
    // The floor of 1 keeps a month with as many holidays as days, or more, from giving zero or
    // negative working days: 30 days with 30 holidays still counts 1 working day.
    b.netWorkingDays = qMax(b.daysInMonth - holidayCount, 1);
    b.dailyHours = dailyHours;
    b.totalMonthlyHours = double(b.netWorkingDays) * double(dailyHours);
    // An hourly salary is used as the rate unchanged. A monthly one is spread over the month's
    // hours, e.g. 30000 over 26 days × 8 h = 208 h gives about 144.23 per hour. Zero or negative
    // monthly hours leave the rate at 0 instead of dividing by them.
    if (!isMonthlySalary)
        b.perHourRate = baseSalary;
    else
        b.perHourRate = b.totalMonthlyHours > 0 ? baseSalary / b.totalMonthlyHours : 0;
    // Per day is the rate times the daily hours, e.g. 144.23 × 8 ≈ 1153.85. Without positive daily
    // hours it is 0, for an hourly salary too.
    b.perDaySalary = dailyHours > 0 ? b.perHourRate * double(dailyHours) : 0;

    const QString days = QString::number(b.daysInMonth);
    const QString count = QString::number(holidayCount);
    const QString net = QString::number(b.netWorkingDays);
    const QString daily = QString::number(dailyHours);
    // Rows made here keep the Line defaults: not emphasised, default colour and no divider.
    const auto plain = [](const QString& label, const QString& value) {
        SalaryBreakdown::Line line;
        line.label = label;
        line.value = value;
        return line;
    };
    const auto emphasised = [&](const QString& label, const QString& value, const QColor& color) {
        SalaryBreakdown::Line line = plain(label, value);
        line.emphasised = true;
        line.color = color;
        return line;
    };
    b.lines = {
        plain(QStringLiteral("Base Monthly Salary"), rupees(baseSalary)),
        plain(QStringLiteral("Selected Period"), monthName + QLatin1Char(' ') + QString::number(year) +
                                                     QStringLiteral(" (") + days + QStringLiteral(" Days)")),
        plain(QStringLiteral("Official Holidays & Sundays"), count + QStringLiteral(" Days")),
        plain(QStringLiteral("Net Working Days"),
              net + QStringLiteral(" Days (") + days + QStringLiteral(" - ") + count + QLatin1Char(')')),
        plain(QStringLiteral("Standard Daily Hours"), daily + QStringLiteral(".0 Hours / Day")),
        plain(QStringLiteral("Total Monthly Hours"),
              QString::number(b.totalMonthlyHours, 'f', 1) + QStringLiteral(" Hours (") + net +
                  QStringLiteral(" × ") + daily + QStringLiteral("h)")),
        emphasised(QStringLiteral("Per Hour Rate"), rupees(b.perHourRate) + QStringLiteral(" / hr"),
                   QColor(0x1A, 0x23, 0x7E)),
        emphasised(QStringLiteral("Per Day Salary"), rupees(b.perDaySalary) + QStringLiteral(" / day"),
                   QColor(0x1B, 0x5E, 0x20)),
    };
    // Index 6 is the Per Hour Rate row, so the divider sets the two derived rates apart from the
    // inputs above them; reordering the list above moves the divider with it.
    b.lines[6].dividerBefore = true;
    // Daily hours are whole numbers, so totalMonthlyHours is whole and this line's no-decimal form
    // agrees with the one-decimal form in the Total Monthly Hours row.
    b.explanation = {
        QStringLiteral(
            "1. Monthly Working Hours are calculated after deducting official holidays & Sundays (") +
            net + QStringLiteral(" days × ") + daily + QStringLiteral(" hrs = ") +
            QString::number(b.totalMonthlyHours, 'f', 0) + QStringLiteral(" hrs)."),
        QStringLiteral("2. Your Per Hour Rate is ₹") + moneyText(b.perHourRate) + QStringLiteral("/hr."),
        QStringLiteral("3. For each day, salary is computed as: Per Hour Rate × Valid Active Work Hours."),
        QStringLiteral("4. Paid Holiday bonus (if enabled) is added separately as extra earnings."),
    };
    return b;
}
