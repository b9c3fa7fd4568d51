#pragma once

#include "models/holidays_model.h"
#include "models/organization_model.h"
#include "models/screenshot_model.h"

#include <QDate>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

// The pay rules that turn credited screenshots into money: no I/O, no widgets. The stores' salary
// operations gather the records and hand them here.

inline const QString paidHolidayRowDate = QStringLiteral("Paid Holiday");

// One line of the month table, its fields named as the table's keys. The minute counts stand beside
// the hour figures (credited time is a whole number of 2-minute steps).
struct SalaryDayRow {
    QString date;  // "7 Mar", or "Paid Holiday"
    QString day;   // "Thursday", or "-"
    QString wfh;   // credited time from home, "HH:MM"
    QString wfo;   // from the office, "HH:MM"
    QString total; // in all, "HH:MM"; on the paid-holiday row e.g. "8h × 2 days"
    double wfhHours = 0;
    double wfoHours = 0;
    double totalHours = 0;
    QString salary;                         // two decimals
    QString report;                         // "Yes" / "No", "-" on the paid-holiday row
    std::optional<bool> isHoliday;          // absent on the paid-holiday row
    std::optional<QString> holidayOccasion; // absent on the paid-holiday row
    int wfhMinutes = 0;
    int wfoMinutes = 0;
    int totalMinutes = 0;

    bool isPaidHolidayRow() const { return date == paidHolidayRowDate; }
    friend bool operator==(const SalaryDayRow&, const SalaryDayRow&) = default;
};

// The company's rules as the salary reads them.
struct SalaryRules {
    qint64 workingHours = 8;
    qint64 paidHoliday = 0;
    qint64 wfhSalaryDeductionPercentage = 0;
    QStringList selectedWfhAllowedWithNoDeduction; // day names; elements that are no text are left out
    bool isSalaryDeductIfReportNotSubmit = false;
    qint64 salaryDeductIfReportNotSubmitPercentage = 0;

    static SalaryRules of(const OrganizationModel& company);
};

// How the employee is paid.
struct SalaryPay {
    double salaryValue = 0;
    bool isMonthlySalary = true;
    QString workType;
};

// The stored salary as a number: a number, or text holding one (C locale: "29,000" is no number);
// 0 when absent, unparsable or not finite.
double salaryValueOf(const QVariant& salary);

// "7 Mar".
QString dayAndMonthText(const QDate& date);

// Every holiday record whose date falls, in local time, in that month (duplicates and Sundays too).
int holidaysInMonth(const QList<HolidaysModel>& holidays, int year, int month);

// The month's rate for a monthly salary: salary ÷ (net days × working hours), net days being the days
// of the month less its holidays, at least 1. 0 when working hours are 0 or less.
double perHourRate(double salaryValue, int year, int month, int holidayCount, qint64 workingHours);

bool isHomeLocation(const QString& workingFrom);
bool isOfficeLocation(const QString& workingFrom);

// The counted screenshots of one day, by location. Screenshots of neither location count only in
// the total.
struct DayCredit {
    int counted = 0;
    int home = 0;
    int office = 0;

    double hours() const { return counted * 2 / 60.0; }
    double homeHours() const { return home * 2 / 60.0; }
    double officeHours() const { return office * 2 / 60.0; }
};

// Applies the counting rule to one day's records (any order; records without a timestamp are skipped).
DayCredit creditDay(QList<ScreenshotModel> records);

// The hours a monthly salary pays for the day: a hybrid worker's home hours lose the home cut unless
// the weekday is exempt (and unclassified time is then unpaid); a day without a report loses the
// report cut when the company applies it.
double payableHours(const DayCredit& credit, const QString& weekdayName, const QString& workType,
                    const SalaryRules& rules, bool hasReport);

// Everything the month table is made of.
struct MonthSalaryInput {
    int year = 0;
    int month = 0;                      // 1..12
    QList<ScreenshotModel> screenshots; // the month's records; others are ignored
    QSet<QString> reportDays;           // reportId of the day of every report written in the month
    QList<HolidaysModel> holidays;      // the company's whole list
    SalaryRules rules;
    SalaryPay pay;
};

// One row per day of the month, then the "Paid Holiday" row when the company grants paid holidays.
// A monthly salary pays the rate × payable hours; an hourly one pays salary × credited hours, as the
// daily earnings do.
QList<SalaryDayRow> buildMonthRows(const MonthSalaryInput& input);

// An amount as the table writes it: two decimals, and never "-0.00".
QString moneyText(double amount);
