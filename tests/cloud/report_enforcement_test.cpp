/*
 * Tests how the home screen enforces daily reports before a work start, and how the timed report
 * reminder behaves, using a fixed clock, a fake cloud and a fake window manager from the home
 * fixture. ReportRulesTest seeds the company's report rules and the employee's screenshot and
 * report documents. It then reads back open report dialogs, toasts and the cloud's request log.
 * ReportCompulsionTest runs one start per CompulsionCase and answers each mandatory dialog as the
 * case says. The other tests cover which lookups a start sends, failed or late lookups, a missing
 * company, and the reminder's once-a-minute opening with its pin restoring.
 */
#include "home_fixture.h"

#include "dialogs/report/report_dialog.h"
#include "support/fake_platform.h"

#include <QPlainTextEdit>
#include <QTest>

using namespace home_testing;

namespace {

// Turns a local day and time of day into milliseconds since the epoch, the unit the fixed clock,
// screenshot ids and stored timestamps use here. The QDateTime is built in local time, so the
// values follow the machine's time zone.
qint64 at(const QDate& day, int h, int m, int s = 0) {
    return QDateTime(day, QTime(h, m, s)).toMSecsSinceEpoch();
}

// Three consecutive days. Monday is "today" for the start, Sunday is yesterday and Saturday the
// day before that.
const QDate monday = QDate(2026, 12, 14);
const QDate sunday = QDate(2026, 12, 13);
const QDate saturday = QDate(2026, 12, 12);

// How a case answers the mandatory report dialog.
enum class Answer { None, Write, Leave };

} // namespace

// Fixture that adds report-rule seeding, document writers and request counters to HomeTest. Its
// writers are public because CompulsionCase fixtures receive the test by reference and call them.
class ReportRulesTest : public HomeTest {
protected:
    void SetUp() override {
        HomeTest::SetUp();
        // An hour-long reminder interval and edit tick keep those timers from firing during a
        // test. No reminder dialog or lookup appears unless a test shortens the interval before
        // opening the screen.
        timings->reportReminder = 1h; // quiet unless a test shortens it
        timings->reportEditTick = 1h;
        // Toasts stay up for an hour, so toastMessages still sees every toast a start produced.
        // TearDown puts back 5000 ms so later tests are unaffected.
        BuildToast::setDurationForTests(1h);
    }

    void TearDown() override {
        BuildToast::setDurationForTests(std::chrono::milliseconds(5000));
        HomeTest::TearDown();
    }

    // The company's report rules, with the report time 18:30 local (on some other day: only the hour
    // and minute count).
    void reportRules(bool compulsory, bool reminder) {
        // Starts from the seeded company document and overwrites only the three report fields, so
        // the rest of the company stays as the fixture seeded it.
        QJsonObject company = companyDocument();
        company.insert(QStringLiteral("isReportCompulsory"), boolean(compulsory));
        company.insert(QStringLiteral("isShowReportDialogue"), boolean(reminder));
        // Stored as a full timestamp on an unrelated day with 45 seconds. The cases show that only
        // hour and minute count: at 18:30:00 Monday's report is already asked, while 18:29:59
        // still asks only yesterday's.
        company.insert(QStringLiteral("dailyReportSubmitTime"), integer(at(QDate(2025, 11, 24), 18, 30, 45)));
        // A screen that is already open keeps the rules it has until the company is fetched again,
        // as TheLookupsAskOnlyWhatTheyNeed does through mGetCompanyByEmail.
        cloud->putDocument(QStringLiteral("company/demo"), company);
    }

public:
    // The document id is the screenshot's millisecond timestamp. The timestamp field is text by
    // default. With asText false it is an integer, which the "stored as a number" case expects not
    // to count as a day worked.
    void screenshotAt(qint64 ms, bool asText = true) {
        cloud->putDocument(QStringLiteral("users/%1/screenshots/%2").arg(employee).arg(ms),
                           {{QStringLiteral("timestamp"), asText ? str(QString::number(ms)) : integer(ms)}});
    }

