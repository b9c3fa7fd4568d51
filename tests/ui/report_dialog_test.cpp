/*
 * Drives ReportDialog end to end over a shown 420×700 window, against a local cloud fixture that
 * stores report documents under users/<employee>/reports/<day> and records every request. Each
 * test seeds, or makes fail, the stored document and the company record. It then opens the dialog
 * and checks labels, buttons, the text field and the PATCH and GET requests the fixture saw.
 * ScopedClock pins "now" to mondayEvening, and set/advance move it to drive the edit-window
 * countdown; reportEditTick is cut to 5 ms so countdown ticks come quickly. awaitResult records
 * what the dialog returns: true after a save, false from Close, nullopt for other dismissals. When
 * there is no company record, the tests expect a 60-minute edit limit.
 */
#include "core/clock.h"
#include "dialogs/report/report_dialog.h"
#include "providers/company_provider.h"
#include "support/cloud_app_fixture.h"
#include "support/failure_page_checks.h"
#include "support/load_faults.h"
#include "widgets/load_failure_page.h"
#include "widgets/long_text_view.h"
#include "widgets/overlay_dialog.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QJsonDocument>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace testing_support;
using namespace std::chrono_literals;

namespace {

const QString employee = QStringLiteral("9876543210");
const QString companyMail = QStringLiteral("demo@pelmora.test");
// Milliseconds per minute, used to build timestamps relative to the pinned clock.
constexpr qint64 minute = 60000;

// Epoch milliseconds for a date and time read as local time, since QDateTime built this way uses
// the local time zone.
qint64 at(int y, int mo, int d, int h, int mi, int s = 0) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s)).toMSecsSinceEpoch();
}

// The pinned "now" for every test, 18:00 local time on the opening day.
const qint64 mondayEvening = at(2026, 12, 14, 18, 0);

// done turns true only once the dialog has produced its result; value then holds that result, and
// nullopt there means the dialog was dismissed without one.
struct Outcome {
    bool done = false;
    std::optional<bool> value;
};

// Takes a QPointer so that awaiting a dialog that is already gone does not touch a dangling
// pointer; the tests keep the returned task in a local while they poll out->done.
QCoro::Task<> awaitResult(QPointer<ReportDialog> dialog, Outcome* out) {
    out->value = co_await ReportDialog::result(dialog);
    out->done = true;
}

// Null-tolerant read, for polling a label inside waitUntil.
QString text(QLabel* label) {
    return label ? label->text() : QString();
}

} // namespace

class ReportDialogTest : public CloudAppTest {
protected:
    void SetUp() override {
        CloudAppTest::SetUp();
        // The clock is pinned only after the base set-up, so the fixed time covers everything the
        // test itself does.
        clock.emplace(mondayEvening);
        // Makes the countdown tick every 5 ms, so changes to the clock reach the subtitle within a
        // short wait.
        timings->reportEditTick = 5ms;
        window.resize(420, 700);
        window.show();
        company = std::make_unique<CompanyProvider>(kit);
    }

    // Finishes every dialog still open over the window and spins, so no dialog is left open when
    // the base teardown runs.
    void TearDown() override {
        for (OverlayDialog* d : OverlayDialog::openDialogs(&window))
            d->finish();
        spin(20ms);
        CloudAppTest::TearDown();
    }

    // A company whose reports stay editable for `limit` minutes.
    void useCompanyLimit(qint64 limit) {
        // Writes the company record with its edit limit and then fetches it into the provider; the
        // ASSERT only leaves this helper, so a failure here still lets the calling test go on.
        cloud->putDocument(QStringLiteral("company/demo"),
                           {{QStringLiteral("companyMail"), str(companyMail)},
                            {QStringLiteral("reportEditLimitMinutes"), integer(limit)}});
        run(company->mGetCompanyByEmail(companyMail));
        ASSERT_TRUE(company->organization());
    }

    QString documentPath(const QString& id) const {
        // For example, a day id gives users/9876543210/reports/<day id>, the same path the dialog
        // reads and writes.
        return QStringLiteral("users/%1/reports/%2").arg(employee, id);
    }

    // Opens the dialog and waits until the stored report is loaded.
    ReportDialog* open(bool canClose, std::optional<QDate> date = std::nullopt) {
        // Uses EXPECT rather than ASSERT so that a null dialog is returned, and each caller
        // asserts on it itself.
        ReportDialog* d = ReportDialog::open(&window, {&kit, company.get()}, employee, canClose, date);
        EXPECT_NE(d, nullptr);
        if (d) {
            // Waits for the stored report's read to finish, so the checks see the settled state
            // and not the loading one.
            EXPECT_TRUE(waitUntil([d] { return !d->isLoading(); }));
        }
        return d;
    }

    void typeInto(ReportDialog* d, const QString& typed) {
        // Clicks the field's viewport so the field takes focus before the keystrokes are sent.
        QTest::mouseClick(d->textField()->viewport(), Qt::LeftButton);
        QTest::keyClicks(d->textField(), typed);
    }

    QJsonObject lastPatchBody() const {
        const auto patches = cloud->requests("PATCH", QStringLiteral("/reports/"));
        // Returns an empty object when no PATCH to a report has been sent.
        return patches.isEmpty() ? QJsonObject() : QJsonDocument::fromJson(patches.last().body).object();
    }

    // Held in an optional so it can be created in SetUp, after the base set-up has run.
    std::optional<ScopedClock> clock;
    QWidget window;
    std::unique_ptr<CompanyProvider> company;
};

