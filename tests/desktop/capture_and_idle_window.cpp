// The session's evidence and its idle stop in the real window on an X display, with shortened periods:
// the desktop is captured, uploaded and recorded, and the local file is removed; left alone, the
// session shows the inactivity warning, counts down and stops; real input during the warning keeps it,
// and the press that closes the warning reaches nothing under it.
#include "desktop_harness.h"

#include "core/timings.h"
#include "main.h"
#include "providers/my_auth_provider.h"
#include "screens/home_screen/glassy_widgets.h"
#include "screens/home_screen/header_bar.h"
#include "screens/home_screen/home_screen.h"
#include "screens/home_screen/segmented.h"
#include "screens/home_screen/session_card.h"
#include "screens/home_screen/start_stop_bar.h"
#include "widgets/overlay_dialog.h"

#include <QApplication>
#include <QDir>
#include <QImageReader>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>

#include <functional>

using namespace desktop_harness;
using namespace std::chrono_literals;

namespace {

const QString number = QStringLiteral("9000000001");

QStringList captureFiles() {
    const QDir documents(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    return documents.entryList({QStringLiteral("ss_*.jpg")}, QDir::Files);
}

} // namespace

class CaptureAndIdleWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        Timings::current().screenshotTick = 1500ms;
        Timings::current().screenshotDeleteDelay = 200ms;
        Timings::current().idleWatch = 200ms;
        Timings::current().idleCountdownStep = 100ms; // the 30-s countdown in 3 s
        QString error;
        QVERIFY2(app.start(number, &error), qPrintable(error));
        home = app.signIn(number);
        QVERIFY(home);
    }

    void recordsEachCaptureAndRemovesTheLocalFile() {
        const int before =
            int(app.cloud().documentIds(QStringLiteral("users/") + number + "/screenshots").size());
        QVERIFY(app.startSessionAtHome(home));
        QVERIFY(QTest::qWaitFor(
            [&] {
                return app.cloud().documentIds(QStringLiteral("users/") + number + "/screenshots").size() >=
                       before + 2;
            },
            15000));

        const QStringList uploads = app.cloud().uploadedFiles();
        QVERIFY(uploads.size() >= 2);
        for (const QString& file : uploads) {
            QImageReader reader(file);
            QCOMPARE(reader.format(), QByteArray("jpeg"));
            QCOMPARE(reader.size().width(), 1280);
        }
        // Each record carries the session and its place.
        const QString id =
            app.cloud().documentIds(QStringLiteral("users/") + number + "/screenshots").constLast();
        const auto fields =
            app.cloud().documentFields(QStringLiteral("users/%1/screenshots/%2").arg(number, id));
        QVERIFY(fields);
        QCOMPARE(fields->value(QStringLiteral("timestamp"))
                     .toObject()
                     .value(QStringLiteral("stringValue"))
                     .toString(),
                 id);
        QCOMPARE(fields->value(QStringLiteral("workingFrom"))
                     .toObject()
                     .value(QStringLiteral("stringValue"))
                     .toString(),
                 QStringLiteral("home"));
        QVERIFY(QTest::qWaitFor([] { return captureFiles().isEmpty(); }, 5000));

        QTest::mouseClick(home->sessionCard()->startStopBar(), Qt::LeftButton);
        QVERIFY(!home->state().isWorking());
    }

    void anUnattendedSessionIsWarnedThenStopped() {
        setIdleLimitMinutes(0.55); // 33 s: the warning opens after 3 s without input
        QVERIFY(app.startSessionAtHome(home));
        QVERIFY(QTest::qWaitFor([&] { return dialogNamed(&app.window(), QStringLiteral("idleWarning")); },
                                10000));
        auto* seconds = app.window().findChild<QLabel*>(QStringLiteral("idleWarningSeconds"));
        QVERIFY(seconds);
        const QString first = seconds->text();
        QVERIFY(QTest::qWaitFor([&] { return seconds && seconds->text() != first; }, 3000)); // it counts down
        QVERIFY(QTest::qWaitFor([&] { return !home->state().isWorking(); }, 10000));
        QVERIFY(
            QTest::qWaitFor([&] { return dialogNamed(&app.window(), QStringLiteral("idleDialog")); }, 5000));
        dialogNamed(&app.window(), QStringLiteral("idleDialog"))->finish(QStringLiteral("Ignore"));
    }

    void thePressThatClosesTheWarningReachesNothingUnderIt() {
        QVERIFY(
            QTest::qWaitFor([&] { return !dialogNamed(&app.window(), QStringLiteral("idleDialog")); }, 3000));
        // More room than above: a loaded machine must not let the session end before it is seen running.
        setIdleLimitMinutes(0.6);                     // the warning after 6 s without input
        Timings::current().idleCountdownStep = 200ms; // and 6 s of countdown
        GlassyIconButton* pin = home->header()->pinButton();
        const QPoint taskTab =
            home->segmented()->mapTo(&app.window(), QPoint(20, home->segmented()->height() / 2));
        const struct {
            const char* name;
            std::function<bool(OverlayDialog*)> act;
        } inputs[] = {
            // "Continue Working" lies over the STOP WORKING bar.
            {"a click at the centre of Continue Working",
             [&](OverlayDialog* warning) {
                 QPushButton* button = warning->button(QStringLiteral("Continue Working"));
                 return button && clickAt(button->mapTo(&app.window(), button->rect().center()));
             }},
            {"a click on the dimmed Task tab", [&](OverlayDialog*) { return clickAt(taskTab); }},
            {"Space with the pin focused",
             [&](OverlayDialog*) {
                 return xdotool(
                     {QStringLiteral("key"), QStringLiteral("--clearmodifiers"), QStringLiteral("space")});
             }},
        };
        for (const auto& input : inputs) {
            qInfo() << input.name;
            if (!home->state().isWorking()) QVERIFY(app.startSessionAtHome(home));
            pin->setFocus(Qt::TabFocusReason);
            const bool pinned = home->state().isPinned();
            QVERIFY(QTest::qWaitFor([&] { return dialogNamed(&app.window(), QStringLiteral("idleWarning")); },
                                    10000));
            QVERIFY(xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"),
                             QString::number(app.window().winId())}));
            QVERIFY(input.act(dialogNamed(&app.window(), QStringLiteral("idleWarning"))));
            QVERIFY(QTest::qWaitFor(
                [&] { return !dialogNamed(&app.window(), QStringLiteral("idleWarning")); }, 3000));
            // The next session second (the idle watcher ticks with it) keeps the session.
            const auto closedAt = home->state().sessionDuration();
            QVERIFY(QTest::qWaitFor(
                [&] { return !home->state().isWorking() || home->state().sessionDuration() > closedAt; },
                5000));
            QVERIFY(home->state().isWorking());
            QCOMPARE(home->sessionCard()->startStopBar()->text(), QStringLiteral("STOP WORKING"));
            QCOMPARE(home->state().selectedSegment(), QStringLiteral("Activities"));
            QCOMPARE(home->state().isPinned(), pinned);
        }
        QTest::mouseClick(home->sessionCard()->startStopBar(), Qt::LeftButton);
        QVERIFY(!home->state().isWorking());
    }

private:
    // A real click at a point of the window (XTEST), which also counts as desktop input.
    bool clickAt(const QPoint& inWindow) { return clickAtScreen(app.window().mapToGlobal(inWindow)); }

    void setIdleLimitMinutes(double minutes) {
        const QString path = QStringLiteral("users/") + number;
        std::optional<QJsonObject> user = app.cloud().documentFields(path);
        QVERIFY(user);
        user->insert(QStringLiteral("idleTime"), QJsonObject{{QStringLiteral("doubleValue"), minutes}});
        app.cloud().putDocument(path, *user);
        bool done = false;
        auto fetch = [&]() -> QCoro::Task<> {
            co_await MyApp::instance()->myAuthProvider().mGetUser(number);
            done = true;
        };
        auto task = fetch();
        QVERIFY(QTest::qWaitFor([&] { return done; }, 5000));
    }

    App app;
    HomeScreen* home = nullptr;
};

int main(int argc, char** argv) {
    return runDriver<CaptureAndIdleWindow>(argc, argv);
}

#include "capture_and_idle_window.moc"
