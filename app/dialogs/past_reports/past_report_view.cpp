/*
 * Builds the strings and the PastReportView that the past reports dialog shows for one date,
 * formatting dates with a fixed US English locale. pastReportView reads the timestamp, reportTitle
 * and description fields of a fetched document, each with its own fallback.
 */
#include "dialogs/past_reports/past_report_view.h"

#include "models/daily_report.h"
#include "platform/cloud/plain_value.h"

#include <QDateTime>
#include <QLocale>

namespace {

QString dayText(const QDate& date) {
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(date, QStringLiteral("dd MMM yyyy"));
}

} // namespace

QString pastReportsTitle(const QDate& date) {
    return QStringLiteral("Work Reports (") + dayText(date) + QLatin1Char(')');
}

QString noReportText(const QDate& date) {
    return QStringLiteral("No report submitted for ") + dayText(date);
}

QString reportReadFailedText(const QDate& date) {
    return QStringLiteral("The report for ") + dayText(date) + QStringLiteral(" could not be loaded.");
}

// fromMSecsSinceEpoch gives local time, so the shown hour follows the machine's time zone.
QString submittedOnText(qint64 timestampMs) {
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(timestampMs);
    return QStringLiteral("Submitted on ") + QLocale(QLocale::English, QLocale::UnitedStates)
                                                 .toString(at, QStringLiteral("dd MMM yyyy • hh:mm AP"));
}

PastReportView pastReportView(const std::optional<QVariantMap>& fields) {
    PastReportView view;
    // An empty map is treated like a missing document, so found stays false.
    if (!fields || fields->isEmpty()) return view;
    view.found = true;
    const QVariant timestamp = fields->value(QStringLiteral("timestamp"));
    if (kindOf(timestamp) != ValueKind::None) {
        qint64 ms = reportTimestampMs(timestamp);
        // A timestamp that isRepresentableMs rejects is shown as instant 0 instead of hiding the
        // line.
        if (!isRepresentableMs(ms)) ms = 0;
        view.submittedLine = submittedOnText(ms);
    }
    const QVariant title = fields->value(QStringLiteral("reportTitle"));
    // Only a title whose kind is None gets dailyReportTitle; any other value is shown through
    // storedValueText.
    view.heading = kindOf(title) == ValueKind::None ? dailyReportTitle : storedValueText(title);
    view.description = storedValueText(fields->value(QStringLiteral("description")));
    // Whenever storedValueText yields empty text, the placeholder is shown.
    if (view.description.isEmpty()) view.description = QStringLiteral("No description provided.");
    return view;
}
