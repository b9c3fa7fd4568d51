// The keyboard in the real window on an X display without a window manager, every key from the
// display (XTEST) and none given a window first: after the desktop's file dialog closes, after the
// mini window expands and after a dialog closes on Escape, a control of what is on top has the
// keyboard, and Tab and Enter reach it.
#include "desktop_harness.h"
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

// Counts the key presses that reach the application's windows from the display (a press may close the
// window that would have had the release).
class KeyPresses : public QObject {
public:
    KeyPresses() { qApp->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress && watched->isWindowType() && event->spontaneous()) ++count;
        return false;
    }
};

QuickActionButton* quickAction(HomeScreen* home, const QString& name) {
    for (QuickActionButton* b : home->sessionCard()->quickActions())
        if (b->objectName() == name) return b;
    return nullptr;
}

bool isInside(const QWidget* w, const QWidget* scope) {
    return w && scope && (w == scope || scope->isAncestorOf(w));
}

// The keyboard is on a control (shown, enabled, one Tab reaches) of what is on top of `window`: its
// topmost dialog, else the window outside any dialog.
bool keyboardOnControlOnTop(QWidget* window) {
    QWidget* focus = QApplication::focusWidget();
    if (QApplication::activeWindow() != window || !focus || !focus->isVisible() || !focus->isEnabled() ||
        !(focus->focusPolicy() & Qt::TabFocus))
        return false;
    const QList<OverlayDialog*> open = OverlayDialog::openDialogs(window);
    if (!open.isEmpty()) return focus != open.last() && isInside(focus, open.last());
    return isInside(focus, window);
}

QString describeFocus() {
    QWidget* focus = QApplication::focusWidget();
    return QStringLiteral("active window %1, focus %2 \"%3\"")
        .arg(QApplication::activeWindow() ? QApplication::activeWindow()->objectName()
                                          : QStringLiteral("none"),
             focus ? QString::fromLatin1(focus->metaObject()->className()) + QLatin1Char('#') +
                         focus->objectName()
                   : QStringLiteral("none"),
             focus ? focus->accessibleName() : QString());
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
        QVERIFY(QTest::qWaitFor([&] { return home->state().isMounted(); }, 10000));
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

        QVERIFY(tabTo(quickAction(home, QStringLiteral("profileAction"))));
        QVERIFY(key(QStringLiteral("Return")));
        OverlayDialog* card = dialogNamed(window(), QStringLiteral("companyAndIdCardDialog"));
        QVERIFY(card);
        QVERIFY(tabTo(card->findChild<IdCardView*>()->pictureButton()));
        QVERIFY(key(QStringLiteral("Return")));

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
        QVERIFY(key(QStringLiteral("Return")));
        QVERIFY(QTest::qWaitFor([&] { return hasToast(window(), QStringLiteral("Updated successfully!")); },
                                15000));

        QVERIFY2(QTest::qWaitFor([&] { return keyboardOnControlOnTop(window()); }, 5000),
                 qPrintable(describeFocus()));
        for (const QString& k : {QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("shift+Tab")}) {
            QWidget* before = QApplication::focusWidget();
            QVERIFY(key(k));
            QVERIFY2(keyboardOnControlOnTop(window()) && QApplication::focusWidget() != before,
                     qPrintable(k + QStringLiteral(": ") + describeFocus()));
        }

        // Escape closes the card; the main screen has the keyboard, on a control.
        QVERIFY(key(QStringLiteral("Escape")));
        QVERIFY(QTest::qWaitFor([&] { return OverlayDialog::openDialogs(window()).isEmpty(); }, 5000));
        QVERIFY2(QTest::qWaitFor([&] { return keyboardOnControlOnTop(window()); }, 5000),
                 qPrintable(describeFocus()));
    }

    // A dialog opened by Enter and closed by Escape: the keyboard is back on the control that opened it,
    // and Enter there opens it again.
    void aDialogClosedWithEscapeGivesTheKeyboardBackToItsOpener() {
        QuickActionButton* profile = quickAction(home, QStringLiteral("profileAction"));
        QVERIFY(tabTo(profile));
        for (int round = 0; round < 2; ++round) {
            QVERIFY(key(QStringLiteral("Return")));
            OverlayDialog* card = nullptr;
            QVERIFY(QTest::qWaitFor(
                [&] { return (card = dialogNamed(window(), QStringLiteral("companyAndIdCardDialog"))); },
                5000));
            QVERIFY2(isInside(QApplication::focusWidget(), card), qPrintable(describeFocus()));
            QVERIFY(key(QStringLiteral("Escape")));
            QVERIFY(QTest::qWaitFor([&] { return OverlayDialog::openDialogs(window()).isEmpty(); }, 5000));
            QVERIFY2(QApplication::focusWidget() == profile, qPrintable(describeFocus()));
        }
        QVERIFY(key(QStringLiteral("Tab")));
        QVERIFY2(keyboardOnControlOnTop(window()) && QApplication::focusWidget() != profile,
                 qPrintable(describeFocus()));
    }

    // The header's minimise button from the keyboard gives the mini window, which has the keyboard; Enter
    // on it expands the window, and the keyboard is back on the minimise button.
    void theMiniWindowTakesTheKeyboardAndExpandGivesItBack() {
        QVERIFY(app.startSessionAtHome(home));
        HomeScreenState& s = home->state();
        QWidget* minimise = home->header()->minimizeButton();
        QVERIFY(tabTo(minimise));
        QVERIFY(key(QStringLiteral("space")));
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
            QVERIFY(key(QStringLiteral("Tab")));
            QVERIFY2(QApplication::focusWidget() == next, qPrintable(describeFocus()));
        }

        QVERIFY(key(QStringLiteral("Return")));
        QVERIFY(QTest::qWaitFor([&] { return !s.isPipMode(); }, 5000));
        QVERIFY2(
            QTest::qWaitFor(
                [&] { return keyboardOnControlOnTop(window()) && QApplication::focusWidget() == minimise; },
                5000),
            qPrintable(describeFocus()));
        QVERIFY(key(QStringLiteral("Tab")));
        QVERIFY2(keyboardOnControlOnTop(window()) && QApplication::focusWidget() != minimise,
                 qPrintable(describeFocus()));
        QVERIFY(s.isWorking());
    }

