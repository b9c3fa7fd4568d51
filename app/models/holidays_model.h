#pragma once

#include "models/record_fields.h"

#include <QString>
#include <QVariantMap>

#include <optional>

// A company holiday, collection `holidays`, matched by `companyMail`.
struct HolidaysModel {
    std::optional<QString> id;
    std::optional<qint64> timestamp;
    std::optional<qint64> date;       // milliseconds since the epoch; its local calendar day is the holiday
    std::optional<QString> occassion; // the stored key's own spelling: the holiday's name
    std::optional<QString> companyMail;

    static HolidaysModel fromJson(const QVariantMap& json); // throws RecordError
    RecordFields toJson() const;
};
