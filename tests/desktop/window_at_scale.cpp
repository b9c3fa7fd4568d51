// The real window at the display scale in QT_SCALE_FACTOR (2 on a 1920 × 1080 screen leaves 960 × 540
// logical pixels, less than the 420 × 700 window): everything stays on the screen and takes real
// clicks, a toast lets clicks through, the mini window stays on the screen and off the taskbar, a
// dialog open when the window shrinks comes back with it, and the employee dialogs fit.
#include "desktop_harness.h"

#include "screens/home_screen/glassy_widgets.h"
#include "screens/home_screen/header_bar.h"
#include "screens/home_screen/home_screen.h"
#include "screens/home_screen/quick_action_button.h"
#include "screens/home_screen/session_card.h"
#include "screens/home_screen/status_bar.h"
#include "screens/mini_window/mini_window.h"
#include "widgets/build_toast.h"
#include "widgets/line_icons.h"
#include "widgets/overlay_dialog.h"

#include <QProcess>
#include <QScreen>
#include <QScrollArea>
#include <QTest>
#include <QWindow>

#include <algorithm>
#include <cmath>

using namespace desktop_harness;

namespace {

const QString number = QStringLiteral("9000000001");

QRect globalRect(const QWidget* w) {
    return QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
}

} // namespace

class WindowAtScale : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QString error;
        QVERIFY2(app.start(number, &error), qPrintable(error));
        home = app.signIn(number);
        QVERIFY(home);
        QVERIFY(QTest::qWaitFor([&] { return window()->size().width() >= 420; }, 5000));
    }

    void theWindowAndItsControlsLieOnTheScreen() {
        const QRect area = window()->screen()->availableGeometry();
        QVERIFY2(onTheScreen(), qPrintable(describe(window()->frameGeometry())));
        for (QWidget* w : {static_cast<QWidget*>(home->header()->diagnosticsButton()),
                           static_cast<QWidget*>(home->header()->calendarButton()),
                           static_cast<QWidget*>(home->header()->pinButton()),
                           static_cast<QWidget*>(home->header()->minimizeButton()),
                           static_cast<QWidget*>(home->statusBar())})
            QVERIFY2(QTest::qWaitFor([&] { return area.contains(globalRect(w)); }, 3000),
                     qPrintable(describe(globalRect(w))));
        // Where it fits, the window keeps its 420 × 700.
        if (area.height() >= 700)
            QVERIFY(QTest::qWaitFor([&] { return window()->size() == QSize(420, 700); }, 3000));
        QCOMPARE(window()->width(), 420);

        // A real click reaches the header.
        const bool pinned = home->state().isPinned();
        QVERIFY(clickOn(home->header()->pinButton()));
        QVERIFY(QTest::qWaitFor([&] { return home->state().isPinned() != pinned; }, 5000));
    }

    void aToastOverTheHeaderLetsTheClickThrough() {
        QVERIFY(app.startSessionAtHome(home));
        QVERIFY(hasToast(window(), QStringLiteral("Started from home")));
        QWidget* toast = BuildToast::openToasts(window()).value(0);
        QWidget* pin = home->header()->pinButton();
        QVERIFY(QTest::qWaitFor([&] { return toast->graphicsEffect() == nullptr; }, 5000)); // entry played
        QVERIFY2(globalRect(toast).contains(globalRect(pin).center()), "the toast does not cover the pin");
        const bool pinned = home->state().isPinned();
        QVERIFY(clickOn(pin));
        QVERIFY(QTest::qWaitFor([&] { return home->state().isPinned() != pinned; }, 5000));
    }

    void theMiniWindowStaysOnTheScreenAndOffTheTaskbar() {
        HomeScreenState& s = home->state();
        QVERIFY(clickOn(home->header()->minimizeButton()));
        QVERIFY(QTest::qWaitFor([&] { return s.isPipMode(); }, 5000));
        // At a fractional scale a window manager may round the device size down by a pixel.
        const auto miniSized = [&] {
            const QSize mini = window()->size();
            return qAbs(mini.width() - 178) <= 1 && qAbs(mini.height() - 78) <= 1;
        };
        QVERIFY2(QTest::qWaitFor(miniSized, 5000), qPrintable(describe(QRect({}, window()->size()))));
        QVERIFY2(onTheScreen(), qPrintable(describe(window()->frameGeometry())));
        const QString states = xprop(nativeWindow(), QStringLiteral("_NET_WM_STATE"));
        QVERIFY2(states.contains(QStringLiteral("_NET_WM_STATE_SKIP_TASKBAR")), qPrintable(states));
        QVERIFY2(states.contains(QStringLiteral("_NET_WM_STATE_SKIP_PAGER")), qPrintable(states));
        // No toast over the mini window's buttons.
        for (QWidget* t : BuildToast::openToasts(window()))
            QVERIFY(!t->isVisible());

        QVERIFY(clickOn(home->miniWindow()->expandButton()));
        QVERIFY(QTest::qWaitFor([&] { return !s.isPipMode(); }, 5000));
        QVERIFY(QTest::qWaitFor(
            [&] {
                return !xprop(nativeWindow(), QStringLiteral("_NET_WM_STATE"))
                            .contains(QStringLiteral("_NET_WM_STATE_SKIP_TASKBAR"));
            },
            5000));
        QVERIFY2(onTheScreen(), qPrintable(describe(window()->frameGeometry())));
    }

    void aDialogOpenWhenTheWindowShrinksComesBackWithIt() {
        HomeScreenState& s = home->state();
        QVERIFY(clickOn(home->header()->calendarButton()));
        QVERIFY(QTest::qWaitFor([&] { return dialogNamed(window(), QStringLiteral("weeklyScheduleDialog")); },
                                5000));
        QPointer<OverlayDialog> schedule = dialogNamed(window(), QStringLiteral("weeklyScheduleDialog"));
        // Without a window manager nothing iconifies the window: Qt's own minimised state is the event.
        window()->showMinimized();
        QVERIFY(QTest::qWaitFor([&] { return s.isPipMode(); }, 5000));
        QVERIFY(QTest::qWaitFor([&] { return schedule && !schedule->isVisible(); }, 5000));

        QVERIFY(clickOn(home->miniWindow()->expandButton()));
        QVERIFY(QTest::qWaitFor([&] { return !s.isPipMode(); }, 5000));
        QVERIFY(schedule && schedule->isVisible());
        QTest::keyClick(schedule, Qt::Key_Escape);
        QVERIFY(QTest::qWaitFor([&] { return schedule.isNull(); }, 5000));
    }

    // Each dialog a user opens from the main view lies whole on the screen.
    void everyDialogFitsTheWindow_data() {
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QString>("dialog");
        QTest::newRow("salary") << QStringLiteral("salaryAction") << QStringLiteral("salaryReportDialog");
        QTest::newRow("screenshots") << QStringLiteral("screenshotsAction")
                                     << QStringLiteral("screenshotGalleryDialog");
        QTest::newRow("my reports") << QStringLiteral("myReportsAction")
                                    << QStringLiteral("pastReportsDialog");
        QTest::newRow("profile") << QStringLiteral("profileAction")
                                 << QStringLiteral("companyAndIdCardDialog");
        QTest::newRow("daily report")
            << QStringLiteral("submitReportButton") << QStringLiteral("reportDialog");
        QTest::newRow("schedule") << QString() << QStringLiteral("weeklyScheduleDialog");
    }

    void everyDialogFitsTheWindow() {
        QFETCH(QString, opener);
        QFETCH(QString, dialog);
        QWidget* control =
            opener.isEmpty() ? home->header()->calendarButton() : home->findChild<QWidget*>(opener);
        QVERIFY(control);
        QVERIFY(clickOn(control));
        QVERIFY(QTest::qWaitFor([&] { return dialogNamed(window(), dialog); }, 5000));
        QPointer<OverlayDialog> open = dialogNamed(window(), dialog);
        QVERIFY(open);
        // Once loaded and laid out, the card lies on the screen and every button of it is whole
        // inside it.
        const QRect area = window()->screen()->availableGeometry();
        QString misplaced;
        const bool fits = QTest::qWaitFor(
            [&] {
                misplaced.clear();
                if (!area.contains(globalRect(open->card())))
                    misplaced = QStringLiteral("card") + describe(globalRect(open->card()));
                for (QWidget* button : open->card()->findChildren<QAbstractButton*>()) {
                    if (!button->isVisibleTo(open->card())) continue;
                    const QRect at(button->mapTo(open->card(), QPoint(0, 0)), button->size());
                    if (!open->card()->rect().contains(at)) misplaced = button->objectName() + describe(at);
                }
                return misplaced.isEmpty();
            },
            5000);
        QVERIFY2(fits, qPrintable(misplaced));
        QTest::keyClick(open, Qt::Key_Escape);
        QVERIFY(QTest::qWaitFor([&] { return open.isNull(); }, 5000));
    }