    // The document id joins year, month and day through QString::arg on ints, so single-digit
    // months or days get no leading zero. The timestamp records when the report was written, which
    // the cases vary apart from the day it covers.
    void reportFor(const QDate& day, qint64 writtenAt) {
        cloud->putDocument(QStringLiteral("users/%1/reports/%2-%3-%4")
                               .arg(employee)
                               .arg(day.year())
                               .arg(day.month())
                               .arg(day.day()),
                           {{QStringLiteral("reportTitle"), str(QStringLiteral("Daily Report"))},
                            {QStringLiteral("description"), str(QStringLiteral("Earlier"))},
                            {QStringLiteral("timestamp"), integer(writtenAt)}});
    }

protected:
    // Gathers the ReportDialog content of every overlay dialog open under the app. Both mandatory
    // and reminder dialogs are counted this way.
    QList<ReportDialog*> reportDialogs() const {
        QList<ReportDialog*> found;
        for (OverlayDialog* d : OverlayDialog::openDialogs(app.get()))
            if (auto* content = d->findChild<ReportDialog*>()) found << content;
        return found;
    }

    // Types a report into the open dialog and submits it through its button.
    void writeReport(ReportDialog* d, const QString& text) {
        // The dialog must finish loading first. The click on the text field's viewport gives it
        // focus, so the typed keys land in it before the submit button is pressed.
        ASSERT_TRUE(waitUntil([d] { return !d->isLoading(); }));
        QTest::mouseClick(d->textField()->viewport(), Qt::LeftButton);
        QTest::keyClicks(d->textField(), text);
        QTest::mouseClick(d->submitButton(), Qt::LeftButton);
    }

    // Counts runQuery POSTs whose body names the reports collection. Only requests since the last
    // clearRequests are seen. screenshotQueries below does the same for screenshots.
    int reportQueries() const {
        int n = 0;
        for (const auto& r : cloud->requests("POST", QStringLiteral(":runQuery$")))
            if (r.body.contains("\"collectionId\":\"reports\"")) ++n;
        return n;
    }
    int screenshotQueries() const {
        int n = 0;
        for (const auto& r : cloud->requests("POST", QStringLiteral(":runQuery$")))
            if (r.body.contains("\"collectionId\":\"screenshots\"")) ++n;
        return n;
    }
    // Direct GETs of single report documents, the per-day reads, as distinct from the queries
    // counted above.
    int reportReads() const { return requestCount("GET", QStringLiteral("/reports/")); }

    // Only the message texts, in the order toasts() gives them, so a case can compare them with
    // its expected list.
    QStringList toastMessages() const {
        QStringList out;
        for (const SeenToast& t : toasts())
            out << t.message;
        return out;
    }

    // The fake records each call as text, such as "show" or "setAlwaysOnTop(true)", and fails any
    // operation listed in failingOperations.
    FakeWindowManager& windowManager() { return fakes.windowManager; }
};

// One start scenario. It holds the time on Monday, whether reports are compulsory, what to seed,
// how to answer each mandatory dialog, the expected toasts, the report dates of the dialogs in
// order, and whether the start reaches the work location dialog.
struct CompulsionCase {
    const char* name;
    QTime now;
    bool compulsory;
    // Runs after reportRules and before the home screen opens, so everything it seeds is in the
    // cloud when the start looks it up.
    std::function<void(ReportRulesTest&)> fixtures;
    Answer answer;
    QStringList toasts;
    QList<QDate> dialogs; // the mandatory dialogs, in order
    bool starts;
};

// Lets GoogleTest print a case by its readable name, since the generated test names are only the
// case index.
void PrintTo(const CompulsionCase& c, std::ostream* os) {
    *os << c.name;
}

class ReportCompulsionTest : public ReportRulesTest, public ::testing::WithParamInterface<CompulsionCase> {};

