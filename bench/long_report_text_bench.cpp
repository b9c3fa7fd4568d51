// How long the two report views keep the UI thread when they open on a long report of mixed scripts
// (Arabic, Hebrew, emoji): from the open call until the stored report is shown and painted once. The
// read itself is a loopback request of the in-process dev cloud. The counter `longest_gap_ms` is the
// longest single turn of the event loop meanwhile. The first argument is the text length in
// characters; the second, where there is one, the length of its paragraphs (0: one paragraph).
//
// The report dialog opens a report inside its edit window. A text whose paragraphs the field lays out
// without a stall goes into the field (10,000 characters in one paragraph, any length in paragraphs of
// 2,000); a longer paragraph is shown read-only first, and `BM_ReportDialogEditStored` measures the
// press of "Edit Report" that puts it into the field. `BM_ReportDialogKeystroke` measures one typed
// character in the field then, until it is painted.
#include "core/clock.h"
#include "devcloud/dev_cloud.h"
#include "dialogs/past_reports/past_reports_dialog.h"
#include "dialogs/report/report_dialog.h"
#include "models/daily_report.h"
#include "platform/cloud/firestore_kit.h"
#include "stall_meter.h"
#include "widgets/overlay_dialog.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QTimer>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <functional>

namespace {

const QString employee = QStringLiteral("9876543210");

// `length` characters (a character written as two UTF-16 units counts once) in mixed scripts, a line
// break in place of a blank once a paragraph has `paragraph` characters (0: never).
QString mixedScriptText(qsizetype length, qsizetype paragraph = 0) {
    const QStringList words = {QStringLiteral("مرحبا"), QStringLiteral("بالعالم"), QStringLiteral("שלום"),
                               QStringLiteral("עולם"),  QStringLiteral("😀"),       QStringLiteral("🚀"),
                               QStringLiteral("تقرير"), QStringLiteral("יומי"),    QStringLiteral("✅")};
    QString text;
    text.reserve(length * 2);
    qsizetype characters = 0;
    qsizetype run = 0;
    for (qsizetype i = 0; characters < length; ++i) {
        const QString& word = words.at(i % words.size());
        for (qsizetype k = 0; k < word.size() && characters < length; ++k) {
            text.append(word.at(k));
            if (word.at(k).isHighSurrogate()) text.append(word.at(++k));
            ++characters;
            ++run;
        }
        if (characters < length) {
            const bool lineEnd = paragraph > 0 && run >= paragraph - 8;
            text.append(lineEnd ? QLatin1Char('\n') : QLatin1Char(' '));
            run = lineEnd ? 0 : run + 1;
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

    explicit Setup(qsizetype length, qsizetype paragraph = 0) {
        cloud.listen(0);
        kit.configure({cloud.documentRestBase(), QString(), std::chrono::milliseconds(30000)});
        const qint64 now = Clock::nowMs();
        cloud.putDocument(
            QStringLiteral("users/%1/reports/%2").arg(employee, reportId(Clock::now().date())),
            {{QStringLiteral("reportTitle"), QJsonObject{{"stringValue", "Daily Report"}}},
             {QStringLiteral("description"),
              QJsonObject{{"stringValue", mixedScriptText(length, paragraph)}}},
             // Written a minute ago: inside its edit window.
             {QStringLiteral("timestamp"), QJsonObject{{"integerValue", QString::number(now - 60000)}}}});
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
    double gap = 0;
    for (auto _ : state) {
        StallMeter meter;
        meter.start();
        PastReportsDialog* d = PastReportsDialog::open(&s.window, &s.kit, employee);
        if (!waitFor([d] { return !d->isReading(); })) state.SkipWithError("the read never ended");
        s.window.grab(); // one paint of everything shown
        gap = meter.longestMs();
        state.PauseTiming();
        s.closeAll();
        state.ResumeTiming();
    }
    state.counters["characters"] = double(state.range(0));
    state.counters["longest_gap_ms"] = gap;
}
BENCHMARK(BM_PastReportsOpen)
    ->Arg(20000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

ReportDialog* openReportDialog(Setup& s) {
    ReportDialog* d = ReportDialog::open(&s.window, {&s.kit, nullptr}, employee, true);
    return waitFor([d] { return !d->isLoading(); }) ? d : nullptr;
}

void BM_ReportDialogOpen(benchmark::State& state) {
    Setup s(state.range(0), state.range(1));
    double gap = 0;
    bool inField = false;
    for (auto _ : state) {
        StallMeter meter;
        meter.start();
        ReportDialog* d = openReportDialog(s);
        if (!d) state.SkipWithError("the read never ended");
        s.window.grab();
        gap = meter.longestMs();
        state.PauseTiming();
        inField = d && !d->isViewingStored();
        s.closeAll();
        state.ResumeTiming();
    }
    state.counters["characters"] = double(state.range(0));
    state.counters["in_field"] = inField ? 1 : 0;
    state.counters["longest_gap_ms"] = gap;
}
BENCHMARK(BM_ReportDialogOpen)
    ->Args({200, 0})   // a short report, for comparison
    ->Args({10000, 0}) // one paragraph at the bound: in the field
    ->Args({12000, 0}) // longer paragraphs: shown read-only first
    ->Args({20000, 0})
    ->Args({100000, 0})
    ->Args({1000000, 0})
    ->Args({12000, 2000}) // in paragraphs: in the field at any length
    ->Args({100000, 2000})
    ->Args({1000000, 2000})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_ReportDialogEditStored(benchmark::State& state) {
    Setup s(state.range(0));
    double gap = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ReportDialog* d = openReportDialog(s);
        if (!d || !d->isViewingStored() || !d->editStoredButton()->isVisible()) {
            state.SkipWithError("not shown read-only first");
            break;
        }
        s.window.grab();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        StallMeter meter;
        meter.start();
        d->editStoredButton()->click();
        QCoreApplication::processEvents();
        s.window.grab();
        gap = meter.longestMs();
        state.PauseTiming();
        s.closeAll();
        state.ResumeTiming();
    }
    state.counters["characters"] = double(state.range(0));
    state.counters["longest_gap_ms"] = gap;
}
BENCHMARK(BM_ReportDialogEditStored)
    ->Arg(12000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_ReportDialogKeystroke(benchmark::State& state) {
    Setup s(state.range(0), state.range(1));
    double gap = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ReportDialog* d = openReportDialog(s);
        if (!d) {
            state.SkipWithError("the read never ended");
            break;
        }
        if (d->isViewingStored()) d->editStoredButton()->click();
        QPlainTextEdit* field = d->textField();
        field->moveCursor(QTextCursor::End);
        s.window.grab();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        StallMeter meter;
        meter.start();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        QCoreApplication::sendEvent(field, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        QCoreApplication::sendEvent(field, &release);
        QCoreApplication::processEvents();
        s.window.grab();
        gap = meter.longestMs();
        state.PauseTiming();
        s.closeAll();
        state.ResumeTiming();
    }
    state.counters["characters"] = double(state.range(0));
    state.counters["longest_gap_ms"] = gap;
}
BENCHMARK(BM_ReportDialogKeystroke)
    ->Args({10000, 0})      // one paragraph at the bound
    ->Args({12000, 0})      // after "Edit Report"
    ->Args({1000000, 0})    // after "Edit Report"
    ->Args({1000000, 2000}) // in the field from the start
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
