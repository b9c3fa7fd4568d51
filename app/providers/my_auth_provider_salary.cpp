// MyAuthProvider's salary operations: the reads, then the pay rules of salary_table.
#include "core/log.h"
#include "models/daily_report.h"
#include "models/day_window.h"
#include "models/parse_rules.h"
#include "platform/cloud/plain_value.h"
#include "platform/text_excerpt.h"
#include "providers/company_provider.h"
#include "providers/my_auth_provider.h"
#include "session/work_location_rules.h"

#include <QDateTime>
#include <QPointer>

#include <algorithm>

namespace {

const QString timestampField = QStringLiteral("timestamp");

QStringList userCollection(const QString& mobileNumber, const QString& collection) {
    return {QStringLiteral("users"), mobileNumber, collection};
}

QList<KitFilter> rangeOf(const QVariant& start, const QVariant& end) {
    return {KitFilter{timestampField, QStringLiteral("GREATER_THAN_OR_EQUAL"), start},
            KitFilter{timestampField, QStringLiteral("LESS_THAN_OR_EQUAL"), end}};
}

void keepWithin(QList<ScreenshotModel>& records, const DayWindow& window) {
    records.removeIf(
        [&](const ScreenshotModel& s) { return !s.timestamp || !window.contains(*s.timestamp); });
}

} // namespace

QString MyAuthProvider::_getDayName(const QDate& date) {
    return englishDayName(date);
}

QCoro::Task<QList<ScreenshotModel>> MyAuthProvider::screenshotRecords(QString mobileNumber,
                                                                      QList<KitFilter> filters,
                                                                      std::optional<KitOrder> order,
                                                                      std::optional<DayWindow> within) {
    // Pay needs only the time and the place of each record: a month is thousands of documents.
    const QStringList select = {timestampField, QStringLiteral("workingFrom")};
    // A whole collection is every screenshot ever recorded: only the window's are kept as it is read.
    DocumentFilter keep;
    if (within)
        keep = [window = *within](const KitDocument& d) { return screenshotFieldsWithin(d.fields, window); };
    const QList<KitDocument> documents = co_await m_database.query(
        userCollection(mobileNumber, QStringLiteral("screenshots")), std::move(filters), std::move(order),
        std::nullopt, select, std::move(keep));
    QList<ScreenshotModel> records;
    records.reserve(documents.size());
    for (const KitDocument& d : documents) {
        try {
            ScreenshotModel record = ScreenshotModel::fromJson(d.fields);
            record.id = d.id; // the stored document has no id field: the document id is the record's
            if (record.timestamp) records.append(std::move(record));
        } catch (const RecordError& e) {
            // One foreign record must not hide a month of work.
            logLine(QStringLiteral("Salary: skipped screenshot ") + excerpt(d.id) + QStringLiteral(": ") +
                    errorText(e));
        }
    }
    co_return records;
}

