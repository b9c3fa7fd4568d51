/*
 * Turns screenshot records into credited time and pay for a day or a month, with no state kept
 * between calls. creditDay sorts a day's records by time, asks creditStatuses which ones count,
 * and tallies the counted ones by location. payableHours applies the hybrid home cut and the
 * missing-report cut to those hours. perHourRate turns a monthly salary into an hourly rate.
 * buildMonthRows sorts a month's screenshots into local days, builds one row per day from these
 * pieces and may append a paid-holiday row.
 */
#include "providers/salary_table.h"

#include "constant.h"
#include "models/daily_report.h"
#include "models/day_window.h"
#include "platform/cloud/plain_value.h"
#include "providers/credited_work.h"
#include "session/work_location_rules.h" // englishDayName

#include <QDateTime>
#include <QHash>

#include <algorithm>
#include <cmath>

namespace {

const char* const monthAbbreviations[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

QDate localDateOf(qint64 ms) {
    return QDateTime::fromMSecsSinceEpoch(ms).date();
}

// Each counted screenshot is worth two minutes: 45 counted gives 90 minutes to format.
QString creditedText(int counted) {
    return formatHHMM(std::chrono::minutes(2) * counted);
}

} // namespace

SalaryRules SalaryRules::of(const OrganizationModel& company) {
    SalaryRules r;
    r.workingHours = company.workingHours;
    r.paidHoliday = company.paidHoliday;
    r.wfhSalaryDeductionPercentage = company.wfhSalaryDeductionPercentage;
    // Only text entries are kept, so the later contains() check compares day names with strings
    // alone.
    for (const QVariant& day : company.selectedWfhAllowedWithNoDeduction)
        if (kindOf(day) == ValueKind::Text) r.selectedWfhAllowedWithNoDeduction << day.toString();
    r.isSalaryDeductIfReportNotSubmit = company.isSalaryDeductIfReportNotSubmit;
    r.salaryDeductIfReportNotSubmitPercentage = company.salaryDeductIfReportNotSubmitPercentage;
    return r;
}

double salaryValueOf(const QVariant& salary) {
    double value = 0;
    switch (kindOf(salary)) {
    case ValueKind::Integer:
        value = double(salary.toLongLong());
        break;
    case ValueKind::Real:
        value = salary.toDouble();
        break;
    case ValueKind::Text: {
        bool ok = false;
        value = salary.toString().toDouble(&ok); // C locale: no group separators
        if (!ok) value = 0;
        break;
    }
    default:
        break;
    }
    // A non-finite result becomes 0, so the rates and totals built from it stay finite.
    return std::isfinite(value) ? value : 0;
}

QString dayAndMonthText(const QDate& date) {
    return QString::number(date.day()) + QLatin1Char(' ') +
           QLatin1String(monthAbbreviations[date.month() - 1]);
}

int holidaysInMonth(const QList<HolidaysModel>& holidays, int year, int month) {
    int count = 0;
    for (const HolidaysModel& h : holidays) {
        if (!h.date) continue;
        const QDate d = localDateOf(*h.date);
        if (d.year() == year && d.month() == month) ++count;
    }
    return count;
}

double perHourRate(double salaryValue, int year, int month, int holidayCount, qint64 workingHours) {
    // Example: a 31-day month with 2 holidays and 8 working hours gives 29 × 8 = 232, so a salary
    // of 23200 pays 100 an hour.
    qint64 netDays = QDate(year, month, 1).daysInMonth() - holidayCount;
    // Duplicate holiday records can make the count reach the month's length; the clamp keeps the
    // divisor above zero.
    if (netDays <= 0) netDays = 1;
    const double divisor = double(netDays) * double(workingHours);
    if (divisor <= 0) return 0; // no working hours: nothing to divide the salary by
    return salaryValue / divisor;
}

bool isHomeLocation(const QString& workingFrom) {
    const QString w = workingFrom.toLower();
    return w == QLatin1String("home") || w == QLatin1String("wfh") || w == QLatin1String("work from home");
}

bool isOfficeLocation(const QString& workingFrom) {
    const QString w = workingFrom.toLower();
    return w == QLatin1String("office") || w == QLatin1String("wfo") ||
           w == QLatin1String("work from office");
}

DayCredit creditDay(QList<ScreenshotModel> records) {
    records.removeIf([](const ScreenshotModel& s) { return !s.timestamp; });
    // creditStatuses gets only times, and its statuses are read back by index, so the records must
    // be in the same order as the times; the stable sort keeps equal times in input order.
    std::stable_sort(records.begin(), records.end(), [](const ScreenshotModel& a, const ScreenshotModel& b) {
        return *a.timestamp < *b.timestamp;
    });
    QList<qint64> times;
    times.reserve(records.size());
    for (const ScreenshotModel& s : records)
        times << *s.timestamp;
    const QList<CreditStatus> statuses = creditStatuses(times);
    DayCredit credit;
    for (qsizetype i = 0; i < records.size(); ++i) {
        if (statuses[i] != CreditStatus::Counted) continue;
        ++credit.counted;
        // A location that is neither home nor office counts only toward the total.
        if (isHomeLocation(records[i].workingFrom))
            ++credit.home;
        else if (isOfficeLocation(records[i].workingFrom))
            ++credit.office;
    }
    return credit;
}

double payableHours(const DayCredit& credit, const QString& weekdayName, const QString& workType,
                    const SalaryRules& rules, bool hasReport) {
    const double home = credit.homeHours();
    double payable = credit.hours();
    // Example: a hybrid worker with 3 home hours, 2 office hours, a 20% cut and a non-exempt
    // weekday gets 3 − 0.6 + 2 = 4.4 hours. Time of neither location drops out because the sum is
    // rebuilt from home and office alone.
    if (workType == QLatin1String("Hybrid") && home > 0 &&
        !rules.selectedWfhAllowedWithNoDeduction.contains(weekdayName))
        payable = home - home * double(rules.wfhSalaryDeductionPercentage) / 100 + credit.officeHours();
    // The report cut applies after the home cut: 4.4 hours with a 10% cut becomes 3.96.
    if (rules.isSalaryDeductIfReportNotSubmit && !hasReport)
        payable *= 1 - double(rules.salaryDeductIfReportNotSubmitPercentage) / 100;
    return payable;
}

QString moneyText(double amount) {
    const QString text = QString::number(amount, 'f', 2);
    // A small negative amount rounds to "-0.00", which is shown as zero instead.
    return text == QLatin1String("-0.00") ? QStringLiteral("0.00") : text;
}

QList<SalaryDayRow> buildMonthRows(const MonthSalaryInput& in) {
    const QDate first(in.year, in.month, 1);
    if (!first.isValid()) return {};
    const int days = first.daysInMonth();

    // Local day boundaries: a day is [start of day d, start of day d + 1), whatever its length.
    QList<qint64> starts;
    starts.reserve(days + 1);
    for (int d = 0; d <= days; ++d)
        starts << dayWindow(first.addDays(d)).startMs;
    QList<QList<ScreenshotModel>> byDay(days);
    for (const ScreenshotModel& s : in.screenshots) {
        // Only times within [first day start, next month start) are placed; all others are
        // dropped.
        if (!s.timestamp || *s.timestamp < starts.front() || *s.timestamp >= starts.back()) continue;
        // upper_bound finds the first day start later than the time, so the day before it holds
        // the time. Example: a time exactly at day 3's start lands on day 4's start (index 3) and
        // goes into byDay[2], which is day 3.
        const auto next = std::upper_bound(starts.begin(), starts.end(), *s.timestamp);
        byDay[int(next - starts.begin()) - 1] << s;
    }

    // The first holiday record of each local day.
    QHash<QDate, const HolidaysModel*> holidayOn;
    for (const HolidaysModel& h : in.holidays) {
        if (!h.date) continue;
        const QDate d = localDateOf(*h.date);
        // Later records on the same day are ignored. The stored pointers point into in.holidays,
        // which outlives this call.
        if (!holidayOn.contains(d)) holidayOn.insert(d, &h);
    }

    const bool monthly = in.pay.isMonthlySalary;
    // For hourly pay the salary value itself is the rate.
    const double rate =
        monthly ? perHourRate(in.pay.salaryValue, in.year, in.month,
                              holidaysInMonth(in.holidays, in.year, in.month), in.rules.workingHours)
                : in.pay.salaryValue;

    QList<SalaryDayRow> rows;
    rows.reserve(days + 1);
    for (int d = 1; d <= days; ++d) {
        const QDate date(in.year, in.month, d);
        const DayCredit credit = creditDay(byDay[d - 1]);
        SalaryDayRow row;
        row.date = dayAndMonthText(date);
        row.day = englishDayName(date);
        row.wfh = creditedText(credit.home);
        row.wfo = creditedText(credit.office);
        row.total = creditedText(credit.counted);
        row.wfhHours = credit.homeHours();
        row.wfoHours = credit.officeHours();
        row.totalHours = credit.hours();
        row.wfhMinutes = credit.home * 2;
        row.wfoMinutes = credit.office * 2;
        row.totalMinutes = credit.counted * 2;
        const bool hasReport = in.reportDays.contains(reportId(date));
        row.report = hasReport ? QStringLiteral("Yes") : QStringLiteral("No");
        const double payable = monthly ? payableHours(credit, row.day, in.pay.workType, in.rules, hasReport)
                                       : credit.hours(); // hourly pay: the daily earnings rule, no cuts
        row.salary = moneyText(payable * rate);
        const HolidaysModel* holiday = holidayOn.value(date, nullptr);
        // A day counts as a holiday only when its first holiday record has an id.
        row.isHoliday = holiday && holiday->id.has_value();
        // The occasion is filled on every day row, holiday or not, and falls back to "Company
        // Holiday".
        row.holidayOccasion =
            holiday && holiday->occassion ? *holiday->occassion : QStringLiteral("Company Holiday");
        rows << row;
    }

    if (in.rules.paidHoliday > 0) {
        // Example: 2 paid holidays at 8 working hours pay 16 hours at the month's rate.
        const double hours = double(in.rules.paidHoliday) * double(in.rules.workingHours);
        // Without working hours there is no rate, for hourly pay as for monthly.
        const double paidRate = in.rules.workingHours > 0 ? rate : 0;
        SalaryDayRow paid;
        paid.date = paidHolidayRowDate;
        paid.day = QStringLiteral("-");
        paid.wfh = QStringLiteral("00:00");
        paid.wfo = QStringLiteral("00:00");
        paid.total = QStringLiteral("%1h × %2 days").arg(in.rules.workingHours).arg(in.rules.paidHoliday);
        paid.totalHours = hours;
        paid.salary = moneyText(paidRate * hours);
        paid.report = QStringLiteral("-");
        rows << paid;
    }
    return rows;
}
