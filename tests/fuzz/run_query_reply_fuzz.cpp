// Today's screenshot query reply: the timestamps read from it and the credited work counted on them.
#include "fuzz_support.h"
#include "providers/credited_work.h"
#include "providers/screenshot_times.h"

#include <stdexcept>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_support::initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        ScreenshotTimes times = screenshotTimesFromQueryReply(fuzz_support::bytes(data, size));
        const CreditedWork work = countCreditedWork(times.timestamps);
        if (work.counted > times.timestamps.size()) __builtin_trap();
        // The raw values too: the counting must stay defined for any 64-bit times.
        QList<qint64> raw;
        for (size_t i = 0; i + 8 <= size; i += 8) {
            qint64 v;
            memcpy(&v, data + i, sizeof v);
            raw.append(v);
        }
        (void)countCreditedWork(raw).duration();
    } catch (const std::runtime_error&) {
    }
    return 0;
}