TEST_F(ReportDialogTest, OpensInTheStateTheStoredReportCallsFor) {
    const QString today = QStringLiteral("2026-12-14");
    const QString grey = QStringLiteral("Submit your daily summary & completed tasks");
    const QString expired = QStringLiteral("Editing window expired (60 mins limit)");
    // Each row gives the stored document, the company limit, and whether Close is offered, and
    // lists the dialog's expected state. The row "10 minutes old" was written 10 minutes and 500
    // ms ago, so with the 60-minute default there are 49 minutes and 59.5 seconds left, shown as
    // 49:59. "timestamp as decimal text", with a limit of 120 and written 5 minutes ago, shows
    // 115:00. A timestamp 5 minutes ahead gives 60 + 5 = 65:00. A limit of 0 locks the report even
    // one second after it was written.
    const struct {
        const char* name;
        std::optional<QJsonObject> stored; // none: no document
        std::optional<qint64> limit;       // none: no company record
        bool canClose;
        QString title, subtitle, button, shownText;
        bool editable;
        bool countdown;
    } cases[] = {
        {"no document", std::nullopt, std::nullopt, true, "Daily Work Report", grey, "Submit Report", "",
         true, false},
        {"no timestamp", QJsonObject{{"description", str("Earlier text")}}, std::nullopt, true,
         "Daily Work Report", grey, "Submit Report", "Earlier text", true, false},
        {"10 minutes old",
         QJsonObject{{"description", str("Done")}, {"timestamp", integer(mondayEvening - 10 * minute - 500)}},
         std::nullopt, true, "Edit Daily Work Report", "Editable for 49:59 remaining", "Update Report",
         "Done", true, true},
        {"61 minutes old",
         QJsonObject{{"description", str("Done")}, {"timestamp", integer(mondayEvening - 61 * minute)}},
         std::nullopt, true, "Edit Daily Work Report", expired, "Update Report", "Done", false, false},
        {"limit 0", QJsonObject{{"description", str("Done")}, {"timestamp", integer(mondayEvening - 1000)}},
         0, true, "Edit Daily Work Report", "Editing window expired (0 mins limit)", "Update Report", "Done",
         false, false},
        {"unreadable timestamp counts as the epoch",
         QJsonObject{{"description", str("Done")}, {"timestamp", str("abc")}}, std::nullopt, true,
         "Edit Daily Work Report", expired, "Update Report", "Done", false, false},
        {"timestamp as decimal text",
         QJsonObject{{"timestamp", str(QString::number(mondayEvening - 5 * minute))}}, 120, true,
         "Edit Daily Work Report", "Editable for 115:00 remaining", "Update Report", "", true, true},
        {"timestamp from the future", QJsonObject{{"timestamp", integer(mondayEvening + 5 * minute)}},
         std::nullopt, true, "Edit Daily Work Report", "Editable for 65:00 remaining", "Update Report", "",
         true, true},
        {"description of another kind is ignored", QJsonObject{{"description", integer(7)}}, std::nullopt,
         true, "Daily Work Report", grey, "Submit Report", "", true, false},
        {"mandatory", QJsonObject{{"timestamp", integer(mondayEvening - minute)}}, std::nullopt, false,
         "Edit Daily Work Report", "Mandatory • Cannot be skipped", "Update Report", "", true, true},
        {"a limit of billions of minutes", QJsonObject{{"timestamp", integer(mondayEvening - 10 * minute)}},
         153722867280912, true, "Edit Daily Work Report", "Editable for more than 24 hours remaining",
         "Update Report", "", true, true},
    };
    // The rows share one fixture, so each one resets the documents and builds a new provider;
    // otherwise the previous row's company limit would carry over.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cloud->clearDocuments();
        company = std::make_unique<CompanyProvider>(kit);
        if (c.limit) useCompanyLimit(*c.limit);
        if (c.stored) cloud->putDocument(documentPath(today), *c.stored);

        ReportDialog* d = open(c.canClose);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->titleLabel()->text(), c.title);
        EXPECT_EQ(d->subtitleLabel()->text(), c.subtitle);
        EXPECT_EQ(d->submitButton()->text(), c.button);
        EXPECT_EQ(d->textField()->toPlainText(), c.shownText);
        EXPECT_EQ(d->textField()->isEnabled(), c.editable);
        EXPECT_EQ(d->textField()->placeholderText(),
                  c.editable
                      ? QStringLiteral("Detail your completed tasks, progress, or plan for tomorrow...")
                      : QStringLiteral("Editing limit expired. Report cannot be modified."));
        // editTimer may be null, which counts the same as no countdown running.
        EXPECT_EQ(d->editTimer() && d->editTimer()->isActive(), c.countdown);
        EXPECT_EQ(d->closeButton() != nullptr, c.canClose);
        // Submit is enabled only over text that can be edited and that is not blank once trimmed.
        EXPECT_EQ(d->submitButton()->isEnabled(), c.editable && !c.shownText.trimmed().isEmpty());
        // Exactly one read of the day's document; the trailing $ anchors the match at the day id.
        EXPECT_EQ(cloud->requests("GET", QStringLiteral("/reports/") + today + "$").size(), 1);
        // Watches the dialog through a QPointer until it is deleted, so the next row does not open
        // over a closing dialog.
        QPointer<ReportDialog> gone(d);
        d->overlay()->finish();
        ASSERT_TRUE(waitUntil([&] { return gone.isNull(); }));
        // Clears the recorded requests so the next row's read count starts from zero.
        cloud->clearRequests();
    }
}

