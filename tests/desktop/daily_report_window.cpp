// Compulsory daily reports in the real window on an X display: the demo company requires them, the
// employee worked yesterday and wrote no report. A start is held back by the mandatory report dialog,
// which neither Escape nor a click outside closes; once the report is written through it the start
// goes on, and the stored document carries the report's fields and the day's id.
#include "desktop_harness.h"

#include "dialogs/report/report_dialog.h"
#include "screens/home_screen/activity_picker.h"
#include "screens/home_screen/home_screen.h"
#include "screens/home_screen/session_card.h"
#include "screens/home_screen/start_stop_bar.h"
#include "widgets/overlay_dialog.h"

#include <QApplication>
#include <QDateTime>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QTest>

using namespace desktop_harness;

namespace {

const QString number = QStringLiteral("9000000001");

QJsonObject typed(const char* kind, const QJsonValue& value) {
    return QJsonObject{{QString::fromLatin1(kind), value}};
}

QString idOf(const QDate& d) {
    return QStringLiteral("%1-%2-%3").arg(d.year()).arg(d.month()).arg(d.day());
}

} // namespace

class DailyReportWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QString error;
        QVERIFY2(app.start(number, &error), qPrintable(error));
        DevCloud& cloud = app.cloud();
        // Reports are compulsory and the report time (midnight) has always passed; no reminder.
        const QString companyPath = QStringLiteral("company/pelmora-demo");
        std::optional<QJsonObject> company = cloud.documentFields(companyPath);
        QVERIFY(company);
        company->insert(QStringLiteral("isReportCompulsory"), typed("booleanValue", true));
        company->insert(QStringLiteral("isShowReportDialogue"), typed("booleanValue", false));
        const qint64 midnight = QDate(2025, 1, 1).startOfDay().toMSecsSinceEpoch();
        company->insert(QStringLiteral("dailyReportSubmitTime"),
                        typed("integerValue", QString::number(midnight)));
        cloud.putDocument(companyPath, *company);
        // Yesterday was worked.
        yesterday = QDateTime::currentDateTime().addSecs(-24 * 3600).date();
        const qint64 shot = QDateTime(yesterday, QTime(11, 0)).toMSecsSinceEpoch();
        cloud.putDocument(QStringLiteral("users/%1/screenshots/%2").arg(number).arg(shot),
                          {{QStringLiteral("timestamp"), typed("stringValue", QString::number(shot))}});
        home = app.signIn(number);
        QVERIFY(home);
    }

    void aStartWaitsForTheMandatoryReport() {
        xdotool({QStringLiteral("mousemove"), QStringLiteral("3"), QStringLiteral("3")});
        ActivityCombo* combo = home->activityPicker()->combo();
        combo->setFocus();
        QTest::keyClick(combo, Qt::Key_Down);
        QVERIFY(home->state().selectedActivity());
        QTest::mouseClick(home->sessionCard()->startStopBar(), Qt::LeftButton);

        QVERIFY(QTest::qWaitFor(
            [&] {
                return hasToast(window(),
                                QStringLiteral("Please submit yesterday's report to start working."));
            },
            10000));
        QVERIFY(QTest::qWaitFor([&] { return (report = window()->findChild<ReportDialog*>()) != nullptr; },
                                5000));
        QVERIFY(QTest::qWaitFor([&] { return !report->isLoading(); }, 10000));
        QCOMPARE(report->reportDate(), yesterday);
        QCOMPARE(report->subtitleLabel()->text(), QStringLiteral("Mandatory • Cannot be skipped"));
        QCOMPARE(report->titleLabel()->text(), QStringLiteral("Daily Work Report"));
        QVERIFY(!report->closeButton());
        QVERIFY(report->isVisible());
    }

    // Keys from the display: Tab and Shift+Tab stay in the dialog, nothing under it takes a key.
    void theMandatoryDialogKeepsTheKeyboard() {
        OverlayDialog* overlay = report->overlay();
        for (const QString& key : {QStringLiteral("Tab"), QStringLiteral("shift+Tab")}) {
            for (int i = 0; i < 6; ++i) {
                QVERIFY(pressKey(window(), key));
                QVERIFY2(focusIsInside(overlay), qPrintable(key + QStringLiteral(" left the dialog")));
            }
        }
        // The start/stop bar under the scrim, given the focus and a Space: no second dialog, no start.
        StartStopBar* bar = home->sessionCard()->startStopBar();
        int barPresses = 0, closes = 0;
        const QMetaObject::Connection pressing =
            QObject::connect(bar, &QAbstractButton::pressed, [&] { ++barPresses; });
        const QMetaObject::Connection closing =
            QObject::connect(overlay, &OverlayDialog::finished, [&] { ++closes; });
        bar->setFocus();
        QVERIFY(focusIsInside(overlay));
        QVERIFY(pressKey(window(), QStringLiteral("Escape")));
        QVERIFY(pressKey(window(), QStringLiteral("space")));
        QVERIFY(drainPostedEvents());
        QObject::disconnect(pressing);
        QObject::disconnect(closing);
        QCOMPARE(barPresses, 0);
        QCOMPARE(closes, 0);
        QCOMPARE(window()->findChildren<ReportDialog*>().size(), 1);
        QVERIFY(report && report->isVisible());
        QVERIFY(!window()->findChild<QPushButton*>(QStringLiteral("homeChoice")));
        QVERIFY(!home->state().isPipMode());
        report->textField()->clear();
    }

    void neitherEscapeNorAClickOutsideClosesIt() {
        int closes = 0;
        const QMetaObject::Connection closing =
            QObject::connect(report->overlay(), &OverlayDialog::finished, [&] { ++closes; });
        QTest::keyClick(report->textField(), Qt::Key_Escape);
        QTest::mouseClick(report->overlay(), Qt::LeftButton, {}, QPoint(6, 6)); // on the scrim
        QVERIFY(drainPostedEvents());
        QObject::disconnect(closing);
        QCOMPARE(closes, 0);
        QVERIFY(report);
        QVERIFY(report->isVisible());
        QVERIFY(!window()->findChild<QPushButton*>(QStringLiteral("homeChoice")));
    }

    void theWrittenReportLetsTheStartGoOn() {
        QTest::mouseClick(report->textField()->viewport(), Qt::LeftButton);
        QTest::keyClicks(report->textField(), QStringLiteral("  Closed the attendance export "));
        QVERIFY(report->submitButton()->isEnabled());
        QCOMPARE(report->submitButton()->text(), QStringLiteral("Submit Report"));
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        QTest::mouseClick(report->submitButton(), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return report.isNull(); }, 10000));
        const qint64 after = QDateTime::currentMSecsSinceEpoch();

        // No second dialog: the report written today also counts for today's window.
        QPushButton* homeChoice = nullptr;
        QVERIFY(QTest::qWaitFor(
            [&] {
                return (homeChoice = window()->findChild<QPushButton*>(QStringLiteral("homeChoice"))) !=
                       nullptr;
            },
            10000));
        QVERIFY(!window()->findChild<ReportDialog*>());
        QTest::mouseClick(homeChoice, Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return home->state().isWorking(); }, 10000));

        const std::optional<QJsonObject> stored =
            app.cloud().documentFields(QStringLiteral("users/%1/reports/%2").arg(number, idOf(yesterday)));
        QVERIFY(stored);
        QCOMPARE(stored->keys(), (QStringList{QStringLiteral("description"), QStringLiteral("reportTitle"),
                                              QStringLiteral("timestamp")}));
        QCOMPARE(stored->value(QStringLiteral("reportTitle")).toObject(),
                 typed("stringValue", QStringLiteral("Daily Report")));
        QCOMPARE(stored->value(QStringLiteral("description")).toObject(),
                 typed("stringValue", QStringLiteral("Closed the attendance export")));
        const QJsonObject timestamp = stored->value(QStringLiteral("timestamp")).toObject();
        QVERIFY(timestamp.contains(QStringLiteral("integerValue")));
        const qint64 written = timestamp.value(QStringLiteral("integerValue")).toString().toLongLong();
        QVERIFY(written >= before && written <= after);

        QTest::mouseClick(home->sessionCard()->startStopBar(), Qt::LeftButton);
        QVERIFY(!home->state().isWorking());
    }

    // The closable report from the main screen: Tab cycles through its controls, Escape closes it and
    // the focus goes back to the button that opened it.
    void theClosableDialogKeepsTheKeyboardUntilEscape() {
        QPushButton* opener = home->sessionCard()->reportButton();
        QTest::mouseClick(opener, Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return (report = window()->findChild<ReportDialog*>()) != nullptr; },
                                5000));
        QVERIFY(QTest::qWaitFor([&] { return !report->isLoading(); }, 10000));
        OverlayDialog* overlay = report->overlay();
        QSet<QWidget*> visited;
        for (const QString& key : {QStringLiteral("Tab"), QStringLiteral("shift+Tab")}) {
            for (int i = 0; i < 6; ++i) {
                QVERIFY(pressKey(window(), key));
                QVERIFY2(focusIsInside(overlay), qPrintable(key + QStringLiteral(" left the dialog")));
                visited << QApplication::focusWidget();
            }
        }
        QVERIFY(visited.contains(report->closeButton()));
        QVERIFY(pressKey(window(), QStringLiteral("Escape")));
        QVERIFY(QTest::qWaitFor([&] { return report.isNull(); }, 5000));
        QCOMPARE(QApplication::focusWidget(), opener);
    }

private:
    QWidget* window() { return &app.window(); }
    App app;
    HomeScreen* home = nullptr;
    QPointer<ReportDialog> report;
    QDate yesterday;
};

int main(int argc, char** argv) {
    return runDriver<DailyReportWindow>(argc, argv);
}

#include "daily_report_window.moc"
