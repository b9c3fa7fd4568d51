#include "platform/wifi_report_parsers.h"

#include <QRegularExpression>

namespace {
// Splits a terse nmcli line at unescaped colons and removes the escapes.
QStringList splitTerseFields(const QString& line) {
    QStringList fields(QString{});
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (c == QLatin1Char('\\') && i + 1 < line.size()) {
            fields.last().append(line.at(++i));
        } else if (c == QLatin1Char(':')) {
            fields.append(QString{});
        } else {
            fields.last().append(c);
        }
    }
    return fields;
}

QStringList linesOf(const QString& text) {
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
    return text.split(lineBreak);
}
} // namespace

QStringList parseNmcliActiveSsids(const QString& terseOutput) {
    QStringList names;
    for (const QString& line : linesOf(terseOutput)) {
        if (line.isEmpty()) continue;
        const QStringList fields = splitTerseFields(line);
        if (fields.size() < 2 || fields.first() != QLatin1String("yes")) continue;
        // An SSID may itself hold colons; everything after ACTIVE is the name.
        names.append(fields.mid(1).join(QLatin1Char(':')));
    }
    names.removeDuplicates();
    return names;
}

QStringList parseNetshSsids(const QString& report) {
    QStringList names;
    for (const QString& line : linesOf(report)) {
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        if (colon < 0) continue;
        if (line.left(colon).trimmed() != QLatin1String("SSID")) continue;
        names.append(line.mid(colon + 1).trimmed());
    }
    names.removeDuplicates();
    return names;
}