QCoro::Task<QList<SalaryDayRow>>
MyAuthProvider::getMonthlySalaryTable(CompanyProvider& company, QString mobileNumber, int month, int year) {
    const QPointer<MyAuthProvider> self(this);
    const QPointer<CompanyProvider> companyStore(&company);
    // The store keeps its list on a failed read; one without a reply ends the month, since the
    // queries below would wait on the same silent server.
    if (const std::optional<KitError> silent = co_await company.mGetHolidays()) throw *silent;
    if (!self || !companyStore || !m_user) co_return {};
    const UserModel user = *m_user;
    const QDate first(year, month, 1);
    if (!first.isValid()) co_return {};
    const DayWindow window = monthWindow(first);

    // Screenshot timestamps are stored as text: the range compares texts.
    QList<ScreenshotModel> screenshots;
    try {
        screenshots = co_await screenshotRecords(
            mobileNumber, rangeOf(QString::number(window.startMs), QString::number(window.endMs)),
            KitOrder{timestampField, false});
    } catch (const std::exception& e) {
        // Without a reply, the whole read would only wait out the same deadline again.
        if (const auto* kit = dynamic_cast<const KitError*>(&e); kit && kit->gotNoWholeReply()) throw;
        logLine(QStringLiteral("getMonthlySalaryTable: screenshot query failed, reading all: ") +
                errorText(e));
    }
    if (!self) co_return {};
    if (screenshots.isEmpty()) {
        // Also the only way to find timestamps stored as numbers.
        screenshots = co_await screenshotRecords(mobileNumber, {}, std::nullopt, window);
        if (!self) co_return {};
        keepWithin(screenshots, window);
    }

    const QList<KitDocument> reports =
        co_await m_database.query(userCollection(mobileNumber, QStringLiteral("reports")),
                                  rangeOf(qint64(window.startMs), qint64(window.endMs)));
    if (!self || !companyStore) co_return {};
    QSet<QString> reportDays;
    for (const KitDocument& report : reports) {
        const std::optional<QDate> day = reportPayDay(report.fields.value(timestampField));
        if (!day) {
            logLine(QStringLiteral("getMonthlySalaryTable: skipped report ") + excerpt(report.id) +
                    QStringLiteral(": timestamp is not a whole number"));
            continue;
        }
        reportDays.insert(reportId(*day));
    }

    const std::optional<OrganizationModel>& organization = company.organization();
    if (!organization) co_return {};
    MonthSalaryInput input;
    input.year = year;
    input.month = month;
    input.screenshots = std::move(screenshots);
    input.reportDays = std::move(reportDays);
    input.holidays = company.holidayList();
    input.rules = SalaryRules::of(*organization);
    input.pay = {salaryValueOf(user.salary), user.isMonthlySalary, user.workType};
    co_return buildMonthRows(input);
}

QCoro::Task<double> MyAuthProvider::calculateTodaySalary(CompanyProvider& company, QDate date,
                                                         QString mobileNumber) {
    const QPointer<MyAuthProvider> self(this);
    const QPointer<CompanyProvider> companyStore(&company);
    if (!m_user || !date.isValid()) co_return 0.0;
    const UserModel user = *m_user;
    const double salaryValue = salaryValueOf(user.salary);

    if (!company.organization()) {
        co_await company.mGetCompanyByEmail(user.companyEmail);
        if (!self || !companyStore) co_return 0.0;
    }
    // As in the month: the whole read below would wait on the same silent server.
    if (const std::optional<KitError> silent = co_await company.mGetHolidays()) throw *silent;
    if (!self || !companyStore) co_return 0.0;

    const DayWindow window = dayWindow(date);
    QList<ScreenshotModel> screenshots = co_await screenshotRecords(mobileNumber, {}, std::nullopt, window);
    if (!self || !companyStore) co_return 0.0;
    keepWithin(screenshots, window);
    if (screenshots.isEmpty()) co_return 0.0;
    const DayCredit credit = creditDay(std::move(screenshots));
    const double hours = credit.hours();
    if (hours <= 0) co_return 0.0;
    if (!user.isMonthlySalary) co_return salaryValue* hours; // hourly pay: no cuts, no company needed

    const std::optional<OrganizationModel>& organization = company.organization();
    if (!organization) co_return 0.0;
    const SalaryRules rules = SalaryRules::of(*organization);
    if (rules.workingHours <= 0) co_return 0.0;
    const double rate =
        perHourRate(salaryValue, date.year(), date.month(),
                    holidaysInMonth(company.holidayList(), date.year(), date.month()), rules.workingHours);

    bool hasReport = true;
    if (rules.isSalaryDeductIfReportNotSubmit) {
        // Every report of the window, by the month table's rule: one the rule skips must not hide
        // another written the same day.
        const QList<KitDocument> reports =
            co_await m_database.query(userCollection(mobileNumber, QStringLiteral("reports")),
                                      rangeOf(qint64(window.startMs), qint64(window.endMs)));
        if (!self) co_return 0.0;
        hasReport = std::any_of(reports.begin(), reports.end(), [&](const KitDocument& report) {
            return reportPayDay(report.fields.value(timestampField)) == date;
        });
    }
    co_return rate* payableHours(credit, _getDayName(date), user.workType, rules, hasReport);
}
