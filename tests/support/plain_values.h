#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QVariant>

namespace plain_values {

// One JSON value from its text (any kind, scalars included).
inline QJsonValue json(const char* text) {
    return QJsonDocument::fromJson(QByteArray("[") + text + "]").array().at(0);
}

// Same kind and same value; Qt's operator== alone would call 9 and 9.0 equal.
inline bool samePlain(const QVariant& a, const QVariant& b) {
    return a.typeId() == b.typeId() && a == b;
}

} // namespace plain_values
