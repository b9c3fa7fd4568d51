#pragma once

#include "widgets/picture_decode.h"

#include <QByteArray>
#include <QCache>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QQueue>
#include <QSize>
#include <QString>

#include <functional>

// Pictures from web addresses for the dialogs and the main view. Only http and https addresses are
// fetched (anything else fails at once). Each address is fetched once while its bytes stay in a small
// cache, at most six at a time in order of request; each picture is decoded on a worker at the size it is
// shown, at most two at a time. Requests whose receivers are gone before their turn are dropped.
class PictureLoader : public QObject {
public:
    static PictureLoader& instance();

    using Done = std::function<void(const QImage&)>; // a null image: the picture cannot be loaded

    // Calls `done` with the picture decoded for `bounds` (device pixels): now when that picture is
    // cached, else from the event loop once it is fetched and decoded; never once `receiver` is gone.
    void request(const QString& url, QSize bounds, PictureFit fit, QObject* receiver, Done done);

    static bool isFetchable(const QString& url);

    // Forgets every cached picture (tests).
    void clear();
    int fetchCount() const { return m_fetchCount; }

private:
    PictureLoader() = default;

    struct Waiter {
        QPointer<QObject> receiver;
        QSize bounds;
        PictureFit fit;
        Done done;
    };

    struct Decode {
        QByteArray bytes;
        QSize bounds;
        PictureFit fit;
    };

    void pump();
    void fetch(const QString& url);
    void finish(const QString& url, const QByteArray* bytes);
    void decodeFor(const QString& url, const QByteArray& bytes, Waiter waiter);
    void pumpDecodes();
    void decoded(const QString& key, const QImage& image);

    static constexpr int maxRunning = 6;
    static constexpr int maxDecoding = 2;
    QCache<QString, QByteArray> m_bytes{32 * 1024}; // cost in kB
    QCache<QString, QImage> m_images{48 * 1024};    // cost in kB
    QHash<QString, QList<Waiter>> m_waiting;
    QQueue<QString> m_queue;
    int m_running = 0;
    int m_fetchCount = 0;
    QHash<QString, QList<Waiter>> m_decodeWaiting; // by cache key
    QHash<QString, Decode> m_decodes;              // not started yet, by cache key
    QQueue<QString> m_decodeQueue;
    int m_decoding = 0;
};
