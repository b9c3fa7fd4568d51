#pragma once

#include <QDate>
#include <QString>
#include <QVariantMap>

#include <optional>

// What the past reports viewer shows for one read, apart from its widgets.

QString pastReportsTitle(const QDate& date);     // "Work Reports (07 Mar 2031)"
QString noReportText(const QDate& date);         // "No report submitted for 07 Mar 2031"
QString submittedOnText(qint64 timestampMs);     // "Submitted on 07 Mar 2031 • 06:05 PM", local time
QString reportReadFailedText(const QDate& date); // "The report for 07 Mar 2031 could not be loaded."

inline const QDate firstPastReportDate = QDate(2020, 1, 1);

struct PastReportView {
    bool found = false;    // false: the "No report submitted" notice
    QString submittedLine; // empty when the report has no `timestamp`
    QString heading;       // `reportTitle`, or "Daily Report"
    QString description;   // the text form of `description`, or "No description provided."
};

// A read that yielded the document's fields (none: missing, or the read failed). A document without
// fields counts as missing.
PastReportView pastReportView(const std::optional<QVariantMap>& fields);
