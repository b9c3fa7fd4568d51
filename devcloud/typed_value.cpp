/*
 * Checks, normalises, orders and navigates the typed values of the document database, each a JSON
 * object with one kind member such as integerValue or mapValue. normalisedValue and
 * normalisedFields call each other to validate client input and rewrite it into the stored form.
 * compareValues orders stored values by class first, then by a rule for each class built from the
 * helpers for numbers, UTF-8 text, timestamps and references. fieldAt and setFieldAt walk a path
 * through nested mapValue fields, and timestampText and nowMicros produce write times in
 * microseconds.
 */
#include "devcloud/typed_value.h"

#include "app/core/clock.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonArray>
#include <QRegularExpression>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <utility>

namespace devcloud {

namespace {

// One number in either form: integer holds it when isInteger is set, otherwise real does, and the
// unused member stays zero.
struct Number {
    bool isInteger = false;
    qint64 integer = 0;
    double real = 0;
};

Number numberOf(const QJsonObject& v) {
    Number n;
    if (v.contains(QLatin1String("integerValue"))) {
        n.isInteger = true;
        const QJsonValue text = v.value(QLatin1String("integerValue"));
        // Text that does not parse as a qint64 reads as 0 through toLongLong.
        n.integer = text.isString() ? text.toString().toLongLong() : text.toInteger();
        return n;
    }
    const QJsonValue d = v.value(QLatin1String("doubleValue"));
    if (d.isString()) {
        const QString s = d.toString();
        n.real = s == QLatin1String("Infinity")    ? std::numeric_limits<double>::infinity()
                 : s == QLatin1String("-Infinity") ? -std::numeric_limits<double>::infinity()
                                                   : std::numeric_limits<double>::quiet_NaN();
    } else {
        n.real = d.toDouble();
    }
    return n;
}

// Uses only operator<, so a NaN against anything would give 0; compareNumbers deals with NaN
// before calling this.
template <typename T> int sign(T a, T b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Two integers compare exactly as qint64. A mix is widened to long double, so integer 3 against
// double 2.5 gives 1.
int compareNumbers(const Number& a, const Number& b) {
    if (a.isInteger && b.isInteger) return sign(a.integer, b.integer);
    const long double x = a.isInteger ? static_cast<long double>(a.integer) : a.real;
    const long double y = b.isInteger ? static_cast<long double>(b.integer) : b.real;
    // NaN sorts before every other number and equals itself.
    if (std::isnan(x) || std::isnan(y)) return std::isnan(x) ? (std::isnan(y) ? 0 : -1) : 1;
    return sign(x, y);
}

// UTF-8 byte order is code point order: UTF-16 units compare the same once surrogates (U+D800..DFFF)
// are lifted above the rest of the basic plane.
int compareUtf8(const QString& a, const QString& b) {
    // Maps surrogates 0xD800..0xDFFF to 0xF800..0xFFFF and moves 0xE000..0xFFFF down to
    // 0xD800..0xF7FF, so a surrogate unit outranks U+FFFF as its 4-byte UTF-8 form would.
    const auto lifted = [](char16_t c) { return c < 0xD800 ? int(c) : c < 0xE000 ? c + 0x2000 : c - 0x800; };
    // On a shared prefix the shorter text sorts first: "ab" before "abc".
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t x = a[i].unicode();
        const char16_t y = b[i].unicode();
        if (x != y) return lifted(x) < lifted(y) ? -1 : 1;
    }
    return sign(a.size(), b.size());
}

// Seconds and nanoseconds of an RFC 3339 text; nullopt when it is not one.
std::optional<std::pair<qint64, int>> parseTimestamp(const QString& text) {
    // Captures date and time to the second, an optional fraction of one to nine digits, and the
    // zone. The fraction is kept out of the text given to QDateTime and rebuilt as nanoseconds.
    static const QRegularExpression shape(QRegularExpression::anchoredPattern(QStringLiteral(
        "(\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2})(?:\\.(\\d{1,9}))?(Z|[+-]\\d{2}:\\d{2})")));
    const QRegularExpressionMatch m = shape.match(text);
    if (!m.hasMatch()) return std::nullopt;
    // A text with the right shape but an impossible date, such as month 13, makes QDateTime
    // invalid, so it also gives nullopt.
    const QDateTime dt = QDateTime::fromString(m.captured(1) + m.captured(3), Qt::ISODate);
    if (!dt.isValid()) return std::nullopt;
    // Pads the fraction on the right to nine digits: ".5" becomes 500000000 nanoseconds, and no
    // fraction gives 0.
    const int nanos = m.captured(2).leftJustified(9, QLatin1Char('0')).toInt();
    return std::make_pair(dt.toSecsSinceEpoch(), nanos);
}

// Compares instants, seconds first and then nanoseconds, so offsets count: 10:00:00+01:00 equals
// 09:00:00Z. If either side does not parse, both fall back to plain text order.
int compareTimestamps(const QString& a, const QString& b) {
    const auto x = parseTimestamp(a);
    const auto y = parseTimestamp(b);
    if (!x || !y) return compareUtf8(a, b);
    return x->first != y->first ? sign(x->first, y->first) : sign(x->second, y->second);
}

// Compares slash-separated segments one by one, then by segment count, so a parent sorts before
// its children ("a/b" before "a/b/c"). It also puts "a/b" before "a-b", since the segment "a" is a
// prefix of "a-b".
int compareReferences(const QString& a, const QString& b) {
    const QStringList x = a.split(QLatin1Char('/'));
    const QStringList y = b.split(QLatin1Char('/'));
    for (qsizetype i = 0; i < x.size() && i < y.size(); ++i)
        if (const int c = compareUtf8(x[i], y[i])) return c;
    return sign(x.size(), y.size());
}

// The object under one kind key, or an empty object when that key is missing or is not an object.
QJsonObject member(const QJsonObject& v, const char* kind) {
    return v.value(QLatin1String(kind)).toObject();
}

// Writes the message only when the caller passed a pointer; the result is always false.
bool invalid(QString* error, const QString& text) {
    if (error) *error = text;
    return false;
}

} // namespace

// Same order that string values get inside compareValues, for callers that hold bare texts.
int compareStringTexts(const QString& a, const QString& b) {
    return compareUtf8(a, b);
}

// Only an object with exactly one member can have a class. Zero or several members, or one unknown
// key, give Unknown.
ValueClass valueClass(const QJsonObject& v) {
    if (v.size() != 1) return ValueClass::Unknown;
    // Looked up by name: reading the one key would copy it, and queries ask this for every document.
    static const std::pair<QLatin1String, ValueClass> kinds[] = {
        {QLatin1String("stringValue"), ValueClass::String},
        {QLatin1String("integerValue"), ValueClass::Number},
        {QLatin1String("doubleValue"), ValueClass::Number},
        {QLatin1String("booleanValue"), ValueClass::Boolean},
        {QLatin1String("nullValue"), ValueClass::Null},
        {QLatin1String("timestampValue"), ValueClass::Timestamp},
        {QLatin1String("mapValue"), ValueClass::Map},
        {QLatin1String("arrayValue"), ValueClass::Array},
        {QLatin1String("referenceValue"), ValueClass::Reference},
        {QLatin1String("bytesValue"), ValueClass::Bytes},
        {QLatin1String("geoPointValue"), ValueClass::GeoPoint},
    };
    for (const auto& [name, kind] : kinds)
        if (v.contains(name)) return kind;
    return ValueClass::Unknown;
}

// True only for a doubleValue that numberOf reads as NaN, which covers the text "NaN" and any
// other string except the infinities. An integerValue is never NaN.
bool isNaN(const QJsonObject& v) {
    if (!v.contains(QLatin1String("doubleValue"))) return false;
    const Number n = numberOf(v);
    return std::isnan(n.real);
}

// Values of different classes order by their position in ValueClass, so any Boolean sorts before
// any Number. Within a class the case below decides, and two Unknown values tie.
int compareValues(const QJsonObject& a, const QJsonObject& b) {
    const ValueClass ca = valueClass(a);
    const ValueClass cb = valueClass(b);
    if (ca != cb) return sign(static_cast<int>(ca), static_cast<int>(cb));
    const QJsonValue x = a.begin().value();
    const QJsonValue y = b.begin().value();
    switch (ca) {
    case ValueClass::Null:
    case ValueClass::Unknown:
        return 0;
    case ValueClass::Boolean:
        return sign(x.toBool(), y.toBool());
    case ValueClass::Number:
        // numberOf reads the whole objects, so integerValue against doubleValue compares
        // numerically.
        return compareNumbers(numberOf(a), numberOf(b));
    case ValueClass::Timestamp:
        return compareTimestamps(x.toString(), y.toString());
    case ValueClass::String:
        return compareUtf8(x.toString(), y.toString());
    case ValueClass::Bytes: {
        // Compared as the decoded base64 data, not as the encoded text, with a shorter prefix
        // sorting first.
        const QByteArray p = QByteArray::fromBase64(x.toString().toLatin1());
        const QByteArray q = QByteArray::fromBase64(y.toString().toLatin1());
        return p < q ? -1 : (q < p ? 1 : 0);
    }
    case ValueClass::Reference:
        return compareReferences(x.toString(), y.toString());
    case ValueClass::GeoPoint: {
        const QJsonObject p = x.toObject();
        const QJsonObject q = y.toObject();
        // Latitude decides, and longitude counts only on a tie; a missing coordinate reads as 0.
        const int lat = sign(p.value(QLatin1String("latitude")).toDouble(),
                             q.value(QLatin1String("latitude")).toDouble());
        return lat ? lat
                   : sign(p.value(QLatin1String("longitude")).toDouble(),
                          q.value(QLatin1String("longitude")).toDouble());
    }
    case ValueClass::Array: {
        // A missing values list reads as empty, so the stored form of an empty array compares as a
        // list with no elements. Elements are compared pair by pair, the first difference decides,
        // and otherwise the shorter array comes first.
        const QJsonArray p = member(a, "arrayValue").value(QLatin1String("values")).toArray();
        const QJsonArray q = member(b, "arrayValue").value(QLatin1String("values")).toArray();
        for (qsizetype i = 0; i < p.size() && i < q.size(); ++i)
            if (const int c = compareValues(p[i].toObject(), q[i].toObject())) return c;
        return sign(p.size(), q.size());
    }
    case ValueClass::Map: {
        // QJsonObject keeps its keys sorted, so both walks go in key order.
        const QJsonObject p = member(a, "mapValue").value(QLatin1String("fields")).toObject();
        const QJsonObject q = member(b, "mapValue").value(QLatin1String("fields")).toObject();
        // Keys and values alternate, so the first differing key decides even when the values would
        // order the other way: {a: 9} sorts before {b: 1}.
        auto i = p.begin();
        auto j = q.begin();
        for (; i != p.end() && j != q.end(); ++i, ++j) {
            if (const int c = compareUtf8(i.key(), j.key())) return c;
            if (const int c = compareValues(i.value().toObject(), j.value().toObject())) return c;
        }
        return sign(p.size(), q.size());
    }
    }
    return 0;
}

// Validates one client value and returns its stored form, or nullopt with the message in error.
// Arrays and maps recurse through this function and normalisedFields, so the first invalid element
// at any depth rejects the whole value.
std::optional<QJsonObject> normalisedValue(const QJsonValue& value, QString* error) {
    const QJsonObject v = value.toObject();
    if (!value.isObject() || v.size() != 1) {
        invalid(error, QStringLiteral("A value must be an object with exactly one kind member"));
        return std::nullopt;
    }
    // The size check above guarantees exactly one member here.
    const QString kind = v.begin().key();
    const QJsonValue inner = v.begin().value();
    auto bad = [&] {
        invalid(error, QStringLiteral("Invalid value for %1").arg(kind));
        return std::nullopt;
    };
    switch (valueClass(v)) {
    case ValueClass::Null:
        // Any payload under nullValue is accepted and replaced by JSON null.
        return QJsonObject{{kind, QJsonValue::Null}};
    case ValueClass::Boolean:
        if (!inner.isBool()) return bad();
        return v;
    case ValueClass::Number:
        if (kind == QLatin1String("integerValue")) {
            if (inner.isString()) {
                bool ok = false;
                // Decimal text must parse as a qint64 and is written back through QString::number,
                // so "007" is stored as "7".
                const qint64 n = inner.toString().toLongLong(&ok);
                if (!ok) return bad();
                return QJsonObject{{kind, QString::number(n)}};
            }
            // The default of 0.5 makes a non-number fail the floor test as well. A JSON number
            // must be whole and within ±9.007199254740992e15: 12 becomes "12", and 1.5 is refused.
            const double d = inner.toDouble(0.5);
            if (!inner.isDouble() || d != std::floor(d) || std::fabs(d) > 9.007199254740992e15) return bad();
            return QJsonObject{{kind, QString::number(inner.toInteger())}};
        }
        // A doubleValue keeps a JSON number as it is; among strings only NaN, Infinity and
        // -Infinity pass.
        if (inner.isDouble()) return v;
        if (inner.isString() &&
            (inner.toString() == QLatin1String("NaN") || inner.toString() == QLatin1String("Infinity") ||
             inner.toString() == QLatin1String("-Infinity")))
            return v;
        return bad();
    case ValueClass::Timestamp:
        // The text must have the shape parseTimestamp accepts, and it is stored unchanged, offset
        // included.
        if (!inner.isString() || !parseTimestamp(inner.toString())) return bad();
        return v;
    case ValueClass::String:
    case ValueClass::Bytes:
    case ValueClass::Reference:
        if (!inner.isString()) return bad();
        return v;
    case ValueClass::GeoPoint: {
        const QJsonObject point = inner.toObject();
        if (!inner.isObject() || !point.value(QLatin1String("latitude")).isDouble() ||
            !point.value(QLatin1String("longitude")).isDouble())
            return bad();
        return v;
    }
    case ValueClass::Array: {
        if (!inner.isObject()) return bad();
        const QJsonValue values = inner.toObject().value(QLatin1String("values"));
        // A missing or null values list is stored as an arrayValue with no members, as is an empty
        // list after the loop.
        if (values.isUndefined() || values.isNull()) return QJsonObject{{kind, QJsonObject()}};
        if (!values.isArray()) return bad();
        QJsonArray out;
        for (const QJsonValue& element : values.toArray()) {
            // An element holding an arrayValue key is refused before it is normalised.
            if (element.toObject().contains(QLatin1String("arrayValue"))) {
                invalid(error, QStringLiteral("Cannot have an array directly inside another array"));
                return std::nullopt;
            }
            const auto normal = normalisedValue(element, error);
            if (!normal) return std::nullopt;
            out.append(*normal);
        }
        if (out.isEmpty()) return QJsonObject{{kind, QJsonObject()}};
        return QJsonObject{{kind, QJsonObject{{QStringLiteral("values"), out}}}};
    }
    case ValueClass::Map: {
        if (!inner.isObject()) return bad();
        const QJsonValue fields = inner.toObject().value(QLatin1String("fields"));
        // A missing or null fields member, like an empty one after normalisation, is stored as a
        // bare mapValue.
        if (fields.isUndefined() || fields.isNull()) return QJsonObject{{kind, QJsonObject()}};
        const auto normal = normalisedFields(fields, error);
        if (!normal) return std::nullopt;
        if (normal->isEmpty()) return QJsonObject{{kind, QJsonObject()}};
        return QJsonObject{{kind, QJsonObject{{QStringLiteral("fields"), *normal}}}};
    }
    case ValueClass::Unknown:
        break;
    }
    invalid(error, QStringLiteral("Unknown value kind %1").arg(kind));
    return std::nullopt;
}

// Every key must be non-empty and every value must normalise, and the first failure ends the walk
// with its message. The output has the same keys with values in stored form.
std::optional<QJsonObject> normalisedFields(const QJsonValue& fields, QString* error) {
    if (!fields.isObject()) {
        invalid(error, QStringLiteral("fields must be an object"));
        return std::nullopt;
    }
    QJsonObject out;
    const QJsonObject in = fields.toObject();
    for (auto it = in.begin(); it != in.end(); ++it) {
        if (it.key().isEmpty()) {
            invalid(error, QStringLiteral("Field names must not be empty"));
            return std::nullopt;
        }
        const auto value = normalisedValue(it.value(), error);
        if (!value) return std::nullopt;
        out.insert(it.key(), *value);
    }
    return out;
}

// Descends one map level per segment, so ["a", "b"] returns fields.a.mapValue.fields.b. A missing
// segment, or a value before the last segment that is not a map, gives nullopt.
std::optional<QJsonObject> fieldAt(const QJsonObject& fields, const QStringList& path) {
    if (path.isEmpty() || !fields.contains(path.first())) return std::nullopt;
    const QJsonObject value = fields.value(path.first()).toObject();
    if (path.size() == 1) return value;
    if (!value.contains(QLatin1String("mapValue"))) return std::nullopt;
    return fieldAt(member(value, "mapValue").value(QLatin1String("fields")).toObject(), path.mid(1));
}

// Rebuilds each map on the path on the way back up, since a nested QJsonObject must be reinserted
// into its parent after it changes. An empty path does nothing.
void setFieldAt(QJsonObject& fields, const QStringList& path, const std::optional<QJsonObject>& value) {
    if (path.isEmpty()) return;
    if (path.size() == 1) {
        if (value)
            fields.insert(path.first(), *value);
        else
            fields.remove(path.first());
        return;
    }
    // A missing value, or one that is not a map, reads as an empty map, so setting a.b over a
    // string a replaces a with a map holding b.
    const QJsonObject current = fields.value(path.first()).toObject();
    QJsonObject inner = member(current, "mapValue").value(QLatin1String("fields")).toObject();
    // Removing through a segment that is not a map changes nothing, so no empty map is created
    // there.
    if (!value && !current.contains(QLatin1String("mapValue"))) return;
    setFieldAt(inner, path.mid(1), value);
    // A map left empty, for example after its last field is removed, is written back as a bare
    // mapValue.
    fields.insert(path.first(), inner.isEmpty()
                                    ? QJsonObject{{QStringLiteral("mapValue"), QJsonObject()}}
                                    : QJsonObject{{QStringLiteral("mapValue"),
                                                   QJsonObject{{QStringLiteral("fields"), inner}}}});
}

// Splits microseconds into whole days and the time within the day, then fills a fixed template
// digit by digit. Years outside 0..9999 give an empty string.
QString timestampText(qint64 micros) {
    // Written out by hand: a reply can carry thousands of these, and date formatting is slow.
    const qint64 perDay = 86400LL * 1000000;
    qint64 days = micros / perDay;
    qint64 inDay = micros % perDay;
    // Division truncates towards zero, so a negative time is moved into the previous day: -1 µs
    // gives day -1 and 86399999999 µs within it, which is 1969-12-31T23:59:59.999999Z.
    if (inDay < 0) {
        inDay += perDay;
        --days;
    }
    const QDate date = QDate(1970, 1, 1).addDays(days);
    if (date.year() < 0 || date.year() > 9999) return {};
    const qint64 seconds = inDay / 1000000;
    char text[] = "0000-00-00T00:00:00.000000Z";
    // Writes value from right to left into a field of the given number of digits, zero-padded;
    // digits beyond the width are dropped.
    const auto put = [&](int at, qint64 value, int digits) {
        for (int i = at + digits - 1; i >= at; --i, value /= 10)
            text[i] = char('0' + value % 10);
    };
    put(0, date.year(), 4);
    put(5, date.month(), 2);
    put(8, date.day(), 2);
    put(11, seconds / 3600, 2);
    put(14, seconds / 60 % 60, 2);
    put(17, seconds % 60, 2);
    put(20, inDay % 1000000, 6);
    // sizeof counts the terminating null, which is left out.
    return QString::fromLatin1(text, sizeof text - 1);
}

// With Clock::nowMs() at 1000 and a system reading whose last three digits are 457, the result is
// 1000457.
qint64 nowMicros() {
    // Milliseconds follow the application clock (tests move it); the last three digits keep
    // successive writes apart.
    const auto system = std::chrono::duration_cast<std::chrono::microseconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
    return Clock::nowMs() * 1000 + system % 1000;
}

} // namespace devcloud
