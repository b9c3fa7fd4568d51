#pragma once

#include "dialogs/salary/salary_totals.h"
#include "models/holidays_model.h"
#include "models/organization_model.h"
#include "models/user_model.h"
#include "providers/salary_table.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The month a salary dialog had loaded, taken whole when an export starts: a later load cannot give
// one month's figures another month's name.
struct SalarySnapshot {
    QList<SalaryDayRow> rows;
    SalaryTotals totals;
    QString monthName; // "March"
    int month = 0;     // 1..12
    int year = 0;
};

// Everything the salary report PDF prints, as texts.
struct SalaryPdfModel {
    struct TableLine {
        QStringList cells; // Date, Day, WFH, WFO, Hours, Salary, Report
        QColor fill;
    };
    struct PaidHolidays {
        QString days;   // "2 day(s)"
        QString hours;  // "16.00"
        QString salary; // "Rs. 2000.00"
    };

    std::optional<QImage> logo;
    QString companyName;  // "Company Name" without one
    QString email;        // "Email: …"
    QString contact;      // "Contact: …"
    QString period;       // "March 2024"
    QString employeeLine; // "Employee: Asha Rao (9876543210)"
    QList<TableLine> lines;
    QString totalWfhHours; // "3.00"
    QString totalWfoHours;
    QString workedHours;
    std::optional<PaidHolidays> paidHolidays; // only with at least one paid holiday a month
    QString netSalary;                        // "Rs. 2912.50"
    QStringList rules;                        // the five company rules, as printed
};

inline const QStringList salaryPdfHeader = {
    QStringLiteral("Date"),  QStringLiteral("Day"),    QStringLiteral("WFH"),   QStringLiteral("WFO"),
    QStringLiteral("Hours"), QStringLiteral("Salary"), QStringLiteral("Report")};

inline const QColor salaryPdfSundayFill = QColor(0xFF, 0xCD, 0xD2);
inline const QColor salaryPdfWfhAllowedFill = QColor(0xEB, 0x67, 0x00);

// A table line's fill: a Sunday's red, else a WFH-allowed day's orange (exact day name), else white.
QColor salaryPdfLineFill(const QString& day, const QStringList& wfhAllowedDays);

// The report's figures from the snapshot, the company and the employee. The paid-holiday lines come
// from the table's own "Paid Holiday" row, so they always agree with the net salary.
SalaryPdfModel buildSalaryPdfModel(const SalarySnapshot& snapshot, const OrganizationModel& company,
                                   const QList<HolidaysModel>& holidays, const UserModel& user,
                                   std::optional<QImage> logo);

// "Salary_Report_<name>_<Month>_<year>.pdf": blanks become "_"; so do path separators and control
// characters, as the name comes from the database. "Employee" without a name.
QString salaryReportFileName(const std::optional<QString>& name, const QString& monthName, int year);
