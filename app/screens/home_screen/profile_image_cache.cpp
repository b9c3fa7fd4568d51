/*
 * Fetches profile pictures by URL and keeps up to 32 of them in a cache, so repeated requests for
 * an address are answered at once. Requests for an address already being fetched join that fetch's
 * waiting list, and every waiter gets the one result. Waiters whose receiver has been destroyed by
 * then are skipped.
 */
#include "screens/home_screen/profile_image_cache.h"

#include "core/timings.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

ProfileImageCache& ProfileImageCache::instance() {
    static ProfileImageCache* cache = new ProfileImageCache;
    return *cache;
}

ProfileImageCache::ProfileImageCache()
    : m_network(new QNetworkAccessManager(this)) {}

void ProfileImageCache::request(const QString& url, QObject* receiver,
                                std::function<void(const QPixmap&)> done) {
    if (const QPixmap* cached = m_pictures.object(url)) {
        done(*cached);
        return;
    }
    // A waiting list for this URL means a fetch is already running, so the new waiter only joins
    // it.
    const bool fetching = m_pending.contains(url);
    m_pending[url].append({receiver, std::move(done)});
    if (fetching) return;

    const QUrl address(url);
    const QString scheme = address.scheme().toLower();
    // An invalid address, or any scheme but http and https, fails at once: each live waiter gets a
    // null pixmap and the list is dropped.
    if (!address.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        const QList<Waiter> waiters = m_pending.take(url);
        for (const Waiter& w : waiters)
            if (w.receiver) w.done(QPixmap());
        return;
    }

    QNetworkRequest request(address);
    request.setTransferTimeout(int(Timings::current().restRead.count()));
    QNetworkReply* reply = m_network->get(request);
    connect(reply, &QNetworkReply::finished, this, [this, reply, url] {
        reply->deleteLater();
        QPixmap picture;
        // Failed or undecodable replies are not cached, so a later request for the same URL
        // fetches again.
        if (reply->error() == QNetworkReply::NoError && picture.loadFromData(reply->readAll()))
            m_pictures.insert(url, new QPixmap(picture));
        // The list is taken out before the callbacks run, so a callback that asks for the same URL
        // starts a fresh fetch instead of joining this finished one.
        const QList<Waiter> waiters = m_pending.take(url);
        for (const Waiter& w : waiters)
            if (w.receiver) w.done(picture);
    });
}
