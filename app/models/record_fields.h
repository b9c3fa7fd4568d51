#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

// A record written back as plain values, keys in the record's own order.
using RecordFields = QList<QPair<QString, QVariant>>;

// None stays none; the rest keeps its plain kind (qint64 for numbers, a list of texts for lists).
inline QVariant plainOf(const std::optional<QString>& v) {
    return v ? QVariant(*v) : QVariant();
}
inline QVariant plainOf(const std::optional<qint64>& v) {
    return v ? QVariant(qint64(*v)) : QVariant();
}
inline QVariant plainOf(const QStringList& list) {
    QVariantList out;
    for (const QString& s : list)
        out.append(s);
    return out;
}
