#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

// The "Salary Calculation Breakdown" of one month: how the per-hour rate comes about.
struct SalaryBreakdown {
    struct Line {
        QString label;
        QString value;
        bool emphasised = false; // bold, in `color`
        QColor color;
        bool dividerBefore = false;
    };
    double baseSalary = 0;
    int daysInMonth = 0;
    int holidayCount = 0;
    int netWorkingDays = 0;
    qint64 dailyHours = 0;
    double totalMonthlyHours = 0;
    double perHourRate = 0;
    double perDaySalary = 0;
    QList<Line> lines;       // the panel's rows, in order
    QStringList explanation; // the four numbered lines
};

// `monthName` as the dialog shows it ("March"); `month` 1..12. Without working hours there is no rate.
// An hourly salary is its own rate.
SalaryBreakdown salaryBreakdown(double baseSalary, qint64 dailyHours, const QString& monthName, int month,
                                int year, int holidayCount, bool isMonthlySalary);
