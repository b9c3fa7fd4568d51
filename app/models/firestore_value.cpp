/*
 * Decodes Firestore REST typed values into plain QVariants. unwrapFirestoreValue checks a typed
 * object's keys in a fixed order (string, integer, boolean, double, timestamp, array, map) and the
 * first one present decides the result. Arrays recurse element by element, and maps go through
 * decodeRestFields, which calls back into unwrapFirestoreValue for each field, passing the same
 * MapValues choice down. A value that is not an object is taken as plain JSON. A malformed double,
 * array or map encoding throws DecodeError; unknown kinds, nulls and maps under Drop decode to an
 * invalid QVariant.
 */
#include "models/firestore_value.h"

#include "platform/cloud/plain_value.h"

#include <QJsonArray>

namespace {

// A JSON value outside the typed encoding, kept as the plain value of the same kind.
QVariant plainJson(const QJsonValue& v) {
    switch (v.type()) {
    case QJsonValue::Bool:
        return v.toBool();
    case QJsonValue::Double:
        // Qt keeps an integral JSON number (9, not 9.0) as a 64-bit integer: it stays a whole number.
        if (v.toVariant().typeId() == QMetaType::LongLong) return v.toInteger();
        return v.toDouble();
    case QJsonValue::String:
        return v.toString();
    case QJsonValue::Array: {
        QVariantList out;
        for (const QJsonValue& item : v.toArray())
            out.append(plainJson(item));
        return out;
    }
    case QJsonValue::Object: {
        QVariantMap out;
        const QJsonObject o = v.toObject();
        for (auto it = o.begin(); it != o.end(); ++it)
            out.insert(it.key(), plainJson(it.value()));
        return out;
    }
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        // JSON null and undefined fall through to an invalid QVariant, the plain form of "none".
        break;
    }
    return {};
}

// The member's text form read as a decimal whole number.
QVariant wholeNumber(const QJsonValue& member) {
    std::optional<qint64> n;
    // REST writes integerValue as text; when the text does not parse, the result is an invalid
    // QVariant, not a DecodeError.
    if (member.isString())
        n = parseWholeNumber(member.toString());
    else if (member.isDouble() && member.toVariant().typeId() == QMetaType::LongLong)
        n = member.toInteger(); // an integral JSON number; a fraction never reads as whole
    return n ? QVariant(qint64(*n)) : QVariant();
}

QJsonObject innerObject(const QJsonValue& member, const char* kind) {
    // kind only names the encoding in the error message.
    if (!member.isObject()) throw DecodeError(std::string(kind) + " is not an object");
    return member.toObject();
}

} // namespace

QVariant unwrapFirestoreValue(const QJsonValue& typed, MapValues maps) {
    // Elements or members already in plain form are kept as they are.
    if (!typed.isObject()) return plainJson(typed);
    const QJsonObject o = typed.toObject();

    // The member goes through plainJson, so a stringValue that is not text keeps its own kind
    // instead of failing.
    if (o.contains(QLatin1String("stringValue"))) return plainJson(o.value(QLatin1String("stringValue")));
    if (o.contains(QLatin1String("integerValue"))) return wholeNumber(o.value(QLatin1String("integerValue")));
    if (o.contains(QLatin1String("booleanValue"))) return plainJson(o.value(QLatin1String("booleanValue")));
    if (o.contains(QLatin1String("doubleValue"))) {
        const QJsonValue m = o.value(QLatin1String("doubleValue"));
        if (!m.isDouble()) throw DecodeError("doubleValue is not a number");
        // Returns a double even when the JSON number is integral, so doubleValue 3 stays a real.
        return m.toDouble();
    }
    if (o.contains(QLatin1String("timestampValue")))
        return plainJson(o.value(QLatin1String("timestampValue")));
    if (o.contains(QLatin1String("arrayValue"))) {
        const QJsonValue values =
            innerObject(o.value(QLatin1String("arrayValue")), "arrayValue").value(QLatin1String("values"));
        // An empty array arrives with no values member, so absent or null values give an empty
        // list.
        if (values.isUndefined() || values.isNull()) return QVariantList();
        if (!values.isArray()) throw DecodeError("arrayValue values is not a list");
        QVariantList out;
        const QJsonArray items = values.toArray();
        out.reserve(items.size());
        for (const QJsonValue& item : items)
            out.append(unwrapFirestoreValue(item, maps));
        return out;
    }
    // Under Drop a mapValue falls through to the final return and decodes to none, inside arrays
    // too, since maps is passed down.
    if (maps == MapValues::Keep && o.contains(QLatin1String("mapValue"))) {
        const QJsonValue fields =
            innerObject(o.value(QLatin1String("mapValue")), "mapValue").value(QLatin1String("fields"));
        if (fields.isUndefined() || fields.isNull()) return QVariantMap();
        if (!fields.isObject()) throw DecodeError("mapValue fields is not an object");
        return decodeRestFields(fields.toObject(), maps);
    }
    // Any other kind of typed object decodes to none.
    return {};
}

QVariantMap decodeRestFields(const QJsonObject& fields, MapValues maps) {
    QVariantMap out;
    // A DecodeError from one field propagates out, so one malformed field fails the whole map.
    for (auto it = fields.begin(); it != fields.end(); ++it)
        out.insert(it.key(), unwrapFirestoreValue(it.value(), maps));
    return out;
}

std::optional<QVariantMap> decodeRestDocument(const QJsonObject& document, MapValues maps) {
    const QJsonValue fields = document.value(QLatin1String("fields"));
    // An absent or null fields member means no record, while an empty fields object still gives an
    // empty map.
    if (fields.isUndefined() || fields.isNull()) return std::nullopt;
    if (!fields.isObject()) throw DecodeError("document fields is not an object");
    return decodeRestFields(fields.toObject(), maps);
}
