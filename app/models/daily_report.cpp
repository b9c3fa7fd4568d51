/*
 * Builds the daily report's id, path and fields, and reads stored report values back. Writing uses
 * the local date for the id and integer milliseconds for the time. Reading has two paths:
 * reportTimestampMs accepts almost anything and falls back to 0, while reportPayDay accepts only
 * whole numbers and gives no day otherwise. storedValueText renders any decoded value as text,
 * descending into lists and maps.
 */
#include "models/daily_report.h"

#include "platform/cloud/plain_value.h"

#include <QDateTime>
#include <QLocale>

#include <cmath>

QString reportId(const QDate& date) {
    // No zero padding, so 2024-12-25 gives "2024-12-25" but 2024-3-7 gives "2024-3-7"; compared as
    // text, ids do not sort in date order.
    return QStringLiteral("%1-%2-%3").arg(date.year()).arg(date.month()).arg(date.day());
}

QStringList reportDocumentPath(const QString& userId, const QDate& date) {
    return {QStringLiteral("users"), userId, QStringLiteral("reports"), reportId(date)};
}

QList<std::pair<QString, QVariant>> reportFields(const QString& description, qint64 nowMs) {
    return {{QStringLiteral("reportTitle"), dailyReportTitle},
            {QStringLiteral("description"), description},
            {QStringLiteral("timestamp"), nowMs}};
}

qint64 reportTimestampMs(const QVariant& stored) {
    // Every other kind goes through its text form and parseWholeNumber; an absent value gives
    // empty text, and a failed parse gives 0.
    if (kindOf(stored) == ValueKind::Integer) return stored.toLongLong();
    return parseWholeNumber(storedValueText(stored)).value_or(0);
}

std::optional<QDate> reportPayDay(const QVariant& timestamp) {
    qint64 ms = 0;
    switch (kindOf(timestamp)) {
    case ValueKind::Integer:
        ms = timestamp.toLongLong();
        break;
    case ValueKind::Real: {
        // A console that writes numbers as doubles still wrote a whole millisecond count.
        const double d = timestamp.toDouble();
        // Finite, whole and at most 9e15 in size: below 2^53 (about 9.007e15), where every integer
        // is an exact double, so the cast loses nothing.
        if (!std::isfinite(d) || d != std::floor(d) || std::fabs(d) > 9.0e15) return std::nullopt;
        ms = qint64(d);
        break;
    }
    default:
        return std::nullopt;
    }
    // The real branch still admits up to 9e15, above this limit of 8.64e15; such values count for
    // no day.
    if (!isRepresentableMs(ms)) return std::nullopt;
    // fromMSecsSinceEpoch reads the instant in local time, so the date is the local calendar day.
    return QDateTime::fromMSecsSinceEpoch(ms).date();
}

bool isRepresentableMs(qint64 ms) {
    // 100,000,000 days × 86,400,000 ms a day = 8.64e15.
    constexpr qint64 limit = 8640000000000000; // 100,000,000 days
    return ms >= -limit && ms <= limit;
}

namespace {

QString realText(double d) {
    if (std::isnan(d)) return QStringLiteral("NaN");
    if (std::isinf(d)) return d > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    // A whole real keeps its ".0", so it never reads like an integer.
    if (d == std::floor(d) && std::fabs(d) < 1e21) return QString::number(d, 'f', 0) + QStringLiteral(".0");
    return QString::number(d, 'g', QLocale::FloatingPointShortest);
}

} // namespace

QString storedValueText(const QVariant& value) {
    switch (kindOf(value)) {
    case ValueKind::None:
        return QString();
    case ValueKind::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case ValueKind::Integer:
        return QString::number(value.toLongLong());
    case ValueKind::Real:
        return realText(value.toDouble());
    case ValueKind::Text:
        return value.toString();
    case ValueKind::Timestamp:
        // A timestamp shows the text it was decoded with; an unrecognised value shows only its
        // kind name.
        return value.value<FirestoreTimestamp>().text;
    case ValueKind::Other:
        return value.value<FirestoreOther>().kind;
    case ValueKind::List: {
        QStringList items;
        for (const QVariant& item : value.toList())
            items << (kindOf(item) == ValueKind::None ? QStringLiteral("null") : storedValueText(item));
        return QLatin1Char('[') + items.join(QStringLiteral(", ")) + QLatin1Char(']');
    }
    case ValueKind::Map: {
        QStringList items;
        const QVariantMap map = value.toMap();
        // QVariantMap iterates in key order, so map text comes out sorted by key, not in stored
        // order.
        for (auto it = map.begin(); it != map.end(); ++it)
            items << it.key() + QStringLiteral(": ") +
                         (kindOf(it.value()) == ValueKind::None ? QStringLiteral("null")
                                                                : storedValueText(it.value()));
        return QLatin1Char('{') + items.join(QStringLiteral(", ")) + QLatin1Char('}');
    }
    }
    return QString();
}
