// The desktop capture through X shared memory on a real X display: the same pixels as Qt's grab of the
// whole desktop, a picture that stays valid after the capture and on another thread, and Qt's grab when
// shared memory cannot be used.
#include "desktop_harness.h"

#include "platform/qt_desktop_screenshot.h"
#include "platform/x11_desktop_screenshot.h"
#include "session/screenshot_job.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <QtConcurrent/QtConcurrentRun>

using namespace desktop_harness;

namespace {

// A frameless window with four coloured quarters, so a shifted or mirrored picture shows.
class Marker : public QWidget {
public:
    Marker()
        : QWidget(nullptr, Qt::FramelessWindowHint) {
        setGeometry(200, 150, 160, 120);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const int w = width() / 2, h = height() / 2;
        p.fillRect(0, 0, w, h, QColor(220, 30, 30));
        p.fillRect(w, 0, w, h, QColor(30, 200, 30));
        p.fillRect(0, h, w, h, QColor(30, 30, 220));
        p.fillRect(w, h, w, h, QColor(240, 200, 20));
    }
};

} // namespace

class X11CaptureWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        marker.show();
        QVERIFY(QTest::qWaitForWindowExposed(&marker));
        // Its colours reach the screen after the expose: wait until the desktop shows the four.
        QVERIFY(QTest::qWaitFor(
            [] {
                const std::optional<QImage> desktop = QtDesktopScreenshot().capture();
                return desktop && QColor(desktop->pixel(210, 160)) == QColor(220, 30, 30) &&
                       QColor(desktop->pixel(350, 160)) == QColor(30, 200, 30) &&
                       QColor(desktop->pixel(210, 260)) == QColor(30, 30, 220) &&
                       QColor(desktop->pixel(350, 260)) == QColor(240, 200, 20);
            },
            5000));
    }

    void readsTheSamePixelsAsQtsGrab() {
        X11DesktopScreenshot shared;
        const std::optional<QImage> picture = shared.capture();
        QVERIFY(picture);
        QVERIFY(shared.lastCaptureShared());
        const std::optional<QImage> grabbed = QtDesktopScreenshot().capture();
        QVERIFY(grabbed);
        QCOMPARE(picture->size(), grabbed->size());
        QCOMPARE(picture->format(), QImage::Format_RGB32);
        QVERIFY(*picture == grabbed->convertToFormat(QImage::Format_RGB32));
        QCOMPARE(QColor(picture->pixel(210, 160)), QColor(220, 30, 30));
        QCOMPARE(QColor(picture->pixel(350, 160)), QColor(30, 200, 30));
        QCOMPARE(QColor(picture->pixel(210, 260)), QColor(30, 30, 220));
        QCOMPARE(QColor(picture->pixel(350, 260)), QColor(240, 200, 20));
        QCOMPARE(qAlpha(picture->pixel(0, 0)), 255);
    }

    void thePictureOutlivesTheCaptureAndTravelsToAWorker() {
        std::optional<QImage> picture;
        {
            X11DesktopScreenshot shared;
            picture = shared.capture();
            QVERIFY(shared.lastCaptureShared());
        }
        QVERIFY(picture);
        const QImage scaled = QtConcurrent::run([p = std::move(*picture)] {
                                  return ScreenshotJob::scaleToShotWidth(p);
                              }).result();
        QCOMPARE(scaled.width(), ScreenshotJob::shotWidth);
        const double f = double(ScreenshotJob::shotWidth) / QGuiApplication::primaryScreen()->size().width();
        QCOMPARE(QColor(scaled.pixel(int(210 * f), int(160 * f))), QColor(220, 30, 30));
    }

    void fallsBackToQtsGrabWithoutSharedMemory() {
        X11DesktopScreenshot unreachable(QByteArrayLiteral(":987"));
        const std::optional<QImage> picture = unreachable.capture();
        QVERIFY(picture);
        QVERIFY(!unreachable.lastCaptureShared());
        QCOMPARE(QColor(picture->pixel(210, 160)), QColor(220, 30, 30));
    }

private:
    Marker marker;
};

int main(int argc, char** argv) {
    return runDriver<X11CaptureWindow>(argc, argv);
}

#include "x11_capture_window.moc"
