#pragma once

#include <QCache>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QString>

#include <functional>

class QNetworkAccessManager;

// Profile pictures by URL: each address is fetched once and kept, so a view refresh never goes to the
// network.
class ProfileImageCache : public QObject {
public:
    static ProfileImageCache& instance();

    // Calls `done` with the picture (now when it is cached, else when the fetch ends; a null pixmap when
    // it fails), unless `receiver` is gone by then.
    void request(const QString& url, QObject* receiver, std::function<void(const QPixmap&)> done);

private:
    ProfileImageCache();

    struct Waiter {
        QPointer<QObject> receiver;
        std::function<void(const QPixmap&)> done;
    };

    QNetworkAccessManager* m_network;
    QCache<QString, QPixmap> m_pictures{32};
    QHash<QString, QList<Waiter>> m_pending;
};
