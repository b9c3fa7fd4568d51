// The diagnostics dialog over the main screen: opened from the header and the settings menu, it runs
// by itself, shows the rows and the banner, copies the report and closes by its cross or Escape.
#include "cloud/home_fixture.h"

#include "dialogs/diagnostics/diagnostic_dialog.h"
#include "screens/home_screen/glassy_widgets.h"
#include "screens/home_screen/header_bar.h"
#include "screens/home_screen/user_card.h"
#include "support/scoped_home.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using namespace home_testing;

namespace {

// Sends a left-button press and release, with no modifiers, at the middle of the widget's own
// rectangle in its local coordinates.
void clickCentre(QWidget* w) {
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

} // namespace

// Each test gets a temporary directory that ScopedHome makes the home directory for the test's
// length, so the Documents folder the run creates lands there and is removed afterwards.
class DiagnosticDialogTest : public HomeTest {
protected:
    void SetUp() override {
        HomeTest::SetUp();
        ASSERT_TRUE(privateHome.isValid());
        // The scoped home is built only after the temporary directory is known to exist, so a
        // failed directory stops the test before any home is switched.
        scopedHome.emplace(privateHome.path());
    }
    // HomeTest is torn down first, while the temporary home is still in effect, and only then is
    // the previous home put back.
    void TearDown() override {
        HomeTest::TearDown();
        scopedHome.reset();
    }

    // Looks up the overlay by its object name and returns the DiagnosticDialog inside it, or
    // nullptr while no such overlay is open.
    DiagnosticDialog* openDialog() const {
        OverlayDialog* d = dialog(QStringLiteral("diagnosticDialog"));
        return d ? d->findChild<DiagnosticDialog*>() : nullptr;
    }

    // Declared before scopedHome, so it is destroyed after it, since members go in reverse order;
    // the directory outlives the home that points at it.
    QTemporaryDir privateHome;
    // Optional so it can be built late in SetUp and ended early in TearDown.
    std::optional<ScopedHome> scopedHome;
};

TEST_F(DiagnosticDialogTest, TheSpeedButtonOpensARunThatEndsGreenAndTheReportCopies) {
    HomeScreen* screen = openHome();
    clickCentre(screen->header()->diagnosticsButton());
    DiagnosticDialog* view = openDialog();
    ASSERT_NE(view, nullptr);
    // The card keeps to at most 480 pixels wide.
    EXPECT_LE(view->overlay()->card()->width(), 480);

    // Before the first frame: the ready state, drawn in the red style.
    EXPECT_EQ(view->bannerText()->text(), QStringLiteral("Ready to start diagnosis"));
    // Before the run starts, the banner's indicator uses the failed status for its look, not a
    // running one.
    EXPECT_EQ(view->bannerIndicator()->status(), TestStatus::failed);
    ASSERT_EQ(view->rows().size(), 5);
    EXPECT_EQ(view->rows()[0]->titleLabel()->text(), QStringLiteral("1. Internet Connection"));

    // It runs by itself; both buttons wait meanwhile.
    ASSERT_TRUE(waitUntil([&] { return view->state().isRunning(); }));
    EXPECT_EQ(view->bannerIndicator()->status(), TestStatus::running);
    EXPECT_FALSE(view->copyButton()->isEnabled());
    EXPECT_FALSE(view->rerunButton()->isEnabled());
    EXPECT_EQ(view->rerunButton()->text(), QStringLiteral("Testing..."));
    EXPECT_TRUE(view->closeButton()->isEnabled());

    // On failure the overall message is printed, which names the step that broke.
    ASSERT_TRUE(waitUntil([&] { return !view->state().isRunning(); }));
    ASSERT_TRUE(view->state().allPassed()) << view->state().overallMessage().toStdString();
    EXPECT_EQ(view->bannerText()->text(),
              QStringLiteral("🟢 ALL SYSTEMS OPERATIONAL (All 5 Diagnostic Tests Passed)"));
    EXPECT_EQ(view->bannerIndicator()->status(), TestStatus::success);
    // Each row mirrors its step: a latency of 42 is shown as "42 ms", and the message text is the
    // step's own.
    for (int i = 0; i < 5; ++i) {
        const DiagnosticStep& step = view->state().steps()[i];
        DiagnosticStepRow* row = view->rows()[i];
        EXPECT_EQ(row->indicator()->status(), TestStatus::success);
        EXPECT_TRUE(row->latencyBadge()->isVisibleTo(row));
        EXPECT_EQ(row->latencyBadge()->text(), QString::number(*step.latencyMs) + QStringLiteral(" ms"));
        EXPECT_EQ(row->messageLabel()->text(), *step.message);
    }
    EXPECT_TRUE(view->copyButton()->isEnabled());
    EXPECT_EQ(view->rerunButton()->text(), QStringLiteral("Re-Run Diagnosis"));
    // A finished run has created Documents under the temporary home.
    EXPECT_TRUE(QDir(privateHome.filePath(QStringLiteral("Documents"))).exists());

    // Copying writes to the fake clipboard; the check reads the report's heading and the line for
    // the fifth step.
    clickCentre(view->copyButton());
    EXPECT_TRUE(fakes.clipboard.text.startsWith(QStringLiteral("=== System Diagnostic Report ===\n")));
    EXPECT_TRUE(fakes.clipboard.text.contains(
        QStringLiteral("\n[PASS] 5. Firebase Firestore Database Connection (")));
    EXPECT_TRUE(view->snack()->isVisible());
    EXPECT_EQ(view->snack()->text(), QStringLiteral("Diagnostic report copied to clipboard!"));
}

// Runs the same scenario twice, once for each way of closing, starting from the settings menu's
// action rather than the header button.
TEST_F(DiagnosticDialogTest, TheCrossAndEscapeCloseItEvenDuringARunWhichStillFinishes) {
    HomeScreen* screen = openHome();
    const QString testDocument = QStringLiteral("users/9876543210/diagnostic_test/ping");
    const std::pair<const char*, std::function<void(DiagnosticDialog*)>> ways[] = {
        {"the cross", [](DiagnosticDialog* view) { clickCentre(view->closeButton()); }},
        {"Escape", [](DiagnosticDialog*) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); }},
    };
    for (const auto& [way, close] : ways) {
        SCOPED_TRACE(way);
        // The test document is removed first, so seeing it again at the end proves that this run
        // wrote it.
        cloud->removeDocument(testDocument);
        screen->userCard()
            ->settingsMenu()
            ->findChild<QAction*>(QStringLiteral("diagnosticsAction"))
            ->trigger();
        DiagnosticDialog* view = openDialog();
        ASSERT_NE(view, nullptr);
        // A QPointer turns null when the overlay is deleted, which is how closing is detected
        // below.
        QPointer<OverlayDialog> overlay = view->overlay();
        ASSERT_TRUE(waitUntil([&] { return view->state().isRunning(); }));

        // A press outside the card does not close it.
        QTest::mouseClick(overlay, Qt::LeftButton, {}, QPoint(4, 4));
        // The press outside the card left the same overlay open.
        EXPECT_EQ(dialog(QStringLiteral("diagnosticDialog")), overlay.data());

        EXPECT_EQ(view->closeButton()->accessibleName(), QStringLiteral("Close"));
        // Still running here, so the close happens in the middle of a run.
        ASSERT_TRUE(view->state().isRunning());
        close(view);
        ASSERT_TRUE(waitUntil([&] { return overlay.isNull(); }));
        // The run goes on without the dialog: the test document is still written.
        ASSERT_TRUE(waitUntil([&] { return cloud->documentFields(testDocument).has_value(); }));
    }
    // Checked once after both runs: neither close left an error in the log.
    EXPECT_FALSE(log.contains(QStringLiteral("ASYNC ERROR")));
}

