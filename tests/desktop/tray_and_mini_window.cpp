// The tray, the mini window and the diagnostics in the real window on an X display with a tray host
// (trayer): the icon appears, its menu starts and stops work (the start through the usual checks), a
// minimise during a session gives the 178 × 78 window on top, the diagnostics pass against the dev
// cloud and copy their report, and "Quit" during a session ends the event loop with 0.
#include "desktop_harness.h"

#include "dialogs/diagnostics/diagnostic_dialog.h"
#include "platform/qt_system_tray.h"
#include "screens/home_screen/activity_picker.h"
#include "screens/home_screen/glassy_widgets.h"
#include "screens/home_screen/header_bar.h"
#include "screens/home_screen/home_screen.h"
#include "screens/mini_window/mini_window.h"
#include "settings.h"
#include "widgets/line_icons.h"
#include "widgets/overlay_dialog.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTimer>
#include <QWindow>

using namespace desktop_harness;

namespace {

const QString number = QStringLiteral("9000000001");

QString xwininfo(WId window) {
    QProcess p;
    p.start(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(window)});
    p.waitForFinished(5000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The window's size as the X server has it.
QSize xSize(WId window) {
    const QString out = xwininfo(window);
    const auto w = QRegularExpression(QStringLiteral("Width: (\\d+)")).match(out);
    const auto h = QRegularExpression(QStringLiteral("Height: (\\d+)")).match(out);
    if (!w.hasMatch() || !h.hasMatch()) return {};
    return {w.captured(1).toInt(), h.captured(1).toInt()};
}

} // namespace

class TrayAndMiniWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // The tray host first: the main screen sets up its icon once.
        trayer.start(QStringLiteral("trayer"),
                     {QStringLiteral("--edge"), QStringLiteral("top"), QStringLiteral("--align"),
                      QStringLiteral("right"), QStringLiteral("--widthtype"), QStringLiteral("request"),
                      QStringLiteral("--height"), QStringLiteral("32"), QStringLiteral("--SetDockType"),
                      QStringLiteral("false")});
        QVERIFY2(trayer.waitForStarted(5000), "trayer did not start");
        QVERIFY2(QTest::qWaitFor([] { return QSystemTrayIcon::isSystemTrayAvailable(); }, 10000),
                 "no system tray appeared");
        QString error;
        QVERIFY2(app.start(number, &error), qPrintable(error));
        home = app.signIn(number);
        QVERIFY(home);
    }

    void cleanupTestCase() {
        trayer.kill();
        trayer.waitForFinished(3000);
    }

    void theTrayIconAppears() {
        QVERIFY(tray());
        QVERIFY(QTest::qWaitFor([&] { return tray()->icon() && tray()->icon()->isVisible(); }, 10000));
        // Embedded in the tray host: the icon sits where trayer put it, at the top right.
        QVERIFY(QTest::qWaitFor(
            [&] {
                const QRect at = tray()->icon()->geometry();
                return !at.isEmpty() && at.topLeft() != QPoint(0, 0);
            },
            10000));
        QCOMPARE(tray()->title(), QStringLiteral("Pelmora"));
    }

    void aLeftClickOpensTheMenuInItsOrder() {
        QVERIFY(openTrayMenu());
        QStringList labels;
        for (const QAction* a : tray()->menu()->actions())
            labels << a->text();
        QCOMPARE(labels, (QStringList{QStringLiteral("Show App"), QStringLiteral("Start Work"),
                                      QStringLiteral("Stop Work"), QStringLiteral("Quit")}));
        tray()->menu()->close();
    }

    void theTraysStartGoesThroughTheChecks() {
        HomeScreenState& s = home->state();
        // An activity first, as "START WORKING" requires.
        ActivityCombo* combo = home->activityPicker()->combo();
        combo->setFocus();
        QTest::keyClick(combo, Qt::Key_Down);
        QVERIFY(s.selectedActivity());

        QVERIFY(chooseTrayEntry(QStringLiteral("Start Work")));
        QPushButton* homeChoice = nullptr;
        QVERIFY(QTest::qWaitFor(
            [&] {
                return (homeChoice = window()->findChild<QPushButton*>(QStringLiteral("homeChoice"))) !=
                       nullptr;
            },
            5000));
        QVERIFY(!s.isWorking()); // nothing starts before the checks pass
        QTest::mouseClick(homeChoice, Qt::LeftButton, {}, homeChoice->rect().center());
        QVERIFY(QTest::qWaitFor([&] { return s.isWorking() && s.clockTimer(); }, 5000));
    }

    void aMinimiseDuringTheSessionGivesTheMiniWindowOnTop() {
        HomeScreenState& s = home->state();
        // Without a window manager nothing iconifies the window: Qt's own minimised state is the event.
        window()->showMinimized();
        QVERIFY(QTest::qWaitFor([&] { return s.isPipMode(); }, 5000));
        QVERIFY(QTest::qWaitFor([&] { return window()->size() == QSize(178, 78); }, 5000));
        QVERIFY(QTest::qWaitFor([&] { return xSize(nativeWindow()) == QSize(178, 78); }, 5000));
        QVERIFY(QTest::qWaitFor(
            [&] { return xwininfo(nativeWindow()).contains(QStringLiteral("Map State: IsViewable")); },
            5000));
        QVERIFY(window()->isVisible());
        QVERIFY(window()->windowFlags().testFlag(Qt::FramelessWindowHint));
        QVERIFY(window()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QCOMPARE(window()->minimumSize(), QSize(178, 78));
        QCOMPARE(window()->maximumSize(), QSize(178, 78));
        QVERIFY(xprop(nativeWindow(), QStringLiteral("_NET_WM_STATE"))
                    .contains(QStringLiteral("_NET_WM_STATE_ABOVE")));
        // Kept out of the taskbar as a utility window.
        QVERIFY2(xprop(nativeWindow(), QStringLiteral("_NET_WM_WINDOW_TYPE"))
                     .contains(QStringLiteral("_NET_WM_WINDOW_TYPE_UTILITY")),
                 qPrintable(xprop(nativeWindow(), QStringLiteral("_NET_WM_WINDOW_TYPE"))));
        // And by its state, for taskbars that list utility windows too.
        const QString states = xprop(nativeWindow(), QStringLiteral("_NET_WM_STATE"));
        QVERIFY2(states.contains(QStringLiteral("_NET_WM_STATE_SKIP_TASKBAR")), qPrintable(states));
        QVERIFY2(states.contains(QStringLiteral("_NET_WM_STATE_SKIP_PAGER")), qPrintable(states));
        QVERIFY(home->miniWindow()->isVisible());
    }

    void theTraysStopKeepsTheMiniWindowAndExpandRestoresTheWindow() {
        HomeScreenState& s = home->state();
        QVERIFY(chooseTrayEntry(QStringLiteral("Stop Work")));
        QVERIFY(QTest::qWaitFor([&] { return !s.isWorking(); }, 5000));
        QVERIFY(s.isPipMode());
        QCOMPARE(home->miniWindow()->statusLabel()->text(), QStringLiteral("IDLE"));
        QCOMPARE(home->miniWindow()->sessionLabel()->text(), QStringLiteral("Session: 00:00"));

        QWidget* expand = home->miniWindow()->expandButton();
        QVERIFY(clickAtScreen(expand->mapToGlobal(expand->rect().center())));
        QVERIFY(QTest::qWaitFor([&] { return !s.isPipMode(); }, 5000));
        QVERIFY(QTest::qWaitFor([&] { return window()->size() == QSize(420, 700); }, 5000));
        QVERIFY(!window()->windowFlags().testFlag(Qt::FramelessWindowHint));
        QCOMPARE(window()->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
        QVERIFY(QTest::qWaitFor(
            [&] {
                return !xprop(nativeWindow(), QStringLiteral("_NET_WM_STATE"))
                            .contains(QStringLiteral("SKIP_TASKBAR"));
            },
            5000));
    }

    void theDiagnosticsPassAndTheCopiedReportHasItsForm() {
        QWidget* speed = home->header()->diagnosticsButton();
        QTest::mouseClick(speed, Qt::LeftButton, {}, speed->rect().center());
        OverlayDialog* overlay = dialogNamed(window(), QStringLiteral("diagnosticDialog"));
        QVERIFY(overlay);
        auto* view = overlay->findChild<DiagnosticDialog*>();
        QVERIFY(view);
        QVERIFY(QTest::qWaitFor([&] { return view->state().isRunning(); }, 5000));
        QVERIFY(QTest::qWaitFor([&] { return !view->state().isRunning(); }, 30000));
        QVERIFY2(view->state().allPassed(), qPrintable(view->state().overallMessage()));

        QTest::mouseClick(view->copyButton(), Qt::LeftButton, {}, view->copyButton()->rect().center());
        const QString report = QGuiApplication::clipboard()->text();
        const QStringList lines = report.split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 17); // 6 head lines, 5 × (row + detail), the final line feed
        QCOMPARE(lines[0], QStringLiteral("=== System Diagnostic Report ==="));
        QVERIFY(
            QRegularExpression(QStringLiteral("^Date: \\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}$"))
                .match(lines[1])
                .hasMatch());
        QCOMPARE(lines[2], QStringLiteral("App Version: v-1.0.8"));
        QCOMPARE(lines[3], QStringLiteral("Platform: linux"));
        QCOMPARE(
            lines[4],
            QStringLiteral("Overall Status: 🟢 ALL SYSTEMS OPERATIONAL (All 5 Diagnostic Tests Passed)"));
        QCOMPARE(lines[5], QString());
        const QRegularExpression row(QStringLiteral("^\\[PASS\\] \\d\\. .+ \\(\\d+ms\\)$"));
        for (int i = 0; i < 5; ++i) {
            QVERIFY2(row.match(lines[6 + 2 * i]).hasMatch(), qPrintable(lines[6 + 2 * i]));
            QVERIFY(lines[7 + 2 * i].startsWith(QStringLiteral("   Detail: ")));
        }
        QCOMPARE(lines[7], QStringLiteral("   Detail: Connected! Server IP: 127.0.0.1"));
        QVERIFY(lines[9].contains(QStringLiteral("Captured & processed successfully (")));
        QVERIFY(lines.last().isEmpty());
        QVERIFY(!report.contains(Settings::instance().apiKey()));

        QTest::mouseClick(view->closeButton(), Qt::LeftButton, {}, view->closeButton()->rect().center());
        QVERIFY(QTest::qWaitFor([&] { return !dialogNamed(window(), QStringLiteral("diagnosticDialog")); },
                                5000));
    }

    void quitDuringASessionEndsTheEventLoopWithZero() {
        QVERIFY(app.startSessionAtHome(home));
        // "Quit" is chosen from the tray menu while the application's loop runs, as it does for real.
        QTimer::singleShot(0, this, [this] {
            if (!chooseTrayEntry(QStringLiteral("Quit"))) QCoreApplication::exit(98);
        });
        QTimer::singleShot(20000, this, [] { QCoreApplication::exit(99); });
        const int code = QCoreApplication::exec();
        QCOMPARE(code, 0);
        QVERIFY(home->state().isWorking()); // nothing was stopped first
    }

private:
    QWidget* window() { return &app.window(); }
    WId nativeWindow() { return window()->windowHandle() ? window()->windowHandle()->winId() : 0; }
    QtSystemTray* tray() { return dynamic_cast<QtSystemTray*>(app.services().systemTray.get()); }

    // A real left click on the icon; true when the menu is open.
    bool openTrayMenu() {
        if (!tray() || !tray()->icon()) return false;
        // The tray host may still be placing the icon when the first click comes (a loaded machine):
        // a click that opened nothing is made again where the icon is now.
        for (int attempt = 0; attempt < 3; ++attempt) {
            const QRect icon = tray()->icon()->geometry();
            if (icon.isEmpty() || !clickAtScreen(icon.center())) return false;
            if (QTest::qWaitFor([&] { return tray()->menu()->isVisible(); }, 5000)) return true;
        }
        return false;
    }

    bool chooseTrayEntry(const QString& label) {
        if (!openTrayMenu()) return false;
        QMenu* menu = tray()->menu();
        for (QAction* a : menu->actions()) {
            if (a->text() != label) continue;
            if (!QTest::qWaitForWindowExposed(menu, 5000)) return false; // placed and mapped
            return clickAtScreen(menu->mapToGlobal(menu->actionGeometry(a).center()));
        }
        return false;
    }

    App app;
    QProcess trayer;
    HomeScreen* home = nullptr;
};

int main(int argc, char** argv) {
    return runDriver<TrayAndMiniWindow>(argc, argv);
}

#include "tray_and_mini_window.moc"
