// Decoding and counting a month of screenshot records (31 days x 240 shots) from a runQuery reply.
#include "providers/credited_work.h"
#include "providers/screenshot_times.h"

#include <QByteArray>

#include <benchmark/benchmark.h>

namespace {

// One JSON array of 7,440 result entries; each document's id, timestamp and url all come from its
// millisecond value.
QByteArray monthReply() {
    QByteArray body = "[";
    const qint64 monthStart = 1764527400000; // 2025-12-01 00:00 IST
    bool first = true;
    for (int day = 0; day < 31; ++day) {
        for (int shot = 0; shot < 240; ++shot) {
            // Shots two minutes apart from nine, plus (shot mod 7)·250 ms; shot 9 lands 500 ms
            // after 9:18:00.
            const qint64 ms =
                monthStart + day * 86400000LL + 9 * 3600000LL + shot * 120000LL + (shot % 7) * 250;
            const QByteArray id = QByteArray::number(ms);
            // A comma before every entry but the first.
            if (!first) body += ',';
            first = false;
            body +=
                R"({"document":{"name":"projects/p/databases/(default)/documents/users/9876543210/screenshots/)" +
                id + R"(","fields":{"timestamp":{"stringValue":")" + id +
                R"("},"url":{"stringValue":"https://example.com/uploads/ss_)" + id +
                R"(.jpg"},"task":{"stringValue":"Development"},"sessionTime":{"stringValue":"01:02:03"},)"
                R"("device":{"stringValue":"Linux"},"workingFrom":{"stringValue":"home"}},)"
                R"("createTime":"2025-12-01T03:30:00.000000Z","updateTime":"2025-12-01T03:30:00.000000Z"},)"
                R"("readTime":"2025-12-31T10:00:00.000000Z"})";
        }
    }
    body += ']';
    return body;
}

void BM_DecodeAndCountMonth(benchmark::State& state) {
    // Built once, so each iteration times only the decode and the count; the timestamps are moved
    // into the count, not copied.
    const QByteArray reply = monthReply();
    for (auto _ : state) {
        ScreenshotTimes times = screenshotTimesFromQueryReply(reply);
        const CreditedWork work = countCreditedWork(std::move(times.timestamps));
        benchmark::DoNotOptimize(work.counted);
    }
    state.counters["documents"] = 31 * 240;
    // Reply size in MiB, for comparing decode time with input size.
    state.counters["replyMB"] = double(reply.size()) / (1024 * 1024);
}
BENCHMARK(BM_DecodeAndCountMonth)->Unit(benchmark::kMillisecond);

} // namespace

// Supplies main, which runs every registered benchmark.
BENCHMARK_MAIN();
