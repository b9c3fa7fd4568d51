/*
 * Turns a salary snapshot, the company's settings, its holidays and the employee into the printed
 * texts of the salary report, and builds the report's file name. buildSalaryPdfModel fills the
 * header from company and user fields, using fallbacks for blanks. It maps each day row to a table
 * line with its fill and takes the summary figures from the snapshot's totals. The paid-holiday
 * lines come from the table's own row when it has one.
 */
#include "dialogs/salary_pdf/salary_pdf_model.h"
#include "platform/text_excerpt.h"

namespace {

QString orAbsent(const QString& text, const QString& fallback) {
    return text.isEmpty() ? fallback : text;
}

QString twoDecimals(double value) {
    return moneyText(value);
}

QString rs(const QString& amount) {
    return QStringLiteral("Rs. ") + amount;
}

} // namespace

// The name is trimmed before both tests. Sunday matches in any case, so " SUNDAY " counts, but a
// WFH-allowed day must match a listed name exactly: "monday" does not match "Monday".
QColor salaryPdfLineFill(const QString& day, const QStringList& wfhAllowedDays) {
    const QString name = day.trimmed();
    if (name.toLower() == QLatin1String("sunday")) return salaryPdfSundayFill;
    if (wfhAllowedDays.contains(name)) return salaryPdfWfhAllowedFill;
    return Qt::white;
}

SalaryPdfModel buildSalaryPdfModel(const SalarySnapshot& snapshot, const OrganizationModel& company,
                                   const QList<HolidaysModel>& holidays, const UserModel& user,
                                   std::optional<QImage> logo) {
    const SalaryRules rules = SalaryRules::of(company);
    SalaryPdfModel m;
    m.logo = std::move(logo);
    m.companyName = orAbsent(company.companyName, QStringLiteral("Company Name"));
    m.email = QStringLiteral("Email: ") + orAbsent(company.companyMail, QStringLiteral("N/A"));
    m.contact = QStringLiteral("Contact: ") + orAbsent(company.companyMobileNumber, QStringLiteral("N/A"));
    m.period = snapshot.monthName + QLatin1Char(' ') + QString::number(snapshot.year);
    m.employeeLine = QStringLiteral("Employee: ") + user.name.value_or(QStringLiteral("N/A")) +
                     QStringLiteral(" (") + user.mobileNumber.value_or(QStringLiteral("N/A")) +
                     QLatin1Char(')');

    // If several rows are marked as the paid-holiday row, the last one wins.
    const SalaryDayRow* paidRow = nullptr;
    for (const SalaryDayRow& row : snapshot.rows) {
        if (row.isPaidHolidayRow()) paidRow = &row;
        m.lines.append({{row.date, row.day, orAbsent(row.wfh, QStringLiteral("0")),
                         orAbsent(row.wfo, QStringLiteral("0")), orAbsent(row.total, QStringLiteral("0")),
                         rs(orAbsent(row.salary, QStringLiteral("0"))), row.report},
                        salaryPdfLineFill(row.day, rules.selectedWfhAllowedWithNoDeduction)});
    }

    m.totalWfhHours = twoDecimals(snapshot.totals.totalWfhHours);
    m.totalWfoHours = twoDecimals(snapshot.totals.totalWfoHours);
    m.workedHours = twoDecimals(snapshot.totals.totalWorkedHours);
    // Paid-holiday figures appear only with at least one paid day a month. Without a paid-holiday
    // row, hours default to days × daily hours, so 2 days at 8 hours give 16. With such a row, its
    // own hours and salary replace these, so they agree with the table.
    if (rules.paidHoliday >= 1) {
        double hours = double(rules.paidHoliday) * double(rules.workingHours);
        double salary = 0;
        if (paidRow) {
            hours = paidRow->totalHours;
            salary = lenientDouble(paidRow->salary);
        } else if (rules.workingHours > 0) {
            // The table was loaded before the company granted paid holidays: work them out here.
            const double value = salaryValueOf(user.salary);
            // A monthly salary becomes an hourly rate for this month and its holidays; any other
            // salary value is taken as the hourly rate itself. With workingHours at 0 or less and
            // no paid row, the salary stays 0.
            const double rate = user.isMonthlySalary
                                    ? perHourRate(value, snapshot.year, snapshot.month,
                                                  holidaysInMonth(holidays, snapshot.year, snapshot.month),
                                                  rules.workingHours)
                                    : value;
            salary = rate * hours;
        }
        m.paidHolidays =
            SalaryPdfModel::PaidHolidays{QString::number(rules.paidHoliday) + QStringLiteral(" day(s)"),
                                         twoDecimals(hours), rs(twoDecimals(salary))};
    }
    m.netSalary = rs(twoDecimals(snapshot.totals.totalPayable));
    m.rules = {
        QStringLiteral("Working Hours Per Day: ") + QString::number(rules.workingHours),
        QStringLiteral("Paid Holidays Per Month: ") + QString::number(rules.paidHoliday),
        QStringLiteral("WFH Salary Deduction: ") + QString::number(rules.wfhSalaryDeductionPercentage) +
            QLatin1Char('%'),
        QStringLiteral("Report Submission Deduction: ") +
            QString::number(rules.salaryDeductIfReportNotSubmitPercentage) + QLatin1Char('%'),
        QStringLiteral("WFH Allowed Days: ") +
            rules.selectedWfhAllowedWithNoDeduction.join(QStringLiteral(", ")),
    };
    return m;
}

// Example: "Asha Rao", "March" and 2024 give "Salary_Report_Asha_Rao_March_2024.pdf". A missing or
// empty name gives "Salary_Report_Employee_March_2024.pdf".
QString salaryReportFileName(const std::optional<QString>& name, const QString& monthName, int year) {
    // Cut well inside the longest file name a file system takes.
    QString employee = name && !name->isEmpty() ? excerpt(*name, 60) : QStringLiteral("Employee");
    // Spaces, both slash kinds and control characters each become "_", so the name cannot split
    // the file name into folders.
    for (QChar& c : employee)
        if (c == QLatin1Char(' ') || c == QLatin1Char('/') || c == QLatin1Char('\\') ||
            c.category() == QChar::Other_Control)
            c = QLatin1Char('_');
    return QStringLiteral("Salary_Report_") + employee + QLatin1Char('_') + monthName + QLatin1Char('_') +
           QString::number(year) + QStringLiteral(".pdf");
}
