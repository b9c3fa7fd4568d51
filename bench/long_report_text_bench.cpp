// How long the two report views keep the UI thread when they open on a long report of mixed scripts
// (Arabic, Hebrew, emoji): from the open call until the stored report is shown and painted once. The
// read itself is a loopback request of the in-process dev cloud. The argument is the text length in
// characters, in one paragraph: 20,000, 100,000 and 1,000,000, and for the report dialog also 10,000,
// the most it writes (longer ones were written elsewhere and are shown read-only).
#include "core/clock.h"
#include "devcloud/dev_cloud.h"
#include "dialogs/past_reports/past_reports_dialog.h"
#include "dialogs/report/report_dialog.h"
#include "models/daily_report.h"
#include "platform/cloud/firestore_kit.h"
#include "widgets/overlay_dialog.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <functional>

namespace {

const QString employee = QStringLiteral("9876543210");

// `length` characters (a character written as two UTF-16 units counts once) in mixed scripts.
QString mixedScriptText(qsizetype length) {
    const QStringList words = {QStringLiteral("مرحبا"), QStringLiteral("بالعالم"), QStringLiteral("שלום"),
                               QStringLiteral("עולם"),  QStringLiteral("😀"),       QStringLiteral("🚀"),
                               QStringLiteral("تقرير"), QStringLiteral("יומי"),    QStringLiteral("✅")};
    QString text;
    text.reserve(length * 2);
    qsizetype characters = 0;
    for (qsizetype i = 0; characters < length; ++i) {
        const QString& word = words.at(i % words.size());
        for (qsizetype k = 0; k < word.size() && characters < length; ++k) {
            text.append(word.at(k));
            if (word.at(k).isHighSurrogate()) text.append(word.at(++k));
            ++characters;
        }
        if (characters < length) {
            text.append(QLatin1Char(' '));
            ++characters;
        }
    }
    return text;
}

bool waitFor(const std::function<bool()>& condition) {
    QElapsedTimer limit;
    limit.start();
    while (!condition()) {
        if (limit.elapsed() > 600000) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

struct Setup {
    DevCloud cloud;
    FirestoreKit kit;
    QWidget window;

    explicit Setup(qsizetype length) {
        cloud.listen(0);
        kit.configure({cloud.documentRestBase(), QString(), std::chrono::milliseconds(30000)});
        const qint64 now = Clock::nowMs();
        cloud.putDocument(
            QStringLiteral("users/%1/reports/%2").arg(employee, reportId(Clock::now().date())),
            {{QStringLiteral("reportTitle"), QJsonObject{{"stringValue", "Daily Report"}}},
             {QStringLiteral("description"), QJsonObject{{"stringValue", mixedScriptText(length)}}},
             {QStringLiteral("timestamp"), QJsonObject{{"integerValue", QString::number(now)}}}});
        window.resize(420, 700);
        window.show();
        QCoreApplication::processEvents();
    }

    void closeAll() {
        for (OverlayDialog* d : OverlayDialog::openDialogs(&window))
            d->finish();
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
};

void BM_PastReportsOpen(benchmark::State& state) {
    Setup s(state.range(0));
    for (auto _ : state) {
        PastReportsDialog* d = PastReportsDialog::open(&s.window, &s.kit, employee);
        if (!waitFor([d] { return !d->isReading(); })) state.SkipWithError("the read never ended");
        s.window.grab(); // one paint of everything shown
        state.PauseTiming();
        s.closeAll();
        state.ResumeTiming();
    }
    state.counters["characters"] = double(state.range(0));
}
BENCHMARK(BM_PastReportsOpen)
    ->Arg(20000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_ReportDialogOpen(benchmark::State& state) {
    Setup s(state.range(0));
    for (auto _ : state) {
        ReportDialog* d = ReportDialog::open(&s.window, {&s.kit, nullptr}, employee, true);
        if (!waitFor([d] { return !d->isLoading(); })) state.SkipWithError("the read never ended");
        s.window.grab();
        state.PauseTiming();
        s.closeAll();
        state.ResumeTiming();
    }
    state.counters["characters"] = double(state.range(0));
}
BENCHMARK(BM_ReportDialogOpen)
    ->Arg(10000) // the most the dialog writes: the editable field
    ->Arg(20000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
