#include "providers/credited_work.h"

#include <algorithm>

CreditedWork countCreditedWork(QList<qint64> timestampsMs) {
    std::sort(timestampsMs.begin(), timestampsMs.end());
    CreditedWork work;
    for (const qint64 t : timestampsMs) {
        // Sorted, so t >= the last counted one; the unsigned difference is exact for any two values
        // (a signed one overflows between the 64-bit extremes).
        if (work.lastCountedMs && quint64(t) - quint64(*work.lastCountedMs) < quint64(minimumScreenshotGapMs))
            continue;
        ++work.counted;
        work.lastCountedMs = t;
    }
    return work;
}

bool isPlausibleScreenshotTime(qint64 ms) {
    constexpr qint64 year2000 = 946684800000;     // 2000-01-01T00:00:00Z
    constexpr qint64 year10000 = 253402300800000; // 10000-01-01T00:00:00Z
    return ms >= year2000 && ms < year10000;
}