// For each kind of load failure, the dialog must show the failure page with no field to type in
// and no submit, and a click on submit must send nothing. A retry after the failure is cleared
// must load the stored, locked report, and the stored description must survive every round.
TEST_F(ReportDialogTest, AFailedReadLetsNothingOverwriteTheStoredReport) {
    // A report whose window has ended: only a read tells it apart from a new one.
    const QString path = documentPath(QStringLiteral("2026-12-14"));
    cloud->putDocument(path, {{QStringLiteral("description"), str(QStringLiteral("Stored"))},
                              {QStringLiteral("timestamp"), integer(mondayEvening - 61 * minute)}});
    for (const LoadFault& f : loadFaults()) {
        SCOPED_TRACE(f.name);
        useDeadlineFor(kit, *cloud, f.fault);
        // Clears the log so the check for the load-error message refers only to this round.
        log.clear();
        cloud->injectFault("GET", QStringLiteral("/reports/"), f.fault);
        ReportDialog* d = open(true);
        ASSERT_NE(d, nullptr);
        EXPECT_TRUE(log.contains(QStringLiteral("Error loading existing report: ")));
        ASSERT_TRUE(d->loadError());
        EXPECT_TRUE(d->failurePage()->isVisible());
        expectFailureShown(d->failurePage(), QString::fromUtf8(f.words),
                           QStringLiteral("The stored report could not be loaded."), "GET");
        // Nothing to type into and nothing to submit.
        EXPECT_FALSE(d->textField()->isVisible());
        EXPECT_FALSE(d->submitButton()->isVisible());
        EXPECT_FALSE(d->submitButton()->isEnabled());
        // Clicking the hidden, disabled button as well proves that no PATCH goes out by that route
        // either.
        d->submitButton()->click();
        spin(50ms);
        EXPECT_TRUE(cloud->requests("PATCH", QStringLiteral("/reports/")).isEmpty());

        clearLoadFault(kit, *cloud);
        QPushButton* retry = d->failurePage()->retryButton();
        ASSERT_TRUE(retry->isVisible());
        // Clicks at the button's centre, so the click lands inside the button.
        QTest::mouseClick(retry, Qt::LeftButton, {}, retry->rect().center());
        ASSERT_TRUE(waitUntil([&] { return !d->isLoading() && !d->loadError(); }));
        EXPECT_FALSE(d->failurePage()->isVisible());
        EXPECT_EQ(d->titleLabel()->text(), QStringLiteral("Edit Daily Work Report"));
        EXPECT_EQ(d->textField()->toPlainText(), QStringLiteral("Stored"));
        // Locked after the retry, because the stored report is 61 minutes old and the default
        // limit is 60.
        EXPECT_FALSE(d->isEditable());
        EXPECT_FALSE(d->submitButton()->isEnabled());
        QPointer<ReportDialog> gone(d);
        d->overlay()->finish();
        ASSERT_TRUE(waitUntil([&] { return gone.isNull(); }));
    }
    EXPECT_EQ(cloud->documentFields(path)->value(QStringLiteral("description")),
              str(QStringLiteral("Stored")));
}

// The stored timestamp is one the clock cannot handle: the read is logged as an error, yet the
// dialog does not enter the load-error state. It takes submittedAt as 0 and opens the stored text
// locked, not as a new report.
TEST_F(ReportDialogTest, ATimeNoClockCanNameOpensLockedNotNew) {
    cloud->putDocument(documentPath(QStringLiteral("2026-12-14")),
                       {{QStringLiteral("description"), str(QStringLiteral("Kept"))},
                        {QStringLiteral("timestamp"), integer(9000000000000000)}});
    ReportDialog* d = open(true);
    EXPECT_TRUE(log.contains(QStringLiteral("Error loading existing report: ")));
    EXPECT_FALSE(d->loadError());
    EXPECT_EQ(d->textField()->toPlainText(), QStringLiteral("Kept"));
    EXPECT_EQ(d->submittedAt(), std::optional<qint64>(0));
    EXPECT_EQ(d->subtitleLabel()->text(), QStringLiteral("Editing window expired (60 mins limit)"));
    EXPECT_FALSE(d->submitButton()->isEnabled());
}

TEST_F(ReportDialogTest, AFailedSaveSaysSoAndTheTextHoldsStillWhileSaving) {
    ReportDialog* d = open(true);
    Outcome outcome;
    auto task = awaitResult(d, &outcome);
    typeInto(d, QStringLiteral("Finished the export"));
    EXPECT_FALSE(d->saveErrorLabel()->isVisible());

    // The injected failure returns HTTP 500 and is held back for 300 ms, long enough for the
    // submitting state to be checked.
    DevCloud::Fault fault;
    fault.status = 500;
    fault.delayMs = 300;
    // The "message" field of this error body reappears in the error label as "HTTP 500: backend".
    fault.body = R"({"error":{"code":500,"message":"backend","status":"INTERNAL"}})";
    cloud->injectFault("PATCH", QStringLiteral("/reports/"), fault);
    QTest::mouseClick(d->submitButton(), Qt::LeftButton);
    ASSERT_TRUE(d->isSubmitting());
    // Typed while the save is out: refused, not silently dropped afterwards.
    EXPECT_TRUE(d->textField()->isReadOnly());
    QTest::keyClicks(d->textField(), QStringLiteral(" and more"));
    EXPECT_EQ(d->textField()->toPlainText(), QStringLiteral("Finished the export"));

    ASSERT_TRUE(waitUntil([&] { return !d->isSubmitting(); }));
    // A failed save does not end the dialog: there is still no result.
    EXPECT_FALSE(outcome.done);
    EXPECT_TRUE(d->saveErrorLabel()->isVisible());
    EXPECT_EQ(
        d->saveErrorLabel()->text(),
        QStringLiteral("The report could not be saved (HTTP 500: backend). Your text is kept: try again."));
    EXPECT_EQ(d->textField()->toPlainText(), QStringLiteral("Finished the export"));
    EXPECT_FALSE(d->textField()->isReadOnly());
    EXPECT_TRUE(d->submitButton()->isEnabled());

    // The second submit succeeds, so the injected failure does not apply to it; the error label
    // hides as soon as the new save starts.
    QTest::mouseClick(d->submitButton(), Qt::LeftButton);
    EXPECT_FALSE(d->saveErrorLabel()->isVisible());
    ASSERT_TRUE(waitUntil([&] { return outcome.done; }));
    EXPECT_EQ(outcome.value, std::optional<bool>(true));
}

