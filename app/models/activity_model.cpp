/*
 * Converts an activity record between its decoded document map and the fields written back, one
 * key per member; a member left empty by fromJson is passed through plainOf on the way back.
 */
#include "models/activity_model.h"

#include "models/parse_rules.h"

ActivityModel ActivityModel::fromJson(const QVariantMap& json) {
    ActivityModel a;
    a.id = readText(json, QStringLiteral("id"));
    // Read as a strict integer, so a timestamp that is not a whole number fails the whole record
    // with RecordError.
    a.timestamp = readInteger(json, QStringLiteral("timestamp"));
    a.companyMail = readText(json, QStringLiteral("companyMail"));
    a.activityName = readText(json, QStringLiteral("activityName"));
    return a;
}

RecordFields ActivityModel::toJson() const {
    return {
        {QStringLiteral("id"), plainOf(id)},
        {QStringLiteral("timestamp"), plainOf(timestamp)},
        {QStringLiteral("companyMail"), plainOf(companyMail)},
        {QStringLiteral("activityName"), plainOf(activityName)},
    };
}
