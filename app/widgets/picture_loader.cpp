/*
 * Fetches pictures by address and hands decoded images to callers through two staged queues backed
 * by two caches. `request` answers from the image cache, else from the byte cache through
 * `decodeFor`, else queues the address. `pump` starts at most six fetches; `finish` caches the
 * bytes and passes each waiter to `decodeFor`; `pumpDecodes` runs at most two decodes, whose
 * results `decoded` caches and delivers. Waiters for one address share one fetch, and those for
 * one address, bounds and fit share one decode. Each completion lowers its counter and pumps
 * again, so the queues drain.
 */
#include "widgets/picture_loader.h"

#include "core/async.h"
#include "core/timings.h"
#include "platform/cloud/http_client.h"

#include <QUrl>

namespace {

QString cacheKey(const QString& url, QSize bounds, PictureFit fit) {
    return QStringLiteral("%1|%2x%3|%4")
        .arg(url)
        .arg(bounds.width())
        .arg(bounds.height())
        .arg(fit == PictureFit::Cover ? 'c' : 'f');
}

// At least 1 kB, so tiny entries still count: 5,000 bytes cost 4.
int costKb(qsizetype bytes) {
    return int(qMax<qsizetype>(1, bytes / 1024));
}

} // namespace

PictureLoader& PictureLoader::instance() {
    // Never deleted, so the coroutines that keep `this` always find it.
    static PictureLoader* loader = new PictureLoader;
    return *loader;
}

bool PictureLoader::isFetchable(const QString& url) {
    // A host is required as well as the scheme, so an address such as "http:foo" is refused.
    const QUrl address(url, QUrl::StrictMode);
    const QString scheme = address.scheme().toLower();
    return address.isValid() && !address.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

void PictureLoader::clear() {
    m_bytes.clear();
    m_images.clear();
}

void PictureLoader::request(const QString& url, QSize bounds, PictureFit fit, QObject* receiver, Done done) {
    // A cached picture reaches `done` synchronously, before `request` returns.
    if (const QImage* cached = m_images.object(cacheKey(url, bounds, fit))) {
        done(*cached);
        return;
    }
    // Cached bytes skip the fetch; only the decode may still be needed.
    if (const QByteArray* bytes = m_bytes.object(url)) {
        decodeFor(url, *bytes, {receiver, bounds, fit, std::move(done)});
        return;
    }
    if (!isFetchable(url)) {
        done(QImage());
        return;
    }
    // Only the first waiter queues the address; later ones join its list, so one fetch serves them
    // all.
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
        // If no waiter's receiver is left, the fetch is skipped and the loop takes the next
        // address, without spending a slot.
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
        // A missing status, a status other than 200 or an empty body count as a failure. Every
        // waiter then gets a null image, and nothing is cached, so a later request fetches again.
        const bool ok = r.hasStatus && r.status == 200 && !r.body.isEmpty();
        self->finish(url, ok ? &r.body : nullptr);
    };
    // The loader lives as long as the process.
    spawn(task(this, url), "PictureLoader.fetch");
}

void PictureLoader::finish(const QString& url, const QByteArray* bytes) {
    --m_running;
    // The cache owns this copy and may evict older entries to make room.
    if (bytes) m_bytes.insert(url, new QByteArray(*bytes), costKb(bytes->size()));
    // The waiters are taken out before any callback runs, so a request made from a callback opens
    // a new entry.
    const QList<Waiter> waiters = m_waiting.take(url);
    for (const Waiter& w : waiters) {
        if (!w.receiver) continue;
        if (bytes)
            decodeFor(url, *bytes, w);
        else
            w.done(QImage());
    }
    // The slot just freed goes to the next queued address.
    pump();
}

void PictureLoader::decodeFor(const QString& url, const QByteArray& bytes, Waiter waiter) {
    const QString key = cacheKey(url, waiter.bounds, waiter.fit);
    if (const QImage* cached = m_images.object(key)) {
        waiter.done(*cached);
        return;
    }
    const bool known = m_decodeWaiting.contains(key);
    m_decodeWaiting[key].append(std::move(waiter));
    if (known) return;
    // The job uses the first waiter's bounds and fit; every waiter under this key has the same
    // ones, since the key encodes them.
    m_decodes.insert(key, {bytes, m_decodeWaiting[key].first().bounds, m_decodeWaiting[key].first().fit});
    m_decodeQueue.enqueue(key);
    pumpDecodes();
}

void PictureLoader::pumpDecodes() {
    while (m_decoding < maxDecoding && !m_decodeQueue.isEmpty()) {
        const QString key = m_decodeQueue.dequeue();
        // The job is taken out even when it is skipped, so `m_decodes` holds only keys still in
        // the queue.
        const Decode job = m_decodes.take(key);
        QList<Waiter>& waiters = m_decodeWaiting[key];
        waiters.removeIf([](const Waiter& w) { return w.receiver.isNull(); });
        if (waiters.isEmpty()) {
            m_decodeWaiting.remove(key);
            continue;
        }
        ++m_decoding;
        auto task = [](PictureLoader* self, QString key, Decode job) -> QCoro::Task<> {
            const QImage image = co_await decodePictureOffThread(job.bytes, job.bounds, job.fit);
            // Always from the event loop, also when the decode ended before it was awaited.
            QMetaObject::invokeMethod(
                self, [self, key, image] { self->decoded(key, image); }, Qt::QueuedConnection);
        };
        spawn(task(this, key, job), "PictureLoader.decode");
    }
}

void PictureLoader::decoded(const QString& key, const QImage& image) {
    --m_decoding;
    // Null images are not cached, so a later request tries the decode again. A 300 × 200 ARGB32
    // image costs 234 kB.
    if (!image.isNull()) m_images.insert(key, new QImage(image), costKb(image.sizeInBytes()));
    const QList<Waiter> waiters = m_decodeWaiting.take(key);
    for (const Waiter& w : waiters)
        if (w.receiver) w.done(image);
    // The freed decode slot goes to the next queued key.
    pumpDecodes();
}
