/*
 * Evaluates a structuredQuery JSON object against the direct children of one collection in a
 * DocumentStore. runStructuredQuery checks every member strictly: anything unknown or malformed
 * calls refuse, which throws Failure. It parses the where tree into Filter nodes and orderBy into
 * Order entries, then adds implicit orders for inequality fields and the document name. It then
 * scans the collection, keeps documents that match and carry every ordered field, sorts them, and
 * applies offset and limit. The single catch at the end turns any Failure into QueryResult.error
 * with ok left false. Value classes and comparisons come from the typed_value helpers.
 */
#include "devcloud/query_engine.h"

#include "devcloud/typed_value.h"

#include <QJsonArray>
#include <QMap>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <optional>

namespace devcloud {

namespace {

// Pseudo field for the document itself: it is refused in filters, skipped in select and ordered by
// document id.
const QString nameField = QStringLiteral("__name__");

// Thrown only by refuse and caught only in runStructuredQuery, so any validation error, however
// deep, unwinds to that one place.
struct Failure {
    QString text;
};

// One node of the where tree. Field and Unary nodes use fieldText, path and op; Field nodes also
// use value and textBound; And nodes use only children.
struct Filter {
    enum class Kind { Field, Unary, And } kind = Kind::Field;
    QString fieldText; // the path as written, for ordering and messages
    QStringList path;
    QString op;
    QJsonObject value;
    std::optional<QString> textBound; // the bound's text when it is a string value
    QList<Filter> children;
};

// path stays empty for the __name__ order, which is sorted by document id instead.
struct Order {
    QString fieldText;
    QStringList path;
    bool descending = false;
};

const QSet<QString>& fieldOps() {
    static const QSet<QString> ops = {
        QStringLiteral("EQUAL"),        QStringLiteral("NOT_EQUAL"),
        QStringLiteral("LESS_THAN"),    QStringLiteral("LESS_THAN_OR_EQUAL"),
        QStringLiteral("GREATER_THAN"), QStringLiteral("GREATER_THAN_OR_EQUAL")};
    return ops;
}

const QSet<QString>& unaryOps() {
    static const QSet<QString> ops = {QStringLiteral("IS_NULL"), QStringLiteral("IS_NOT_NULL"),
                                      QStringLiteral("IS_NAN"), QStringLiteral("IS_NOT_NAN")};
    return ops;
}

// Anything except EQUAL, IS_NULL and IS_NAN counts as an inequality. NOT_EQUAL, IS_NOT_NULL,
// IS_NOT_NAN and the ranges therefore each add an implicit order on their field.
bool isInequality(const QString& op) {
    return op != QLatin1String("EQUAL") && op != QLatin1String("IS_NULL") && op != QLatin1String("IS_NAN");
}

void refuse(const QString& text) {
    throw Failure{text};
}

// Refuses the first member not in allowed. An empty object always passes.
void onlyMembers(const QJsonObject& object, std::initializer_list<const char*> allowed,
                 const QString& where) {
    for (auto it = object.begin(); it != object.end(); ++it) {
        bool known = false;
        for (const char* name : allowed)
            known = known || it.key() == QLatin1String(name);
        if (!known) refuse(QStringLiteral("Unsupported member \"%1\" in %2").arg(it.key(), where));
    }
}

// "a.b" or "`odd.name`.c" into its segments.
QStringList parseFieldPath(const QString& text) {
    QStringList segments;
    QString current;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // Inside backticks a backslash takes the next character literally and dots do not split,
        // so "`a.b`.c" gives ["a.b", "c"].
        if (quoted) {
            if (c == QLatin1Char('\\') && i + 1 < text.size())
                current += text[++i];
            else if (c == QLatin1Char('`'))
                quoted = false;
            else
                current += c;
        } else if (c == QLatin1Char('`')) {
            quoted = true;
        } else if (c == QLatin1Char('.')) {
            segments.append(current);
            current.clear();
        } else {
            current += c;
        }
    }
    segments.append(current);
    // An unclosed backtick or any empty segment, as in "a..b", ".a" or "``", is refused.
    if (quoted || segments.contains(QString())) refuse(QStringLiteral("Invalid field path \"%1\"").arg(text));
    return segments;
}

QString fieldPathOf(const QJsonValue& field, const QString& where) {
    // A field that is not an object reads as an empty object and fails as a missing fieldPath.
    const QJsonObject object = field.toObject();
    onlyMembers(object, {"fieldPath"}, where);
    const QJsonValue path = object.value(QLatin1String("fieldPath"));
    if (!path.isString() || path.toString().isEmpty())
        refuse(QStringLiteral("%1 needs a fieldPath").arg(where));
    return path.toString();
}

Filter parseFilter(const QJsonValue& value) {
    const QJsonObject object = value.toObject();
    // Exactly one member chooses the kind. A non-object value becomes an empty object of size 0
    // and is refused.
    if (!value.isObject() || object.size() != 1)
        refuse(QStringLiteral("A filter needs exactly one filter type"));
    Filter filter;
    if (object.contains(QLatin1String("compositeFilter"))) {
        const QJsonObject composite = object.value(QLatin1String("compositeFilter")).toObject();
        onlyMembers(composite, {"op", "filters"}, QStringLiteral("compositeFilter"));
        if (composite.value(QLatin1String("op")).toString() != QLatin1String("AND"))
            refuse(QStringLiteral("Only AND composite filters are supported"));
        const QJsonArray filters = composite.value(QLatin1String("filters")).toArray();
        if (filters.isEmpty()) refuse(QStringLiteral("A composite filter needs filters"));
        filter.kind = Filter::Kind::And;
        // Children are parsed by recursion, so nested ANDs are accepted; each child is validated
        // the same way.
        for (const QJsonValue& child : filters)
            filter.children.append(parseFilter(child));
        return filter;
    }
    if (object.contains(QLatin1String("fieldFilter"))) {
        const QJsonObject field = object.value(QLatin1String("fieldFilter")).toObject();
        onlyMembers(field, {"field", "op", "value"}, QStringLiteral("fieldFilter"));
        filter.fieldText =
            fieldPathOf(field.value(QLatin1String("field")), QStringLiteral("fieldFilter.field"));
        if (filter.fieldText == nameField) refuse(QStringLiteral("Filters on __name__ are not supported"));
        filter.path = parseFieldPath(filter.fieldText);
        filter.op = field.value(QLatin1String("op")).toString();
        if (!fieldOps().contains(filter.op))
            refuse(QStringLiteral("Unsupported operator \"%1\"").arg(filter.op));
        QString error;
        const auto bound = normalisedValue(field.value(QLatin1String("value")), &error);
        if (!bound) refuse(QStringLiteral("Invalid filter value: %1").arg(error));
        // A null or NaN bound is allowed only with EQUAL. LESS_THAN null and NOT_EQUAL NaN are
        // both refused.
        if (filter.op != QLatin1String("EQUAL") && (isNaN(*bound) || valueClass(*bound) == ValueClass::Null))
            refuse(QStringLiteral("Null and NaN are only supported with EQUAL or unary filters"));
        filter.value = *bound;
        if (valueClass(*bound) == ValueClass::String)
            filter.textBound = bound->value(QLatin1String("stringValue")).toString();
        return filter;
    }
    if (object.contains(QLatin1String("unaryFilter"))) {
        const QJsonObject unary = object.value(QLatin1String("unaryFilter")).toObject();
        onlyMembers(unary, {"field", "op"}, QStringLiteral("unaryFilter"));
        filter.kind = Filter::Kind::Unary;
        filter.fieldText =
            fieldPathOf(unary.value(QLatin1String("field")), QStringLiteral("unaryFilter.field"));
        filter.path = parseFieldPath(filter.fieldText);
        filter.op = unary.value(QLatin1String("op")).toString();
        if (!unaryOps().contains(filter.op))
            refuse(QStringLiteral("Unsupported operator \"%1\"").arg(filter.op));
        return filter;
    }
    // Reached only for a single member of an unknown kind. refuse always throws, so the return
    // after it is never reached.
    refuse(QStringLiteral("Unsupported filter type \"%1\"").arg(object.begin().key()));
    return filter;
}

// QMap keeps keys sorted, so implicit orders come in field-text order. A field seen twice keeps
// one entry with the same path.
void collectInequalities(const Filter& filter, QMap<QString, QStringList>& out) {
    if (filter.kind == Filter::Kind::And) {
        for (const Filter& child : filter.children)
            collectInequalities(child, out);
    } else if (isInequality(filter.op)) {
        out.insert(filter.fieldText, filter.path);
    }
}

bool matches(const Filter& filter, const QJsonObject& fields) {
    if (filter.kind == Filter::Kind::And)
        return std::all_of(filter.children.begin(), filter.children.end(),
                           [&](const Filter& child) { return matches(child, fields); });
    // The missing-field rule below applies to unary filters too, so IS_NULL on an absent field
    // does not match.
    const auto value = fieldAt(fields, filter.path);
    if (!value) return false; // a document without the field never matches
    if (filter.kind == Filter::Kind::Unary) {
        const bool null = valueClass(*value) == ValueClass::Null;
        const bool nan = isNaN(*value);
        if (filter.op == QLatin1String("IS_NULL")) return null;
        if (filter.op == QLatin1String("IS_NOT_NULL")) return !null;
        if (filter.op == QLatin1String("IS_NAN")) return nan;
        return !nan;
    }
    // Example: a stored {"stringValue":"b"} under GREATER_THAN "a" gives c > 0 and matches. A
    // stored integerValue, or a value with more than one member, never matches a text bound.
    if (filter.textBound && filter.op != QLatin1String("NOT_EQUAL")) {
        // A text bound (ranges on times stored as text): only string values can match.
        const QJsonValue text =
            value->size() == 1 ? value->value(QLatin1String("stringValue")) : QJsonValue();
        if (!text.isString()) return false;
        const int c = compareStringTexts(text.toString(), *filter.textBound);
        if (filter.op == QLatin1String("EQUAL")) return c == 0;
        if (filter.op == QLatin1String("LESS_THAN")) return c < 0;
        if (filter.op == QLatin1String("LESS_THAN_OR_EQUAL")) return c <= 0;
        if (filter.op == QLatin1String("GREATER_THAN")) return c > 0;
        return c >= 0;
    }
    const bool sameClass = valueClass(*value) == valueClass(filter.value);
    if (filter.op == QLatin1String("NOT_EQUAL")) {
        // NOT_EQUAL never matches null or NaN fields. A value of another class counts as unequal,
        // so integer 5 NOT_EQUAL string "5" matches.
        if (valueClass(*value) == ValueClass::Null || isNaN(*value)) return false;
        return !sameClass || compareValues(*value, filter.value) != 0;
    }
    // Equality and ranges only ever match within one value class: a text bound never matches a number.
    if (!sameClass) return false;
    // A NaN field fails every range operator, whatever compareValues would return.
    if (filter.op != QLatin1String("EQUAL") && isNaN(*value)) return false;
    const int c = compareValues(*value, filter.value);
    if (filter.op == QLatin1String("EQUAL")) return c == 0;
    if (filter.op == QLatin1String("LESS_THAN")) return c < 0;
    if (filter.op == QLatin1String("LESS_THAN_OR_EQUAL")) return c <= 0;
    if (filter.op == QLatin1String("GREATER_THAN")) return c > 0;
    return c >= 0;
}

// Accepts n or {"value": n}. The -1 default makes any non-number fail the check; 2.5 and -1 are
// refused, and 3 gives 3.
qint64 wholeNumber(const QJsonValue& value, const char* name) {
    QJsonValue v = value;
    if (v.isObject()) v = v.toObject().value(QLatin1String("value")); // the wrapper form {"value": n}
    const double d = v.toDouble(-1);
    if (!v.isDouble() || d < 0 || d != std::floor(d))
        refuse(QStringLiteral("%1 must be a non-negative whole number").arg(QLatin1String(name)));
    return v.toInteger();
}

} // namespace

