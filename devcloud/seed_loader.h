#pragma once

#include <QDate>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace devcloud {

struct SeedContext {
    QDate today;     // local calendar day that relative entries count from
    QString baseUrl; // replaces "{baseUrl}" in generated texts
};

using SeedDocuments = QList<std::pair<QString, QJsonObject>>; // path and typed fields

// Reads a seed or data file:
//   {"documents": {"<path>": {<typed fields>}, …},
//    "relative": [<entries that generate documents for days relative to today>]}
// Relative entries: {"kind": "screenshots", "user", "days", "start", "count", "intervalSeconds",
// "shortGapEvery", "shortGapSeconds", "tasks", "workingFrom", "device", "url", "timestampAs"} (with
// "at", milliseconds, instead of "days" and "start": one run from that instant; "workingFrom": null
// leaves the field out) and
// {"kind": "reports", "user", "days", "time", "description"}; "days" is a list of day offsets
// (0 = today) or {"from": a, "to": b}; "skipWeekdays" leaves out days by English name.
std::optional<SeedDocuments> readSeedFile(const QString& filePath, const SeedContext& context,
                                          QString* error);

} // namespace devcloud
