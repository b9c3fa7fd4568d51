// Consecutive screenshot ticks against the in-process dev cloud: time per tick and whether the
// resident memory stays flat (grab, worker job, upload, record, delete).
#include "core/timings.h"
#include "devcloud/dev_cloud.h"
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

#include <unistd.h>

namespace {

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

// A changing 1080p desktop, so every JPEG differs.
class SyntheticDesktop final : public DesktopScreenshot {
public:
    std::optional<QImage> capture() override {
        QImage image(1920, 1080, QImage::Format_RGB32);
        image.fill(QColor(30, 60, 100));
        QPainter p(&image);
        for (int i = 0; i < 40; ++i)
            p.fillRect((i * 97 + m_shot * 13) % 1800, (i * 53) % 1000, 120, 60,
                       QColor::fromHsv((i * 9 + m_shot) % 360, 160, 220));
        p.drawText(40, 40, QStringLiteral("shot %1").arg(m_shot++));
        return image;
    }

private:
    int m_shot = 0;
};

void runTicks(ScreenshotPipeline& pipeline, int count) {
    for (int i = 0; i < count; ++i)
        QCoro::waitFor(pipeline.screenshotTick());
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

    runTicks(pipeline, 50); // warm-up: allocator pools, connections, plug-ins
    const double before = residentMB();
    const int ticks = int(state.range(0));
    for (auto _ : state)
        runTicks(pipeline, ticks);
    const double after = residentMB();

    state.counters["ticks"] = ticks;
    state.counters["rssBeforeMB"] = before;
    state.counters["rssGrowthMB"] = after - before;
    state.counters["records"] =
        double(cloud.documentIds(QStringLiteral("users/9876543210/screenshots")).size());
    setPreferenceStore(nullptr);
    Timings::reset();
}
BENCHMARK(BM_PipelineTicksMemory)->Arg(500)->Iterations(1)->Unit(benchmark::kMillisecond);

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