TEST_F(ReportDialogTest, TheCountdownReadsTheClockAndLocksAfterTheLastSecond) {
    const qint64 written = mondayEvening - 10 * minute - 500;
    cloud->putDocument(documentPath(QStringLiteral("2026-12-14")),
                       {{QStringLiteral("description"), str(QStringLiteral("Done"))},
                        {QStringLiteral("timestamp"), integer(written)}});
    ReportDialog* d = open(true);
    EXPECT_EQ(d->subtitleLabel()->text(), QStringLiteral("Editable for 49:59 remaining"));

    // Leaves 1.5 seconds of the 60-minute window, which is shown truncated as 00:01, and the
    // report is still submittable.
    clock->set(written + 60 * minute - 1500);
    ASSERT_TRUE(waitUntil(
        [&] { return text(d->subtitleLabel()) == QStringLiteral("Editable for 00:01 remaining"); }));
    EXPECT_TRUE(d->submitButton()->isEnabled());

    // Leaves 500 ms: no whole second remains, and the dialog must lock, stop the countdown and
    // disable both the field and submit.
    clock->set(written + 60 * minute - 500);
    ASSERT_TRUE(waitUntil([&] { return !d->isEditable(); }));
    EXPECT_EQ(d->subtitleLabel()->text(), QStringLiteral("Editing window expired (60 mins limit)"));
    EXPECT_FALSE(d->textField()->isEnabled());
    EXPECT_FALSE(d->submitButton()->isEnabled());
    EXPECT_FALSE(d->editTimer()->isActive());
}

// The remaining time comes from the clock on each tick, not from a count of ticks: after a
// three-hour jump, the next tick sees the window has passed and locks.
TEST_F(ReportDialogTest, ASuspendedMachineCannotStretchTheWindow) {
    const qint64 written = mondayEvening - 10 * minute;
    cloud->putDocument(documentPath(QStringLiteral("2026-12-14")),
                       {{QStringLiteral("timestamp"), integer(written)}});
    ReportDialog* d = open(true);
    ASSERT_TRUE(d->isEditable());
    clock->advance(3 * 60 * minute); // the lid closed for three hours; no tick ran meanwhile
    ASSERT_TRUE(waitUntil([&] { return !d->isEditable(); }));
    EXPECT_EQ(d->subtitleLabel()->text(), QStringLiteral("Editing window expired (60 mins limit)"));
}

// A change to the company limit after opening rewrites the expired text to the new limit, but
// whether the report can be edited was decided at open and stays the same.
TEST_F(ReportDialogTest, TheExpiredTextFollowsTheCompanyWhileTheWindowStaysDecided) {
    useCompanyLimit(60);
    cloud->putDocument(documentPath(QStringLiteral("2026-12-14")),
                       {{QStringLiteral("timestamp"), integer(mondayEvening - 61 * minute)}});
    ReportDialog* d = open(true);
    ASSERT_FALSE(d->isEditable());
    useCompanyLimit(120); // the company store notifies
    EXPECT_EQ(d->subtitleLabel()->text(), QStringLiteral("Editing window expired (120 mins limit)"));
    EXPECT_FALSE(d->isEditable());
}

TEST_F(ReportDialogTest, SubmitWritesTheWholeTrimmedReportAndClosesWithTrue) {
    ReportDialog* d = open(true);
    Outcome outcome;
    auto task = awaitResult(d, &outcome);
    // Spaces, a line break and a space: blank once trimmed, so submit stays disabled.
    typeInto(d, QStringLiteral("  "));
    QTest::keyClick(d->textField(), Qt::Key_Return);
    QTest::keyClicks(d->textField(), QStringLiteral(" "));
    EXPECT_FALSE(d->submitButton()->isEnabled()); // only white space
    d->textField()->clear();
    // After clear(), "  text " plus a line break is typed, which trims to "text".
    typeInto(d, QStringLiteral("  text "));
    QTest::keyClick(d->textField(), Qt::Key_Return);
    ASSERT_TRUE(d->submitButton()->isEnabled());
    QTest::mouseClick(d->submitButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return outcome.done; }));
    EXPECT_EQ(outcome.value, std::optional<bool>(true));

    const auto patches = cloud->requests("PATCH", QStringLiteral("/reports/"));
    ASSERT_EQ(patches.size(), 1);
    // The part of the decoded path after "/documents/" must be the report's document path.
    EXPECT_EQ(patches[0].decodedPath().section(QStringLiteral("/documents/"), 1),
              documentPath(QStringLiteral("2026-12-14")));
    // A whole replace: no field mask, no precondition.
    EXPECT_FALSE(patches[0].query.hasQueryItem(QStringLiteral("updateMask.fieldPaths")));
    EXPECT_FALSE(patches[0].query.hasQueryItem(QStringLiteral("currentDocument.exists")));
    // The whole body: a fixed reportTitle, the trimmed description, and the submit time as the
    // integerValue string, in that field order.
    EXPECT_EQ(patches[0].body, QByteArray(R"({"fields":{"reportTitle":{"stringValue":"Daily Report"},)"
                                          R"("description":{"stringValue":"text"},)"
                                          R"("timestamp":{"integerValue":")") +
                                   QByteArray::number(mondayEvening) + R"("}}})");
    EXPECT_EQ(*cloud->documentFields(documentPath(QStringLiteral("2026-12-14"))),
              (QJsonObject{{QStringLiteral("reportTitle"), str(QStringLiteral("Daily Report"))},
                           {QStringLiteral("description"), str(QStringLiteral("text"))},
                           {QStringLiteral("timestamp"), integer(mondayEvening)}}));
}

// The report's day is fixed when the dialog opens. A date passed in picks that day's document. A
// dialog opened at 23:59:59 and submitted at 00:00:01 still writes to the opening day, with the
// submit time as its timestamp.
TEST_F(ReportDialogTest, TheDayIsFixedWhenTheDialogOpens) {
    const struct {
        const char* name;
        std::optional<QDate> reportDate;
        qint64 openedAt, submittedAt;
        QString id;
    } cases[] = {
        {"yesterday's report written today", QDate(2026, 12, 13), mondayEvening, mondayEvening, "2026-12-13"},
        {"opened before midnight, submitted after", std::nullopt, at(2026, 12, 14, 23, 59, 59),
         at(2026, 12, 15, 0, 0, 1), "2026-12-14"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cloud->clearRequests();
        clock->set(c.openedAt);
        ReportDialog* d = open(true, c.reportDate);
        EXPECT_EQ(cloud->requests("GET", QStringLiteral("/reports/") + c.id + "$").size(), 1);
        Outcome outcome;
        auto task = awaitResult(d, &outcome);
        typeInto(d, QStringLiteral("Report"));
        clock->set(c.submittedAt);
        QTest::mouseClick(d->submitButton(), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return outcome.done; }));
        EXPECT_EQ(outcome.value, std::optional<bool>(true));
        const auto written = cloud->documentFields(documentPath(c.id));
        ASSERT_TRUE(written);
        EXPECT_EQ(written->value(QStringLiteral("timestamp")).toObject(), integer(c.submittedAt));
    }
    // Neither case may create a document for the day after.
    EXPECT_FALSE(cloud->documentFields(documentPath(QStringLiteral("2026-12-15"))));
}

