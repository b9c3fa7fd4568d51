// Consecutive screenshot ticks against the in-process dev cloud: time per tick and whether the
// resident memory stays flat (grab, worker job, upload, record, delete). Memory is measured from before
// the first capture: the growth after 1, 10 and all ticks.
//
//   screenshot_pipeline_bench [--release=app|none|trim]
// app (default): freed memory goes back to the system as the application arranges it; none: glibc's
// defaults (for comparison); trim: malloc_trim(0) after every tick instead.
#include "core/memory_release.h"
#include "core/timings.h"
#include "devcloud/dev_cloud.h"
#include "platform/cloud/http_client.h"
#include "platform/desktop_screenshot.h"
#include "session/screenshot_pipeline.h"
#include "settings.h"
#include "widgets/shared_preferance.h"

#include <QApplication>
#include <QCoroTask>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include <unistd.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

std::string releaseMode = "app";

double residentMB() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0)
                             : 0;
}

class BenchHost final : public ScreenshotHost {
public:
    bool isMounted() const override { return true; }
    bool isWorking() const override { return true; }
    bool isUploading() const override { return uploading; }
    void setUploading(bool value) override { uploading = value; }
    QString sessionText() const override { return QStringLiteral("01:00:00"); }
    std::optional<QString> selectedActivity() const override { return QStringLiteral("Development"); }
    QString workLocation() const override { return QStringLiteral("home"); }
    bool uploading = false;
};

// A changing 1080p desktop, so every JPEG differs. No text: loading the fonts would show as growth at
// the first capture, and the application has its fonts loaded long before it captures.
class SyntheticDesktop final : public DesktopScreenshot {
public:
    std::optional<QImage> capture() override {
        QImage image(1920, 1080, QImage::Format_RGB32);
        image.fill(QColor(30, 60, 100));
        QPainter p(&image);
        for (int i = 0; i < 40; ++i)
            p.fillRect((i * 97 + m_shot * 13) % 1800, (i * 53) % 1000, 120, 60,
                       QColor::fromHsv((i * 9 + m_shot) % 360, 160, 220));
        ++m_shot;
        return image;
    }

private:
    int m_shot = 0;
};

void runTicks(ScreenshotPipeline& pipeline, int count) {
    for (int i = 0; i < count; ++i) {
        QCoro::waitFor(pipeline.screenshotTick());
#ifdef __GLIBC__
        if (releaseMode == "trim") malloc_trim(0);
#endif
    }
}

void BM_PipelineTicksMemory(benchmark::State& state) {
    QTemporaryDir home;
    DevCloud::Options options;
    options.apiKey = Settings::instance().apiKey();
    options.requestLogLimit = 0; // the stand-in's own log would grow with every upload
    options.uploadsDir = home.filePath(QStringLiteral("uploads"));
    DevCloud cloud(options);
    if (cloud.listen(0) == 0) {
        state.SkipWithError("dev cloud did not start");
        return;
    }
    ScopedSetting endpoint(QStringLiteral("uploadEndpoint"), cloud.uploadEndpoint());
    ScopedSetting rest(QStringLiteral("documentRestBase"), cloud.documentRestBase());
    qputenv("PELMORA_PREFERENCES", home.filePath(QStringLiteral("preferences.ini")).toUtf8());
    setPreferenceStore(PreferenceStore::open());
    preferenceStore()->setString(mobileNumberKey, QStringLiteral("9876543210"));
    Timings::current().screenshotDeleteDelay = std::chrono::milliseconds(0);

    BenchHost host;
    SyntheticDesktop desktop;
    ScreenshotPipeline pipeline(host, &desktop, nullptr);
    pipeline.setDocumentsFolder(home.filePath(QStringLiteral("Documents")));

    // The process as a session finds it before its first capture: the network stack has talked to the
    // cloud (the home screen's reads), nothing has been captured. No capture is made to warm up: the
    // first captures are where freed picture memory used to stay with the process.
    HttpRequest read;
    read.url = QUrl(cloud.documentRestBase() + QStringLiteral("users/9876543210"));
    read.headers = {{"Accept", "application/json"}};
    QCoro::waitFor(HttpClient::send(read));
    const double before = residentMB();
    const int ticks = int(state.range(0));
    double after1 = 0, after10 = 0;
    for (auto _ : state) {
        runTicks(pipeline, 1);
        after1 = residentMB();
        runTicks(pipeline, 9);
        after10 = residentMB();
        runTicks(pipeline, ticks - 10);
    }
    const double after = residentMB();

    state.counters["ticks"] = ticks;
    state.counters["rssBeforeMB"] = before;
    state.counters["growthAfter1MB"] = after1 - before;
    state.counters["growthAfter10MB"] = after10 - before;
    state.counters["growthAfterAllMB"] = after - before;
    state.counters["records"] =
        double(cloud.documentIds(QStringLiteral("users/9876543210/screenshots")).size());
    setPreferenceStore(nullptr);
    Timings::reset();
}
BENCHMARK(BM_PipelineTicksMemory)->Arg(500)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--release=", 10) != 0) continue;
        releaseMode = argv[i] + 10;
        for (int j = i; j + 1 < argc; ++j)
            argv[j] = argv[j + 1];
        --argc;
        break;
    }
    if (releaseMode == "app") releaseFreedMemoryEarly();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
