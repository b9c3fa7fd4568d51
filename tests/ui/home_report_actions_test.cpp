/*
 * Drives the home screen's two report controls with the mouse and checks which overlay dialog each
 * opens, for which day and user, and how it closes. Each test starts from openHome() of the shared
 * HomeTest fixture, clicks a control, then finds the dialog by its object name through dialog().
 * Loading is awaited with waitUntil because the dialogs fill in asynchronously. The last two tests
 * cover two preconditions: with the preference store emptied neither dialog opens, and replacing
 * the screen dismisses every dialog it opened.
 */
#include "cloud/home_fixture.h"

#include "dialogs/past_reports/past_reports_dialog.h"
#include "dialogs/report/report_dialog.h"
#include "screens/home_screen/quick_action_button.h"
#include "screens/home_screen/session_card.h"
#include "widgets/elided_label.h"

#include <QTest>

using namespace home_testing;

class HomeReportActionsTest : public HomeTest {
protected:
    // Looked up by object name under the session card; findChild returns null when no child has
    // that name.
    QuickActionButton* myReports(HomeScreen* screen) const {
        return screen->sessionCard()->findChild<QuickActionButton*>(QStringLiteral("myReportsAction"));
    }
};

TEST_F(HomeReportActionsTest, SubmitDailyReportOpensTodaysClosableReport) {
    HomeScreen* screen = openHome();
    QPushButton* button = screen->sessionCard()->reportButton();
    ASSERT_TRUE(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
    OverlayDialog* overlay = dialog(QStringLiteral("reportDialog"));
    ASSERT_NE(overlay, nullptr);
    auto* report = overlay->findChild<ReportDialog*>();
    ASSERT_NE(report, nullptr);
    // Opened from the button, the report must be dismissable by the employee.
    EXPECT_TRUE(report->canClose());
    EXPECT_EQ(report->reportDate(), QDate(2026, 12, 14));
    EXPECT_EQ(report->userId(), employee);
    EXPECT_FALSE(state(screen).isReportDialogShown()); // that flag is the reminder's own
    // Loading must end before the outside click, so the close is tried on a settled dialog.
    ASSERT_TRUE(waitUntil([&] { return !report->isLoading(); }));

    // A QPointer turns null once the overlay is deleted, so the close can be observed without
    // keeping a dangling pointer.
    QPointer<OverlayDialog> open(overlay);
    QTest::mouseClick(overlay, Qt::LeftButton, {}, QPoint(4, 4)); // a click outside closes it
    EXPECT_TRUE(waitUntil([&] { return open.isNull(); }));
}

TEST_F(HomeReportActionsTest, MyReportsOpensThePastReportsOfToday) {
    HomeScreen* screen = openHome();
    QuickActionButton* action = myReports(screen);
    ASSERT_NE(action, nullptr);
    ASSERT_TRUE(action->isEnabled());
    QTest::mouseClick(action, Qt::LeftButton);
    OverlayDialog* overlay = dialog(QStringLiteral("pastReportsDialog"));
    ASSERT_NE(overlay, nullptr);
    auto* past = overlay->findChild<PastReportsDialog*>();
    ASSERT_NE(past, nullptr);
    // The title carries the fixture's current day, so it depends on the fixed clock of the
    // fixture.
    EXPECT_EQ(past->titleLabel()->text(), QStringLiteral("Work Reports (14 Dec 2026)"));
    ASSERT_TRUE(waitUntil([&] { return !past->isReading(); }));
    // The empty-day message is read only after isReading() turns false.
    EXPECT_EQ(past->noReportLabel()->text(), QStringLiteral("No report submitted for 14 Dec 2026"));
}

TEST_F(HomeReportActionsTest, WithoutAStoredNumberNeitherOpens) {
    HomeScreen* screen = openHome();
    // Cleared after the screen is built, so the stored number is checked when each control is
    // clicked.
    preferenceStore()->clear();
    QTest::mouseClick(screen->sessionCard()->reportButton(), Qt::LeftButton);
    QTest::mouseClick(myReports(screen), Qt::LeftButton);
    // openDialogs lists the OverlayDialogs under the app window; an empty list means neither click
    // opened one.
    EXPECT_TRUE(OverlayDialog::openDialogs(app.get()).isEmpty());
}

TEST_F(HomeReportActionsTest, TheScreensDialogsGoWithIt) {
    HomeScreen* screen = openHome();
    QTest::mouseClick(screen->sessionCard()->reportButton(), Qt::LeftButton);
    QTest::mouseClick(myReports(screen), Qt::LeftButton);
    // Both dialogs are open at once, so the replacement below must close the pair.
    ASSERT_EQ(OverlayDialog::openDialogs(app.get()).size(), 2);
    app->navigator().replaceAll(new Screen);
    // Closing is awaited rather than checked at once.
    EXPECT_TRUE(waitUntil([&] { return OverlayDialog::openDialogs(app.get()).isEmpty(); }));
}
