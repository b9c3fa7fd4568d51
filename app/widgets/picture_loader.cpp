#include "widgets/picture_loader.h"

#include "core/async.h"
#include "core/timings.h"
#include "platform/cloud/http_client.h"

#include <QBuffer>
#include <QImageReader>
#include <QUrl>

namespace {

constexpr int largestSide = 4096;

QString cacheKey(const QString& url, QSize bounds, PictureFit fit) {
    // One arg() call: a "%2F" inside the address is no place marker.
    return QStringLiteral("%1|%2x%3|%4")
        .arg(url, QString::number(bounds.width()), QString::number(bounds.height()),
             fit == PictureFit::Cover ? QStringLiteral("c") : QStringLiteral("f"));
}

int costKb(qsizetype bytes) {
    return int(qMax<qsizetype>(1, bytes / 1024));
}

} // namespace

QImage decodePicture(const QByteArray& bytes, QSize bounds, PictureFit fit) {
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly)) return {};
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QSize natural = reader.size();
    if (natural.isValid() && !natural.isEmpty()) {
        QSize target = natural;
        if (bounds.isValid() && !bounds.isEmpty())
            target = natural.scaled(bounds, fit == PictureFit::Cover ? Qt::KeepAspectRatioByExpanding
                                                                     : Qt::KeepAspectRatio);
        if (target.width() > largestSide || target.height() > largestSide)
            target = target.scaled(largestSide, largestSide, Qt::KeepAspectRatio);
        if (target.width() < natural.width() && target.height() < natural.height() && !target.isEmpty())
            reader.setScaledSize(target);
    }
    return reader.read();
}

PictureLoader& PictureLoader::instance() {
    static PictureLoader* loader = new PictureLoader;
    return *loader;
}

bool PictureLoader::isFetchable(const QString& url) {
    const QUrl address(url, QUrl::StrictMode);
    const QString scheme = address.scheme().toLower();
    return address.isValid() && !address.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

void PictureLoader::clear() {
    m_bytes.clear();
    m_images.clear();
}

QImage PictureLoader::decoded(const QString& url, const QByteArray& bytes, QSize bounds, PictureFit fit) {
    const QString key = cacheKey(url, bounds, fit);
    if (const QImage* cached = m_images.object(key)) return *cached;
    QImage image = decodePicture(bytes, bounds, fit);
    if (!image.isNull()) m_images.insert(key, new QImage(image), costKb(image.sizeInBytes()));
    return image;
}

void PictureLoader::request(const QString& url, QSize bounds, PictureFit fit, QObject* receiver, Done done) {
    if (const QImage* cached = m_images.object(cacheKey(url, bounds, fit))) {
        done(*cached);
        return;
    }
    if (const QByteArray* bytes = m_bytes.object(url)) {
        done(decoded(url, *bytes, bounds, fit));
        return;
    }
    if (!isFetchable(url)) {
        done(QImage());
        return;
    }
    const bool known = m_waiting.contains(url);
    m_waiting[url].append({receiver, bounds, fit, std::move(done)});
    if (known) return;
    m_queue.enqueue(url);
    pump();
}

void PictureLoader::pump() {
    while (m_running < maxRunning && !m_queue.isEmpty()) {
        const QString url = m_queue.dequeue();
        QList<Waiter>& waiters = m_waiting[url];
        waiters.removeIf([](const Waiter& w) { return w.receiver.isNull(); });
        if (waiters.isEmpty()) {
            m_waiting.remove(url);
            continue;
        }
        fetch(url);
    }
}

void PictureLoader::fetch(const QString& url) {
    ++m_running;
    ++m_fetchCount;
    auto task = [](PictureLoader* self, QString url) -> QCoro::Task<> {
        HttpRequest request;
        request.url = QUrl(url);
        request.deadline = Timings::current().pictureFetch;
        request.maxBodyBytes = reply_limits::picture;
        const HttpResponse r = co_await HttpClient::send(std::move(request));
        const bool ok = r.hasStatus && r.status == 200 && !r.body.isEmpty();
        self->finish(url, ok ? &r.body : nullptr);
    };
    // The loader lives as long as the process.
    spawn(task(this, url), "PictureLoader.fetch");
}

void PictureLoader::finish(const QString& url, const QByteArray* bytes) {
    --m_running;
    if (bytes) m_bytes.insert(url, new QByteArray(*bytes), costKb(bytes->size()));
    const QList<Waiter> waiters = m_waiting.take(url);
    for (const Waiter& w : waiters) {
        if (!w.receiver) continue;
        w.done(bytes ? decoded(url, *bytes, w.bounds, w.fit) : QImage());
    }
    pump();
}