// One press of start per case; every expected mandatory dialog must appear and be answered before
// the outcome is checked.
TEST_P(ReportCompulsionTest, AStartNeedsTheReportsTheCompanyRequires) {
    const CompulsionCase& c = GetParam();
    // Sets the fixed clock to Monday at the case's time before anything reads it.
    fixedClock->set(at(monday, c.now.hour(), c.now.minute(), c.now.second()));
    // Reminder off, so the only report dialogs are those the start opens.
    reportRules(c.compulsory, false);
    c.fixtures(*this);
    HomeScreen* screen = openHome();
    state(screen).setSelectedActivity(QStringLiteral("Development"));
    settle();
    // Drops the requests made while opening the screen, so only the start's lookups remain logged.
    cloud->clearRequests();

    state(screen).pressStartStop();
    QList<QDate> seen;
    // Handles the expected dialogs one at a time. Each must be the only report dialog open and
    // done loading before it is answered.
    for (int i = 0; i < c.dialogs.size(); ++i) {
        ASSERT_TRUE(waitUntil([&] {
            return reportDialogs().size() == 1 && !reportDialogs()[0]->isLoading();
        })) << "dialog "
            << i;
        ReportDialog* d = reportDialogs()[0];
        // A mandatory dialog must not be closable by the user.
        EXPECT_FALSE(d->canClose());
        seen << d->reportDate();
        if (c.answer == Answer::Write) {
            // QPointer becomes null once the dialog is deleted, which is how the wait below knows
            // the submission finished.
            QPointer<ReportDialog> open(d);
            writeReport(d, QStringLiteral("Wrote it"));
            ASSERT_TRUE(waitUntil([&] { return open.isNull(); }));
        } else {
            // Finishing the overlay directly removes the dialog without any report; in the Leave
            // case the start is then expected to be refused.
            d->overlay()->finish(); // gone without a report (the screen went away, say)
        }
    }
    // A start that goes through opens the work location dialog. For a refused start, settle lets
    // pending work finish before checking that none opened.
    if (c.starts) {
        EXPECT_TRUE(waitUntil([&] { return dialog(QStringLiteral("workLocationDialog")) != nullptr; }));
    } else {
        settle();
        EXPECT_EQ(dialog(QStringLiteral("workLocationDialog")), nullptr);
    }
    EXPECT_EQ(seen, c.dialogs);
    EXPECT_TRUE(reportDialogs().isEmpty());
    EXPECT_EQ(toastMessages(), c.toasts);
    // Every enforcement toast must be a red one titled "Report Required".
    for (const SeenToast& t : toasts()) {
        EXPECT_EQ(t.title, QStringLiteral("Report Required"));
        EXPECT_EQ(t.accent, toastRed);
    }
}

// Yesterday's text comes when the last worked day lacks a report. Today's comes once today's
// report time has passed.
const QString yesterdaysToast = QStringLiteral("Please submit yesterday's report to start working.");
const QString todaysToast = QStringLiteral("Please submit today's report.");

// Cases are named by index, and PrintTo shows the readable name. For example, at 19:00 with Sunday
// worked and no report, only Sunday's dialog comes, and once it is written no Monday dialog
// follows, because a report written today also covers today.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReportCompulsionTest,
    ::testing::Values(
        CompulsionCase{"before the report time only yesterday's is asked, and leaving it refuses the start",
                       QTime(18, 29, 59),
                       true,
                       [](ReportRulesTest& t) { t.screenshotAt(at(sunday, 11, 0)); },
                       Answer::Leave,
                       {yesterdaysToast},
                       {sunday},
                       false},
        CompulsionCase{"yesterday's report written now counts for today too",
                       QTime(19, 0),
                       true,
                       [](ReportRulesTest& t) { t.screenshotAt(at(sunday, 11, 0)); },
                       Answer::Write,
                       {yesterdaysToast},
                       {sunday},
                       true},
        CompulsionCase{"from the report time's first second today's is asked",
                       QTime(18, 30, 0),
                       true,
                       [](ReportRulesTest& t) {
                           // Sunday was worked and reported on Sunday evening, so yesterday is
                           // settled. At 18:30:00 only Monday's report is asked.
                           t.screenshotAt(at(sunday, 11, 0));
                           t.reportFor(sunday, at(sunday, 18, 40));
                       },
                       Answer::Write,
                       {todaysToast},
                       {monday},
                       true},
        CompulsionCase{"a report for yesterday written today satisfies both",
                       QTime(19, 0),
                       true,
                       [](ReportRulesTest& t) {
                           // The Sunday report was written Monday at 9:00. Its id covers Sunday
                           // and its write time covers today, so at 19:00 no dialog appears.
                           t.screenshotAt(at(sunday, 11, 0));
                           t.reportFor(sunday, at(monday, 9, 0));
                       },
                       Answer::None,
                       {},
                       {},
                       true},
        CompulsionCase{"a report written yesterday for an earlier day counts as yesterday's",
                       QTime(10, 0),
                       true,
                       [](ReportRulesTest& t) {
                           // A report written on Sunday is expected to satisfy Sunday even though
                           // its id is Saturday's.
                           t.screenshotAt(at(sunday, 11, 0));
                           t.reportFor(saturday, at(sunday, 18, 40));
                       },
                       Answer::None,
                       {},
                       {},
                       true},
        CompulsionCase{"a day without screenshots asks for nothing",
                       QTime(10, 0),
                       true,
                       [](ReportRulesTest&) {},
                       Answer::None,
                       {},
                       {},
                       true},
        CompulsionCase{"a screenshot time stored as a number is not a day worked",
                       QTime(10, 0),
                       true,
                       [](ReportRulesTest& t) { t.screenshotAt(at(sunday, 11, 0), false); },
                       Answer::None,
                       {},
                       {},
                       true},
        CompulsionCase{"compulsion off",
                       QTime(19, 0),
                       false,
                       [](ReportRulesTest& t) { t.screenshotAt(at(sunday, 11, 0)); },
                       Answer::None,
                       {},
                       {},
                       true}),
    [](const ::testing::TestParamInfo<CompulsionCase>& info) { return std::to_string(info.index); });

