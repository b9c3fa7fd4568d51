// How long the UI thread stalls while hostile pictures load: the longest gap between two turns of the
// event loop while the picture loader fetches and decodes them for a gallery tile, the main view's avatar
// and the full-window view, and while the profile-picture check reads and tries picked files. Also the
// time each decode takes on its worker, which is what a decode on the UI thread would have stalled it.
//
//   build/bench/picture_stall_bench
#include "devcloud/dev_cloud.h"
#include "dialogs/id_card/profile_picture_update.h"
#include "stall_meter.h"
#include "widgets/picture_loader.h"

#include <QApplication>
#include <QBuffer>
#include <QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImageWriter>
#include <QPainter>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <sys/stat.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <thread>

namespace {

struct Hostile {
    const char* name;
    QByteArray bytes;
};

QByteArray encode(const QImage& image, const char* format, int quality = -1) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    writer.write(image);
    return bytes;
}

// A phone photo's worth of detail, so the JPEG carries real entropy-coded data.
QImage photo(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    for (int y = 0; y < size.height(); y += 64)
        for (int x = 0; x < size.width(); x += 64)
            p.fillRect(x, y, 64, 64, QColor::fromHsv((x / 64 * 7 + y / 64 * 13) % 360, 120 + (x % 97), 200));
    p.end();
    return image;
}

QList<Hostile> hostileSet() {
    QList<Hostile> set;
    QImage mono(20000, 20000, QImage::Format_Mono);
    mono.fill(1);
    QPainter p(&mono);
    p.drawLine(0, 0, 19999, 19999);
    p.end();
    set.append({"20000x20000 PNG", encode(mono, "PNG")});
    mono = QImage();
    const QByteArray phone = encode(photo(QSize(8064, 6048)), "JPEG", 92);
    set.append({"48-MP JPEG (8064x6048)", phone});
    const QByteArray shot = encode(photo(QSize(3840, 2160)), "JPEG", 95);
    set.append({"32 MB JPEG", shot + QByteArray(32 * 1024 * 1024 - shot.size(), '\0')});
    set.append({"truncated 48-MP JPEG", phone.left(phone.size() / 2)});
    return set;
}

// The dev cloud on a thread of its own, as the real cloud is another machine: its serving of a 32 MB
// file must not count as a stall of the program's UI thread.
class CloudThread : public QThread {
public:
    explicit CloudThread(QString uploadsDir)
        : m_uploadsDir(std::move(uploadsDir)) {}
    QString baseUrl() {
        m_ready.acquire();
        return m_baseUrl;
    }

protected:
    void run() override {
        DevCloud::Options options;
        options.uploadsDir = m_uploadsDir;
        DevCloud cloud(options);
        if (cloud.listen(0) != 0) m_baseUrl = cloud.baseUrl();
        m_ready.release();
        exec();
    }

private:
    QString m_uploadsDir;
    QString m_baseUrl;
    QSemaphore m_ready;
};

