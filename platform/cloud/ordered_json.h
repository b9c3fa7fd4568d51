#pragma once

#include "platform/platform_export.h"

#include <QByteArray>
#include <QJsonValue>
#include <QString>

#include <initializer_list>
#include <utility>
#include <vector>

// A JSON value whose object members keep the order they were given in.
// Request bodies are written in the order their peers document (QJsonObject sorts keys).
class PLATFORM_EXPORT OrderedJson {
public:
    using Member = std::pair<QString, OrderedJson>;

    OrderedJson() = default; // null
    OrderedJson(std::nullptr_t) {}
    OrderedJson(bool b);
    OrderedJson(int n);
    OrderedJson(qint64 n);
    OrderedJson(double d);
    OrderedJson(const char* text);
    OrderedJson(const QString& text);

    static OrderedJson object(std::initializer_list<Member> members);
    static OrderedJson object(std::vector<Member> members);
    static OrderedJson array(std::initializer_list<OrderedJson> items);
    static OrderedJson array(std::vector<OrderedJson> items);

    void append(OrderedJson item);               // arrays
    void insert(QString key, OrderedJson value); // objects: appended after the existing members

    // Compact UTF-8 JSON text.
    QByteArray toJson() const;

private:
    enum class Kind { Null, Bool, Integer, Real, Text, Array, Object };
    void write(QByteArray& out) const;

    Kind m_kind = Kind::Null;
    bool m_bool = false;
    qint64 m_int = 0;
    double m_real = 0;
    QString m_text;
    std::vector<OrderedJson> m_items;
    std::vector<Member> m_members;
};
