// The screenshot worker job (scale to 1280 wide, JPEG q85, write) on desktop-like pictures, and the
// grab plus job at 1080p on the offscreen platform.
#include "platform/qt_desktop_screenshot.h"
#include "session/screenshot_job.h"

#include <QApplication>
#include <QFile>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

// Something like a working desktop: a gradient wallpaper, windows with title bars, text and charts.
QImage desktopPicture(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient wallpaper(0, 0, width, height);
    wallpaper.setColorAt(0, QColor(24, 60, 110));
    wallpaper.setColorAt(1, QColor(160, 90, 140));
    p.fillRect(image.rect(), wallpaper);
    const double s = width / 1920.0;
    QFont font = p.font();
    font.setPixelSize(int(14 * s));
    p.setFont(font);
    for (int w = 0; w < 4; ++w) {
        const QRect frame(int((60 + w * 420) * s), int((50 + w * 90) * s), int(900 * s), int(620 * s));
        p.fillRect(frame, QColor(250, 250, 250));
        p.fillRect(QRect(frame.topLeft(), QSize(frame.width(), int(32 * s))), QColor(60 + w * 30, 70, 90));
        p.setPen(Qt::black);
        for (int line = 0; line < 30; ++line)
            p.drawText(
                frame.left() + int(12 * s), frame.top() + int((56 + line * 19) * s),
                QStringLiteral("%1  void ScreenshotPipeline::tick() { capture(); upload(%2); } // line %3")
                    .arg(line * 7 + w)
                    .arg(line * 31 % 97)
                    .arg(line));
        for (int bar = 0; bar < 12; ++bar)
            p.fillRect(frame.right() - int((300 - bar * 22) * s),
                       frame.bottom() - int((40 + bar * 13 % 170) * s), int(16 * s),
                       int((40 + bar * 13 % 170) * s), QColor::fromHsv(bar * 30, 180, 220));
    }
    p.fillRect(QRect(0, height - int(40 * s), width, int(40 * s)), QColor(30, 30, 35));
    return image;
}

void reportJpeg(benchmark::State& state, const QString& path) {
    state.counters["jpegKB"] = double(QFile(path).size()) / 1024.0;
}

void BM_ScreenshotJob(benchmark::State& state) {
    const QImage picture = desktopPicture(int(state.range(0)), int(state.range(1)));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ss_1764014400000.jpg"));
    for (auto _ : state) {
        const QString failure = ScreenshotJob::processAndSaveImage(picture, path);
        if (!failure.isEmpty()) state.SkipWithError(failure.toUtf8().constData());
    }
    reportJpeg(state, path);
}
BENCHMARK(BM_ScreenshotJob)->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMillisecond);

void BM_ScaleOnly(benchmark::State& state) {
    const QImage picture = desktopPicture(int(state.range(0)), int(state.range(1)));
    for (auto _ : state)
        benchmark::DoNotOptimize(ScreenshotJob::scaleToShotWidth(picture));
}
BENCHMARK(BM_ScaleOnly)->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMillisecond);

void BM_CaptureAndJob1080p(benchmark::State& state) {
    // A full-screen window with desktop-like content, so the grab has real pixels to copy.
    QWidget cover(nullptr, Qt::FramelessWindowHint);
    cover.setGeometry(0, 0, 1920, 1080);
    QPalette palette;
    palette.setBrush(QPalette::Window, QBrush(desktopPicture(1920, 1080)));
    cover.setPalette(palette);
    cover.setAutoFillBackground(true);
    cover.show();
    QCoreApplication::processEvents();

    QtDesktopScreenshot screenshot;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ss_1764014400000.jpg"));
    for (auto _ : state) {
        const std::optional<QImage> grabbed = screenshot.capture();
        if (!grabbed) {
            state.SkipWithError("no desktop picture");
            break;
        }
        state.counters["grabWidth"] = grabbed->width();
        ScreenshotJob::processAndSaveImage(*grabbed, path);
    }
    reportJpeg(state, path);
}
BENCHMARK(BM_CaptureAndJob1080p)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // The offscreen platform with one 1920×1080 screen, unless a platform is chosen already.
    QTemporaryDir config;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        const QString file = config.filePath(QStringLiteral("offscreen.json"));
        QFile json(file);
        if (json.open(QIODevice::WriteOnly))
            json.write(
                R"({"screens":[{"name":"bench","x":0,"y":0,"width":1920,"height":1080,"logicalDpi":96,)"
                R"("logicalBaseDpi":96,"dpr":1}]})");
        json.close();
        qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + file).toUtf8());
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
