/*
 * Decodes a query reply into KitDocuments. The reply is a JSON array whose elements may carry a
 * "document" with a name and typed fields. simdjson's on-demand reader is tried first. Any
 * simdjson_error it throws, whether from refuse or from a failed typed access, sends the whole
 * body again to Qt's reader. The simdjson path is kept value for value equal to kitPlainValue and
 * the Qt path: the same kind order, number forms, nesting limit and last-one-wins for repeated
 * members. It reads every value, even unused ones, so a reply that breaks the strict grammar
 * anywhere falls back as a whole and never gives a partial result.
 */
#include "platform/cloud/query_reply.h"

#include "platform/cloud/plain_value.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <simdjson.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string_view>

namespace {

namespace od = simdjson::ondemand;
using namespace std::string_view_literals;

QString textOf(std::string_view s) {
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

// Keeps what follows the last slash: "projects/p/databases/d/documents/c/abc" gives "abc". A name
// with no slash is kept whole, and a trailing slash gives empty text.
QString lastSegment(std::string_view name) {
    const size_t slash = name.rfind('/');
    return textOf(slash == std::string_view::npos ? name : name.substr(slash + 1));
}

// Qt's reader refuses a reply nested deeper than this.
constexpr int32_t deepestNesting = 1024;

// The exception leaves the fast reader and is caught in decodeQueryReply, which then hands the
// body to Qt's reader.
[[noreturn]] void refuse(simdjson::error_code error) {
    throw simdjson::simdjson_error(error);
}

od::object objectOf(od::value& v) {
    // The depth is checked before an object or array is entered, so a reply that goes past Qt's
    // limit is refused here too and left to Qt's reader to judge.
    if (v.current_depth() > deepestNesting) refuse(simdjson::DEPTH_ERROR);
    return v.get_object();
}

od::array arrayOf(od::value& v) {
    if (v.current_depth() > deepestNesting) refuse(simdjson::DEPTH_ERROR);
    return v.get_array();
}

// A JSON number as Qt's reader keeps it: a 64-bit integer when it is whole and fits (1.0 and -0
// included), else a double. Both readers must give the same plain values.
struct JsonNumber {
    bool integral = false;
    qint64 integer = 0;
    double real = 0;
    // Gives the number as a double whether it was stored whole or not.
    double toDouble() const { return integral ? double(integer) : real; }
};

JsonNumber numberOf(od::value& v) {
    // simdjson checks the grammar and refuses what overflows; its value is not used, as this version
    // misreads some fractions of more than 19 digits. The value comes from the token itself.
    (void)v.get_double().value();
    const std::string_view token = v.raw_json_token(); // blanks after it included
    const char* const end = token.data() + token.size();
    const auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    qint64 whole = 0;
    // Tried as a whole number first: "42 " reads as 42 and stops at a blank, so it is integral.
    // "-0" reads as 0. For "1.5" the parse stops at '.', which is neither the end nor a blank, so
    // it goes on to the double parse.
    const auto asWhole = std::from_chars(token.data(), end, whole);
    if (asWhole.ec == std::errc() && (asWhole.ptr == end || isBlank(*asWhole.ptr))) return {true, whole, 0};
    double d = 0;
    // Out of range is too large, or a non-zero number read as 0: Qt's reader refuses both.
    if (std::from_chars(token.data(), end, d).ec != std::errc()) refuse(simdjson::NUMBER_ERROR);
    // A double that is whole and fits in qint64 counts as integral, like "1.0" or "1e3". The range
    // is [-2^63, 2^63), so "1e19" stays a real.
    if (std::trunc(d) == d && d >= -9223372036854775808.0 && d < 9223372036854775808.0)
        return {true, qint64(d), 0};
    return {false, 0, d};
}

// A value the reader has no use for is read all the same, so that the whole reply is held to one
// set of rules.
void passOver(od::value v) {
    // Each branch reads its value to the end, so a grammar error anywhere, even in a member nobody
    // uses, throws and sends the reply to Qt's reader.
    switch (od::json_type(v.type())) {
    case od::json_type::object:
        for (od::field member : objectOf(v)) {
            (void)member.unescaped_key().value();
            passOver(member.value());
        }
        break;
    case od::json_type::array:
        for (od::value item : arrayOf(v))
            passOver(item);
        break;
    case od::json_type::string:
        (void)v.get_string().value();
        break;
    case od::json_type::number:
        (void)numberOf(v);
        break;
    case od::json_type::boolean:
        (void)v.get_bool().value();
        break;
    case od::json_type::null:
        // A value typed as null that is not exactly null, such as "nul" or "nulls", is refused.
        if (!v.is_null().value()) refuse(simdjson::N_ATOM_ERROR);
        break;
    }
}

// Declared ahead because plainFields, mapValue, arrayValue and memberValue all recurse into it.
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
    // Kinds is the number of kinds. It sizes kindKeys and plainValue's arrays, so it must stay
    // last.
    Kinds
};

// Indexed by Kind, so it must list the keys in the same order as the enum.
constexpr std::array<std::string_view, Kinds> kindKeys = {
    "stringValue"sv,    "integerValue"sv,   "doubleValue"sv, "booleanValue"sv,
    "nullValue"sv,      "timestampValue"sv, "mapValue"sv,    "arrayValue"sv,
    "referenceValue"sv, "geoPointValue"sv,  "bytesValue"sv};

QVariant mapValue(od::value v) {
    // Starts as an empty map, so a mapValue without "fields" gives an empty map, as in
    // kitPlainValue. A repeated "fields" replaces the earlier one.
    QVariant fields = QVariantMap();
    for (od::field member : objectOf(v)) {
        const std::string_view key = member.unescaped_key();
        od::value f = member.value();
        if (key != "fields"sv) {
            passOver(f);
            continue;
        }
        const od::json_type type = f.type();
        if (type == od::json_type::object) {
            fields = plainFields(objectOf(f));
            continue;
        }
        // Null fields give an empty map; any other non-object gives none. The value is still read
        // through to the end.
        fields = type == od::json_type::null ? QVariant(QVariantMap()) : QVariant();
        passOver(f);
    }
    return fields;
}

QVariant arrayValue(od::value v) {
    // Mirrors mapValue for "values": missing or null gives an empty list, and any other non-array
    // gives none.
    QVariant values = QVariantList();
    for (od::field member : objectOf(v)) {
        const std::string_view key = member.unescaped_key();
        od::value list = member.value();
        if (key != "values"sv) {
            passOver(list);
            continue;
        }
        const od::json_type type = list.type();
        if (type == od::json_type::array) {
            QVariantList items;
            for (od::value item : arrayOf(list))
                items.append(plainValue(item));
            values = items;
            continue;
        }
        values = type == od::json_type::null ? QVariant(QVariantList()) : QVariant();
        passOver(list);
    }
    return values;
}

QVariant memberValue(Kind kind, od::value v) {
    // In each kind, a member whose JSON type does not fit falls through to the passOver below and
    // gives none, with no conversion between kinds.
    const od::json_type type = v.type();
    switch (kind) {
    case String:
        if (type == od::json_type::string) return textOf(v.get_string());
        break;
    case Integer:
        if (type == od::json_type::string) {
            const auto n = parseWholeNumber(textOf(v.get_string()));
            return n ? QVariant(qint64(*n)) : QVariant();
        }
        if (type == od::json_type::number) {
            const JsonNumber n = numberOf(v);
            // A number counts only when it is integral as Qt keeps it: 8.0 gives 8, and 2.5 gives
            // none.
            return n.integral ? QVariant(n.integer) : QVariant();
        }
        break;
    case Double:
        if (type == od::json_type::number) return numberOf(v).toDouble();
        if (type == od::json_type::string) {
            // The REST encoding writes the non-finite doubles as text.
            const std::string_view s = v.get_string();
            if (s == "NaN"sv) return qQNaN();
            if (s == "Infinity"sv) return qInf();
            if (s == "-Infinity"sv) return -qInf();
            // Any other text, such as "1.5", gives none.
            return {};
        }
        break;
    case Boolean:
        if (type == od::json_type::boolean) return bool(v.get_bool());
        break;
    case Timestamp:
        if (type == od::json_type::string)
            return QVariant::fromValue(FirestoreTimestamp{textOf(v.get_string())});
        break;
    case Map:
        if (type == od::json_type::object) return mapValue(v);
        break;
    case Array:
        if (type == od::json_type::object) return arrayValue(v);
        break;
    case Reference:
    case GeoPoint:
    case Bytes:
        // The content is read and checked but dropped; only the kind's key is kept, which matches
        // kitPlainValue.
        passOver(v);
        return QVariant::fromValue(FirestoreOther{textOf(kindKeys[kind])});
    case Null:
    case Kinds:
        break;
    }
    passOver(v);
    return {};
}

QVariant plainValue(od::value v) {
    if (od::json_type(v.type()) != od::json_type::object) {
        passOver(v);
        return {};
    }
    // Every kind member is collected first and the choice is made afterwards, so
    // {"integerValue":"1","stringValue":"a"} gives "a" whatever order the members come in.
    std::array<bool, Kinds> present{};
    std::array<QVariant, Kinds> values;
    for (od::field member : objectOf(v)) {
        const std::string_view key = member.unescaped_key();
        const auto kind = std::find(kindKeys.begin(), kindKeys.end(), key);
        if (kind == kindKeys.end()) {
            passOver(member.value());
            continue;
        }
        const size_t k = size_t(kind - kindKeys.begin());
        present[k] = true; // a repeated kind: the last one counts
        values[k] = memberValue(Kind(k), member.value());
    }
    // The lowest kind present wins. A nullValue present, or a present kind that failed to decode,
    // gives none even when a later kind is also present.
    for (int kind = 0; kind < Kinds; ++kind)
        if (present[size_t(kind)]) return values[size_t(kind)];
    return {};
}

// One reply element: its document, if it carries one. A repeated member: the last one counts.
std::optional<KitDocument> documentOf(od::value element) {
    if (od::json_type(element.type()) != od::json_type::object) {
        passOver(element);
        return std::nullopt;
    }
    std::optional<KitDocument> found;
    for (od::field member : objectOf(element)) {
        const std::string_view memberKey = member.unescaped_key();
        od::value document = member.value();
        if (memberKey != "document"sv) {
            passOver(document);
            continue;
        }
        // A later "document" member replaces an earlier one. If the later one is not an object, or
        // is an empty object, the element ends up with no document.
        found.reset();
        if (od::json_type(document.type()) != od::json_type::object) {
            passOver(document);
            continue;
        }
        KitDocument d;
        // A document object with no members counts as absent, like the isEmpty check in the Qt
        // path. One with only unknown members is kept, with an empty id and no fields.
        bool empty = true;
        for (od::field part : objectOf(document)) {
            empty = false;
            const std::string_view key = part.unescaped_key();
            od::value value = part.value();
            const od::json_type type = value.type();
            if (key == "name"sv && type == od::json_type::string) {
                d.id = lastSegment(value.get_string());
                continue;
            }
            if (key == "fields"sv && type == od::json_type::object) {
                d.fields = plainFields(objectOf(value));
                continue;
            }
            // A name or fields of the wrong type resets what an earlier member set. This gives
            // what toString() and toObject() give in the Qt path.
            if (key == "name"sv) d.id = QString();
            if (key == "fields"sv) d.fields = QVariantMap();
            passOver(value);
        }
        if (!empty) found = std::move(d);
    }
    return found;
}

QList<KitDocument> decodeWithSimdjson(const QByteArray& body, const DocumentFilter& keep) {
    od::parser parser; // one per reply: a large reply's buffers go with it
    simdjson::padded_string copy;
    simdjson::padded_string_view json;
    // simdjson needs SIMDJSON_PADDING readable bytes past the end of the text. The QByteArray's
    // spare capacity is used when it is large enough; otherwise the body is copied into a padded
    // buffer.
    if (size_t(body.capacity()) >= size_t(body.size()) + simdjson::SIMDJSON_PADDING) {
        json = simdjson::padded_string_view(body.constData(), size_t(body.size()), size_t(body.capacity()));
    } else {
        copy = simdjson::padded_string(body.constData(), size_t(body.size()));
        json = copy;
    }
    od::document reply = parser.iterate(json);
    QList<KitDocument> documents;
    // A reply whose top level is not an array throws here, and Qt's reader then decides.
    for (od::value element : reply.get_array()) {
        std::optional<KitDocument> d = documentOf(element);
        // The filter sees only decoded documents; an empty filter keeps them all.
        if (d && (!keep || keep(*d))) documents.append(std::move(*d));
    }
    // Anything after the list makes the reply unreadable, as it does for Qt's reader.
    if (reply.current_location().error() != simdjson::OUT_OF_BOUNDS)
        throw simdjson::simdjson_error(simdjson::TRAILING_CONTENT);
    return documents;
}

} // namespace

