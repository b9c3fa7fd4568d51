/*
 * Reads a company document into OrganizationModel and writes it back. Each key uses a reader for
 * its kind: text with an empty default, flags with their own defaults, integer settings through
 * the tolerant reader with a default, and the timestamp, demo and plan dates and employee limit
 * kept as stored. The address is read from either of two keys. toJson writes each member fromJson
 * fills, under fixed keys, so a document whose address was read from companyAddress is saved under
 * "address".
 */
#include "models/organization_model.h"

#include "models/parse_rules.h"
#include "platform/cloud/plain_value.h"

namespace {

// Older company documents carry the address under `companyAddress`.
QString addressOf(const QVariantMap& json) {
    // The fallback applies only when address is absent or null: {address: "A", companyAddress:
    // "B"} gives "A", while a document with only companyAddress gives its value, and with neither
    // key the result is empty.
    const QString key = kindOf(json.value(QStringLiteral("address"))) == ValueKind::None
                            ? QStringLiteral("companyAddress")
                            : QStringLiteral("address");
    return readText(json, key, QString());
}

} // namespace

OrganizationModel OrganizationModel::fromJson(const QVariantMap& json) {
    OrganizationModel o;
    o.id = readText(json, QStringLiteral("id"), QString());
    o.timestamp = readAsStored(json, QStringLiteral("timestamp"));
    o.companyName = readText(json, QStringLiteral("companyName"), QString());
    o.companyMail = readText(json, QStringLiteral("companyMail"), QString());
    o.companyLogo = readText(json, QStringLiteral("companyLogo"), QString());
    o.companyMobileNumber = readText(json, QStringLiteral("companyMobileNumber"), QString());
    o.address = addressOf(json);
    o.isDemo = readFlag(json, QStringLiteral("isDemo"), false);
    o.demoDate = readAsStored(json, QStringLiteral("demoDate"));
    // Both plan dates default to the qint64 given here when absent; readAsStored otherwise returns
    // the stored value with its kind unchanged.
    o.planStartDate = readAsStored(json, QStringLiteral("planStartDate"), qint64(1234));
    o.planEndDate = readAsStored(json, QStringLiteral("planEndDate"), qint64(1234));
    o.employeeLimit = readAsStored(json, QStringLiteral("employeeLimit"), QString());
    o.countryCode = readText(json, QStringLiteral("countryCode"), QString());
    o.planId = readText(json, QStringLiteral("planId"), QString());
    o.password = readText(json, QStringLiteral("password"), QString());
    o.systemMessage = readText(json, QStringLiteral("systemMessage"), QString());
    o.officeWifi = readList(json, QStringLiteral("officeWifi"));
    o.selectedWfhAllowedWithNoDeduction = readList(json, QStringLiteral("selectedWfhAllowedWithNoDeduction"));
    // The reader returns an optional; these calls dereference it directly, relying on the supplied
    // default to leave it holding a value.
    o.workingHours = *readTolerantInteger(json, QStringLiteral("workingHours"), 8);
    o.wfhSalaryDeductionPercentage =
        *readTolerantInteger(json, QStringLiteral("wfhSalaryDeductionPercentage"), 0);
    o.startTrackTime = *readTolerantInteger(json, QStringLiteral("startTrackTime"), 123);
    o.endTrackTime = *readTolerantInteger(json, QStringLiteral("endTrackTime"), 123);
    o.dailyReportSubmitTime =
        *readTolerantInteger(json, QStringLiteral("dailyReportSubmitTime"), qint64(1764014400000));
    o.salaryDeductIfReportNotSubmitPercentage =
        *readTolerantInteger(json, QStringLiteral("salaryDeductIfReportNotSubmitPercentage"), 0);
    o.isTrackOnlySpecificHours = readFlag(json, QStringLiteral("isTrackOnlySpecificHours"), false);
    o.isSalaryDeductIfReportNotSubmit =
        readFlag(json, QStringLiteral("isSalaryDeductIfReportNotSubmit"), false);
    o.isReportCompulsory = readFlag(json, QStringLiteral("isReportCompulsory"), false);
    o.isShowReportDialogue = readFlag(json, QStringLiteral("isShowReportDialogue"), true);
    o.isShowScreenshotsToEmployee = readFlag(json, QStringLiteral("isShowScreenshotsToEmployee"), true);
    o.reportEditLimitMinutes = *readTolerantInteger(json, QStringLiteral("reportEditLimitMinutes"), 60);
    o.paidHoliday = *readTolerantInteger(json, QStringLiteral("paidHoliday"), 0);
    return o;
}

// Values read as stored go back out in their original kind, so a date the document held as text is
// written back as text.
RecordFields OrganizationModel::toJson() const {
    return {
        {QStringLiteral("id"), id},
        {QStringLiteral("timestamp"), timestamp},
        {QStringLiteral("companyName"), companyName},
        {QStringLiteral("address"), address},
        {QStringLiteral("companyLogo"), companyLogo},
        {QStringLiteral("companyMail"), companyMail},
        {QStringLiteral("companyMobileNumber"), companyMobileNumber},
        {QStringLiteral("isDemo"), isDemo},
        {QStringLiteral("demoDate"), demoDate},
        {QStringLiteral("planId"), planId},
        {QStringLiteral("password"), password},
        {QStringLiteral("countryCode"), countryCode},
        {QStringLiteral("employeeLimit"), employeeLimit},
        {QStringLiteral("planStartDate"), planStartDate},
        {QStringLiteral("planEndDate"), planEndDate},
        {QStringLiteral("officeWifi"), officeWifi},
        {QStringLiteral("systemMessage"), systemMessage},
        {QStringLiteral("workingHours"), workingHours},
        {QStringLiteral("wfhSalaryDeductionPercentage"), wfhSalaryDeductionPercentage},
        {QStringLiteral("isTrackOnlySpecificHours"), isTrackOnlySpecificHours},
        {QStringLiteral("startTrackTime"), startTrackTime},
        {QStringLiteral("endTrackTime"), endTrackTime},
        {QStringLiteral("dailyReportSubmitTime"), dailyReportSubmitTime},
        {QStringLiteral("isSalaryDeductIfReportNotSubmit"), isSalaryDeductIfReportNotSubmit},
        {QStringLiteral("isReportCompulsory"), isReportCompulsory},
        {QStringLiteral("isShowReportDialogue"), isShowReportDialogue},
        {QStringLiteral("isShowScreenshotsToEmployee"), isShowScreenshotsToEmployee},
        {QStringLiteral("reportEditLimitMinutes"), reportEditLimitMinutes},
        {QStringLiteral("salaryDeductIfReportNotSubmitPercentage"), salaryDeductIfReportNotSubmitPercentage},
        {QStringLiteral("selectedWfhAllowedWithNoDeduction"), selectedWfhAllowedWithNoDeduction},
        {QStringLiteral("paidHoliday"), paidHoliday},
    };
}
