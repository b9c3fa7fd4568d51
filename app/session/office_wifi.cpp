/*
 * Decides whether the connected Wi-Fi is an office network: each stored officeWifi entry is turned
 * into text, then both names are normalised and compared exactly.
 */
#include "session/office_wifi.h"

#include <QLocale>
#include <QStringList>

#include <cmath>

QString normaliseWifiName(const QString& name) {
    QString out = name.trimmed();
    // Quotes go from anywhere in the name, so "Office" in quotes matches Office.
    out.remove(QLatin1Char('"'));
    return out.toLower();
}

QString wifiEntryText(const QVariant& entry) {
    if (!entry.isValid() || entry.isNull()) return QStringLiteral("null");
    switch (entry.typeId()) {
    case QMetaType::Bool:
        return entry.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::Double: {
        const double d = entry.toDouble();
        // Whole reals keep their ".0", as the records' own text form writes them.
        if (std::isfinite(d) && d == std::trunc(d) && std::abs(d) < 1e15)
            return QString::number(qint64(d)) + QStringLiteral(".0");
        // Fractions, NaN, infinities and whole values of 1e15 or more take the shortest round-trip
        // form, e.g. 2.5 gives "2.5".
        return QString::number(d, 'g', QLocale::FloatingPointShortest);
    }
    case QMetaType::QVariantList: {
        QStringList parts;
        for (const QVariant& v : entry.toList())
            parts << wifiEntryText(v);
        return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
    }
    default:
        return entry.toString();
    }
}

bool isOfficeNetwork(const QString& connectedName, const QVariantList& officeWifi) {
    const QString wanted = normaliseWifiName(connectedName);
    // Returns at the first match; an empty list gives false.
    for (const QVariant& entry : officeWifi)
        if (normaliseWifiName(wifiEntryText(entry)) == wanted) return true;
    return false;
}
