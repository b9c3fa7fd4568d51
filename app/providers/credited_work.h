#pragma once

#include <QList>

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

CreditedWork countCreditedWork(QList<qint64> timestampsMs); // any order