private:
    QWidget* window() { return &app.window(); }

    // Presses and releases `name` (an X key name) through XTEST, to whichever window has the display's
    // keyboard, and waits until the application has received it.
    bool key(const QString& name) {
        // The window Qt counts active must hold the display's keyboard by itself (nothing here
        // activates it); Qt counts it active a moment before the X server has moved the keyboard there.
        if (!QTest::qWaitFor([] { return x11InputFocusIn(QApplication::activeWindow()); }, 5000)) {
            qWarning("the display's keyboard is not on the window before %s (%s)", qPrintable(name),
                     qPrintable(describeFocus()));
            return false;
        }
        const int before = presses.count;
        if (!xdotool({QStringLiteral("key"), name})) return false;
        if (!QTest::qWaitFor([&] { return presses.count > before; }, 5000)) {
            qWarning("%s did not reach the application (%s)", qPrintable(name), qPrintable(describeFocus()));
            return false;
        }
        QCoreApplication::processEvents(); // what the key started
        return true;
    }

    // Presses Tab until `target` has the keyboard.
    bool tabTo(QWidget* target) {
        for (int i = 0; i < 40; ++i) {
            if (QApplication::focusWidget() == target) return true;
            if (!key(QStringLiteral("Tab"))) return false;
        }
        qWarning("Tab never reached %s (%s)", qPrintable(target->objectName()), qPrintable(describeFocus()));
        return false;
    }

    App app;
    HomeScreen* home = nullptr;
    KeyPresses presses;
};

int main(int argc, char** argv) {
    return runDriver<KeyboardFocusWindow>(argc, argv);
}

#include "keyboard_focus_window.moc"
