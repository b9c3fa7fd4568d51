/*
 * Implements the field readers that the records' fromJson functions use. Each reader looks the key
 * up and classifies the value with kindOf. It then returns the value or a default, or throws
 * RecordError through fail. The strict readers accept exactly one kind; readTolerantInteger and
 * readAsStored never throw.
 */
#include "models/parse_rules.h"

#include "platform/cloud/plain_value.h"

namespace {

// The message is built from the key and the expected kind only. Being noreturn lets each reader's
// switch end in a failing default with no return after it.
[[noreturn]] void fail(const QString& key, const char* expected) {
    throw RecordError(
        QStringLiteral("field '%1' must be %2").arg(key, QLatin1String(expected)).toStdString());
}

QVariant present(const QVariantMap& map, const QString& key) {
    return map.value(key); // absent -> invalid, the same as none
}

// Gives the list readers one shape: a QStringList value becomes a QVariantList of its strings, and
// any other value goes through QVariant::toList.
QVariantList listOf(const QVariant& v) {
    if (v.typeId() == QMetaType::QStringList) {
        QVariantList out;
        for (const QString& s : v.toStringList())
            out.append(s);
        return out;
    }
    return v.toList();
}

} // namespace

std::optional<QString> readText(const QVariantMap& map, const QString& key) {
    const QVariant v = present(map, key);
    switch (kindOf(v)) {
    case ValueKind::None:
        return std::nullopt;
    case ValueKind::Text:
        return v.toString();
    // Every kind other than none and text, a number or a flag included, lands here.
    default:
        fail(key, "text");
    }
}

QString readText(const QVariantMap& map, const QString& key, const QString& fallback) {
    return readText(map, key).value_or(fallback);
}

std::optional<qint64> readInteger(const QVariantMap& map, const QString& key) {
    const QVariant v = present(map, key);
    switch (kindOf(v)) {
    case ValueKind::None:
        return std::nullopt;
    case ValueKind::Integer:
        return v.toLongLong();
    default:
        fail(key, "a whole number");
    }
}

qint64 readInteger(const QVariantMap& map, const QString& key, qint64 fallback) {
    return readInteger(map, key).value_or(fallback);
}

std::optional<qint64> readTolerantInteger(const QVariantMap& map, const QString& key,
                                          std::optional<qint64> fallback) {
    const QVariant v = present(map, key);
    switch (kindOf(v)) {
    case ValueKind::Integer:
        return v.toLongLong();
    // For example "42" gives 42, while "8.0" or "abc" fall through to the fallback.
    case ValueKind::Text:
        // A real's text form always carries a fraction, so only text can add a whole number here.
        if (const auto n = parseWholeNumber(v.toString())) return n;
        return fallback;
    // None, flags, lists and reals all give the fallback, so a missing value and a malformed one
    // look the same to the caller.
    default:
        return fallback;
    }
}

bool readFlag(const QVariantMap& map, const QString& key, bool fallback) {
    const QVariant v = present(map, key);
    switch (kindOf(v)) {
    case ValueKind::None:
        return fallback;
    case ValueKind::Bool:
        return v.toBool();
    default:
        fail(key, "true or false");
    }
}

QStringList readTextList(const QVariantMap& map, const QString& key, const QStringList& fallback) {
    const QVariant v = present(map, key);
    switch (kindOf(v)) {
    case ValueKind::None:
        return fallback;
    case ValueKind::List: {
        QStringList out;
        // One element that is not text fails the whole read; no partial list is returned.
        for (const QVariant& item : listOf(v)) {
            if (kindOf(item) != ValueKind::Text) fail(key, "a list of texts");
            out.append(item.toString());
        }
        return out;
    }
    default:
        fail(key, "a list of texts");
    }
}

QVariantList readList(const QVariantMap& map, const QString& key) {
    const QVariant v = present(map, key);
    switch (kindOf(v)) {
    case ValueKind::None:
        return {};
    case ValueKind::List:
        // Elements pass through unchecked, so the caller must decode each one.
        return listOf(v);
    default:
        fail(key, "a list");
    }
}

QVariant readAsStored(const QVariantMap& map, const QString& key, const QVariant& fallback) {
    const QVariant v = present(map, key);
    // A present value is kept whatever its kind.
    return kindOf(v) == ValueKind::None ? fallback : v;
}
