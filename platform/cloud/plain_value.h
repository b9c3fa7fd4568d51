#pragma once

#include "platform/platform_export.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <optional>

// Plain values are QVariants whose kind is read from typeId() alone:
// none = invalid QVariant, bool, qint64, double, QString, QVariantList, QVariantMap,
// plus the two database kinds below. Never let Qt convert across kinds when reading them.

// A database timestamp: kept as its date-time text, and never equal to plain text.
struct FirestoreTimestamp {
    QString text;
    friend bool operator==(const FirestoreTimestamp& a, const FirestoreTimestamp& b) {
        return a.text == b.text;
    }
};
Q_DECLARE_METATYPE(FirestoreTimestamp)

// A reference, geographic point or bytes value: carried, never read as text or number.
struct FirestoreOther {
    QString kind; // the typed-value key, e.g. "referenceValue"
    friend bool operator==(const FirestoreOther& a, const FirestoreOther& b) { return a.kind == b.kind; }
};
Q_DECLARE_METATYPE(FirestoreOther)

enum class ValueKind { None, Bool, Integer, Real, Text, Timestamp, Other, List, Map };

PLATFORM_EXPORT ValueKind kindOf(const QVariant& v);

// The database kit's plain values from the REST typed-value encoding: stringValue -> text,
// integerValue -> qint64 (unparsable -> none), doubleValue -> double, booleanValue -> bool,
// nullValue -> none, timestampValue -> FirestoreTimestamp, mapValue -> map, arrayValue -> list,
// referenceValue/geoPointValue/bytesValue -> FirestoreOther; anything else -> none.
PLATFORM_EXPORT QVariant kitPlainValue(const QJsonValue& typed);
PLATFORM_EXPORT QVariantMap kitPlainFields(const QJsonObject& fields);

// Reads decimal whole-number text ("42", "-7"); anything else, including "8.0", gives nothing.
PLATFORM_EXPORT std::optional<qint64> parseWholeNumber(const QString& text);
