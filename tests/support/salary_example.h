/*
 * Builds one worked month for the salary table: the inputs in monthInput() and the 32 rows
 * expectedRows() says the table must produce from them. company(), holidays() and user() build
 * models through their fromJson readers, and run() makes screenshot records two minutes apart,
 * which is the unit the expected minutes and hours are counted in. reportDays() turns report times
 * into the day keys the table looks up. The day rows start empty and only the days with work,
 * reports or holidays are changed. PrintTo lets gtest print a row readably when a comparison
 * fails.
 */
#pragma once

// The worked salary example, March 2024 in Asia/Kolkata (tests run with TZ=Asia/Kolkata): a hybrid
// employee on a text salary of 29000, a company with a 20 % home cut (Fridays exempt), a 50 % cut for
// days without a report, 8 working hours and 2 paid holidays, and two holidays in the month. The demo
// seed carries the same month for user 9876543210.

#include "models/daily_report.h"
#include "models/holidays_model.h"
#include "models/organization_model.h"
#include "models/screenshot_model.h"
#include "models/user_model.h"
#include "providers/salary_table.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QVariantList>
#include <QVariantMap>

#include <ostream>

namespace salary_example {

inline const QString employee = QStringLiteral("9876543210");

// Epoch milliseconds, each named for the local time it stands for in the test time zone; run()
// starts its records at the first four and holidays() dates its entries with the two midnights.
inline constexpr qint64 march5At0900 = 1709609400000;
inline constexpr qint64 march5At1100 = 1709616600000;
inline constexpr qint64 march6At0900 = 1709695800000;
inline constexpr qint64 march8At1000 = 1709872200000;
inline constexpr qint64 march8Midnight = 1709836200000;
inline constexpr qint64 march25Midnight = 1711305000000;
// Reports: Tuesday's in the evening, Wednesday's the next morning (it counts for Thursday), Friday's.
inline const QList<qint64> reportTimes = {1709641800000, 1709782200000, 1709901000000};

inline OrganizationModel company() {
    return OrganizationModel::fromJson(QVariantMap{
        {QStringLiteral("companyMail"), QStringLiteral("hr@acme.test")},
        {QStringLiteral("companyName"), QStringLiteral("Acme Tools")},
        {QStringLiteral("workingHours"), qint64(8)},
        {QStringLiteral("paidHoliday"), qint64(2)},
        {QStringLiteral("wfhSalaryDeductionPercentage"), qint64(20)},
        {QStringLiteral("selectedWfhAllowedWithNoDeduction"), QVariantList{QStringLiteral("Friday")}},
        {QStringLiteral("isSalaryDeductIfReportNotSubmit"), true},
        {QStringLiteral("salaryDeductIfReportNotSubmitPercentage"), qint64(50)},
    });
}

inline QList<HolidaysModel> holidays() {
    return {HolidaysModel::fromJson({{QStringLiteral("id"), QStringLiteral("h1")},
                                     {QStringLiteral("date"), march8Midnight},
                                     {QStringLiteral("occassion"), QStringLiteral("Maha Shivaratri")}}),
            HolidaysModel::fromJson(
                {{QStringLiteral("id"), QStringLiteral("h2")}, {QStringLiteral("date"), march25Midnight}})};
}

// The salary is text here, while monthInput() passes the same pay as a number; the two must be
// changed together.
inline UserModel user() {
    return UserModel::fromJson({{QStringLiteral("name"), QStringLiteral("Asha Rao")},
                                {QStringLiteral("mobileNumber"), employee},
                                {QStringLiteral("salary"), QStringLiteral("29000")},
                                {QStringLiteral("isMonthlySalary"), true},
                                {QStringLiteral("workType"), QStringLiteral("Hybrid")},
                                {QStringLiteral("companyEmail"), QStringLiteral("hr@acme.test")}});
}

// `count` records 120 s apart from `first`; a null workingFrom leaves the field out.
inline QList<ScreenshotModel> run(qint64 first, int count, const QVariant& workingFrom) {
    QList<ScreenshotModel> out;
    for (int i = 0; i < count; ++i) {
        // Multiplied in 64 bits; in a run of 240 the last record lands 239 × 120000 ms, 7 h 58
        // min, after the first.
        const qint64 ms = first + i * 120000LL;
        QVariantMap fields{{QStringLiteral("id"), QString::number(ms)},
                           {QStringLiteral("timestamp"), QString::number(ms)}};
        // An invalid QVariant, as screenshots() passes for 8 March, leaves the key out altogether
        // instead of storing an empty value.
        if (workingFrom.isValid()) fields.insert(QStringLiteral("workingFrom"), workingFrom);
        out << ScreenshotModel::fromJson(fields);
    }
    return out;
}

// 345 records: 30 home and 15 office on 5 March, 240 office on 6 March, and 60 without workingFrom
// on 8 March. At two minutes each these give the 60/30, 480 and 120 minutes that expectedRows()
// credits.
inline QList<ScreenshotModel> screenshots() {
    return run(march5At0900, 30, QStringLiteral("home")) + run(march5At1100, 15, QStringLiteral("office")) +
           run(march6At0900, 240, QStringLiteral("office")) + run(march8At1000, 60, QVariant());
}

// Each report time becomes its local date, keyed with reportId; two reports on one day would leave
// a single entry in the set.
inline QSet<QString> reportDays() {
    QSet<QString> days;
    for (const qint64 ms : reportTimes)
        days.insert(reportId(QDateTime::fromMSecsSinceEpoch(ms).date()));
    return days;
}

inline MonthSalaryInput monthInput() {
    MonthSalaryInput in;
    in.year = 2024;
    in.month = 3;
    in.screenshots = screenshots();
    in.reportDays = reportDays();
    in.holidays = holidays();
    in.rules = SalaryRules::of(company());
    in.pay = {29000, true, QStringLiteral("Hybrid")};
    return in;
}

// The 32 rows of the month, as the table must hold them.
inline QList<SalaryDayRow> expectedRows() {
    // Indexed by dayOfWeek() − 1, since Qt counts Monday as 1; 1 March 2024 gives 5, so days[4],
    // Friday.
    static const char* const days[] = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                       "Friday", "Saturday", "Sunday"};
    QList<SalaryDayRow> rows;
    for (int d = 1; d <= 31; ++d) {
        SalaryDayRow r;
        r.date = QString::number(d) + QStringLiteral(" Mar");
        r.day = QLatin1String(days[QDate(2024, 3, d).dayOfWeek() - 1]);
        // Every day starts with zero times and salary, no report, not a holiday and the default
        // occasion text; the days below overwrite only what differs.
        r.wfh = r.wfo = r.total = QStringLiteral("00:00");
        r.salary = QStringLiteral("0.00");
        r.report = QStringLiteral("No");
        r.isHoliday = false;
        r.holidayOccasion = QStringLiteral("Company Holiday");
        rows << r;
    }
    // Each record counts two minutes: 30 home shots give 60 min and 1.0 h, and 240 office shots
    // give 480 min and 8.0 h.
    auto credit = [](SalaryDayRow& r, int homeShots, int officeShots, int otherShots) {
        r.wfhMinutes = homeShots * 2;
        r.wfoMinutes = officeShots * 2;
        r.totalMinutes = (homeShots + officeShots + otherShots) * 2;
        r.wfhHours = homeShots * 2 / 60.0;
        r.wfoHours = officeShots * 2 / 60.0;
        r.totalHours = (homeShots + officeShots + otherShots) * 2 / 60.0;
    };
    SalaryDayRow& tue5 = rows[4];
    tue5.wfh = QStringLiteral("01:00");
    tue5.wfo = QStringLiteral("00:30");
    tue5.total = QStringLiteral("01:30");
    credit(tue5, 30, 15, 0);
    tue5.salary = QStringLiteral("162.50"); // (1.0 − 0.2 + 0.5) h × 125
    tue5.report = QStringLiteral("Yes");
    SalaryDayRow& wed6 = rows[5];
    wed6.wfo = wed6.total = QStringLiteral("08:00");
    credit(wed6, 0, 240, 0);
    wed6.salary = QStringLiteral("500.00"); // its report was written on Thursday: halved
    // Thursday 7 March has no work but counts as reported, because the report written that morning
    // is keyed to its own date.
    rows[6].report = QStringLiteral("Yes");
    SalaryDayRow& fri8 = rows[7];
    fri8.wfh = fri8.total = QStringLiteral("02:00"); // no workingFrom: home
    credit(fri8, 60, 0, 0);
    fri8.salary = QStringLiteral("250.00"); // Friday is exempt from the home cut
    fri8.report = QStringLiteral("Yes");
    fri8.isHoliday = true;
    fri8.holidayOccasion = QStringLiteral("Maha Shivaratri");
    // The 25 March entry in holidays() has no occasion, so this row keeps the default text.
    rows[24].isHoliday = true;

