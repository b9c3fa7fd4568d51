/*
 * Applies the screenshot crediting rule. creditStatuses classifies an ascending list of times.
 * countCreditedWork sorts its own copy, classifies it and totals the counted ones.
 */
#include "providers/credited_work.h"

#include <algorithm>

namespace {

// The distance from the last counted screenshot; `t` is never earlier. Unsigned, so that timestamps
// far apart (stored data is not checked) cannot overflow.
quint64 gapAfter(qint64 referenceMs, qint64 t) {
    return quint64(t) - quint64(referenceMs);
}

} // namespace

QList<CreditStatus> creditStatuses(const QList<qint64>& ascendingMs) {
    QList<CreditStatus> statuses;
    statuses.reserve(ascendingMs.size());
    std::optional<qint64> reference;
    for (const qint64 t : ascendingMs) {
        // The gap is measured from the last counted time, not from the previous screenshot. For 0,
        // 60000, 110000 and 120000 ms: 0 counts and 60000 is TooSoon. 110000 counts and becomes
        // the reference. 120000 is only 10000 after it, so it is a Duplicate.
        if (reference) {
            const quint64 gap = gapAfter(*reference, t);
            if (gap < quint64(minimumScreenshotGapMs)) {
                statuses.append(gap < quint64(duplicateScreenshotGapMs) ? CreditStatus::Duplicate
                                                                        : CreditStatus::TooSoon);
                continue;
            }
        }
        statuses.append(CreditStatus::Counted);
        reference = t;
    }
    return statuses;
}

CreditedWork countCreditedWork(QList<qint64> timestampsMs) {
    // The parameter is a copy, so sorting leaves the caller's list alone and keeps statuses
    // aligned with these indices.
    std::sort(timestampsMs.begin(), timestampsMs.end());
    const QList<CreditStatus> statuses = creditStatuses(timestampsMs);
    CreditedWork work;
    for (qsizetype i = 0; i < statuses.size(); ++i) {
        if (statuses[i] != CreditStatus::Counted) continue;
        ++work.counted;
        // In ascending order the last counted time is also the greatest; an empty list gives zero
        // and none.
        work.lastCountedMs = timestampsMs[i];
    }
    return work;
}

QString creditLabel(CreditStatus status) {
    switch (status) {
    case CreditStatus::Counted:
        // A counted screenshot gets the empty label.
        break;
    case CreditStatus::Duplicate:
        return QStringLiteral("DUPLICATE");
    case CreditStatus::TooSoon:
        return QStringLiteral("ERROR");
    }
    return {};
}

bool isPlausibleScreenshotTime(qint64 ms) {
    constexpr qint64 year2000 = 946684800000;     // 2000-01-01T00:00:00Z
    constexpr qint64 year10000 = 253402300800000; // 10000-01-01T00:00:00Z
    // The upper bound is exclusive.
    return ms >= year2000 && ms < year10000;
}
