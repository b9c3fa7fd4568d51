/*
 * Builds JSON values whose object members keep their insertion order, and writes them out as
 * compact text. Each constructor sets a kind and the one field that holds its payload. The object
 * and array factories, append and insert set the kind and fill the matching vector. toJson walks
 * the tree through write, which recurses into items and members. Reals, text and keys go through
 * Qt's own writer, so their escaping and number forms match QJsonDocument.
 */
#include "platform/cloud/ordered_json.h"

#include <QJsonArray>
#include <QJsonDocument>

OrderedJson::OrderedJson(bool b)
    : m_kind(Kind::Bool)
    , m_bool(b) {}
OrderedJson::OrderedJson(int n)
    : m_kind(Kind::Integer)
    , m_int(n) {}
OrderedJson::OrderedJson(qint64 n)
    : m_kind(Kind::Integer)
    , m_int(n) {}
OrderedJson::OrderedJson(double d)
    : m_kind(Kind::Real)
    , m_real(d) {}
OrderedJson::OrderedJson(const char* text)
    : m_kind(Kind::Text)
    , m_text(QString::fromUtf8(text)) {}
OrderedJson::OrderedJson(const QString& text)
    : m_kind(Kind::Text)
    , m_text(text) {}

OrderedJson OrderedJson::object(std::initializer_list<Member> members) {
    return object(std::vector<Member>(members));
}

OrderedJson OrderedJson::object(std::vector<Member> members) {
    OrderedJson j;
    j.m_kind = Kind::Object;
    j.m_members = std::move(members);
    return j;
}

OrderedJson OrderedJson::array(std::initializer_list<OrderedJson> items) {
    return array(std::vector<OrderedJson>(items));
}

OrderedJson OrderedJson::array(std::vector<OrderedJson> items) {
    OrderedJson j;
    j.m_kind = Kind::Array;
    j.m_items = std::move(items);
    return j;
}

// Makes the value an array whatever it was before. A scalar's old payload stays in its fields, but
// write reads only m_items, so appending to a default null value writes "[item]".
void OrderedJson::append(OrderedJson item) {
    m_kind = Kind::Array;
    m_items.push_back(std::move(item));
}

// Makes the value an object. Duplicate keys are not merged: inserting "a" twice writes
// {"a":…,"a":…}, both in insertion order.
void OrderedJson::insert(QString key, OrderedJson value) {
    m_kind = Kind::Object;
    m_members.emplace_back(std::move(key), std::move(value));
}

QByteArray OrderedJson::toJson() const {
    QByteArray out;
    write(out);
    return out;
}

namespace {
// Scalars are written by Qt's own writer, so escaping and number forms match QJsonDocument.
QByteArray scalarJson(const QJsonValue& v) {
    // QJsonDocument only writes an array or an object, so the scalar is wrapped in a one-element
    // array and the brackets are cut off. For example "[1.5]" has size 5, and mid(1, 3) gives
    // "1.5".
    QByteArray text = QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact);
    return text.mid(1, text.size() - 2);
}
} // namespace

void OrderedJson::write(QByteArray& out) const {
    switch (m_kind) {
    case Kind::Null:
        out += "null";
        break;
    case Kind::Bool:
        out += m_bool ? "true" : "false";
        break;
    case Kind::Integer:
        // Integers are written straight as decimal digits from the qint64 and never pass through
        // QJsonValue.
        out += QByteArray::number(m_int);
        break;
    case Kind::Real:
        out += scalarJson(QJsonValue(m_real));
        break;
    case Kind::Text:
        out += scalarJson(QJsonValue(m_text));
        break;
    case Kind::Array:
        out += '[';
        for (size_t i = 0; i < m_items.size(); ++i) {
            if (i) out += ',';
            m_items[i].write(out);
        }
        out += ']';
        break;
    case Kind::Object:
        out += '{';
        for (size_t i = 0; i < m_members.size(); ++i) {
            if (i) out += ',';
            // Keys go through the same writer as text values, so quotes, backslashes and control
            // characters in a key are escaped the same way.
            out += scalarJson(QJsonValue(m_members[i].first));
            out += ':';
            m_members[i].second.write(out);
        }
        out += '}';
        break;
    }
}
