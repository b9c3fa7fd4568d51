// The month's salary table from its inputs as the cloud sends them: the screenshot and report query
// replies, the holiday query reply, the company's and the employee's REST documents. The query replies
// are also read by Qt's JSON reader: both must accept and refuse alike and read the same, and the fast
// reader must be the one that read what it is meant to read.
// Input: sections separated by a line "==": the month ("2025-12"), screenshots, reports, holidays,
// company, user.
#include "../support/plain_values.h"
#include "fuzz_support.h"
#include "models/daily_report.h"
#include "models/day_window.h"
#include "models/firestore_value.h"
#include "models/holidays_model.h"
#include "models/organization_model.h"
#include "models/parse_rules.h"
#include "models/screenshot_model.h"
#include "models/user_model.h"
#include "platform/cloud/plain_value.h"
#include "platform/cloud/query_reply.h"
#include "providers/salary_table.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>

#include <simdjson.h>

namespace {

// The documents of a query reply. Both readers accept and refuse alike and give the same documents,
// and the fast reader reads itself every reply that is strict JSON (simdjson's own validating parser
// takes it) and that Qt's reader takes.
QList<KitDocument> documentsOf(const QByteArray& reply) {
    std::optional<QList<KitDocument>> fast;
    std::optional<QList<KitDocument>> qt;
    QueryReplyReader readBy{};
    try {
        fast = decodeQueryReply(reply, {}, &readBy);
    } catch (const KitError&) {
    }
    try {
        qt = decodeQueryReplyWithQt(reply);
    } catch (const KitError&) {
    }
    if (fast.has_value() != qt.has_value()) __builtin_trap();
    if (!qt) return {};
    if (fast->size() != qt->size()) __builtin_trap();
    for (qsizetype i = 0; i < qt->size(); ++i)
        if ((*fast)[i].id != (*qt)[i].id || !plain_values::sameDeep((*fast)[i].fields, (*qt)[i].fields))
            __builtin_trap();
    if (readBy != QueryReplyReader::Fast) {
        simdjson::dom::parser strict;
        if (strict.parse(reply.constData(), size_t(reply.size())).error() == simdjson::SUCCESS)
            __builtin_trap();
    }
    return *fast;
}

std::optional<QVariantMap> restFields(const QByteArray& document, MapValues maps) {
    try {
        return decodeRestDocument(QJsonDocument::fromJson(document).object(), maps);
    } catch (const DecodeError&) {
        return std::nullopt;
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_support::initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QList<QByteArray> sections = fuzz_support::bytes(data, size).split('\n');
    {
        // Rejoin the lines into the sections between "==" lines.
        QList<QByteArray> joined{QByteArray()};
        for (const QByteArray& line : sections) {
            if (line == "==")
                joined.append(QByteArray());
            else
                joined.last() += line + '\n';
        }
        sections = joined;
    }
    while (sections.size() < 6)
        sections.append(QByteArray());

    MonthSalaryInput input;
    const QList<QByteArray> month = sections[0].trimmed().split('-');
    input.year = month.value(0).toInt();
    input.month = month.value(1).toInt();
    const QDate first(input.year, input.month, 1);
    if (!first.isValid() || input.year < 1970 || input.year > 9999) return 0;
    const DayWindow window = monthWindow(first);

    for (const KitDocument& d : documentsOf(sections[1])) {
        try {
            ScreenshotModel record = ScreenshotModel::fromJson(d.fields);
            record.id = d.id;
            if (record.timestamp && window.contains(*record.timestamp)) input.screenshots.append(record);
        } catch (const RecordError&) {
        }
        (void)screenshotFieldsWithin(d.fields, window);
    }
    for (const KitDocument& d : documentsOf(sections[2])) {
        const QVariant ts = d.fields.value(QStringLiteral("timestamp"));
        if (kindOf(ts) == ValueKind::Integer)
            input.reportDays.insert(reportId(QDateTime::fromMSecsSinceEpoch(ts.toLongLong()).date()));
    }
    for (const KitDocument& d : documentsOf(sections[3])) {
        try {
            input.holidays.append(HolidaysModel::fromJson(d.fields));
        } catch (const RecordError&) {
        }
    }
    try {
        if (const auto company = restFields(sections[4], MapValues::Keep))
            input.rules = SalaryRules::of(OrganizationModel::fromJson(*company));
        if (const auto user = restFields(sections[5], MapValues::Drop)) {
            const UserModel employee = UserModel::fromJson(*user);
            input.pay = {salaryValueOf(employee.salary), employee.isMonthlySalary, employee.workType};
        }
    } catch (const RecordError&) {
    }

    const QList<SalaryDayRow> rows = buildMonthRows(input);
    if (rows.size() < first.daysInMonth()) __builtin_trap();
    return 0;
}
