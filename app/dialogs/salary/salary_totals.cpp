/*
 * Adds up a month's salary rows and formats minutes and money amounts for the salary dialogs.
 */
#include "dialogs/salary/salary_totals.h"

#include <cmath>

double lenientDouble(const QString& text) {
    bool ok = false;
    const double value = text.toDouble(&ok);
    // A parse failure, an infinity or a NaN becomes 0, so one bad cell cannot make the sum NaN.
    return ok && std::isfinite(value) ? value : 0;
}

SalaryTotals salaryTotalsOf(const QList<SalaryDayRow>& rows) {
    SalaryTotals t;
    for (const SalaryDayRow& row : rows) {
        if (row.isPaidHolidayRow()) {
            // The paid-holiday amount is assigned, not added: if there were several such rows,
            // only the last one would count.
            t.paidHolidaySalary = lenientDouble(row.salary);
            continue;
        }
        // For example, 7.999 h is 479.94 minutes, which rounds to 480.
        t.totalWfhMinutes += std::llround(row.wfhHours * 60);
        t.totalWfoMinutes += std::llround(row.wfoHours * 60);
        t.earnedSalary += lenientDouble(row.salary);
    }
    t.totalMinutes = t.totalWfhMinutes + t.totalWfoMinutes;
    t.totalWfhHours = t.totalWfhMinutes / 60.0;
    t.totalWfoHours = t.totalWfoMinutes / 60.0;
    t.totalWorkedHours = t.totalMinutes / 60.0;
    t.totalPayable = t.earnedSalary + t.paidHolidaySalary;
    return t;
}

QString formatMinsToHm(qint64 minutes) {
    return QStringLiteral("%1h %2m")
        .arg(minutes / 60, 2, 10, QLatin1Char('0'))
        .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

QString rupees(double amount) {
    return QStringLiteral("₹ ") + moneyText(amount);
}
