#pragma once

#include "models/day_window.h"
#include "models/record_fields.h"

#include <QString>
#include <QVariantMap>

#include <optional>

// One recorded screenshot, users/<mobileNumber>/screenshots/<id>. The stored document has no `id`:
// readers add the document id under `id` before calling fromJson.
struct ScreenshotModel {
    std::optional<QString> id;       // decimal milliseconds
    std::optional<qint64> timestamp; // stored as decimal text, the same value as the id
    std::optional<QString> mobileNumber;
    std::optional<QString> url;         // public URL of the uploaded picture
    std::optional<QString> task;        // activity name at the time
    std::optional<QString> sessionTime; // "HH:MM:SS"
    std::optional<QString> device;
    std::optional<QString> localPath;
    QString workingFrom = QStringLiteral("home"); // "office" or "home"

    static ScreenshotModel fromJson(const QVariantMap& json); // throws RecordError
    RecordFields toJson() const;
};

// Whether a screenshot document's fields hold a timestamp, read as the record reads it, inside the
// window. Touches nothing shared: a query may ask it on its decoding thread.
bool screenshotFieldsWithin(const QVariantMap& fields, const DayWindow& window);
