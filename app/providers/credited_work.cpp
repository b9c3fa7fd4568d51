#include "providers/credited_work.h"

#include <algorithm>

CreditedWork countCreditedWork(QList<qint64> timestampsMs) {
    std::sort(timestampsMs.begin(), timestampsMs.end());
    CreditedWork work;
    for (const qint64 t : timestampsMs) {
        if (work.lastCountedMs && t - *work.lastCountedMs < minimumScreenshotGapMs) continue;
        ++work.counted;
        work.lastCountedMs = t;
    }
    return work;
}