QList<KitDocument> decodeQueryReply(const QByteArray& body, const DocumentFilter& keep,
                                    QueryReplyReader* readBy) {
    // If the fast reader throws part way through, its documents are dropped and Qt's reader
    // decodes the whole body again, so keep may be called on the same document once by each
    // reader. readBy, when given, reports which reader produced the result.
    try {
        QList<KitDocument> documents = decodeWithSimdjson(body, keep);
        if (readBy) *readBy = QueryReplyReader::Fast;
        return documents;
    } catch (const simdjson::simdjson_error&) {
        // Not a list, broken JSON, or JSON beyond the strict grammar: Qt's reader decides.
        if (readBy) *readBy = QueryReplyReader::Qt;
        return decodeQueryReplyWithQt(body, keep);
    }
}

QList<KitDocument> decodeQueryReplyWithQt(const QByteArray& body, const DocumentFilter& keep) {
    // A body that does not parse gives a non-array document, so broken JSON also ends in the
    // KitError below.
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    if (!doc.isArray()) throw KitError("query reply is not a list");
    QList<KitDocument> documents;
    for (const QJsonValue& element : doc.array()) {
        // An element that is not an object, or that has no object under "document", gives an empty
        // object and is skipped.
        const QJsonObject document = element.toObject().value(QStringLiteral("document")).toObject();
        if (document.isEmpty()) continue;
        const QString name = document.value(QStringLiteral("name")).toString();
        // lastIndexOf gives -1 when there is no slash, so mid(0) keeps the whole name, which
        // matches lastSegment.
        KitDocument d{name.mid(name.lastIndexOf(QLatin1Char('/')) + 1),
                      kitPlainFields(document.value(QStringLiteral("fields")).toObject())};
        if (!keep || keep(d)) documents.append(std::move(d));
    }
    return documents;
}