TEST_F(ReportDialogTest, AMandatoryDialogLeavesOnlyByASuccessfulWrite) {
    // canClose false: no Close button is made.
    ReportDialog* d = open(false);
    Outcome outcome;
    auto task = awaitResult(d, &outcome);
    EXPECT_EQ(d->closeButton(), nullptr);
    typeInto(d, QStringLiteral("Finished the export"));
    // Escape in the field, Escape on the overlay and a click on the scrim at (4,4) must all leave
    // the mandatory dialog open with no result.
    QTest::keyClick(d->textField(), Qt::Key_Escape);
    QTest::keyClick(d->overlay(), Qt::Key_Escape);
    QTest::mouseClick(d->overlay(), Qt::LeftButton, {}, QPoint(4, 4)); // the scrim
    spin(30ms);
    EXPECT_FALSE(outcome.done);
    ASSERT_EQ(OverlayDialog::openDialogs(&window).size(), 1);

    DevCloud::Fault fault;
    fault.status = 500;
    fault.body = R"({"error":{"code":500,"message":"backend","status":"INTERNAL"}})";
    cloud->injectFault("PATCH", QStringLiteral("/reports/"), fault);
    // The failed save is logged and leaves the dialog open, with the text kept and submit enabled
    // again; only the later successful save ends it with true.
    QTest::mouseClick(d->submitButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return log.contains(QStringLiteral("Error submitting report: ")); }));
    ASSERT_TRUE(waitUntil([&] { return !d->isSubmitting(); }));
    EXPECT_FALSE(outcome.done);
    EXPECT_TRUE(d->submitButton()->isEnabled());
    EXPECT_EQ(d->textField()->toPlainText(), QStringLiteral("Finished the export"));

    QTest::mouseClick(d->submitButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return outcome.done; }));
    EXPECT_EQ(outcome.value, std::optional<bool>(true));
}

