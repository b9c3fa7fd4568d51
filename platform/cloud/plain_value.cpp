/*
 * Sorts QVariants into plain-value kinds and turns the REST typed-value encoding into those plain
 * QVariants. In that encoding each value is a JSON object keyed by its kind. kitPlainValue tests
 * the kind keys in a fixed order, and the first one present decides. It recurses through
 * kitPlainFields for maps and through itself for array items. A kind whose member has the wrong
 * JSON type gives an invalid QVariant and is never converted, and parseWholeNumber and the local
 * helpers accept numbers only in exact forms.
 */
#include "platform/cloud/plain_value.h"

#include <QJsonArray>

// Only the stored type decides, so a QString holding "42" is Text and never Integer. Int and Float
// are accepted as well as the qint64 and double the decoders produce.
ValueKind kindOf(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        return ValueKind::None;
    case QMetaType::Bool:
        return ValueKind::Bool;
    case QMetaType::LongLong:
    case QMetaType::Int:
        return ValueKind::Integer;
    case QMetaType::Double:
    case QMetaType::Float:
        return ValueKind::Real;
    case QMetaType::QString:
        return ValueKind::Text;
    case QMetaType::QVariantList:
    case QMetaType::QStringList:
        return ValueKind::List;
    case QMetaType::QVariantMap:
        return ValueKind::Map;
    default:
        break;
    }
    // A custom metatype's id is not a constant that can label a case, so the timestamp type is
    // tested after the switch.
    if (v.metaType() == QMetaType::fromType<FirestoreTimestamp>()) return ValueKind::Timestamp;
    // Anything else (a kind no decoder produces) is carried but never read as text or number.
    return ValueKind::Other;
}

std::optional<qint64> parseWholeNumber(const QString& text) {
    // Only ASCII digits with an optional sign: QString::toLongLong alone would also take
    // surrounding blanks.
    qsizetype digitsFrom = (text.startsWith(u'-') || text.startsWith(u'+')) ? 1 : 0;
    // Empty text and a lone sign such as "-" have no digits and give nothing.
    if (text.size() <= digitsFrom) return std::nullopt;
    for (qsizetype i = digitsFrom; i < text.size(); ++i) {
        if (text[i] < u'0' || text[i] > u'9') return std::nullopt;
    }
    bool ok = false;
    const qint64 n = text.toLongLong(&ok, 10);
    // Text such as "9223372036854775808" passes the digit check, but toLongLong refuses it, so it
    // gives nothing.
    if (!ok) return std::nullopt; // out of range
    return n;
}

namespace {

std::optional<qint64> wholeNumberOf(const QJsonValue& member) {
    // Whole-number text is held to parseWholeNumber's strict form, so "8.0" or " 8" gives nothing.
    if (member.isString()) return parseWholeNumber(member.toString());
    // Qt keeps integral JSON numbers as 64-bit integers; a fraction never reads as whole.
    if (member.isDouble() && member.toVariant().typeId() == QMetaType::LongLong) return member.toInteger();
    return std::nullopt;
}

double realOf(const QJsonValue& member, bool* ok) {
    *ok = true;
    // Any JSON number, whole or not, is taken as a double: 3 reads as 3.0.
    if (member.isDouble()) return member.toDouble();
    // The REST encoding writes the non-finite doubles as text.
    const QString text = member.toString();
    // Only these three exact spellings are accepted; "nan", "inf" or "1.5" as text set ok to
    // false.
    if (member.isString() && text == QLatin1String("NaN")) return qQNaN();
    if (member.isString() && text == QLatin1String("Infinity")) return qInf();
    if (member.isString() && text == QLatin1String("-Infinity")) return -qInf();
    *ok = false;
    return 0;
}

} // namespace

QVariant kitPlainValue(const QJsonValue& typed) {
    // A value that is not an object gives none. The kind keys are then tested in a fixed order, so
    // an object carrying both stringValue and integerValue decodes as text, whatever order its
    // members came in.
    if (!typed.isObject()) return {};
    const QJsonObject o = typed.toObject();

    if (o.contains(QLatin1String("stringValue"))) {
        const QJsonValue m = o.value(QLatin1String("stringValue"));
        // A member of the wrong JSON type gives none instead of a converted value: {"stringValue":
        // 5} is none, not "5".
        return m.isString() ? QVariant(m.toString()) : QVariant();
    }
    if (o.contains(QLatin1String("integerValue"))) {
        const auto n = wholeNumberOf(o.value(QLatin1String("integerValue")));
        return n ? QVariant(qint64(*n)) : QVariant();
    }
    if (o.contains(QLatin1String("doubleValue"))) {
        bool ok = false;
        const double d = realOf(o.value(QLatin1String("doubleValue")), &ok);
        return ok ? QVariant(d) : QVariant();
    }
    if (o.contains(QLatin1String("booleanValue"))) {
        const QJsonValue m = o.value(QLatin1String("booleanValue"));
        return m.isBool() ? QVariant(m.toBool()) : QVariant();
    }
    // An explicit nullValue gives the same invalid QVariant as an unknown kind.
    if (o.contains(QLatin1String("nullValue"))) return {};
    if (o.contains(QLatin1String("timestampValue"))) {
        const QJsonValue m = o.value(QLatin1String("timestampValue"));
        return m.isString() ? QVariant::fromValue(FirestoreTimestamp{m.toString()}) : QVariant();
    }
    if (o.contains(QLatin1String("mapValue"))) {
        const QJsonValue m = o.value(QLatin1String("mapValue"));
        if (!m.isObject()) return {};
        const QJsonValue fields = m.toObject().value(QLatin1String("fields"));
        // A mapValue with no fields, or null fields, is an empty map, not none. Fields of any
        // other type give none.
        if (fields.isUndefined() || fields.isNull()) return QVariantMap();
        return fields.isObject() ? QVariant(kitPlainFields(fields.toObject())) : QVariant();
    }
    if (o.contains(QLatin1String("arrayValue"))) {
        const QJsonValue m = o.value(QLatin1String("arrayValue"));
        if (!m.isObject()) return {};
        const QJsonValue values = m.toObject().value(QLatin1String("values"));
        // The same rule as for maps holds: missing or null values give an empty list, and any
        // other non-array values give none.
        if (values.isUndefined() || values.isNull()) return QVariantList();
        if (!values.isArray()) return {};
        QVariantList out;
        const QJsonArray items = values.toArray();
        out.reserve(items.size());
        for (const QJsonValue& item : items)
            out.append(kitPlainValue(item));
        return out;
    }
    // For these three kinds only the key is kept; the content under it is not read.
    for (const char* kind : {"referenceValue", "geoPointValue", "bytesValue"}) {
        if (o.contains(QLatin1String(kind)))
            return QVariant::fromValue(FirestoreOther{QString::fromLatin1(kind)});
    }
    return {};
}

QVariantMap kitPlainFields(const QJsonObject& fields) {
    QVariantMap out;
    // Each field is decoded on its own; a field that fails to decode stays in the map as an
    // invalid QVariant and is not dropped.
    for (auto it = fields.begin(); it != fields.end(); ++it)
        out.insert(it.key(), kitPlainValue(it.value()));
    return out;
}