// Every POST whose path ends in upload.php answers 500 with body "boom", which makes the third
// step (index 2) fail.
TEST_F(DiagnosticDialogTest, AFailedRowShowsItsMessageInDarkRedAndReRunStartsAgain) {
    DevCloud::Fault refused;
    refused.status = 500;
    refused.body = "boom";
    cloud->injectFault("POST", QStringLiteral("upload\\.php$"), refused);
    HomeScreen* screen = openHome();
    clickCentre(screen->header()->diagnosticsButton());
    DiagnosticDialog* view = openDialog();
    ASSERT_NE(view, nullptr);
    // First wait for the failure itself, then for the run to end; the later rows are left
    // untouched.
    ASSERT_TRUE(waitUntil([&] { return view->state().steps()[2].status == TestStatus::failed; }));
    ASSERT_TRUE(waitUntil([&] { return !view->state().isRunning(); }));

    DiagnosticStepRow* failed = view->rows()[2];
    EXPECT_EQ(failed->messageLabel()->text(), QStringLiteral("HTTP 500: boom"));
    EXPECT_EQ(failed->messageLabel()->palette().color(QPalette::WindowText), QColor::fromRgb(0xB71C1C));
    EXPECT_FALSE(failed->latencyBadge()->isVisibleTo(failed));
    // The step after the failed one never ran, so its message stays hidden.
    EXPECT_FALSE(view->rows()[3]->messageLabel()->isVisibleTo(view->rows()[3]));
    EXPECT_EQ(view->bannerText()->text(), QStringLiteral("🔴 Step 3 Failed: Hostinger server HTTP 500."));
    EXPECT_EQ(view->bannerIndicator()->status(), TestStatus::failed);

    // The test expects this second run to pass in full, so the injected fault does not fail it
    // again.
    clickCentre(view->rerunButton());
    // Checked straight after the click, before any waiting: the run restarts at once, clearing the
    // failed row and the later rows' messages.
    EXPECT_TRUE(view->state().isRunning());
    EXPECT_NE(failed->indicator()->status(), TestStatus::failed);
    EXPECT_NE(failed->messageLabel()->text(), QStringLiteral("HTTP 500: boom"));
    EXPECT_FALSE(view->rows()[4]->messageLabel()->isVisibleTo(view->rows()[4]));
    ASSERT_TRUE(waitUntil([&] { return !view->state().isRunning(); }));
    EXPECT_TRUE(view->state().allPassed()) << view->state().overallMessage().toStdString();
}
