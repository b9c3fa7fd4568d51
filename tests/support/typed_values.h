#pragma once

#include <QJsonObject>
#include <QString>

// Typed values as the document database's REST API writes them, for seeding test documents.
namespace typed_values {

inline QJsonObject str(const QString& s) {
    return QJsonObject{{QStringLiteral("stringValue"), s}};
}
inline QJsonObject integer(qint64 n) {
    return QJsonObject{{QStringLiteral("integerValue"), QString::number(n)}};
}
inline QJsonObject real(double d) {
    return QJsonObject{{QStringLiteral("doubleValue"), d}};
}
inline QJsonObject boolean(bool b) {
    return QJsonObject{{QStringLiteral("booleanValue"), b}};
}

} // namespace typed_values
