#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

#include <utility>

// The daily report document users/<userId>/reports/<reportId>: one per employee and day, written
// whole with `reportTitle`, `description` and `timestamp` (integer milliseconds of the writing).

inline const QString dailyReportTitle = QStringLiteral("Daily Report");

// The local calendar date a report is for, without leading zeros: 7 March 2024 gives "2024-3-7".
QString reportId(const QDate& date);
QStringList reportDocumentPath(const QString& userId, const QDate& date);

// The fields of a submission, in the order they are written.
QList<std::pair<QString, QVariant>> reportFields(const QString& description, qint64 nowMs);

// A stored `timestamp`: a whole number is taken as it is; any other value is read as decimal text,
// 0 when that fails.
qint64 reportTimestampMs(const QVariant& stored);

// The local day a stored report counts for in pay: the day its `timestamp` falls on. A whole number
// is a submission time, stored as an integer or as a whole-valued real (1711900800000.0); a fraction,
// text or any other kind counts for no day. The month table and the day's earnings both go by this.
std::optional<QDate> reportPayDay(const QVariant& timestamp);

// Whether milliseconds since the epoch name a representable date (±100,000,000 days).
bool isRepresentableMs(qint64 ms);

// The text form of a stored value as the report views show it: text as it is, numbers and flags
// written out, lists and maps with their elements; none gives the empty text.
QString storedValueText(const QVariant& value);
