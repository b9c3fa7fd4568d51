#pragma once

#include <QList>
#include <QString>

#include <chrono>
#include <optional>

// Credited work from screenshot times: taken in time order, the first counts, and each later one
// counts only when it lies at least 105 s after the last COUNTED one; each counted one credits 2 minutes.
struct CreditedWork {
    int counted = 0;
    std::optional<qint64> lastCountedMs;

    std::chrono::microseconds duration() const { return std::chrono::minutes(2) * counted; }
};

inline constexpr qint64 minimumScreenshotGapMs = 105000;
// A passed-over screenshot closer than this to the last counted one is a duplicate, otherwise an error.
inline constexpr qint64 duplicateScreenshotGapMs = 30000;

CreditedWork countCreditedWork(QList<qint64> timestampsMs); // any order, any values

// What the rule made of each screenshot.
enum class CreditStatus { Counted, Duplicate, TooSoon };

// One status per timestamp, for timestamps already in ascending order.
QList<CreditStatus> creditStatuses(const QList<qint64>& ascendingMs);

// The internal label of a passed-over screenshot: "DUPLICATE", "ERROR", or empty for a counted one.
QString creditLabel(CreditStatus status);

// Whether a screenshot time can be a real one: from 2000-01-01 up to the end of year 9999 (UTC).
// Later days count as the query returns them; beyond these bounds the value is garbage, and date
// arithmetic on it would overflow.
bool isPlausibleScreenshotTime(qint64 ms);