private:
    QWidget* window() { return &app.window(); }
    WId nativeWindow() { return window()->windowHandle() ? window()->windowHandle()->winId() : 0; }

    // A window manager decorates the window a moment after it changes: its frame is allowed that time.
    bool onTheScreen() {
        return QTest::qWaitFor(
            [&] { return window()->screen()->availableGeometry().contains(window()->frameGeometry()); },
            3000);
    }

    static QString describe(const QRect& r) {
        return QStringLiteral(" %1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    }

    // A real click at the widget's centre; XTEST takes device pixels.
    bool clickOn(QWidget* w) {
        // Scrolled into view first, as a user does where the window is short.
        QList<QScrollArea*> scrolls;
        for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
            if (auto* scroll = qobject_cast<QScrollArea*>(p)) {
                scroll->ensureWidgetVisible(w);
                scrolls.append(scroll);
            }
        const auto inView = [&] {
            const QPoint centre = w->mapToGlobal(w->rect().center());
            return std::all_of(scrolls.cbegin(), scrolls.cend(), [&](QScrollArea* scroll) {
                return globalRect(scroll->viewport()).contains(centre);
            });
        };
        if (!QTest::qWaitFor(inView, 3000)) return false;
        const QPoint logical = w->mapToGlobal(w->rect().center());
        const double ratio = w->screen()->devicePixelRatio();
        return clickAtScreen(
            QPoint(int(std::lround(logical.x() * ratio)), int(std::lround(logical.y() * ratio))));
    }

    App app;
    HomeScreen* home = nullptr;
};

int main(int argc, char** argv) {
    return runDriver<WindowAtScale>(argc, argv);
}

#include "window_at_scale.moc"