// With compulsion off a start sends no lookups. With it on and yesterday not worked, it sends a
// single bounded screenshot query.
TEST_F(ReportRulesTest, TheLookupsAskOnlyWhatTheyNeed) {
    reportRules(false, false);
    screenshotAt(at(sunday, 11, 0));
    HomeScreen* screen = openHome();
    state(screen).setSelectedActivity(QStringLiteral("Development"));
    settle();
    cloud->clearRequests();
    state(screen).pressStartStop(); // compulsion off: not one report request
    ASSERT_TRUE(waitUntil([&] { return dialog(QStringLiteral("workLocationDialog")) != nullptr; }));
    // Off means not even the screenshot query is sent.
    EXPECT_EQ(screenshotQueries() + reportQueries() + reportReads(), 0);
    dialog(QStringLiteral("workLocationDialog"))->finish();

    // On, at 10:00 with yesterday unworked: one screenshot query with text bounds, nothing about reports.
    cloud->putDocument(QStringLiteral("users/%1/screenshots/x").arg(employee),
                       {{QStringLiteral("timestamp"), integer(at(sunday, 11, 0))}});
    // Swaps the text-timestamp screenshot for one under id "x" with a numeric timestamp. Sunday
    // then has no screenshot the text-bounded query matches, so no report lookup follows.
    cloud->removeDocument(QStringLiteral("users/%1/screenshots/%2").arg(employee).arg(at(sunday, 11, 0)));
    reportRules(true, false);
    // Refetches the company so the open screen sees compulsion switched on.
    run(company().mGetCompanyByEmail(companyMail));
    cloud->clearRequests();
    state(screen).pressStartStop();
    ASSERT_TRUE(waitUntil([&] { return dialog(QStringLiteral("workLocationDialog")) != nullptr; }));
    ASSERT_EQ(screenshotQueries(), 1);
    EXPECT_EQ(reportQueries() + reportReads(), 0);
    // The bounds are text values covering Sunday: its first millisecond, and that plus 86400000
    // minus 1, its last (23:59:59.999). A limit of 1 suffices because one screenshot makes the day
    // worked.
    const QByteArray body = cloud->requests("POST", QStringLiteral(":runQuery$")).first().body;
    EXPECT_TRUE(
        body.contains(QByteArray(R"({"stringValue":")") + QByteArray::number(at(sunday, 0, 0)) + "\"}"))
        << body.toStdString();
    EXPECT_TRUE(body.contains(QByteArray(R"({"stringValue":")") +
                              QByteArray::number(at(sunday, 0, 0) + 86400000 - 1) + "\"}"));
    EXPECT_TRUE(body.contains(R"("limit":1)"));
}

// A failed report read must neither start work nor show a toast, and must not block the next
// attempt.
TEST_F(ReportRulesTest, AFailedReportLookupEndsTheStartWithoutAMessage) {
    reportRules(true, false);
    screenshotAt(at(sunday, 11, 0));
    HomeScreen* screen = openHome();
    state(screen).setSelectedActivity(QStringLiteral("Development"));
    settle();
    DevCloud::Fault fault;
    fault.status = 500;
    fault.body = R"({"error":{"code":500,"message":"backend","status":"INTERNAL"}})";
    // Only the read of Sunday's report document fails. The screenshot query still succeeds, so the
    // failure happens after Sunday was found worked.
    cloud->injectFault("GET", QStringLiteral("/reports/2026-12-13$"), fault);
    state(screen).pressStartStop();
    // The only sign of the failure is the app's async error log line.
    ASSERT_TRUE(waitUntil([&] { return log.contains(QStringLiteral("❌ ASYNC ERROR: ")); }));
    settle();
    EXPECT_TRUE(toasts().isEmpty());
    EXPECT_TRUE(reportDialogs().isEmpty());
    EXPECT_EQ(dialog(QStringLiteral("workLocationDialog")), nullptr);

    // The next attempt asks afresh.
    state(screen).pressStartStop();
    // The second press is expected to look up afresh and open Sunday's dialog, so the failed
    // attempt leaves nothing that blocks or answers it.
    ASSERT_TRUE(waitUntil([&] { return reportDialogs().size() == 1; }));
    EXPECT_EQ(reportDialogs()[0]->reportDate(), sunday);
}