// Close ends the dialog with false, while the scrim and Escape end it with no result; none of them
// writes.
TEST_F(ReportDialogTest, CloseGivesFalseAndOtherDismissalsNoResult) {
    const struct {
        const char* name;
        std::function<void(ReportDialog*)> leave;
        std::optional<bool> result;
    } cases[] = {
        {"Close", [](ReportDialog* d) { QTest::mouseClick(d->closeButton(), Qt::LeftButton); }, false},
        {"scrim", [](ReportDialog* d) { QTest::mouseClick(d->overlay(), Qt::LeftButton, {}, QPoint(4, 4)); },
         std::nullopt},
        {"Escape", [](ReportDialog* d) { QTest::keyClick(d->textField(), Qt::Key_Escape); }, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ReportDialog* d = open(true);
        Outcome outcome;
        auto task = awaitResult(d, &outcome);
        c.leave(d);
        ASSERT_TRUE(waitUntil([&] { return outcome.done; }));
        EXPECT_EQ(outcome.value, c.result);
        ASSERT_TRUE(waitUntil([&] { return OverlayDialog::openDialogs(&window).isEmpty(); }));
    }
    EXPECT_TRUE(cloud->requests("PATCH", QStringLiteral("/reports/")).isEmpty());
}

TEST_F(ReportDialogTest, AWriteOutlivesTheDialogAndLateRepliesTouchNothing) {
    DevCloud::Fault slowRead;
    slowRead.delayMs = 150;
    cloud->injectFault("GET", QStringLiteral("/reports/"), slowRead);
    // A slow read, 150 ms, lets the dialog be closed while it is still loading.
    QPointer<ReportDialog> closedWhileLoading =
        ReportDialog::open(&window, {&kit, company.get()}, employee, true, std::nullopt);
    closedWhileLoading->overlay()->finish();
    ASSERT_TRUE(waitUntil([&] { return closedWhileLoading.isNull(); }));
    // Waits past the read's delay so that the late reply arrives after the dialog is gone.
    spin(250ms); // the late read arrives and finds no dialog

    ReportDialog* d = open(true);
    typeInto(d, QStringLiteral("Written after all"));
    DevCloud::Fault slowWrite;
    slowWrite.delayMs = 150;
    cloud->injectFault("PATCH", QStringLiteral("/reports/"), slowWrite);
    Outcome outcome;
    auto task = awaitResult(d, &outcome);
    QTest::mouseClick(d->submitButton(), Qt::LeftButton);
    ASSERT_TRUE(d->isSubmitting());
    // Dismissing through the scrim during a 150 ms save ends the dialog at once with no result,
    // but the write still reaches the stored document.
    QTest::mouseClick(d->overlay(), Qt::LeftButton, {}, QPoint(4, 4));
    ASSERT_TRUE(waitUntil([&] { return outcome.done; }));
    EXPECT_EQ(outcome.value, std::nullopt);
    ASSERT_TRUE(waitUntil(
        [&] { return cloud->documentFields(documentPath(QStringLiteral("2026-12-14"))).has_value(); }));
    EXPECT_EQ(cloud->documentFields(documentPath(QStringLiteral("2026-12-14")))
                  ->value(QStringLiteral("description")),
              str(QStringLiteral("Written after all")));
}

TEST_F(ReportDialogTest, TheTextIsBoundedAndAPasteGoesInUpToIt) {
    ReportDialog* fresh = open(true);
    typeInto(fresh, QStringLiteral("Fixed the export"));
    // "Fixed the export" is 16 characters; the counter uses English digit grouping, as in 10,000.
    EXPECT_EQ(fresh->lengthLabel()->text(), QStringLiteral("16 / 10,000 characters"));
    // An emoji is one character: the bound holds exactly 10,000 of them.
    fresh->textField()->setPlainText(QString(reportTextLimit, QChar(0x05D0)));
    EXPECT_TRUE(fresh->submitButton()->isEnabled());
    QString emoji;
    for (qsizetype i = 0; i < reportTextLimit; ++i)
        emoji += QStringLiteral("😀");
    fresh->textField()->setPlainText(emoji);
    EXPECT_TRUE(fresh->submitButton()->isEnabled());
    fresh->textField()->setPlainText(emoji + QStringLiteral("x"));
    EXPECT_FALSE(fresh->submitButton()->isEnabled());
    EXPECT_EQ(fresh->lengthLabel()->text(),
              QStringLiteral("10,001 / 10,000 characters - shorten the report by 1 to save it"));
    QPointer<ReportDialog> gone(fresh);
    fresh->overlay()->finish();
    ASSERT_TRUE(waitUntil([&] { return gone.isNull(); }));

    // A paste goes in up to the bound, and says so.
    ReportDialog* pasted = open(true);
    // The clipboard holds 50 characters more than the bound; the paste is cut to exactly
    // reportTextLimit, and the label says that the rest did not fit.
    QGuiApplication::clipboard()->setText(QString(reportTextLimit + 50, QChar(0x05D0)));
    pasted->textField()->setFocus();
    pasted->textField()->paste();
    EXPECT_EQ(pasted->textField()->toPlainText().size(), reportTextLimit);
    EXPECT_EQ(pasted->lengthLabel()->text(),
              QStringLiteral("10,000 / 10,000 characters - the rest of the pasted text did not fit"));
    EXPECT_TRUE(pasted->submitButton()->isEnabled());

    // Over the bound, a paste that does not lengthen the report goes in whole: it may shorten it.
    const QString over = QString(reportTextLimit + 100, QChar(0x05D1));
    pasted->textField()->setPlainText(over);
    QTextCursor selected(pasted->textField()->document());
    selected.setPosition(10);
    selected.setPosition(60, QTextCursor::KeepAnchor);
    pasted->textField()->setTextCursor(selected);
    QGuiApplication::clipboard()->setText(QStringLiteral("in short"));
    pasted->textField()->paste();
    EXPECT_EQ(pasted->textField()->toPlainText(), over.left(10) + QStringLiteral("in short") + over.mid(60));
    EXPECT_EQ(pasted->lengthLabel()->text(),
              QStringLiteral("10,058 / 10,000 characters - shorten the report by 58 to save it"));
    // One that would lengthen it goes in as far as keeps the report as long as it was.
    const QString longer = QStringLiteral("a longer sentence than the twenty characters it replaces");
    const QString before = pasted->textField()->toPlainText();
    QGuiApplication::clipboard()->setText(longer);
    // This paste replaces 20 characters, so only the first 20 pasted characters go in and the
    // length stays at 10,058; the label adds that the rest did not fit.
    selected.setPosition(10);
    selected.setPosition(30, QTextCursor::KeepAnchor);
    pasted->textField()->setTextCursor(selected);
    pasted->textField()->paste();
    EXPECT_EQ(pasted->textField()->toPlainText(), before.left(10) + longer.left(20) + before.mid(30));
    EXPECT_EQ(pasted->lengthLabel()->text(),
              QStringLiteral("10,058 / 10,000 characters - shorten the report by 58 to save it - the rest of "
                             "the pasted text did not fit"));
    EXPECT_FALSE(pasted->submitButton()->isEnabled());
}

namespace {

// About `length` characters of two scripts, each moved over by one cursor step; a line break after
// every `paragraph` characters, none for 0.
QString writtenElsewhere(qsizetype length, qsizetype paragraph) {
    // Appends the literal with a zero-padded two-digit counter i % 100 until the text reaches
    // length.
    QString text;
    for (int i = 0; text.size() < length; ++i) {
        text += QStringLiteral("مرحبا שלום %1").arg(i % 100, 2, 10, QLatin1Char('0'));
        // A line break follows when a multiple of paragraph falls within the next 14 characters;
        // for example, with paragraph 700 at size 690, 690/700 = 0 and 704/700 = 1.
        const bool lineEnd = paragraph > 0 && (text.size() / paragraph) != ((text.size() + 14) / paragraph);
        text += lineEnd ? QLatin1Char('\n') : QLatin1Char(' ');
    }
    // The loop may overshoot, so the text is cut to length − 1 characters and ends in a full stop:
    // exactly length characters, with nothing to trim at the end.
    return text.left(length - 1) + QLatin1Char('.');
}

QString english(qsizetype n) {
    // Formats with English grouping, as in 12000 → "12,000", matching the dialog's counter.
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(n);
}

// "Editable" shows only while the text can be changed: in the field, or through the button that
// opens it.
void expectEditableOnlyOverAChangeableText(ReportDialog* d) {
    const QString subtitle = d->subtitleLabel()->text();
    // Only a subtitle starting with "Editable" is checked; any other subtitle passes.
    if (!subtitle.startsWith(QStringLiteral("Editable"))) return;
    const bool field =
        d->textField()->isVisible() && d->textField()->isEnabled() && !d->textField()->isReadOnly();
    const bool button = d->editStoredButton()->isVisible() && d->editStoredButton()->isEnabled();
    EXPECT_TRUE(field || button) << subtitle.toStdString() << " over a text that cannot change";
}

} // namespace

// A stored report over the bound opens with submit disabled and the amount it is over shown. Text
// in paragraphs goes straight into the field; a single long paragraph is first shown whole and
// read-only, behind an Edit button. After a cut to exactly the bound, the trimmed text is saved.
TEST_F(ReportDialogTest, ALongStoredReportIsShortenedAndSavedWithinItsWindow) {
    const struct {
        const char* name;
        QString stored;
        bool shownFirst; // too long a paragraph for the field: shown read-only until asked for
    } cases[] = {
        {"12,000 characters in paragraphs", writtenElsewhere(12000, 700), false},
        {"12,000 characters in one paragraph", writtenElsewhere(12000, 0), true},
        {"100,000 characters in paragraphs", writtenElsewhere(100000, 1500), false},
        {"100,000 characters in one paragraph", writtenElsewhere(100000, 0), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The generated text ends in a full stop and has no white space to trim, so the whole
        // stored length counts.
        ASSERT_EQ(c.stored.size(), c.stored.trimmed().size());
        cloud->clearDocuments();
        cloud->clearRequests();
        const QString path = documentPath(QStringLiteral("2026-12-14"));
        cloud->putDocument(path, {{QStringLiteral("description"), str(c.stored)},
                                  {QStringLiteral("timestamp"), integer(mondayEvening - 10 * minute - 500)}});
        ReportDialog* d = open(true);
        ASSERT_NE(d, nullptr);
        Outcome outcome;
        auto task = awaitResult(d, &outcome);
        EXPECT_EQ(d->subtitleLabel()->text(), QStringLiteral("Editable for 49:59 remaining"));
        EXPECT_EQ(d->submitButton()->text(), QStringLiteral("Update Report"));
        EXPECT_FALSE(d->submitButton()->isEnabled());
        // For example, 12,000 stored characters gives 2,000 to remove.
        const qsizetype overBy = c.stored.size() - reportTextLimit;
        EXPECT_EQ(d->lengthLabel()->text(),
                  QStringLiteral("%1 / 10,000 characters - shorten the report by %2 "
                                 "to save it")
                      .arg(english(c.stored.size()), english(overBy)));
        EXPECT_EQ(d->isViewingStored(), c.shownFirst);
        expectEditableOnlyOverAChangeableText(d);

        QString shown = c.stored;
        if (c.shownFirst) {
            // Shown whole and read-only; the way in is a button that the keyboard reaches.
            EXPECT_FALSE(d->textField()->isVisible());
            EXPECT_TRUE(d->storedLongText()->isVisible());
            EXPECT_TRUE(d->storedLongText()->isReadOnly());
            EXPECT_EQ(d->storedLongText()->text(), c.stored);
            EXPECT_TRUE(d->storedNoticeLabel()->isVisible());
            EXPECT_EQ(d->editStoredButton()->accessibleName(), QStringLiteral("Edit Report"));
            // The read-only view takes focus first; Tab must reach the Edit button, and the
            // button's image must change when it has focus, so the focus is visible.
            ASSERT_TRUE(waitUntil([&] { return d->storedLongText()->hasFocus(); }));
            const QImage unfocused = d->editStoredButton()->grab().toImage();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            ASSERT_TRUE(d->editStoredButton()->hasFocus());
            EXPECT_NE(d->editStoredButton()->grab().toImage(), unfocused) << "the focus does not show";
            QTest::keyClick(d->editStoredButton(), Qt::Key_Return);

            // What a save would write is in the field: the text with a line break where the view
            // broke it, and the counter counts those too.
            shown = LongTextView::withDisplayBreaks(c.stored);
            ASSERT_GT(shown.size(), c.stored.size());
            EXPECT_FALSE(d->isViewingStored());
            EXPECT_FALSE(d->storedLongText()->isVisible());
            EXPECT_FALSE(d->editStoredButton()->isVisible());
            EXPECT_FALSE(d->storedNoticeLabel()->isVisible());
            EXPECT_TRUE(d->textField()->isVisible());
            EXPECT_TRUE(d->textField()->hasFocus());
            EXPECT_EQ(d->lengthLabel()->text(),
                      QStringLiteral("%1 / 10,000 characters - shorten the report by %2 to save it")
                          .arg(english(shown.size()), english(shown.size() - reportTextLimit)));
            EXPECT_FALSE(d->submitButton()->isEnabled());
        }
        EXPECT_EQ(d->textField()->toPlainText(), shown);
        EXPECT_TRUE(d->textField()->isEnabled());
        expectEditableOnlyOverAChangeableText(d);

        // One character over: still refused. Then within the bound: saved as shown.
        QTextCursor cut(d->textField()->document());
        cut.movePosition(QTextCursor::End);
        cut.setPosition(int(reportTextLimit + 1), QTextCursor::KeepAnchor);
        d->textField()->setTextCursor(cut);
        QTest::keyClick(d->textField(), Qt::Key_Delete);
        EXPECT_EQ(d->lengthLabel()->text(),
                  QStringLiteral("10,001 / 10,000 characters - shorten the report by 1 to save it"));
        EXPECT_FALSE(d->submitButton()->isEnabled());
        // Backspace removes one more, which leaves exactly shown.left(reportTextLimit); the
        // counter and the save both use the trimmed text.
        QTest::keyClick(d->textField(), Qt::Key_Backspace);
        const QString saved = shown.left(reportTextLimit).trimmed();
        EXPECT_EQ(d->textField()->toPlainText().trimmed(), saved);
        EXPECT_EQ(d->lengthLabel()->text(),
                  QStringLiteral("%1 / 10,000 characters").arg(english(saved.size())));
        ASSERT_TRUE(d->submitButton()->isEnabled());
        QTest::mouseClick(d->submitButton(), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return outcome.done; }));
        EXPECT_EQ(outcome.value, std::optional<bool>(true));
        EXPECT_EQ(cloud->documentFields(path)->value(QStringLiteral("description")), str(saved));
        ASSERT_TRUE(waitUntil([&] { return OverlayDialog::openDialogs(&window).isEmpty(); }));
    }
}

