// The main screen in the real window on an X display: the host's window, the real platform services and
// the dev cloud with the demo data. An employee on the bypass list signs in, picks an activity, starts a
// session at home, sees the clock run, cannot close the window, stops, and then can. The window carries
// the program's icon.
#include "desktop_harness.h"
#include "x11_close_request.h"
#include "x11_window_icon.h"

#include "constant.h"
#include "screens/home_screen/home_screen.h"
#include "screens/home_screen/session_card.h"
#include "screens/home_screen/start_stop_bar.h"
#include "screens/home_screen/stat_tile.h"

#include <QApplication>
#include <QTest>

using namespace desktop_harness;

namespace {
const QString bypassNumber = QStringLiteral("9000000001");
}

class HomeSessionWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QString error;
        QVERIFY2(app.start(bypassNumber, &error), qPrintable(error));
    }

    void theWindowCarriesTheProgramsIcon() {
        const QSize icon = windowManagerIconSize(window());
        QVERIFY2(icon.width() >= 16 && icon.height() >= 16, "no _NET_WM_ICON on the window");
    }

    void signsInWithABypassNumber() { QVERIFY(app.signIn(bypassNumber)); }

    void startsASessionAtHomeAndTheClockRuns() {
        HomeScreen* home = currentScreen<HomeScreen>();
        QVERIFY(home);
        QVERIFY(app.startSessionAtHome(home));
        QVERIFY(home->state().selectedActivity());
        QVERIFY(
            QTest::qWaitFor([&] { return hasToast(window(), QStringLiteral("Started from home")); }, 5000));
        StatTile* session = home->sessionCard()->sessionTile();
        QVERIFY(QTest::qWaitFor([&] { return home->state().sessionDuration() >= std::chrono::seconds(2); },
                                5000));
        // Whatever second the wait ended on, the tile shows it.
        QCOMPARE(session->data().valueText, formatHHMMSS(home->state().sessionDuration()));
    }

    void refusesToCloseWhileWorking() {
        int refused = 0;
        const QMetaObject::Connection counting = QObject::connect(
            app.services().windowManager.get(), &WindowManager::closeRequested, [&] { ++refused; });
        QVERIFY(sendWindowManagerClose(window()));
        const bool arrived = QTest::qWaitFor([&] { return refused > 0 || !window()->isVisible(); }, 5000);
        QObject::disconnect(counting);
        QVERIFY2(arrived, "the close request never reached the window");
        QCOMPARE(refused, 1);
        QVERIFY(window()->isVisible());
        HomeScreen* home = currentScreen<HomeScreen>();
        QVERIFY(home);
        QVERIFY(home->state().isWorking());
    }

    void closesAfterTheStop() {
        HomeScreen* home = currentScreen<HomeScreen>();
        StartStopBar* bar = home->sessionCard()->startStopBar();
        QTest::mouseClick(bar, Qt::LeftButton);
        QCOMPARE(bar->text(), QStringLiteral("START WORKING"));
        QCOMPARE(home->sessionCard()->sessionTile()->data().valueText, QStringLiteral("00:00"));
        QVERIFY(sendWindowManagerClose(window()));
        QVERIFY(QTest::qWaitFor([&] { return !window()->isVisible(); }, 5000));
    }

private:
    QWidget* window() { return &app.window(); }
    App app;
};

int main(int argc, char** argv) {
    return runDriver<HomeSessionWindow>(argc, argv);
}

#include "home_session_window.moc"