// A start with no company loaded must fetch it and then apply its rules.
TEST_F(ReportRulesTest, AMissingCompanyIsFetchedBeforeTheRuleIsRead) {
    HomeScreen* screen = nullptr;
    {
        // The company appears only after the screen started without it.
        cloud->removeDocument(QStringLiteral("company/demo"));
        screen = openHome();
        ASSERT_FALSE(company().organization());
    }
    // Rules and a worked Sunday reach the cloud only now. The start must fetch the company to
    // learn compulsion is on, which leads to yesterday's toast and dialog.
    reportRules(true, false);
    screenshotAt(at(sunday, 11, 0));
    state(screen).setSelectedActivity(QStringLiteral("Development"));
    state(screen).pressStartStop();
    ASSERT_TRUE(waitUntil([&] { return reportDialogs().size() == 1; }));
    EXPECT_TRUE(company().organization());
    EXPECT_EQ(toastMessages(), QStringList{yesterdaysToast});
}

// Tearing the app down while the start's company fetch is in flight must not lead to any further
// request.
TEST_F(ReportRulesTest, TheRootGoneWhileTheStartFetchesTheCompanyIsLeftAlone) {
    cloud->removeDocument(QStringLiteral("company/demo"));
    HomeScreen* screen = openHome();
    ASSERT_FALSE(company().organization());
    reportRules(true, false);
    DevCloud::Fault slow;
    slow.delayMs = 300;
    // Delays the company fetch by 300 ms so the teardown below happens while it is still pending.
    cloud->injectFault("GET", QStringLiteral("/documents/company$"), slow);
    // Counts earlier company fetches so the wait sees the start's own fetch go out.
    const int asked = requestCount("GET", QStringLiteral("/documents/company$"));
    state(screen).setSelectedActivity(QStringLiteral("Development"));
    state(screen).pressStartStop();
    ASSERT_TRUE(
        waitUntil([&] { return requestCount("GET", QStringLiteral("/documents/company$")) > asked; }));

    // The screen, its state and the stores go while the company is on its way; its reply finds none.
    app.reset();
    // Runs the queued deleteLater deletions now, so the screen, its state and the stores are gone
    // before the reply arrives.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const qsizetype before = cloud->requests().size();
    // 600 ms is twice the delay, so the reply arrives, and any lookup it triggered would be logged
    // before the count is compared.
    spin(600ms);
    EXPECT_EQ(cloud->requests().size(), before); // no report lookup follows
}

// After clearing the preference store, a start must stop before any query, with no toast and no
// work location dialog.
TEST_F(ReportRulesTest, WithoutAStoredNumberTheStartIsRefusedSilently) {
    reportRules(true, false);
    HomeScreen* screen = openHome();
    state(screen).setSelectedActivity(QStringLiteral("Development"));
    settle();
    // Cleared after the screen has opened and the activity is selected, so only the start sees the
    // empty store.
    preferenceStore()->clear();
    cloud->clearRequests();
    state(screen).pressStartStop();
    settle();
    EXPECT_EQ(dialog(QStringLiteral("workLocationDialog")), nullptr);
    EXPECT_TRUE(toasts().isEmpty());
    EXPECT_EQ(screenshotQueries() + reportQueries(), 0);
}

