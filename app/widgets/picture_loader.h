#pragma once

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

// How a picture is decoded for the place it is shown in.
enum class PictureFit {
    Cover, // at least as large as the bounds in both directions (cut to them when drawn)
    Fit,   // inside the bounds
};

// Decodes `bytes` straight to the size it is shown at (QImageReader::setScaledSize), never larger than
// the picture itself, so a tile of a 1280-px screenshot holds a few hundred kB, not several MB. Empty
// bounds keep the natural size, at most 4096 px on the longer side. A null image when it cannot be read.
QImage decodePicture(const QByteArray& bytes, QSize bounds, PictureFit fit);

// Pictures from web addresses for the dialogs. Only http and https addresses are fetched (anything else
// fails at once). Each address is fetched once while its bytes stay in a small cache, at most six at a
// time in order of request, and requests whose receivers are gone before their turn are dropped.
class PictureLoader : public QObject {
public:
    static PictureLoader& instance();

    using Done = std::function<void(const QImage&)>; // a null image: the picture cannot be loaded

    // Calls `done` with the picture decoded for `bounds` (device pixels): now when it can, else when the
    // fetch ends; never once `receiver` is gone.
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

    void pump();
    void fetch(const QString& url);
    void finish(const QString& url, const QByteArray* bytes);
    QImage decoded(const QString& url, const QByteArray& bytes, QSize bounds, PictureFit fit);

    static constexpr int maxRunning = 6;
    QCache<QString, QByteArray> m_bytes{32 * 1024}; // cost in kB
    QCache<QString, QImage> m_images{48 * 1024};    // cost in kB
    QHash<QString, QList<Waiter>> m_waiting;
    QQueue<QString> m_queue;
    int m_running = 0;
    int m_fetchCount = 0;
};