// White space at the ends does not count: each stored text is over the bound only through leading
// or trailing blanks. It opens in the field, counts 9,990, and saves trimmed.
TEST_F(ReportDialogTest, WhatASaveWouldWriteDecidesNotTheStoredLength) {
    // White space at the ends is never saved: it neither locks the report nor counts.
    const QString words = writtenElsewhere(9990, 0);
    const struct {
        const char* name;
        QString stored;
    } cases[] = {
        {"blank lines after it", words + QString(40, QLatin1Char('\n'))},
        {"blank lines around it", QString(20, QLatin1Char('\n')) + words + QStringLiteral("\n \n\t\n")},
        {"spaces after it in its paragraph", words + QString(300, QLatin1Char(' '))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Confirms that each stored text really is over the bound before trimming.
        ASSERT_GT(c.stored.size(), reportTextLimit);
        cloud->clearDocuments();
        const QString path = documentPath(QStringLiteral("2026-12-14"));
        cloud->putDocument(path, {{QStringLiteral("description"), str(c.stored)},
                                  {QStringLiteral("timestamp"), integer(mondayEvening - 10 * minute - 500)}});
        ReportDialog* d = open(true);
        ASSERT_NE(d, nullptr);
        Outcome outcome;
        auto task = awaitResult(d, &outcome);
        // Even a single paragraph opens straight in the field here, because its trimmed length
        // fits the bound.
        EXPECT_FALSE(d->isViewingStored());
        EXPECT_TRUE(d->textField()->isVisible());
        EXPECT_TRUE(d->textField()->isEnabled());
        EXPECT_EQ(d->textField()->toPlainText().trimmed(), words);
        EXPECT_EQ(d->lengthLabel()->text(), QStringLiteral("9,990 / 10,000 characters"));
        ASSERT_TRUE(d->submitButton()->isEnabled());
        QTest::mouseClick(d->submitButton(), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return outcome.done; }));
        EXPECT_EQ(cloud->documentFields(path)->value(QStringLiteral("description")), str(words));
        ASSERT_TRUE(waitUntil([&] { return OverlayDialog::openDialogs(&window).isEmpty(); }));
    }
}

