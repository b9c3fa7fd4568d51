#include "platform/cloud/query_reply.h"

#include "platform/cloud/plain_value.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <simdjson.h>

#include <array>
#include <cmath>
#include <string_view>

namespace {

namespace od = simdjson::ondemand;
using namespace std::string_view_literals;

QString textOf(std::string_view s) {
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

QString lastSegment(std::string_view name) {
    const size_t slash = name.rfind('/');
    return textOf(slash == std::string_view::npos ? name : name.substr(slash + 1));
}

// A JSON number as Qt's reader keeps it: a 64-bit integer when it is whole and fits (1.0 and -0
// included), else a double. Both readers must give the same plain values.
struct JsonNumber {
    bool integral = false;
    qint64 integer = 0;
    double real = 0;
    double toDouble() const { return integral ? double(integer) : real; }
};

JsonNumber numberOf(od::value& v) {
    JsonNumber out;
    od::number_type type{};
    if (v.get_number_type().get(type) == simdjson::SUCCESS && type == od::number_type::signed_integer) {
        out.integral = true;
        out.integer = v.get_int64();
        return out;
    }
    // Everything else as a double, read from the text (get_number() reads a fraction of more than 19
    // digits as 0 in this simdjson).
    const double d = v.get_double();
    if (std::isfinite(d) && std::trunc(d) == d && d >= -9223372036854775808.0 && d < 9223372036854775808.0) {
        out.integral = true;
        out.integer = qint64(d);
        return out;
    }
    out.real = d;
    return out;
}

bool isType(od::value& v, od::json_type type) {
    const od::json_type actual = v.type();
    return actual == type;
}

QVariant plainValue(od::value v);

QVariantMap plainFields(od::object fields) {
    QVariantMap out;
    for (od::field member : fields) {
        const QString name = textOf(member.unescaped_key());
        out.insert(name, plainValue(member.value())); // a repeated name: the last one counts
    }
    return out;
}

// The kinds in the order kitPlainValue tests them: the first one present decides.
enum Kind {
    String,
    Integer,
    Double,
    Boolean,
    Null,
    Timestamp,
    Map,
    Array,
    Reference,
    GeoPoint,
    Bytes,
    Kinds
};

constexpr std::array<std::string_view, Kinds> kindKeys = {
    "stringValue"sv,    "integerValue"sv,   "doubleValue"sv, "booleanValue"sv,
    "nullValue"sv,      "timestampValue"sv, "mapValue"sv,    "arrayValue"sv,
    "referenceValue"sv, "geoPointValue"sv,  "bytesValue"sv};

QVariant mapValue(od::value v) {
    if (!isType(v, od::json_type::object)) return {};
    QVariant fields = QVariantMap();
    for (od::field member : v.get_object()) {
        if (member.unescaped_key() != "fields"sv) continue;
        od::value f = member.value();
        if (isType(f, od::json_type::null))
            fields = QVariantMap();
        else if (isType(f, od::json_type::object))
            fields = plainFields(f.get_object());
        else
            fields = QVariant();
    }
    return fields;
}

QVariant arrayValue(od::value v) {
    if (!isType(v, od::json_type::object)) return {};
    QVariant values = QVariantList();
    for (od::field member : v.get_object()) {
        if (member.unescaped_key() != "values"sv) continue;
        od::value list = member.value();
        if (isType(list, od::json_type::null)) {
            values = QVariantList();
        } else if (isType(list, od::json_type::array)) {
            QVariantList items;
            for (od::value item : list.get_array())
                items.append(plainValue(item));
            values = items;
        } else {
            values = QVariant();
        }
    }
    return values;
}

QVariant memberValue(Kind kind, od::value v) {
    switch (kind) {
    case String:
        return isType(v, od::json_type::string) ? QVariant(textOf(v.get_string())) : QVariant();
    case Integer:
        if (isType(v, od::json_type::string)) {
            const auto n = parseWholeNumber(textOf(v.get_string()));
            return n ? QVariant(qint64(*n)) : QVariant();
        }
        if (isType(v, od::json_type::number)) {
            const JsonNumber n = numberOf(v);
            return n.integral ? QVariant(n.integer) : QVariant();
        }
        return {};
    case Double:
        if (isType(v, od::json_type::number)) return numberOf(v).toDouble();
        if (isType(v, od::json_type::string)) {
            // The REST encoding writes the non-finite doubles as text.
            const std::string_view s = v.get_string();
            if (s == "NaN"sv) return qQNaN();
            if (s == "Infinity"sv) return qInf();
            if (s == "-Infinity"sv) return -qInf();
        }
        return {};
    case Boolean:
        return isType(v, od::json_type::boolean) ? QVariant(bool(v.get_bool())) : QVariant();
    case Timestamp:
        return isType(v, od::json_type::string)
                   ? QVariant::fromValue(FirestoreTimestamp{textOf(v.get_string())})
                   : QVariant();
    case Map:
        return mapValue(v);
    case Array:
        return arrayValue(v);
    case Reference:
    case GeoPoint:
    case Bytes:
        return QVariant::fromValue(FirestoreOther{textOf(kindKeys[kind])});
    case Null:
    case Kinds:
        break;
    }
    return {};
}

QVariant plainValue(od::value v) {
    if (!isType(v, od::json_type::object)) return {};
    std::array<bool, Kinds> present{};
    std::array<QVariant, Kinds> values;
    for (od::field member : v.get_object()) {
        const std::string_view key = member.unescaped_key();
        for (int kind = 0; kind < Kinds; ++kind) {
            if (key != kindKeys[size_t(kind)]) continue;
            present[size_t(kind)] = true; // a repeated kind: the last one counts
            values[size_t(kind)] = memberValue(Kind(kind), member.value());
            break;
        }
    }
    for (int kind = 0; kind < Kinds; ++kind)
        if (present[size_t(kind)]) return values[size_t(kind)];
    return {};
}

// One reply element: its document, if it carries one. A repeated member: the last one counts.
std::optional<KitDocument> documentOf(od::value element) {
    if (!isType(element, od::json_type::object)) return std::nullopt;
    std::optional<KitDocument> found;
    for (od::field member : element.get_object()) {
        if (member.unescaped_key() != "document"sv) continue;
        found.reset();
        od::value document = member.value();
        if (!isType(document, od::json_type::object)) continue;
        KitDocument d;
        bool empty = true;
        for (od::field part : document.get_object()) {
            empty = false;
            const std::string_view key = part.unescaped_key();
            if (key == "name"sv) {
                od::value name = part.value();
                d.id = isType(name, od::json_type::string) ? lastSegment(name.get_string()) : QString();
            } else if (key == "fields"sv) {
                od::value fields = part.value();
                d.fields =
                    isType(fields, od::json_type::object) ? plainFields(fields.get_object()) : QVariantMap();
            }
        }
        if (!empty) found = std::move(d);
    }
    return found;
}

QList<KitDocument> decodeWithSimdjson(const QByteArray& body, const DocumentFilter& keep) {
    od::parser parser; // one per reply: a large reply's buffers go with it
    simdjson::padded_string copy;
    simdjson::padded_string_view json;
    if (size_t(body.capacity()) >= size_t(body.size()) + simdjson::SIMDJSON_PADDING) {
        json = simdjson::padded_string_view(body.constData(), size_t(body.size()), size_t(body.capacity()));
    } else {
        copy = simdjson::padded_string(body.constData(), size_t(body.size()));
        json = copy;
    }
    od::document reply = parser.iterate(json);
    QList<KitDocument> documents;
    for (od::value element : reply.get_array()) {
        std::optional<KitDocument> d = documentOf(element);
        if (d && (!keep || keep(*d))) documents.append(std::move(*d));
    }
    // Anything after the list makes the reply unreadable, as it does for Qt's reader.
    if (reply.current_location().error() != simdjson::OUT_OF_BOUNDS)
        throw simdjson::simdjson_error(simdjson::TRAILING_CONTENT);
    return documents;
}

} // namespace

QList<KitDocument> decodeQueryReply(const QByteArray& body, const DocumentFilter& keep) {
    try {
        return decodeWithSimdjson(body, keep);
    } catch (const simdjson::simdjson_error&) {
        // Not a list, or JSON that reader refuses (a lone surrogate escape, an unreadable number...):
        // Qt's reader decides.
        return decodeQueryReplyWithQt(body, keep);
    }
}

QList<KitDocument> decodeQueryReplyWithQt(const QByteArray& body, const DocumentFilter& keep) {
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    if (!doc.isArray()) throw KitError("query reply is not a list");
    QList<KitDocument> documents;
    for (const QJsonValue& element : doc.array()) {
        const QJsonObject document = element.toObject().value(QStringLiteral("document")).toObject();
        if (document.isEmpty()) continue;
        const QString name = document.value(QStringLiteral("name")).toString();
        KitDocument d{name.mid(name.lastIndexOf(QLatin1Char('/')) + 1),
                      kitPlainFields(document.value(QStringLiteral("fields")).toObject())};
        if (!keep || keep(d)) documents.append(std::move(d));
    }
    return documents;
}
