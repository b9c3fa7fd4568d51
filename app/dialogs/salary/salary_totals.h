#pragma once

#include "providers/salary_table.h"

#include <QList>
#include <QString>

// What the salary dialog adds up from a month table.
struct SalaryTotals {
    qint64 totalWfhMinutes = 0;
    qint64 totalWfoMinutes = 0;
    qint64 totalMinutes = 0; // home + office: time of neither place is left out
    double totalWfhHours = 0;
    double totalWfoHours = 0;
    double totalWorkedHours = 0;
    double earnedSalary = 0; // the day rows' amounts as shown (two decimals), added up
    double paidHolidaySalary = 0;
    double totalPayable = 0;
};

// Each day row's hours are taken to whole minutes (halves away from zero) before they are added, so
// the totals equal the sum of what the rows show; the paid-holiday row adds only its amount.
SalaryTotals salaryTotalsOf(const QList<SalaryDayRow>& rows);

// A number from text, 0 when the text is no finite number.
double lenientDouble(const QString& text);

// Whole minutes as "HHh MMm", each part at least two digits: 61 → "01h 01m", 6005 → "100h 05m".
QString formatMinsToHm(qint64 minutes);

// "₹ " and two decimals.
QString rupees(double amount);
