#pragma once

#include <QDate>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <limits>
#include <optional>
#include <utility>

namespace devcloud {

struct SeedContext {
    QDate today;     // local calendar day that relative entries count from
    QString baseUrl; // replaces "{baseUrl}" in generated texts
    // Generated screenshots and reports lie before this instant (the dev cloud's start), never after it.
    qint64 nowMs = std::numeric_limits<qint64>::max();
};

using SeedDocuments = QList<std::pair<QString, QJsonObject>>; // path and typed fields

// Bounds on what a seed may ask for; beyond them it is refused.
inline constexpr int maxSeedDayOffset = 3660;         // days before or after today (ten years)
inline constexpr int maxSeedScreenshotsPerDay = 2000; // "count" of a screenshots entry
inline constexpr qsizetype maxSeedDocuments = 200000; // documents listed and generated together

// Reads a seed or data file:
//   {"documents": {"<path>": {<typed fields>}, …},
// where a field may also be {"localTime": "yyyy-MM-ddTHH:mm"}: the integerValue of that wall-clock time
// in the zone the dev cloud runs in (a holiday at local midnight, a report written at 18:00);
//    "relative": [<entries that generate documents for days relative to today>]}
// Relative entries: {"kind": "screenshots", "user", "days", "start", "count", "intervalSeconds",
// "shortGapEvery", "shortGapSeconds", "tasks", "workingFrom", "device", "url", "timestampAs"} (with
// "at", milliseconds or a local "yyyy-MM-ddTHH:mm", instead of "days" and "start": one run from that
// instant; "workingFrom": null leaves the field out) and
// {"kind": "reports", "user", "days", "time", "description"}; "days" is a list of day offsets
// (0 = today) or {"from": a, "to": b}; "skipWeekdays" leaves out days by English name. What would lie
// at or after the context's `nowMs` is left out (today's run ends where the day has got to).
// A file of another shape (other top-level members, "documents" not an object, "relative" not a list,
// a user with "/" or "..", amounts beyond the bounds) is refused whole, with the reason in `error`.
// The user and the local calendar day of a screenshot document ("users/<user>/screenshots/<id>"), by
// its timestamp (decimal text or an integer); nullopt for any other document or an unreadable time.
std::optional<std::pair<QString, QDate>> screenshotDayOf(const QString& path, const QJsonObject& fields);

std::optional<SeedDocuments> readSeedFile(const QString& filePath, const SeedContext& context,
                                          QString* error);
std::optional<SeedDocuments> readSeed(const QByteArray& content, const SeedContext& context, QString* error);

} // namespace devcloud
