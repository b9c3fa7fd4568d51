// The keyboard in the real window on an X display without a window manager, every key from the
// display (XTEST) and none given a window first: after the desktop's file dialog closes, after the
// mini window expands and after a dialog closes on Escape, a control of what is on top has the
// keyboard, and Tab and Enter reach it.
#include "desktop_harness.h"
#include "display_keyboard.h"
#include "x11_input_focus.h"

#include "dialogs/id_card/id_card_dialog.h"
#include "screens/home_screen/header_bar.h"
#include "screens/home_screen/home_screen.h"
#include "screens/home_screen/quick_action_button.h"
#include "screens/home_screen/session_card.h"
#include "screens/mini_window/mini_window.h"
#include "widgets/overlay_dialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

using namespace desktop_harness;

namespace {

const QString number = QStringLiteral("9000000001");

QuickActionButton* quickAction(HomeScreen* home, const QString& name) {
    for (QuickActionButton* b : home->sessionCard()->quickActions())
        if (b->objectName() == name) return b;
    return nullptr;
}

} // namespace

class KeyboardFocusWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QString error;
        QVERIFY2(app.start(number, &error), qPrintable(error));
        home = app.signIn(number);
        QVERIFY(home);
        window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window(), 5000));
    }

    // Profile & ID → "Change profile picture" → a file typed in the desktop's file dialog → Enter.
    void theFileDialogsCloseGivesTheKeyboardBackToTheCard() {
        QTemporaryDir pictures;
        const QString path = pictures.filePath(QStringLiteral("portrait.png"));
        QImage portrait(64, 64, QImage::Format_RGB32);
        portrait.fill(QColor(0x3F, 0x51, 0xB5));
        QVERIFY(portrait.save(path, "PNG"));

        QVERIFY(keyboard.tabTo(quickAction(home, QStringLiteral("profileAction"))));
        QVERIFY(keyboard.key(QStringLiteral("Return")));
        OverlayDialog* card = dialogNamed(window(), QStringLiteral("companyAndIdCardDialog"));
        QVERIFY(card);
        QVERIFY(keyboard.tabTo(card->findChild<IdCardView*>()->pictureButton()));
        QVERIFY(keyboard.key(QStringLiteral("Return")));

        QFileDialog* files = nullptr;
        QVERIFY(QTest::qWaitFor(
            [&] {
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (auto* f = qobject_cast<QFileDialog*>(w); f && f->isVisible()) files = f;
                return files && QApplication::activeWindow() == files && x11InputFocusIn(files);
            },
            10000));
        // Typed as a person does: the name field offers completions in a popup meanwhile.
        QVERIFY(xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("5"), path}));
        QVERIFY(keyboard.key(QStringLiteral("Return")));
        QVERIFY(QTest::qWaitFor([&] { return hasToast(window(), QStringLiteral("Updated successfully!")); },
                                15000));

        QVERIFY2(QTest::qWaitFor([&] { return keyboardOnControlOnTop(window()); }, 5000),
                 qPrintable(describeFocus()));
        for (const QString& k : {QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("shift+Tab")}) {
            QWidget* before = QApplication::focusWidget();
            QVERIFY(keyboard.key(k));
            QVERIFY2(keyboardOnControlOnTop(window()) && QApplication::focusWidget() != before,
                     qPrintable(k + QStringLiteral(": ") + describeFocus()));
        }

        // Escape closes the card; the main screen has the keyboard, on a control.
        QVERIFY(keyboard.key(QStringLiteral("Escape")));
        QVERIFY(QTest::qWaitFor([&] { return OverlayDialog::openDialogs(window()).isEmpty(); }, 5000));
        QVERIFY2(QTest::qWaitFor([&] { return keyboardOnControlOnTop(window()); }, 5000),
                 qPrintable(describeFocus()));
    }

    // A dialog opened by Enter and closed by Escape: the keyboard is back on the control that opened it,
    // and Enter there opens it again.
    void aDialogClosedWithEscapeGivesTheKeyboardBackToItsOpener() {
        QuickActionButton* profile = quickAction(home, QStringLiteral("profileAction"));
        QVERIFY(keyboard.tabTo(profile));
        for (int round = 0; round < 2; ++round) {
            QVERIFY(keyboard.key(QStringLiteral("Return")));
            OverlayDialog* card = nullptr;
            QVERIFY(QTest::qWaitFor(
                [&] { return (card = dialogNamed(window(), QStringLiteral("companyAndIdCardDialog"))); },
                5000));
            QVERIFY2(focusIsInside(card), qPrintable(describeFocus()));
            QVERIFY(keyboard.key(QStringLiteral("Escape")));
            QVERIFY(QTest::qWaitFor([&] { return OverlayDialog::openDialogs(window()).isEmpty(); }, 5000));
            QVERIFY2(QApplication::focusWidget() == profile, qPrintable(describeFocus()));
        }
        QVERIFY(keyboard.key(QStringLiteral("Tab")));
        QVERIFY2(keyboardOnControlOnTop(window()) && QApplication::focusWidget() != profile,
                 qPrintable(describeFocus()));
    }

    // The header's minimise button from the keyboard gives the mini window, which has the keyboard; Enter
    // on it expands the window, and the keyboard is back on the minimise button.
    void theMiniWindowTakesTheKeyboardAndExpandGivesItBack() {
        QVERIFY(app.startSessionAtHome(home));
        HomeScreenState& s = home->state();
        QWidget* minimise = home->header()->minimizeButton();
        QVERIFY(keyboard.tabTo(minimise));
        QVERIFY(keyboard.key(QStringLiteral("space")));
        QVERIFY(QTest::qWaitFor([&] { return s.isPipMode(); }, 5000));
        MiniWindow* mini = home->miniWindow();
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         return QApplication::activeWindow() == window() &&
                                QApplication::focusWidget() == mini;
                     },
                     5000),
                 qPrintable(describeFocus()));
        const QList<QWidget*> round{mini->expandButton(), mini->stopButton(), mini};
        for (QWidget* next : round) {
            QVERIFY(keyboard.key(QStringLiteral("Tab")));
            QVERIFY2(QApplication::focusWidget() == next, qPrintable(describeFocus()));
        }

        QVERIFY(keyboard.key(QStringLiteral("Return")));
        QVERIFY(QTest::qWaitFor([&] { return !s.isPipMode(); }, 5000));
        QVERIFY2(
            QTest::qWaitFor(
                [&] { return keyboardOnControlOnTop(window()) && QApplication::focusWidget() == minimise; },
                5000),
            qPrintable(describeFocus()));
        QVERIFY(keyboard.key(QStringLiteral("Tab")));
        QVERIFY2(keyboardOnControlOnTop(window()) && QApplication::focusWidget() != minimise,
                 qPrintable(describeFocus()));
        QVERIFY(s.isWorking());
    }

private:
    QWidget* window() { return &app.window(); }

    App app;
    HomeScreen* home = nullptr;
    DisplayKeyboard keyboard;
};

int main(int argc, char** argv) {
    return runDriver<KeyboardFocusWindow>(argc, argv);
}

#include "keyboard_focus_window.moc"