// A 12,000-character single paragraph is tried past its window, while the window ends during
// viewing, and while the window ends during editing. No state may show "Editable" over text that
// cannot change, and nothing may be written.
TEST_F(ReportDialogTest, EditableIsNeverShownOverATextThatCannotChange) {
    const QString stored = writtenElsewhere(12000, 0);
    const QString path = documentPath(QStringLiteral("2026-12-14"));
    const QString expired = QStringLiteral("Editing window expired (60 mins limit)");
    // Closes any dialog still open, rewrites the stored document with the given timestamp, and
    // opens a fresh dialog over it.
    const auto openWritten = [&](qint64 written) {
        for (OverlayDialog* o : OverlayDialog::openDialogs(&window))
            o->finish();
        EXPECT_TRUE(waitUntil([&] { return OverlayDialog::openDialogs(&window).isEmpty(); }));
        cloud->putDocument(path, {{QStringLiteral("description"), str(stored)},
                                  {QStringLiteral("timestamp"), integer(written)}});
        return open(true);
    };

    {
        SCOPED_TRACE("past its window: shown whole, nothing offered");
        ReportDialog* d = openWritten(mondayEvening - 61 * minute);
        EXPECT_EQ(d->subtitleLabel()->text(), expired);
        EXPECT_TRUE(d->storedLongText()->isVisible());
        EXPECT_FALSE(d->editStoredButton()->isVisible());
        EXPECT_FALSE(d->storedNoticeLabel()->isVisible());
        EXPECT_FALSE(d->submitButton()->isEnabled());
        EXPECT_EQ(d->lengthLabel()->text(), QStringLiteral("12,000 / 10,000 characters"));
        expectEditableOnlyOverAChangeableText(d);
    }
    {
        SCOPED_TRACE("the window ends while it is shown");
        const qint64 written = mondayEvening - 10 * minute;
        ReportDialog* d = openWritten(written);
        expectEditableOnlyOverAChangeableText(d);
        d->editStoredButton()->setFocus();
        ASSERT_TRUE(waitUntil([&] { return d->editStoredButton()->hasFocus(); }));
        // Exactly 60 minutes after writing, no time remains, so the dialog locks and hides the
        // Edit button.
        clock->set(written + 60 * minute);
        ASSERT_TRUE(waitUntil([&] { return !d->isEditable(); }));
        EXPECT_EQ(d->subtitleLabel()->text(), expired);
        EXPECT_FALSE(d->editStoredButton()->isVisible());
        EXPECT_FALSE(d->storedNoticeLabel()->isVisible());
        EXPECT_EQ(d->lengthLabel()->text(), QStringLiteral("12,000 / 10,000 characters"));
        // When the focused Edit button hides, the focus must move to the text rather than be lost.
        EXPECT_TRUE(d->storedLongText()->hasFocus()) << "the focus stays with the text";
        expectEditableOnlyOverAChangeableText(d);
        // Resets the clock so the next scenario's timestamp, 10 minutes before now, is once again
        // inside its window.
        clock->set(mondayEvening);
    }
    {
        SCOPED_TRACE("the window ends while it is edited");
        const qint64 written = mondayEvening - 10 * minute;
        ReportDialog* d = openWritten(written);
        QTest::mouseClick(d->editStoredButton(), Qt::LeftButton);
        ASSERT_TRUE(d->textField()->isVisible());
        expectEditableOnlyOverAChangeableText(d);
        clock->set(written + 60 * minute);
        ASSERT_TRUE(waitUntil([&] { return !d->isEditable(); }));
        EXPECT_EQ(d->subtitleLabel()->text(), expired);
        EXPECT_FALSE(d->textField()->isEnabled());
        EXPECT_FALSE(d->editStoredButton()->isVisible());
        expectEditableOnlyOverAChangeableText(d);
    }
    // No scenario may write: not one PATCH, and the stored description is unchanged.
    EXPECT_TRUE(cloud->requests("PATCH", QStringLiteral("/reports/")).isEmpty());
    EXPECT_EQ(cloud->documentFields(path)->value(QStringLiteral("description")), str(stored));
}
