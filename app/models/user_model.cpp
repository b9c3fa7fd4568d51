/*
 * Converts an employee document's field map to a UserModel and back, with the same keys in the
 * same order both ways. Optional fields read as none when absent, and the others take the struct's
 * own defaults. An empty map therefore gives a default-built record, except that companyEmail
 * comes from the setting.
 */
#include "models/user_model.h"

#include "models/parse_rules.h"
#include "settings.h"

UserModel UserModel::fromJson(const QVariantMap& json) {
    UserModel u;
    u.id = readText(json, QStringLiteral("id"));
    // Strict reader: a timestamp stored as text fails the whole record with RecordError, unlike
    // the screenshot reader.
    u.timestamp = readInteger(json, QStringLiteral("timestamp"));
    u.profileImage = readText(json, QStringLiteral("profileImage"));
    u.name = readText(json, QStringLiteral("name"));
    u.mobileNumber = readText(json, QStringLiteral("mobileNumber"));
    u.email = readText(json, QStringLiteral("email"));
    u.token = readText(json, QStringLiteral("token"));
    u.designation = readText(json, QStringLiteral("designation"));
    // Kept as stored, so a number and numeric text both survive a round trip unchanged.
    u.salary = readAsStored(json, QStringLiteral("salary"));
    u.ownerName = readText(json, QStringLiteral("ownerName"), QString());
    u.companyEmail =
        readText(json, QStringLiteral("companyEmail"), Settings::instance().fallbackCompanyEmail());
    u.isEmployeeDisabled = readFlag(json, QStringLiteral("isEmployeeDisabled"), false);
    u.isMonthlySalary = readFlag(json, QStringLiteral("isMonthlySalary"), true);
    // qint64(2) matches the struct's default, so an absent idleTime reads the same as a
    // default-built record.
    u.idleTime = readAsStored(json, QStringLiteral("idleTime"), qint64(2));
    u.fixedOtp = readText(json, QStringLiteral("fixedOtp"));
    u.workType = readText(json, QStringLiteral("workType"), QStringLiteral("Hybrid"));
    // officeDays defaults to an empty list. The three other day lists default to all seven days,
    // each a fresh list from sevenDays.
    u.officeDays = readTextList(json, QStringLiteral("officeDays"));
    u.wfhDays = readTextList(json, QStringLiteral("wfhDays"), sevenDays());
    u.hybridOfficeDays = readTextList(json, QStringLiteral("hybridOfficeDays"), sevenDays());
    u.hybridWfhDays = readTextList(json, QStringLiteral("hybridWfhDays"), sevenDays());
    return u;
}

RecordFields UserModel::toJson() const {
    // Fields with defaults are always written as values; only the optional fields can be written
    // as none.
    return {
        {QStringLiteral("id"), plainOf(id)},
        {QStringLiteral("timestamp"), plainOf(timestamp)},
        {QStringLiteral("profileImage"), plainOf(profileImage)},
        {QStringLiteral("name"), plainOf(name)},
        {QStringLiteral("mobileNumber"), plainOf(mobileNumber)},
        {QStringLiteral("email"), plainOf(email)},
        {QStringLiteral("token"), plainOf(token)},
        {QStringLiteral("designation"), plainOf(designation)},
        {QStringLiteral("salary"), salary},
        {QStringLiteral("ownerName"), ownerName},
        {QStringLiteral("companyEmail"), companyEmail},
        {QStringLiteral("isEmployeeDisabled"), isEmployeeDisabled},
        {QStringLiteral("isMonthlySalary"), isMonthlySalary},
        {QStringLiteral("idleTime"), idleTime},
        {QStringLiteral("fixedOtp"), plainOf(fixedOtp)},
        {QStringLiteral("workType"), workType},
        {QStringLiteral("officeDays"), plainOf(officeDays)},
        {QStringLiteral("wfhDays"), plainOf(wfhDays)},
        {QStringLiteral("hybridOfficeDays"), plainOf(hybridOfficeDays)},
        {QStringLiteral("hybridWfhDays"), plainOf(hybridWfhDays)},
    };
}
