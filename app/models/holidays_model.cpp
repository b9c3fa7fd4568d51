/*
 * Converts a holiday record between its decoded map and the fields written back. Its two numbers
 * use the tolerant integer reader, while ActivityModel reads its timestamp with readInteger; the
 * text keys and their spellings match toJson key for key.
 */
#include "models/holidays_model.h"

#include "models/parse_rules.h"

HolidaysModel HolidaysModel::fromJson(const QVariantMap& json) {
    HolidaysModel h;
    h.id = readText(json, QStringLiteral("id"));
    h.timestamp = readTolerantInteger(json, QStringLiteral("timestamp"));
    // The holiday's local calendar day is taken from these milliseconds by whoever reads the
    // record; here only the number is stored.
    h.date = readTolerantInteger(json, QStringLiteral("date"));
    h.occassion = readText(json, QStringLiteral("occassion"));
    h.companyMail = readText(json, QStringLiteral("companyMail"));
    return h;
}

RecordFields HolidaysModel::toJson() const {
    return {
        {QStringLiteral("id"), plainOf(id)},
        {QStringLiteral("timestamp"), plainOf(timestamp)},
        {QStringLiteral("date"), plainOf(date)},
        {QStringLiteral("occassion"), plainOf(occassion)},
        {QStringLiteral("companyMail"), plainOf(companyMail)},
    };
}