    // One row after the 31 days: 2 paid holidays × 8 working hours = 16 h, paid 2000.00, which is
    // 16 × 125, the same hourly figure as the day rows.
    SalaryDayRow paid;
    paid.date = QStringLiteral("Paid Holiday");
    paid.day = QStringLiteral("-");
    paid.wfh = paid.wfo = QStringLiteral("00:00");
    paid.total = QStringLiteral("8h × 2 days");
    paid.totalHours = 16;
    paid.salary = QStringLiteral("2000.00");
    paid.report = QStringLiteral("-");
    rows << paid;
    return rows;
}

} // namespace salary_example

// gtest uses this overload in failure messages; unset optional fields print as (absent), which
// sets them apart from false or empty text.
inline void PrintTo(const SalaryDayRow& r, std::ostream* os) {
    *os << r.date.toStdString() << " | " << r.day.toStdString() << " | " << r.wfh.toStdString() << " | "
        << r.wfo.toStdString() << " | " << r.total.toStdString() << " | " << r.wfhHours << "/" << r.wfoHours
        << "/" << r.totalHours << " h | " << r.wfhMinutes << "/" << r.wfoMinutes << "/" << r.totalMinutes
        << " min | " << r.salary.toStdString() << " | " << r.report.toStdString() << " | "
        << (r.isHoliday ? (*r.isHoliday ? "holiday" : "-") : "(absent)") << " | "
        << (r.holidayOccasion ? r.holidayOccasion->toStdString() : "(absent)");
}
