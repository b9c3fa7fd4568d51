#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <optional>

// Typed values of the document database ({"stringValue": …}, {"integerValue": "12"}, …):
// how the service checks, stores, orders and compares them.
namespace devcloud {

// Value classes in the order the service sorts them; a filter only ever matches within one class.
enum class ValueClass {
    Null,
    Boolean,
    Number,
    Timestamp,
    String,
    Bytes,
    Reference,
    GeoPoint,
    Array,
    Map,
    Unknown
};

ValueClass valueClass(const QJsonObject& value);
bool isNaN(const QJsonObject& value);

// Total order as the service sorts values: by class first, then within the class
// (numbers numerically across integer and double, strings by UTF-8 bytes). <0, 0 or >0.
int compareValues(const QJsonObject& a, const QJsonObject& b);
// Two string values' texts, in that order (UTF-8 bytes).
int compareStringTexts(const QString& a, const QString& b);

// Checks a value written by a client and returns it in the form the service stores and sends:
// integers as decimal text, empty arrays and maps without members. nullopt (with error) when invalid.
std::optional<QJsonObject> normalisedValue(const QJsonValue& value, QString* error);
std::optional<QJsonObject> normalisedFields(const QJsonValue& fields, QString* error);

// The value at a dotted field path ("a.b" looks inside the map value "a").
std::optional<QJsonObject> fieldAt(const QJsonObject& fields, const QStringList& path);
// Sets or removes (value nullopt) the field at a dotted path, creating maps on the way.
void setFieldAt(QJsonObject& fields, const QStringList& path, const std::optional<QJsonObject>& value);

// "2025-11-24T20:00:00.123456Z": how the service writes createTime, updateTime and readTime.
QString timestampText(qint64 microsSinceEpoch);
qint64 nowMicros();

} // namespace devcloud
