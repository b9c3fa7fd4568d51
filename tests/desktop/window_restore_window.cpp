// The real window under a window manager (openbox) that minimises and restores it, every key from the
// display (XTEST): restored, the keyboard is back on the control that had it; minimised while a session
// runs, the mini window has the keyboard and Enter brings the window back with it.
#include "desktop_harness.h"
#include "display_keyboard.h"
#include "x11_input_focus.h"

#include "screens/home_screen/home_screen.h"
#include "screens/home_screen/quick_action_button.h"
#include "screens/mini_window/mini_window.h"
#include "widgets/overlay_dialog.h"

#include <QApplication>
#include <QProcess>
#include <QTest>
#include <QWindow>

using namespace desktop_harness;

namespace {
const QString number = QStringLiteral("9000000001");
} // namespace

class WindowRestoreWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY2(startWindowManager(windowManager), "no window manager came up");
        QString error;
        QVERIFY2(app.start(number, &error), qPrintable(error));
        home = app.signIn(number);
        QVERIFY(home);
        profile = home->findChild<QuickActionButton*>(QStringLiteral("profileAction"));
        QVERIFY(profile);
    }

    void cleanupTestCase() { stopWindowManager(windowManager); }

    // Minimised from the desktop (no session runs, so it stays minimised) with a dialog open, then
    // restored as a taskbar does: the keyboard is back on the dialog's control that had it.
    void aRestoredWindowGivesTheKeyboardBackToTheControlThatHadIt() {
        QVERIFY2(QTest::qWaitFor([&] { return QApplication::activeWindow() == window(); }, 10000),
                 qPrintable(describeFocus()));
        QVERIFY(keyboard.tabTo(profile));
        QVERIFY(keyboard.key(QStringLiteral("Return")));
        QVERIFY(QTest::qWaitFor(
            [&] { return dialogNamed(window(), QStringLiteral("companyAndIdCardDialog")) != nullptr; },
            5000));
        QVERIFY(keyboard.key(QStringLiteral("Tab"))); // not the control a dialog starts on
        QVERIFY2(keyboardOnControlOnTop(window()), qPrintable(describeFocus()));
        QWidget* had = QApplication::focusWidget();

        QVERIFY(xdotool({QStringLiteral("windowminimize"), windowId()}));
        QVERIFY(QTest::qWaitFor([&] { return window()->isMinimized(); }, 10000));
        QVERIFY(xdotool({QStringLiteral("windowactivate"), windowId()}));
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
        QVERIFY(keyboard.tabTo(profile));

        QVERIFY(xdotool({QStringLiteral("windowminimize"), windowId()}));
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

private:
    QWidget* window() { return &app.window(); }
    // The native window as it is now (a change of the window's type gives it a new one).
    QString windowId() { return QString::number(window()->windowHandle()->winId()); }

    QProcess windowManager;
    App app;
    HomeScreen* home = nullptr;
    QuickActionButton* profile = nullptr;
    DisplayKeyboard keyboard;
};

int main(int argc, char** argv) {
    return runDriver<WindowRestoreWindow>(argc, argv);
}

#include "window_restore_window.moc"