// At the report minute a 30 ms reminder opens one closable dialog for today. It reopens if closed
// within that minute, never after it, and each close restores the pin.
TEST_F(ReportRulesTest, TheReminderOpensOnceAMinuteAtATimeAndRestoresThePin) {
    reportRules(false, true);
    fixedClock->set(at(monday, 18, 30, 0));
    timings->reportReminder = 30ms;
    HomeScreen* screen = openHome();
    state(screen).togglePin(); // the employee's preference: not on top
    // The first tick at 18:30:00 opens the reminder. It is closable because compulsion is off.
    ASSERT_TRUE(waitUntil([&] { return reportDialogs().size() == 1; }));
    ReportDialog* first = reportDialogs()[0];
    EXPECT_TRUE(first->canClose());
    EXPECT_EQ(first->reportDate(), monday);
    EXPECT_TRUE(state(screen).isReportDialogShown());
    // After the latest show, the next calls must be focus and always-on-top, raising the reminder
    // above other windows.
    const QStringList calls = windowManager().calls;
    const qsizetype shown = calls.lastIndexOf(QStringLiteral("show"));
    ASSERT_GE(shown, 0);
    EXPECT_EQ(calls.mid(shown, 3), (QStringList{QStringLiteral("show"), QStringLiteral("focus"),
                                                QStringLiteral("setAlwaysOnTop(true)")}));

    // Later ticks of the minute find it open and open no second one.
    fixedClock->set(at(monday, 18, 30, 30));
    // At 18:30:30 ticks keep querying reports, three more at least, but the open dialog stops a
    // second one from opening.
    const int asked = reportQueries();
    ASSERT_TRUE(waitUntil([&] { return reportQueries() >= asked + 3; }));
    EXPECT_EQ(reportDialogs().size(), 1);

    // Closed inside the minute: the next tick opens it again.
    windowManager().calls.clear();
    QPointer<ReportDialog> closed(first);
    QTest::mouseClick(first->closeButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return closed.isNull(); }));
    // Closing sets always-on-top back to false, the value the earlier togglePin left.
    EXPECT_TRUE(windowManager().calls.contains(QStringLiteral("setAlwaysOnTop(false)")));
    ASSERT_TRUE(waitUntil([&] { return reportDialogs().size() == 1; }));

    // After the minute nothing reopens it.
    QTimer* reminder = state(screen).reportReminderTimer();
    // Stopping the timer before moving the clock keeps a tick from reading 18:30 and opening a
    // dialog after the change.
    reminder->stop();
    settle(); // ticks that read the clock before the change finish their lookups
    fixedClock->set(at(monday, 18, 31, 0));
    QPointer<ReportDialog> second(reportDialogs()[0]);
    QTest::mouseClick(second->overlay(), Qt::LeftButton, {}, QPoint(4, 4)); // a click outside closes it
    ASSERT_TRUE(waitUntil([&] { return second.isNull(); }));
    // The state clears its shown flag once the dialog is gone.
    EXPECT_FALSE(state(screen).isReportDialogShown());
    // 200 ms allows several 30 ms ticks at 18:31, and none may reopen it.
    reminder->start();
    spin(200ms);
    EXPECT_TRUE(reportDialogs().isEmpty());
}

// When compulsory, the reminder has no close button and ignores outside clicks and Escape. Writing
// the report removes it and stops later ticks in that minute from opening it.
TEST_F(ReportRulesTest, ACompulsoryReminderStaysUntilTheReportIsWritten) {
    reportRules(true, true);
    fixedClock->set(at(monday, 18, 30, 10));
    timings->reportReminder = 30ms;
    // A failing focus call is expected only to be logged; the dialog still opens.
    windowManager().failingOperations.insert(QStringLiteral("focus"));
    HomeScreen* screen = openHome();
    ASSERT_TRUE(waitUntil([&] { return reportDialogs().size() == 1; }));
    EXPECT_TRUE(log.contains(QStringLiteral("Error bringing app to front: ")));
    ReportDialog* d = reportDialogs()[0];
    // No close button; the outside click and Escape below must leave it open.
    EXPECT_EQ(d->closeButton(), nullptr);
    QTest::mouseClick(d->overlay(), Qt::LeftButton, {}, QPoint(4, 4));
    QTest::keyClick(d->overlay(), Qt::Key_Escape);
    spin(100ms);
    ASSERT_EQ(reportDialogs().size(), 1);

    QTimer* reminder = state(screen).reportReminderTimer();
    // Stops ticks so none runs between submitting and the checks; settle finishes those already
    // started.
    reminder->stop();
    settle();
    windowManager().calls.clear();
    QPointer<ReportDialog> open(d);
    writeReport(d, QStringLiteral("Reminded and written"));
    ASSERT_TRUE(waitUntil([&] { return open.isNull(); }));
    ASSERT_TRUE(waitUntil([&] { return !state(screen).isReportDialogShown(); }));
    EXPECT_TRUE(windowManager().calls.contains(QStringLiteral("setAlwaysOnTop(true)"))); // the pin's value
    const int asked = reportQueries();
    reminder->start();
    ASSERT_TRUE(waitUntil([&] { return reportQueries() >= asked + 3; })); // later ticks of the minute...
    EXPECT_TRUE(reportDialogs().isEmpty());                               // ...find today's report
    // The written report must be stored in the cloud under Monday's document id.
    EXPECT_TRUE(cloud->documentFields(QStringLiteral("users/%1/reports/2026-12-14").arg(employee)));
}