void runUntil(const std::function<bool()>& done) {
    while (!done())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::printf("building the hostile set...\n");
    const QList<Hostile> set = hostileSet();

    QTemporaryDir folder;
    const QString uploadsDir = folder.filePath(QStringLiteral("uploads"));
    QDir().mkpath(uploadsDir);
    CloudThread cloud(uploadsDir);
    cloud.start();
    const QString baseUrl = cloud.baseUrl();
    if (baseUrl.isEmpty()) {
        std::printf("dev cloud did not start\n");
        return 1;
    }

    // Where each picture is shown: a tile of the two-column gallery, the main view's avatar, the ID
    // card's circle and the full-window view.
    const struct {
        const char* name;
        QSize bounds;
        PictureFit fit;
    } places[] = {{"tile", QSize(180, 142), PictureFit::Cover},
                  {"avatar", QSize(46, 46), PictureFit::Cover},
                  {"card", QSize(88, 88), PictureFit::Cover},
                  {"zoom", QSize(), PictureFit::Fit}};

    // The machine's own noise: the longest gap of an idle loop over as long as the slowest decode takes.
    {
        StallMeter meter;
        meter.start();
        QElapsedTimer idle;
        idle.start();
        runUntil([&] { return idle.elapsed() >= 1500; });
        std::printf("\nidle event loop for 1.5 s: longest gap %.1f ms\n", meter.stopMs());
        // The same with one worker busy on the CPU (what a long decode adds on a loaded machine).
        std::atomic_bool stop = false;
        std::thread spinner([&] {
            volatile quint64 n = 0;
            while (!stop)
                n = n + 1;
        });
        meter.start();
        idle.restart();
        runUntil([&] { return idle.elapsed() >= 1500; });
        stop = true;
        spinner.join();
        std::printf("idle event loop for 1.5 s, one worker spinning: longest gap %.1f ms\n", meter.stopMs());
    }

    std::printf("\n%-24s %-7s %12s %14s %16s %18s\n", "picture", "place", "bytes", "decoded", "worker ms",
                "longest UI gap ms");
    double worst = 0;
    int index = 0;
    for (const Hostile& h : set) {
        const QString name = QStringLiteral("hostile-%1.img").arg(++index);
        QFile file(QDir(uploadsDir).filePath(name));
        file.open(QIODevice::WriteOnly);
        file.write(h.bytes);
        file.close();
        const QString url = baseUrl + QStringLiteral("/uploads/files/") + name;
        for (const auto& place : places) {
            // PICTURE_BENCH_ONLY=zoom (or tile, avatar, card) measures one place alone.
            const QByteArray only = qgetenv("PICTURE_BENCH_ONLY");
            if (!only.isEmpty() && only != place.name) continue;
            QElapsedTimer worker;
            worker.start();
            const QImage direct = decodePicture(h.bytes, place.bounds, place.fit);
            const double workerMs = double(worker.nsecsElapsed()) / 1e6;

            PictureLoader::instance().clear();
            std::optional<QImage> shown;
            QObject receiver;
            StallMeter meter;
            meter.start();
            PictureLoader::instance().request(url, place.bounds, place.fit, &receiver,
                                              [&](const QImage& image) { shown = image; });
            runUntil([&] { return shown.has_value(); });
            const double gap = meter.stopMs();
            worst = qMax(worst, gap);
            const QString size = shown->isNull()
                                     ? QStringLiteral("failed")
                                     : QStringLiteral("%1x%2").arg(shown->width()).arg(shown->height());
            std::printf("%-24s %-7s %12lld %14s %16.1f %18.1f\n", h.name, place.name,
                        (long long)h.bytes.size(), qPrintable(size), workerMs, gap);
            (void)direct;
        }
    }

    // The profile picture check on picked files: the hostile set, a 1.5 GB file and a FIFO.
    QList<QPair<QString, const char*>> picked;
    index = 0;
    for (const Hostile& h : set) {
        const QString path = folder.filePath(QStringLiteral("picked-%1.jpg").arg(++index));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(h.bytes);
        picked.append({path, h.name});
    }
    const QString huge = folder.filePath(QStringLiteral("huge.jpg"));
    {
        QFile file(huge);
        file.open(QIODevice::WriteOnly);
        file.resize(1536LL * 1024 * 1024);
    }
    picked.append({huge, "1.5 GB file named .jpg"});
    const QString fifo = folder.filePath(QStringLiteral("fifo.jpg"));
    mkfifo(QFile::encodeName(fifo).constData(), 0600);
    picked.append({fifo, "FIFO named fifo.jpg"});

    std::printf("\n%-24s %18s  %s\n", "picked file", "longest UI gap ms", "outcome");
    for (const auto& [path, name] : picked) {
        std::optional<PickedPicture> outcome;
        StallMeter meter;
        meter.start();
        auto task = [](QString p, std::optional<PickedPicture>& out) -> QCoro::Task<> {
            out = co_await readPickedPicture(p);
        }(path, outcome);
        runUntil([&] { return outcome.has_value(); });
        const double gap = meter.stopMs();
        worst = qMax(worst, gap);
        std::printf("%-24s %18.1f  %s\n", name, gap,
                    outcome->problem ? qPrintable(*outcome->problem) : "taken");
    }
    std::printf("\nlongest UI gap over all: %.1f ms\n", worst);
    cloud.quit();
    cloud.wait();
    return 0;
}
