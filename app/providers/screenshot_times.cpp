/*
 * Reads screenshot times out of a runQuery JSON reply. screenshotTimesFromQueryReply goes through
 * the reply's array, and screenshotTimestamp follows document, fields and timestamp through
 * objectMember. An absent member causes the element to be skipped, while a present member that is
 * not an object throws. Times that fail isPlausibleScreenshotTime are counted, not kept.
 */
#include "providers/screenshot_times.h"

#include "providers/credited_work.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <optional>
#include <stdexcept>

namespace {

// One object member, or nothing when absent; a present non-object is malformed.
std::optional<QJsonObject> objectMember(const QJsonObject& parent, QLatin1StringView key) {
    const QJsonValue v = parent.value(key);
    if (v.isUndefined()) return std::nullopt;
    if (!v.isObject())
        throw std::runtime_error("member '" + std::string(key.data(), key.size()) + "' is not an object");
    return v.toObject();
}

std::optional<qint64> screenshotTimestamp(const QJsonValue& element) {
    // An element that is not an object becomes an empty object, so it is skipped like one without
    // a document.
    const auto document = objectMember(element.toObject(), QLatin1StringView("document"));
    if (!document) return std::nullopt;
    const auto fields = objectMember(*document, QLatin1StringView("fields"));
    if (!fields) return std::nullopt;
    const auto timestamp = objectMember(*fields, QLatin1StringView("timestamp"));
    if (!timestamp) return std::nullopt;
    QString text;
    // stringValue takes precedence over integerValue; both are read as decimal text, so text such
    // as "12.5" fails the parse and the element is skipped.
    if (const QJsonValue s = timestamp->value(QLatin1StringView("stringValue")); !s.isUndefined())
        text = s.toString();
    else if (const QJsonValue i = timestamp->value(QLatin1StringView("integerValue")); !i.isUndefined())
        text = i.toVariant().toString();
    else
        return std::nullopt;
    bool ok = false;
    const qint64 ms = text.toLongLong(&ok);
    if (!ok) return std::nullopt;
    return ms;
}

} // namespace

ScreenshotTimes screenshotTimesFromQueryReply(const QByteArray& body) {
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    if (!doc.isArray()) throw std::runtime_error("reply is not a list");
    const QJsonArray elements = doc.array();
    ScreenshotTimes times;
    // elements counts every array element, including those skipped, so it can exceed timestamps
    // plus implausible.
    times.elements = elements.size();
    times.timestamps.reserve(elements.size());
    for (const QJsonValue& element : elements) {
        const auto ms = screenshotTimestamp(element);
        if (!ms) continue;
        if (isPlausibleScreenshotTime(*ms))
            times.timestamps.append(*ms);
        else
            ++times.implausible;
    }
    return times;
}
