// The gallery's work for one long day: building the day (240 shots among a year of records) and decoding
// its pictures for the tiles, against decoding them whole. The counters give the bytes a day of tiles
// holds either way.
#include "dialogs/gallery/gallery_rules.h"
#include "widgets/picture_loader.h"

#include <QBuffer>
#include <QColor>
#include <QDateTime>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

// A fixed day keeps the records the same from run to run.
const QDate day(2025, 12, 15);

QList<ScreenshotModel> yearOfRecords() {
    QList<ScreenshotModel> records;
    // d runs from −365 to 0 inclusive: 366 days × 240 shots = 87,840 records.
    for (int d = -365; d <= 0; ++d) {
        const qint64 nine = QDateTime(day.addDays(d), QTime(9, 0)).toMSecsSinceEpoch();
        for (int shot = 0; shot < 240; ++shot) {
            ScreenshotModel r;
            // Shots are two minutes apart from nine; every 11th is moved 100 s earlier, so shot 0
            // lands at 8:58:20 and shot 11 at 9:20:20 instead of 9:22:00.
            r.timestamp = nine + shot * 120000LL + (shot % 11 == 0 ? -100000 : 0);
            r.id = QString::number(*r.timestamp);
            r.url = QStringLiteral("https://example.com/uploads/ss_%1.jpg").arg(*r.timestamp);
            records.append(r);
        }
    }
    return records;
}

QByteArray screenshotJpeg() {
    // A light 1280×720 page with 30 grey bars, saved as JPEG at quality 85; row 10 gets 200 + (970
    // mod 900) = 270 px.
    QImage image(1280, 720, QImage::Format_RGB32);
    image.fill(QColor(0xF3, 0xF4, 0xF6));
    QPainter p(&image);
    for (int row = 0; row < 30; ++row)
        p.fillRect(40, 20 + row * 22, 200 + (row * 97) % 900, 12, QColor(0x9C, 0xA3, 0xAF));
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 85);
    return bytes;
}

void BM_BuildDayFromAYearOfRecords(benchmark::State& state) {
    // Built once, outside the timed loop, so only buildGalleryDay is measured; DoNotOptimize keeps
    // its result from being discarded.
    const QList<ScreenshotModel> records = yearOfRecords();
    for (auto _ : state) {
        const GalleryDay built = buildGalleryDay(records, day);
        benchmark::DoNotOptimize(built.validCount);
    }
    state.counters["records"] = double(records.size());
}
BENCHMARK(BM_BuildDayFromAYearOfRecords)->Unit(benchmark::kMillisecond);

// One tile of the two-column grid at a device pixel ratio of 1 (about 180 × 142 px of picture).
void BM_DecodeForTile(benchmark::State& state) {
    const QByteArray jpeg = screenshotJpeg();
    // Keeps the last iteration's image size; the counters scale it to 240 tiles, one day of shots.
    qint64 bytes = 0;
    for (auto _ : state) {
        const QImage image = decodePicture(jpeg, QSize(180, 142), PictureFit::Cover);
        bytes = image.sizeInBytes();
    }
    state.counters["kB_per_tile"] = double(bytes) / 1024;
    state.counters["MB_per_240_tiles"] = double(bytes) * 240 / (1024 * 1024);
}
BENCHMARK(BM_DecodeForTile)->Unit(benchmark::kMillisecond);

void BM_DecodeWhole(benchmark::State& state) {
    const QByteArray jpeg = screenshotJpeg();
    qint64 bytes = 0;
    for (auto _ : state) {
        // An empty target size is the whole-picture case the tile decode is compared with.
        const QImage image = decodePicture(jpeg, QSize(), PictureFit::Fit);
        bytes = image.sizeInBytes();
    }
    state.counters["kB_per_tile"] = double(bytes) / 1024;
    state.counters["MB_per_240_tiles"] = double(bytes) * 240 / (1024 * 1024);
}
BENCHMARK(BM_DecodeWhole)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Set before the application object is constructed, so the run needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
