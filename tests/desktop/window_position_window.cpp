// The real window under a window manager (openbox) that decorates it with a title bar: the mini window
// and back leave the window where it was, title bar included.
#include "desktop_harness.h"

#include "screens/home_screen/header_bar.h"
#include "screens/home_screen/home_screen.h"
#include "screens/mini_window/mini_window.h"
#include "widgets/line_icons.h"

#include <QApplication>
#include <QProcess>
#include <QTest>

using namespace desktop_harness;

namespace {

const QString number = QStringLiteral("9000000001");

} // namespace

class WindowPositionWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY2(startWindowManager(windowManager), "no window manager came up");
        QString error;
        QVERIFY2(app.start(number, &error), qPrintable(error));
        home = app.signIn(number);
        QVERIFY(home);
    }

    void cleanupTestCase() { stopWindowManager(windowManager); }

    void theMiniWindowAndBackKeepTheWindowWhereItWas() {
        QVERIFY(app.startSessionAtHome(home));
        // Decorated: the frame holds a title bar above the window.
        QVERIFY(QTest::qWaitFor([&] { return frame().top() < window()->geometry().top(); }, 10000));
        // The window manager has the last word on where the frame goes: the place has settled.
        QRect before;
        QVERIFY2(settledFrame(&before), "the frame never stayed put");

        HomeScreenState& s = home->state();
        QTest::mouseClick(home->header()->minimizeButton(), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return s.isPipMode() && window()->size() == QSize(178, 78); }, 5000));
        QTest::mouseClick(home->miniWindow()->expandButton(), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return !s.isPipMode(); }, 5000));
        const bool back = QTest::qWaitFor(
            [&] { return frame() == before && frame().top() < window()->geometry().top(); }, 10000);
        QVERIFY2(back, qPrintable(QStringLiteral("the frame was at %1,%2 %3x%4 and is at %5,%6 %7x%8")
                                      .arg(before.x())
                                      .arg(before.y())
                                      .arg(before.width())
                                      .arg(before.height())
                                      .arg(frame().x())
                                      .arg(frame().y())
                                      .arg(frame().width())
                                      .arg(frame().height())));
    }

private:
    QWidget* window() { return &app.window(); }
    QRect frame() { return window()->frameGeometry(); }

    // The frame once it has stayed put for a few turns of the event loop.
    bool settledFrame(QRect* settled) {
        QRect last = frame();
        int unchanged = 0;
        const bool still = QTest::qWaitFor(
            [&] {
                const QRect now = frame();
                unchanged = now == last ? unchanged + 1 : 0;
                last = now;
                return unchanged >= 5;
            },
            5000);
        *settled = last;
        return still;
    }

    QProcess windowManager;
    App app;
    HomeScreen* home = nullptr;
};

int main(int argc, char** argv) {
    return runDriver<WindowPositionWindow>(argc, argv);
}

#include "window_position_window.moc"
