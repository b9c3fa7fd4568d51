#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QVariant>
#include <QVariantMap>

#include <cmath>

namespace plain_values {

// One JSON value from its text (any kind, scalars included).
inline QJsonValue json(const char* text) {
    return QJsonDocument::fromJson(QByteArray("[") + text + "]").array().at(0);
}

// Same kind and same value; Qt's operator== alone would call 9 and 9.0 equal.
inline bool samePlain(const QVariant& a, const QVariant& b) {
    return a.typeId() == b.typeId() && a == b;
}

// Same kind and value all the way down (lists and maps element by element); NaN matches NaN and -0.0
// does not match 0.0.
inline bool sameDeep(const QVariant& a, const QVariant& b) {
    if (a.metaType() != b.metaType()) return false;
    switch (a.typeId()) {
    case QMetaType::Double: {
        const double x = a.toDouble(), y = b.toDouble();
        return (std::isnan(x) && std::isnan(y)) || (x == y && std::signbit(x) == std::signbit(y));
    }
    case QMetaType::QVariantList: {
        const QVariantList l = a.toList(), r = b.toList();
        if (l.size() != r.size()) return false;
        for (qsizetype i = 0; i < l.size(); ++i)
            if (!sameDeep(l[i], r[i])) return false;
        return true;
    }
    case QMetaType::QVariantMap: {
        const QVariantMap l = a.toMap(), r = b.toMap();
        if (l.keys() != r.keys()) return false;
        for (auto it = l.begin(); it != l.end(); ++it)
            if (!sameDeep(it.value(), r.value(it.key()))) return false;
        return true;
    }
    default:
        return a == b;
    }
}

} // namespace plain_values