QueryResult runStructuredQuery(const DocumentStore& store, const QString& parentPath,
                               const QJsonObject& query) {
    QueryResult result;
    try {
        onlyMembers(query, {"select", "from", "where", "orderBy", "limit", "offset"},
                    QStringLiteral("structuredQuery"));
        if (query.contains(QLatin1String("select"))) {
            const QJsonObject select = query.value(QLatin1String("select")).toObject();
            onlyMembers(select, {"fields"}, QStringLiteral("select"));
            QList<QStringList> paths;
            for (const QJsonValue& field : select.value(QLatin1String("fields")).toArray()) {
                const QString text = fieldPathOf(field, QStringLiteral("select.fields"));
                // A select listing only __name__ leaves an empty projection: documents are still
                // returned, with no fields. A select without fields also gives an empty
                // projection.
                if (text != nameField) paths.append(parseFieldPath(text)); // the name always comes
            }
            result.projection = paths;
        }

        const QJsonArray from = query.value(QLatin1String("from")).toArray();
        // A missing or non-array from also has size 0 and is refused.
        if (from.size() != 1) refuse(QStringLiteral("structuredQuery.from needs exactly one collection"));
        const QJsonObject selector = from.first().toObject();
        onlyMembers(selector, {"collectionId", "allDescendants"}, QStringLiteral("from"));
        const QString collectionId = selector.value(QLatin1String("collectionId")).toString();
        // A '/' is refused because collectionId becomes a single segment of collectionPath.
        if (collectionId.isEmpty() || collectionId.contains(QLatin1Char('/')))
            refuse(QStringLiteral("from needs a collectionId"));
        if (selector.value(QLatin1String("allDescendants")).toBool())
            refuse(QStringLiteral("Collection group queries (allDescendants) are not supported"));

        std::optional<Filter> where;
        if (query.contains(QLatin1String("where"))) where = parseFilter(query.value(QLatin1String("where")));

        QList<Order> orders;
        for (const QJsonValue& item : query.value(QLatin1String("orderBy")).toArray()) {
            const QJsonObject object = item.toObject();
            onlyMembers(object, {"field", "direction"}, QStringLiteral("orderBy"));
            Order order;
            order.fieldText =
                fieldPathOf(object.value(QLatin1String("field")), QStringLiteral("orderBy.field"));
            if (order.fieldText != nameField) order.path = parseFieldPath(order.fieldText);
            const QString direction = object.value(QLatin1String("direction")).toString();
            if (direction == QLatin1String("DESCENDING"))
                order.descending = true;
            else if (!direction.isEmpty() && direction != QLatin1String("ASCENDING") &&
                     direction != QLatin1String("DIRECTION_UNSPECIFIED"))
                refuse(QStringLiteral("Unknown direction \"%1\"").arg(direction));
            orders.append(order);
        }
        // Checked after the loop because a non-array orderBy reads as an empty array and would
        // otherwise pass silently.
        if (query.contains(QLatin1String("orderBy")) && !query.value(QLatin1String("orderBy")).isArray())
            refuse(QStringLiteral("orderBy must be a list"));

        // The service's implicit orders: inequality fields not ordered explicitly, then the document
        // name, both in the direction of the last explicit order.
        const bool lastDescending = !orders.isEmpty() && orders.last().descending;
        // Example: where a > 1 AND b < 2 with orderBy b DESCENDING gives the orders b desc, a
        // desc, __name__ desc.
        QMap<QString, QStringList> inequalities;
        if (where) collectInequalities(*where, inequalities);
        auto ordered = [&](const QString& field) {
            return std::any_of(orders.begin(), orders.end(),
                               [&](const Order& o) { return o.fieldText == field; });
        };
        for (auto it = inequalities.begin(); it != inequalities.end(); ++it)
            if (!ordered(it.key())) orders.append(Order{it.key(), it.value(), lastDescending});
        // An explicit __name__ order keeps its own position and direction, and no second one is
        // added.
        if (!ordered(nameField)) orders.append(Order{nameField, {}, lastDescending});

        const qint64 offset = query.contains(QLatin1String("offset"))
                                  ? wholeNumber(query.value(QLatin1String("offset")), "offset")
                                  : 0;
        // -1 means no limit.
        const qint64 limit = query.contains(QLatin1String("limit"))
                                 ? wholeNumber(query.value(QLatin1String("limit")), "limit")
                                 : -1;

        result.collectionPath =
            parentPath.isEmpty() ? collectionId : parentPath + QLatin1Char('/') + collectionId;
        // keys holds one value per non-name order, in the same sequence as orders, so the
        // comparator can walk both together.
        struct Row {
            QString id;
            const StoredDocument* document;
            QList<QJsonObject> keys; // one per non-name order
        };
        QList<Row> rows;
        for (const auto& [id, document] : store.children(result.collectionPath)) {
            if (where && !matches(*where, document->fields)) continue;
            Row row{id, document, {}};
            bool complete = true;
            for (const Order& order : orders) {
                if (order.fieldText == nameField) continue;
                const auto key = fieldAt(document->fields, order.path);
                if (!key) { // ordering by a field leaves out documents without it
                    complete = false;
                    break;
                }
                row.keys.append(*key);
            }
            if (complete) rows.append(row);
        }
        // Walks the orders in sequence. k advances only on non-name orders to stay aligned with
        // keys, and ids compare as UTF-8 bytes. Rows equal on every order return false, so
        // stable_sort keeps their scan order.
        const auto before = [&](const Row& a, const Row& b) {
            qsizetype k = 0;
            for (const Order& order : orders) {
                int c = 0;
                if (order.fieldText == nameField) {
                    const QByteArray x = a.id.toUtf8();
                    const QByteArray y = b.id.toUtf8();
                    c = x < y ? -1 : (y < x ? 1 : 0);
                } else {
                    c = compareValues(a.keys[k], b.keys[k]);
                    ++k;
                }
                if (c != 0) return order.descending ? c > 0 : c < 0;
            }
            return false;
        };
        // Documents come in name order, which often is the asked order already (ids made of times).
        if (!std::is_sorted(rows.begin(), rows.end(), before))
            std::stable_sort(rows.begin(), rows.end(), before);

        // An offset past the end returns nothing, and limit 0 returns nothing. With 10 rows,
        // offset 2 and limit 3 return rows 2, 3 and 4.
        for (qsizetype i = offset; i < rows.size(); ++i) {
            if (limit >= 0 && result.documents.size() >= limit) break;
            result.documents.append({rows[i].id, rows[i].document});
        }
        // Reached only when nothing was refused; a query that matches no documents is still ok.
        result.ok = true;
    } catch (const Failure& failure) {
        result.error = failure.text;
    }
    return result;
}

} // namespace devcloud
