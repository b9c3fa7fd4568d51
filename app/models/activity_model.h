#pragma once

#include "models/record_fields.h"

#include <QString>
#include <QVariantMap>

#include <optional>

// An activity an employee can choose, collection `activities`, matched by `companyMail`.
struct ActivityModel {
    std::optional<QString> id;
    std::optional<qint64> timestamp;
    std::optional<QString> companyMail;
    std::optional<QString> activityName; // shown in the activity selector

    // Throws RecordError (a timestamp that is not a whole number fails the record).
    static ActivityModel fromJson(const QVariantMap& json);
    RecordFields toJson() const;
};
