#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QVariant>
#include <QVariantMap>

#include <optional>
#include <stdexcept>

// The stores' decoding of REST typed values into plain values (see platform/cloud/plain_value.h
// for the kinds). Unlike the kit's decoding, a timestamp comes out as its text.

// Whether a mapValue decodes to a plain map (company and admin documents) or to none (user documents).
enum class MapValues { Keep, Drop };

// A document whose encoding cannot be read (a doubleValue that is not a number, a malformed
// arrayValue or mapValue). The whole document fails.
struct DecodeError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

QVariant unwrapFirestoreValue(const QJsonValue& typed, MapValues maps);

// A REST document's `fields`: absent or null -> no record (std::nullopt). Throws DecodeError.
std::optional<QVariantMap> decodeRestDocument(const QJsonObject& document, MapValues maps);
QVariantMap decodeRestFields(const QJsonObject& fields, MapValues maps);
