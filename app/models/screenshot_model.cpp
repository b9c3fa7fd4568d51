/*
 * Converts a screenshot document's field map to a ScreenshotModel and back, and tests a document's
 * time against a day window. The test uses the same timestamp rule as the record. Every field but
 * workingFrom is optional and is written back as none when absent.
 */
#include "models/screenshot_model.h"

#include "models/parse_rules.h"

ScreenshotModel ScreenshotModel::fromJson(const QVariantMap& json) {
    ScreenshotModel s;
    s.id = readText(json, QStringLiteral("id"));
    // Tolerant, because the timestamp is stored as text: "1700000000000" becomes that number, and
    // unreadable text gives none instead of failing the record.
    s.timestamp = readTolerantInteger(json, QStringLiteral("timestamp"));
    s.mobileNumber = readText(json, QStringLiteral("mobileNumber"));
    s.url = readText(json, QStringLiteral("url"));
    s.task = readText(json, QStringLiteral("task"));
    s.sessionTime = readText(json, QStringLiteral("sessionTime"));
    s.device = readText(json, QStringLiteral("device"));
    s.localPath = readText(json, QStringLiteral("localPath"));
    s.workingFrom = readText(json, QStringLiteral("workingFrom"), QStringLiteral("home"));
    return s;
}

RecordFields ScreenshotModel::toJson() const {
    // The timestamp goes back as a whole number through plainOf, not as the text it was read from.
    return {
        {QStringLiteral("id"), plainOf(id)},
        {QStringLiteral("timestamp"), plainOf(timestamp)},
        {QStringLiteral("mobileNumber"), plainOf(mobileNumber)},
        {QStringLiteral("url"), plainOf(url)},
        {QStringLiteral("task"), plainOf(task)},
        {QStringLiteral("sessionTime"), plainOf(sessionTime)},
        {QStringLiteral("device"), plainOf(device)},
        {QStringLiteral("localPath"), plainOf(localPath)},
        {QStringLiteral("workingFrom"), workingFrom},
    };
}

bool screenshotFieldsWithin(const QVariantMap& fields, const DayWindow& window) {
    // Reading through readTolerantInteger keeps this test in step with fromJson. A document with
    // no readable timestamp is never inside.
    const std::optional<qint64> timestamp = readTolerantInteger(fields, QStringLiteral("timestamp"));
    return timestamp && window.contains(*timestamp);
}
