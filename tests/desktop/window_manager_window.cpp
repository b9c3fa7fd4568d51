// The real window under a window manager (openbox) that decorates it with a title bar and minimises
// and restores it: the keyboard comes back to the control that had it, and the mini window and back
// leave the window where it was, title bar included.
#include "desktop_harness.h"
#include "display_keyboard.h"
#include "x11_input_focus.h"

#include "screens/home_screen/header_bar.h"
#include "screens/home_screen/home_screen.h"
#include "screens/home_screen/quick_action_button.h"
#include "screens/mini_window/mini_window.h"
#include "widgets/line_icons.h"
#include "widgets/overlay_dialog.h"

#include <QApplication>
#include <QProcess>
#include <QTest>

using namespace desktop_harness;

namespace {

const QString number = QStringLiteral("9000000001");

bool windowManagerRuns() {
    QProcess p;
    p.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
    p.waitForFinished(5000);
    return p.readAllStandardOutput().contains("window id #");
}

} // namespace

class WindowManagerWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        windowManager.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        QVERIFY2(windowManager.waitForStarted(5000), "openbox did not start");
        QVERIFY2(QTest::qWaitFor(windowManagerRuns, 10000), "no window manager came up");
        QString error;
        QVERIFY2(app.start(number, &error), qPrintable(error));
        home = app.signIn(number);
        QVERIFY(home);
        QVERIFY(QTest::qWaitFor([&] { return home->state().isMounted(); }, 10000));
    }

    void cleanupTestCase() {
        windowManager.terminate();
        if (!windowManager.waitForFinished(3000)) windowManager.kill();
    }

    // Minimised from the desktop (no session runs, so it stays minimised) with a dialog open, then
    // restored as a taskbar does: the keyboard is back on the dialog's control that had it.
    void aRestoredWindowGivesTheKeyboardBackToTheControlThatHadIt() {
        QVERIFY2(QTest::qWaitFor([&] { return QApplication::activeWindow() == window(); }, 10000),
                 qPrintable(describeFocus()));
        auto* profile = home->findChild<QuickActionButton*>(QStringLiteral("profileAction"));
        QVERIFY(profile);
        QVERIFY(keyboard.tabTo(profile));
        QVERIFY(keyboard.key(QStringLiteral("Return")));
        OverlayDialog* card = nullptr;
        QVERIFY(QTest::qWaitFor(
            [&] { return (card = dialogNamed(window(), QStringLiteral("companyAndIdCardDialog"))); }, 5000));
        QVERIFY(keyboard.key(QStringLiteral("Tab"))); // not the control a dialog starts on
        QVERIFY2(keyboardOnControlOnTop(window()), qPrintable(describeFocus()));
        QWidget* had = QApplication::focusWidget();

        const QString id = QString::number(window()->windowHandle()->winId());
        QVERIFY(xdotool({QStringLiteral("windowminimize"), id}));
        QVERIFY(QTest::qWaitFor([&] { return window()->isMinimized(); }, 10000));
        QVERIFY(xdotool({QStringLiteral("windowactivate"), id}));
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         return !window()->isMinimized() && x11InputFocusIn(window()) &&
                                keyboardOnControlOnTop(window()) && QApplication::focusWidget() == had;
                     },
                     10000),
                 qPrintable(describeFocus()));

        QVERIFY(keyboard.key(QStringLiteral("Tab")));
        QVERIFY2(keyboardOnControlOnTop(window()) && QApplication::focusWidget() != had,
                 qPrintable(describeFocus()));
        QVERIFY(keyboard.key(QStringLiteral("Escape")));
        QVERIFY(QTest::qWaitFor([&] { return OverlayDialog::openDialogs(window()).isEmpty(); }, 5000));
        QVERIFY2(QTest::qWaitFor([&] { return QApplication::focusWidget() == profile; }, 5000),
                 qPrintable(describeFocus()));
    }

    // Minimised from the desktop while a session runs: the mini window comes up with the keyboard, and
    // Enter there brings the window back with the keyboard on the control that had it.
    void aMinimiseWhileWorkingGivesTheMiniWindowTheKeyboard() {
        QVERIFY(app.startSessionAtHome(home));
        HomeScreenState& s = home->state();
        auto* profile = home->findChild<QuickActionButton*>(QStringLiteral("profileAction"));
        QVERIFY(keyboard.tabTo(profile));

        QVERIFY(
            xdotool({QStringLiteral("windowminimize"), QString::number(window()->windowHandle()->winId())}));
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         return s.isPipMode() && QApplication::activeWindow() == window() &&
                                QApplication::focusWidget() == home->miniWindow();
                     },
                     10000),
                 qPrintable(describeFocus()));
        QVERIFY(keyboard.key(QStringLiteral("Return")));
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         return !s.isPipMode() && keyboardOnControlOnTop(window()) &&
                                QApplication::focusWidget() == profile;
                     },
                     10000),
                 qPrintable(describeFocus()));
        QVERIFY(s.isWorking());
    }

    void theMiniWindowAndBackKeepTheWindowWhereItWas() {
        if (!home->state().isWorking()) QVERIFY(app.startSessionAtHome(home));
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
    DisplayKeyboard keyboard;
};

int main(int argc, char** argv) {
    return runDriver<WindowManagerWindow>(argc, argv);
}

#include "window_manager_window.moc"
