/*
 * Covers the employee home screen: what each region shows from the cloud and preference stores,
 * how it follows their changes, how long texts are cut, the start/stop bar's rules, the session
 * tiles and status bar over time, pinning and narrow windows, and accessibility (named controls,
 * visible focus, radio-button segments, legible chosen rows). Tests seed documents through
 * `cloud`, open the screen with openHome(), then push changes by running a store's fetch through
 * run() or by pollUser(). Time is steered by fixedClock and by short timings set before opening.
 * The anonymous helpers further down walk the accessible tree and compare grabbed widget images.
 */
#include "cloud/home_fixture.h"

#include "constant.h"
#include "dialogs/diagnostics/diagnostic_dialog.h"
#include "dialogs/gallery/gallery_dialog.h"
#include "dialogs/past_reports/past_reports_dialog.h"
#include "dialogs/report/report_dialog.h"
#include "dialogs/salary/pc_salary_report_dialog.h"
#include "screens/auth_screens/phone_input.h"
#include "screens/home_screen/activity_picker.h"
#include "screens/home_screen/announcement_card.h"
#include "screens/home_screen/avatar.h"
#include "screens/home_screen/glassy_widgets.h"
#include "screens/home_screen/header_bar.h"
#include "screens/home_screen/segmented.h"
#include "screens/home_screen/session_card.h"
#include "screens/home_screen/start_stop_bar.h"
#include "screens/home_screen/stat_tile.h"
#include "screens/home_screen/status_bar.h"
#include "screens/home_screen/user_card.h"
#include "support/scoped_home.h"
#include "widgets/app_style.h"
#include "widgets/clamped_label.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QHash>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>

using namespace home_testing;

namespace {

// Reads the tile's data rather than its painted text, so exact strings can be compared.
QString tileValue(StatTile* tile) {
    return tile->data().valueText;
}

} // namespace

class HomeViewTest : public HomeTest {
protected:
    // A counted screenshot record of today at `time`.
    void screenshotAt(const QTime& time) {
        // The milliseconds value is both the document id and its timestamp, so shots at different
        // times get different ids; the day is the fixture's today, so the shot counts toward
        // today's tiles.
        const qint64 ms = QDateTime(QDate(2026, 12, 14), time).toMSecsSinceEpoch();
        cloud->putDocument(QStringLiteral("users/%1/screenshots/%2").arg(employee).arg(ms),
                           {{QStringLiteral("timestamp"), str(QString::number(ms))},
                            {QStringLiteral("url"), str(QStringLiteral("https://example.com/a.jpg"))}});
    }
};

TEST_F(HomeViewTest, TheRegionsShowTheStoresAndFollowTheirChanges) {
    HomeScreen* screen = openHome();
    UserCard* card = screen->userCard();
    EXPECT_FALSE(card->isLoading());
    // Only the first letter of a stored name is raised, as the later changes in this test show.
    EXPECT_EQ(card->nameLabel()->text(), QStringLiteral("Asha verma"));
    EXPECT_EQ(card->designationLabel()->text(), QStringLiteral("Software engineer at Pelmora demo"));
    EXPECT_EQ(card->avatar()->initials(), QStringLiteral("AV"));
    ActivityCombo* combo = screen->activityPicker()->combo();
    QStringList storeOrder, shown;
    for (const ActivityModel& a : company().activityList())
        storeOrder << *a.activityName;
    for (int i = 0; i < combo->count(); ++i)
        shown << combo->itemText(i);
    ASSERT_EQ(storeOrder.size(), 2);
    EXPECT_EQ(shown, storeOrder);
    // An index of -1 means nothing is chosen yet, which is when the placeholder shows.
    EXPECT_EQ(combo->currentIndex(), -1);
    EXPECT_EQ(combo->placeholderText(), QStringLiteral("Select Current Activity"));
    EXPECT_TRUE(screen->announcement()->isVisible());
    EXPECT_EQ(screen->announcement()->messageLabel()->text(),
              QStringLiteral("Submit your daily report before 6 PM."));
    EXPECT_EQ(screen->segmented()->selected(), QStringLiteral("Activities"));
    EXPECT_EQ(screen->statusBar()->platformLabel()->text(), QStringLiteral("LINUX"));

    // The company changes: no announcement (no space taken), a new name in the card.
    QJsonObject company = companyDocument();
    // An empty system message must hide the card entirely rather than leave an empty box.
    company.insert(QStringLiteral("systemMessage"), str(QString()));
    company.insert(QStringLiteral("companyName"), str(QStringLiteral("orbit labs")));
    cloud->putDocument(QStringLiteral("company/demo"), company);
    // The screen follows the store, so the store refetches after the document is replaced.
    run(this->company().mGetCompanyByEmail(companyMail));
    EXPECT_FALSE(screen->announcement()->isVisible());
    EXPECT_EQ(card->designationLabel()->text(), QStringLiteral("Software engineer at Orbit labs"));

    // The user record changes through the poll.
    QJsonObject user = userDocument();
    user.insert(QStringLiteral("name"), str(QStringLiteral("raj kumar singh")));
    // pollUser hands the changed user document to the screen as the periodic poll would.
    pollUser(user);
    EXPECT_EQ(card->nameLabel()->text(), QStringLiteral("Raj kumar singh"));
    // Initials come from the first two words, so a three-word name still gives two letters.
    EXPECT_EQ(card->avatar()->initials(), QStringLiteral("RK"));
}

TEST_F(HomeViewTest, TextsOfAnyLengthAreCutToWhatTheCardsShow) {
    HomeScreen* screen = openHome();
    QJsonObject company = companyDocument();
    // Sizes far beyond any cap, so each label has to be shortened by the screen.
    company.insert(QStringLiteral("companyName"), str(QString(50000, QLatin1Char('c'))));
    company.insert(QStringLiteral("systemMessage"), str(QString(200000, QLatin1Char('s'))));
    cloud->putDocument(QStringLiteral("company/demo"), company);
    run(this->company().mGetCompanyByEmail(companyMail));
    QJsonObject user = userDocument();
    user.insert(QStringLiteral("name"), str(QString(50000, QLatin1Char('n'))));
    user.insert(QStringLiteral("designation"), str(QString(50000, QLatin1Char('d'))));
    pollUser(user);

    UserCard* card = screen->userCard();
    const QString name = card->nameLabel()->text();
    // At most 100 characters, still beginning with the raised first letter.
    EXPECT_LE(name.size(), 100);
    EXPECT_TRUE(name.startsWith(QStringLiteral("Nnnn")));
    const QString line = card->designationLabel()->text();
    // The line joins two parts capped at 100 each with " at ", which is 4 characters: 2 * 100 + 4.
    EXPECT_LE(line.size(), 2 * 100 + 4);
    EXPECT_TRUE(line.startsWith(QStringLiteral("Dddd")));
    EXPECT_TRUE(line.contains(QStringLiteral(" at Cccc")));
    // The announcement is capped at 2000 characters but, being non-empty, stays visible.
    EXPECT_LE(screen->announcement()->messageLabel()->text().size(), 2000);
    EXPECT_TRUE(screen->announcement()->isVisible());
}

TEST_F(HomeViewTest, TheUserCardSpinsUntilThereIsAUser) {
    // With no user document the card has nothing to show and keeps its spinner.
    cloud->removeDocument(QStringLiteral("users/") + employee);
    HomeScreen* screen = openHome();
    EXPECT_TRUE(screen->userCard()->isLoading());
    cloud->putDocument(QStringLiteral("users/") + employee, userDocument());
    // Fetching the user through the auth store is what ends the spinner.
    run(auth().mGetUser(employee));
    EXPECT_FALSE(screen->userCard()->isLoading());
}

TEST_F(HomeViewTest, TheChosenActivityStaysWhenALaterListDropsIt) {
    HomeScreen* screen = openHome();
    ActivityCombo* combo = screen->activityPicker()->combo();
    const int design = combo->findText(QStringLiteral("Design"));
    ASSERT_GE(design, 0);
    combo->setCurrentIndex(design);
    // setCurrentIndex does not emit activated, the signal for a choice made by the user, so it is
    // emitted by hand to reach the state.
    Q_EMIT combo->activated(design);
    EXPECT_EQ(state(screen).selectedActivity(), QStringLiteral("Design"));

    // The chosen activity leaves the store and another arrives; the choice must survive the
    // refresh while the new item is listed.
    cloud->removeDocument(QStringLiteral("activities/design"));
    cloud->putDocument(QStringLiteral("activities/qa"),
                       activityDocument(QStringLiteral("Testing"), 1764014600000));
    run(company().mGetActivitiesByCompanyMail(companyMail));
    EXPECT_EQ(combo->currentText(), QStringLiteral("Design"));
    EXPECT_EQ(state(screen).selectedActivity(), QStringLiteral("Design"));
    EXPECT_GE(combo->findText(QStringLiteral("Testing")), 0);
}

TEST_F(HomeViewTest, TheBarChecksTheActivityFirstEvenDuringASession) {
    HomeScreen* screen = openHome();
    HomeScreenState& s = state(screen);
    StartStopBar* bar = screen->sessionCard()->startStopBar();
    EXPECT_EQ(bar->text(), QStringLiteral("START WORKING"));

    // No activity, stopped: the toast only.
    QTest::mouseClick(bar, Qt::LeftButton);
    ASSERT_EQ(toasts().size(), 1);
    EXPECT_EQ(toasts()[0].message, QStringLiteral("Please select work first"));
    EXPECT_EQ(toasts()[0].title, QStringLiteral("Error"));
    EXPECT_EQ(toasts()[0].accent, toastRed);
    EXPECT_EQ(dialog(QStringLiteral("workLocationDialog")), nullptr);

    // No activity, working (a start that checked nothing): the toast, and the session goes on.
    s.setWorking(true);
    // Reaches a running session without going through the bar, so no activity was checked on the
    // way in.
    run(s.startSession2());
    EXPECT_EQ(bar->text(), QStringLiteral("STOP WORKING"));
    QTest::mouseClick(bar, Qt::LeftButton);
    // A second toast and no stop: the missing activity is reported before a stop is considered.
    EXPECT_EQ(toasts().size(), 2);
    EXPECT_TRUE(s.isWorking());
    // The clock timer still exists, so the session keeps counting.
    EXPECT_NE(s.clockTimer(), nullptr);

    // An activity, working: stop.
    s.setSelectedActivity(QStringLiteral("Development"));
    QTest::mouseClick(bar, Qt::LeftButton);
    EXPECT_FALSE(s.isWorking());
    // A stop leaves no clock timer behind.
    EXPECT_EQ(s.clockTimer(), nullptr);
    EXPECT_EQ(bar->text(), QStringLiteral("START WORKING"));

    // An activity, stopped: the location dialog.
    QTest::mouseClick(bar, Qt::LeftButton);
    // The location dialog appears asynchronously, and no new toast comes with it.
    EXPECT_TRUE(waitUntil([&] { return dialog(QStringLiteral("workLocationDialog")) != nullptr; }));
    EXPECT_EQ(toasts().size(), 2);
}

TEST_F(HomeViewTest, TilesShowTheLiveCountWhileWorkingAndTheCreditedTimeAfter) {
    screenshotAt(QTime(9, 50));
    screenshotAt(QTime(9, 53)); // two counted: 4 minutes, last at 9:53
    // A 15 ms tick lets the live tiles change within the test's waits.
    timings->sessionClock = 15ms;
    HomeScreen* screen = openHome();
    SessionCard* card = screen->sessionCard();
    // While stopped, the session tile is zero and today shows the credited minutes as HH:MM.
    EXPECT_EQ(tileValue(card->sessionTile()), QStringLiteral("00:00"));
    EXPECT_EQ(tileValue(card->todayTile()), QStringLiteral("00:04"));
    EXPECT_EQ(tileValue(card->syncedAtTile()), QStringLiteral("9:53 AM"));
    // Seven minutes after the 9:53 shot puts the fixed clock at 10:00 when the screen opens.
    EXPECT_EQ(tileValue(card->syncedTile()), QStringLiteral("7 min. ago"));

    startAtHome(screen);
    ASSERT_TRUE(waitUntil([&] { return state(screen).sessionDuration() >= 2s; }));
    const auto running = state(screen).sessionDuration();
    // While working, both tiles switch to HH:MM:SS: the live session, and for today the 4 credited
    // minutes plus that session.
    EXPECT_EQ(tileValue(card->sessionTile()), formatHHMMSS(running));
    EXPECT_EQ(tileValue(card->todayTile()), formatHHMMSS(4min + running));

    // A stop brings both tiles straight back to the credited view; the seconds just run are not
    // added to today.
    state(screen).pressStartStop();
    EXPECT_EQ(tileValue(card->sessionTile()), QStringLiteral("00:00"));
    EXPECT_EQ(tileValue(card->todayTile()), QStringLiteral("00:04"));
}

TEST_F(HomeViewTest, SyncedTilesBeforeAndJustAfterTheFirstCountedScreenshot) {
    HomeScreen* screen = openHome();
    SessionCard* card = screen->sessionCard();
    // With no counted screenshot the synced tiles show placeholders.
    EXPECT_EQ(tileValue(card->syncedAtTile()), QStringLiteral("--:--"));
    EXPECT_EQ(tileValue(card->syncedTile()), QStringLiteral("Never"));

    // The clock stands 30 seconds after the shot below, which reads as "just now".
    fixedClock->set(QDateTime(QDate(2026, 12, 14), QTime(15, 7, 30)).toMSecsSinceEpoch());
    screenshotAt(QTime(15, 7, 0));
    // refreshStats recomputes the tiles from the cloud for this employee.
    run(auth().refreshStats(employee));
    EXPECT_EQ(tileValue(card->syncedAtTile()), QStringLiteral("3:07 PM"));
    EXPECT_EQ(tileValue(card->syncedTile()), QStringLiteral("just now"));
}

TEST_F(HomeViewTest, TheStatusBarFollowsTheSessionAndTheNetwork) {
    // A 15 ms connectivity check lets the lost network be noticed quickly in the last step.
    timings->connectivityCheck = 15ms;
    HomeScreen* screen = openHome();
    HomeScreenState& s = state(screen);
    StatusBar* bar = screen->statusBar();
    EXPECT_EQ(bar->statusText(), QStringLiteral("Idle"));
    EXPECT_EQ(bar->statusColor(), QColor(Qt::black));
    EXPECT_EQ(bar->tint(), primaryColor);

    startAtHome(screen);
    // Working with no sync yet gives the plain wording in black.
    EXPECT_EQ(bar->statusText(), QStringLiteral("Working..."));
    EXPECT_EQ(bar->statusColor(), QColor(Qt::black));

    screenshotAt(QTime(9, 59)); // synced a minute ago
    run(auth().refreshStats(employee));
    // A sync one minute old reads as healthy: green outweighs red, and the tint follows the status
    // colour.
    EXPECT_EQ(bar->statusText(), QStringLiteral("Working Perfectly"));
    EXPECT_GT(bar->statusColor().green(), bar->statusColor().red());
    EXPECT_EQ(bar->tint(), bar->statusColor());

    s.setUploading(true);
    // Uploading overrides the wording based on sync age for as long as it lasts.
    EXPECT_EQ(bar->statusText(), QStringLiteral("Syncing..."));
    s.setUploading(false);
    fixedClock->advance(3 * 60 * 1000); // 4 whole minutes since the last sync
    // The age of the last sync is recomputed only by refreshStats, hence this call after the clock
    // moves.
    run(auth().refreshStats(employee));
    EXPECT_EQ(bar->statusText(), QStringLiteral("Sync Pending..."));

    EXPECT_EQ(bar->wifiIcon()->icon(), LineIcon::Wifi);
    // A throwing probe stands for a lost connection; the wait below gives the 15 ms check time to
    // notice it.
    fakes.probe.outcome = FakeConnectivityProbe::Outcome::Throws;
    ASSERT_TRUE(waitUntil([&] { return bar->wifiIcon()->icon() == LineIcon::WifiOff; }));
    EXPECT_GT(bar->wifiIcon()->color().red(), bar->wifiIcon()->color().green());
    EXPECT_EQ(bar->statusText(), QStringLiteral("Idle")); // the lost connection stopped the session
}

TEST_F(HomeViewTest, ThePinTogglesTheWindowsPlaceOnTop) {
    HomeScreen* screen = openHome();
    GlassyIconButton* pin = screen->header()->pinButton();
    // The window starts pinned on top.
    EXPECT_TRUE(pin->isActive());
    EXPECT_EQ(pin->symbol(), LineIcon::Pin);
    QTest::mouseClick(pin, Qt::LeftButton);
    EXPECT_FALSE(state(screen).isPinned());
    EXPECT_FALSE(pin->isActive());
    EXPECT_EQ(pin->symbol(), LineIcon::PinOutlined);
    // The fake window manager records each call as text, so the last entry is the latest request.
    EXPECT_EQ(fakes.windowManager.calls.last(), QStringLiteral("setAlwaysOnTop(false)"));
    QTest::mouseClick(pin, Qt::LeftButton);
    EXPECT_TRUE(pin->isActive());
    EXPECT_EQ(fakes.windowManager.calls.last(), QStringLiteral("setAlwaysOnTop(true)"));
}

// However narrow the employee makes the window, the cards stay whole: nothing is cut at the right.
TEST_F(HomeViewTest, TheNarrowestWindowKeepsEveryCardWhole) {
    HomeScreen* screen = openHome();
    state(screen).setSelectedActivity(QStringLiteral("Development"));
    auto* scroll = screen->findChild<QScrollArea*>(QStringLiteral("homeScroll"));
    ASSERT_TRUE(scroll);
    // Asks for 340 and then 200 px; the final check shows the window stays wider than both.
    for (const int asked : {340, 200}) {
        app->resize(asked, 700);
        // Lets the resize and relayout happen before any width is read.
        spin(20ms);
        QWidget* viewport = scroll->viewport();
        for (QWidget* w : scroll->widget()->findChildren<QWidget*>()) {
            // Hidden or zero-width children have no extent to check.
            if (!w->isVisibleTo(scroll->widget()) || w->width() == 0) continue;
            // Each child's rect in viewport coordinates; its right edge must not pass the
            // viewport's last pixel column.
            const QRect at(w->mapTo(viewport, QPoint(0, 0)), w->size());
            EXPECT_LE(at.right(), viewport->width() - 1)
                << w->metaObject()->className() << " " << w->objectName().toStdString() << " at "
                << app->width() << " px";
        }
    }
    // The window ends wider than the narrowest width asked for, so a minimum width holds it.
    EXPECT_GT(app->width(), 340);
}

TEST_F(HomeViewTest, ASegmentTapOnlyMovesTheHighlight) {
    HomeScreen* screen = openHome();
    Segmented* segmented = screen->segmented();
    // Clicking the centre of the first part selects Task.
    QTest::mouseClick(segmented, Qt::LeftButton, {}, segmented->partRect(0).center());
    EXPECT_EQ(state(screen).selectedSegment(), QStringLiteral("Task"));
    EXPECT_EQ(segmented->selected(), QStringLiteral("Task"));
    // Changing the segment leaves the activity untouched: none was chosen, and none is.
    EXPECT_FALSE(state(screen).selectedActivity());
    // From the keyboard too.
    QTest::keyClick(segmented, Qt::Key_Right);
    EXPECT_EQ(state(screen).selectedSegment(), QStringLiteral("Activities"));
    QTest::keyClick(segmented, Qt::Key_End);
    EXPECT_EQ(state(screen).selectedSegment(), QStringLiteral("Project"));
}

TEST_F(HomeViewTest, TheSettingsMenuLogsOut) {
    HomeScreen* screen = openHome();
    QMenu* menu = screen->userCard()->settingsMenu();
    QStringList labels;
    // Separators are written as "-", so the menu's structure is checked together with its labels.
    for (QAction* a : menu->actions())
        labels << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(labels, (QStringList{QStringLiteral("My Account"), QStringLiteral("-"),
                                   QStringLiteral("System Diagnostics"), QStringLiteral("Log out")}));
    // My Account is listed but cannot be used.
    EXPECT_FALSE(menu->actions().first()->isEnabled());
    menu->findChild<QAction*>(QStringLiteral("logOutAction"))->trigger();
    EXPECT_TRUE(qobject_cast<LoginScreen*>(app->navigator().currentScreen()));
    // Logging out also removes the stored mobile number, besides returning to the login screen.
    EXPECT_FALSE(preferenceStore()->getString(mobileNumberKey));
}

TEST_F(HomeViewTest, ALongAnnouncementIsCutToThreeLines) {
    QJsonObject company = companyDocument();
    company.insert(QStringLiteral("systemMessage"),
                   str(QStringLiteral("Payroll closes early this month. ").repeated(12)));
    cloud->putDocument(QStringLiteral("company/demo"), company);
    HomeScreen* screen = openHome();
    ClampedLabel* text = screen->announcement()->messageLabel();
    // Lines are measured only once the label has a real width after layout.
    ASSERT_TRUE(waitUntil([&] { return text->width() > 100; }));
    const QStringList lines = text->visibleLines();
    ASSERT_EQ(lines.size(), 3);
    // The third line ends in an ellipsis (U+2026), which shows that text was cut.
    EXPECT_TRUE(lines.last().endsWith(QChar(0x2026)));
    // The height is exactly three line spacings, so no room is kept for the hidden text.
    EXPECT_EQ(text->height(), 3 * text->fontMetrics().lineSpacing());
}

// The list is as wide as its box (a narrower one reads as cut off), at most 290 high, and scrolls. One
// row is lit, the current one, also when the pointer rests on another row and the keys move on.
TEST_F(HomeViewTest, TheActivityPopUpIsAsWideAsItsBoxAndLightsOneRow) {
    // Thirty long-named activities make the list taller than its 290 px cap; the two-digit ids
    // keep the documents apart.
    for (int i = 0; i < 30; ++i)
        cloud->putDocument(
            QStringLiteral("activities/extra%1").arg(i, 2, 10, QLatin1Char('0')),
            activityDocument(QStringLiteral("Client project number %1 with a long name").arg(i),
                             1764014400000 + i));
    HomeScreen* screen = openHome();
    ActivityCombo* combo = screen->activityPicker()->combo();
    ASSERT_GE(combo->count(), 30);
    combo->showPopup();
    // The popup list sits in its own top-level window, whose size and place are what the user
    // sees.
    QWidget* popup = combo->view()->window();
    ASSERT_TRUE(waitUntil([&] { return popup->isVisible(); }));
    EXPECT_GE(popup->width(), combo->width());
    // The left edges line up in global coordinates.
    EXPECT_EQ(popup->mapToGlobal(QPoint(0, 0)).x(), combo->mapToGlobal(QPoint(0, 0)).x());
    EXPECT_LE(popup->height(), 290);
    // Either the scroll bar shows or it has range, allowing for styles that hide it until it is
    // used.
    EXPECT_TRUE(combo->view()->verticalScrollBar()->isVisible() ||
                combo->view()->verticalScrollBar()->maximum() > 0);

    QAbstractItemView* view = combo->view();
    const QModelIndex pointed = view->model()->index(2, 0);
    // Hovering row 2 should make it current, so the pointer and the keys share one highlight.
    QTest::mouseMove(view->viewport(), view->visualRect(pointed).center());
    ASSERT_TRUE(waitUntil([&] { return view->currentIndex() == pointed; })); // the pointer's row is current
    // Down moves from the hovered row 2 to row 3.
    QTest::keyClick(view, Qt::Key_Down);
    ASSERT_EQ(view->currentIndex().row(), 3);
    const QImage shot = view->viewport()->grab().toImage();
    QList<int> lit;
    for (int row = 0; row < 6; ++row) {
        const QRect r = view->visualRect(view->model()->index(row, 0));
        // Samples 2 px in from each row's left edge at mid-height, scaled to the grab's device
        // pixels, where the row's ground shows.
        const QColor ground = shot.pixelColor(QPoint(r.left() + 2, r.center().y()) * shot.devicePixelRatio());
        if (ground == app_style::selectedRow) lit << row;
    }
    // Only row 3 may carry the selection colour; the hovered row 2 must not look lit as well.
    EXPECT_EQ(lit, QList<int>{3});
    combo->hidePopup();
}

// ---- Accessibility and keyboard ------------------------------------------------------------------

namespace {

// A node counts as a control by its role, or for any other role by whether it can take focus.
bool isInteractive(const QAccessibleInterface* a) {
    switch (a->role()) {
    case QAccessible::PushButton:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::SpinBox:
    case QAccessible::Slider:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::Link:
    case QAccessible::PageTab:
        return true;
    default:
        return a->state().focusable;
    }
}

// Relative luminance as in the WCAG contrast formula: each channel is linearised and then
// weighted, so white gives 1 and black 0.
double luminance(const QColor& c) {
    const auto channel = [](double v) {
        v /= 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

// The strongest contrast between a row's ground (its commonest colour) and any pixel inside the row,
// away from a frame drawn on its edge.
double rowContrast(const QImage& image, const QRect& row) {
    // Trims 4 px at the sides and 3 px at top and bottom so an edge frame is not sampled, then
    // clips the result to the image.
    const QRect inner = row.adjusted(4, 3, -4, -3).intersected(image.rect());
    QHash<QRgb, int> counts;
    for (int y = inner.top(); y <= inner.bottom(); ++y)
        for (int x = inner.left(); x <= inner.right(); ++x)
            ++counts[image.pixel(x, y)];
    // The start key's count is 0 unless that colour occurs, so the first colour counted takes
    // over; an empty area leaves it as is and scores 1.
    QRgb commonest = 0;
    for (auto it = counts.begin(); it != counts.end(); ++it)
        if (it.value() > counts.value(commonest)) commonest = it.key();
    const double ground = luminance(QColor(commonest));
    // 1 is the ratio of a colour against itself, so a row of a single colour scores 1.
    double best = 1;
    for (auto it = counts.begin(); it != counts.end(); ++it) {
        const double l = luminance(QColor(it.key()));
        // The lighter luminance goes on top; for example, black on white gives 1.05 / 0.05 = 21.
        best = std::max(best, (std::max(l, ground) + 0.05) / (std::min(l, ground) + 0.05));
    }
    return best;
}

// Every visible control under `root` whose accessible name is empty, by class and object name.
void collectUnnamed(QAccessibleInterface* a, QStringList* unnamed, QStringList* names) {
    // Null nodes and invisible nodes are skipped together with their subtrees.
    if (!a || a->state().invisible) return;
    const QString name = a->text(QAccessible::Name);
    // Every visible node's name is kept, control or not, for the later checks of expected labels.
    names->append(name);
    if (isInteractive(a) && name.trimmed().isEmpty()) {
        QObject* o = a->object();
        // The offender is reported as Class#objectName, or "?" when the node has no QObject.
        unnamed->append(QString::fromLatin1(o ? o->metaObject()->className() : "?") + QLatin1Char('#') +
                        (o ? o->objectName() : QString()));
    }
    for (int i = 0; i < a->childCount(); ++i)
        collectUnnamed(a->child(i), unnamed, names);
}

// Gives every visible, enabled control under `root` that Tab can reach the keyboard focus and checks
// that it looks different with it; `away` takes the focus in between. Returns how many were checked.
int checkFocusShows(QWidget* root, QWidget* away) {
    int checked = 0;
    for (QWidget* w : root->findChildren<QWidget*>()) {
        // Only visible, enabled widgets that Tab can reach are checked.
        if (!(w->focusPolicy() & Qt::TabFocus) || !w->isVisible() || !w->isEnabled()) continue;
        SCOPED_TRACE(std::string(w->metaObject()->className()) + "#" + w->objectName().toStdString());
        away->setFocus(); // nothing under the root has it
        // Each short spin lets the focus change repaint before the grab.
        spin(5ms);
        const QImage before = w->grab().toImage();
        w->setFocus(Qt::TabFocusReason);
        spin(5ms);
        EXPECT_TRUE(w->hasFocus());
        // Compares pixel images, so a focus cue that changes nothing on screen fails the check.
        EXPECT_NE(w->grab().toImage(), before) << "focused and unfocused look the same";
        ++checked;
    }
    return checked;
}

} // namespace

TEST_F(HomeViewTest, TheAccessibleTreeNamesEveryControlAndValue) {
    HomeScreen* screen = openHome();
    // Waits for the user so the card shows its final controls.
    ASSERT_TRUE(waitUntil([&] { return !screen->userCard()->isLoading(); }));
    QStringList unnamed, names;
    collectUnnamed(QAccessible::queryAccessibleInterface(screen), &unnamed, &names);
    EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join(QStringLiteral(", ")).toStdString();
    // The values are read out with their names, the header's symbols by what they do.
    for (const QString& expected :
         {QStringLiteral("Session 00:00"), QStringLiteral("Today 00:00"), QStringLiteral("Synced At --:--"),
          QStringLiteral("Synced Never"), QStringLiteral("Idle"), QStringLiteral("Internet connected"),
          QStringLiteral("System Diagnostics"), QStringLiteral("Work Schedule"),
          QStringLiteral("Keep on top"), QStringLiteral("Mini window"), QStringLiteral("Settings"),
          QStringLiteral("Current Activity"), QStringLiteral("Profile & ID")})
        EXPECT_TRUE(names.contains(expected)) << expected.toStdString();

    // The sign-in screen, its code step shown.
    auto* login = new LoginScreen;
    // replaceAll swaps the home screen for the login screen.
    app->navigator().replaceAll(login);
    // The code step is shown by hand so its OTP digit fields are in the tree.
    login->findChild<QWidget*>(QStringLiteral("codeStep"))->show();
    unnamed.clear();
    names.clear();
    collectUnnamed(QAccessible::queryAccessibleInterface(login), &unnamed, &names);
    EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join(QStringLiteral(", ")).toStdString();
    for (const QString& expected :
         {QStringLiteral("Mobile number"), QStringLiteral("OTP digit 1 of 6"),
          QStringLiteral("OTP digit 6 of 6"), QStringLiteral("Pelmora logo"), QStringLiteral("Vostrel logo")})
        EXPECT_TRUE(names.contains(expected)) << expected.toStdString();
}

TEST_F(HomeViewTest, EveryFocusableControlShowsItsFocus) {
    HomeScreen* home = openHome();
    ASSERT_TRUE(waitUntil([&] { return !home->userCard()->isLoading(); }));
    // The window must be active for widgets to take focus and draw their focus cue.
    app->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(app.get()));
    // The app window itself takes the focus between checks, outside each screen.
    const auto check = [&](QWidget* screen) { return checkFocusShows(screen, app.get()); };
    EXPECT_GE(check(home), 6); // pin, minimise, settings, segments, activity, start/stop

    auto* login = new LoginScreen;
    app->navigator().replaceAll(login);
    spin(20ms);
    // At least three focusable controls are expected on the login screen.
    EXPECT_GE(check(login), 3);
}

// Each employee dialog over the main screen, with something to show: every control has a name and
// every one that Tab reaches shows its focus.
TEST_F(HomeViewTest, EveryEmployeeDialogNamesItsControlsAndShowsTheirFocus) {
    screenshotAt(QTime(9, 30));
    cloud->putDocument(QStringLiteral("users/%1/reports/2026-12-14").arg(employee),
                       {{QStringLiteral("reportTitle"), str(QStringLiteral("Daily Report"))},
                        {QStringLiteral("description"), str(QStringLiteral("Wrote the tests"))},
                        {QStringLiteral("timestamp"), integer(mondayMorning())}});
    QTemporaryDir home; // the diagnostics' test picture goes to its documents folder
    ASSERT_TRUE(home.isValid());
    // Points home at the temporary folder for the rest of the test.
    const ScopedHome privateHome(home.path());
    HomeScreen* screen = openHome();
    ASSERT_TRUE(waitUntil([&] { return !screen->userCard()->isLoading(); }));
    app->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(app.get()));
    const auto press = [](QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); };
    const auto action = [screen](const QString& name) { return screen->findChild<QAbstractButton*>(name); };
    // Looks the salary widget up again on each call, because the dialog is created when it opens.
    const auto salary = [this]() -> PcSalaryReportDialogWidget* {
        OverlayDialog* d = dialog(QStringLiteral("salaryReportDialog"));
        return d ? d->findChild<PcSalaryReportDialogWidget*>() : nullptr;
    };
    const auto salaryLoaded = [salary] {
        PcSalaryReportDialogWidget* w = salary();
        // Ready once loading has ended and a month was loaded.
        return w && !w->isLoading() && w->loadedMonth().has_value();
    };

    // Each case names a dialog, how to open it, and when its content is settled enough to inspect.
    const struct {
        const char* name;
        QString dialog;
        std::function<void()> open;
        std::function<bool(OverlayDialog*)> ready;
    } cases[] = {
        {"report", QStringLiteral("reportDialog"), [&] { press(screen->sessionCard()->reportButton()); },
         [](OverlayDialog* d) {
             auto* r = d->findChild<ReportDialog*>();
             return r && !r->isLoading();
         }},
        {"past reports", QStringLiteral("pastReportsDialog"),
         [&] { press(action(QStringLiteral("myReportsAction"))); },
         [](OverlayDialog* d) {
             auto* p = d->findChild<PastReportsDialog*>();
             return p && !p->isReading();
         }},
        {"salary", QStringLiteral("salaryReportDialog"),
         [&] { press(action(QStringLiteral("salaryAction"))); },
         [&](OverlayDialog*) { return salaryLoaded(); }},
        {"salary breakdown", QStringLiteral("salaryInfoDialog"),
         [&] {
             press(action(QStringLiteral("salaryAction")));
             // The report must finish loading before its info button is pressed.
             ASSERT_TRUE(waitUntil(salaryLoaded));
             press(salary()->infoButton());
         },
         [](OverlayDialog*) { return true; }},
        {"gallery", QStringLiteral("screenshotGalleryDialog"),
         [&] { press(action(QStringLiteral("screenshotsAction"))); },
         [](OverlayDialog* d) {
             auto* g = d->findChild<GalleryView*>();
             // Ready when the gallery shows a day's shots, which the screenshot seeded above
             // provides.
             return g && g->content() == GalleryView::Content::Day;
         }},
        {"date picker", QStringLiteral("datePickerDialog"),
         [&] {
             press(action(QStringLiteral("myReportsAction")));
             PastReportsDialog* reports = nullptr;
             ASSERT_TRUE(
                 waitUntil([&] { return (reports = app->findChild<PastReportsDialog*>()) != nullptr; }));
             press(reports->calendarButton());
         },
         [](OverlayDialog*) { return true; }},
        {"ID card", QStringLiteral("companyAndIdCardDialog"),
         [&] { press(action(QStringLiteral("profileAction"))); }, [](OverlayDialog*) { return true; }},
        {"schedule", QStringLiteral("weeklyScheduleDialog"),
         [&] { press(screen->header()->calendarButton()); }, [](OverlayDialog*) { return true; }},
        {"diagnostics", QStringLiteral("diagnosticDialog"),
         [&] { press(screen->header()->diagnosticsButton()); },
         [](OverlayDialog* d) {
             auto* v = d->findChild<DiagnosticDialog*>();
             return v && !v->state().isRunning() &&
                    v->state().steps().last().status != TestStatus::pending; // a whole run is over
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.open();
        OverlayDialog* d = nullptr;
        // Allows up to 10 s, enough for a full diagnostics run.
        ASSERT_TRUE(waitUntil([&] { return (d = dialog(c.dialog)) != nullptr && c.ready(d); }, 10s));
        spin(20ms);
        QStringList unnamed, names;
        collectUnnamed(QAccessible::queryAccessibleInterface(d), &unnamed, &names);
        EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join(QStringLiteral(", ")).toStdString();
        EXPECT_GE(checkFocusShows(d, d), 1); // the dialog keeps the focus: it is where it goes away to
        // Every open dialog is finished, including the parent of a nested one, before the next
        // case starts.
        for (OverlayDialog* open : OverlayDialog::openDialogs(app.get()))
            open->finish();
        ASSERT_TRUE(waitUntil([&] { return OverlayDialog::openDialogs(app.get()).isEmpty(); }));
    }
}

// Assistive tools see the segmented control's choices as radio buttons and can choose one; Enter
// presses the focused button as Space does.
TEST_F(HomeViewTest, TheSegmentsAreChoicesForAssistiveToolsAndEnterPressesButtons) {
    HomeScreen* screen = openHome();
    ASSERT_TRUE(waitUntil([&] { return !screen->userCard()->isLoading(); }));
    app->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(app.get()));

    Segmented* segmented = screen->segmented();
    QAccessibleInterface* group = QAccessible::queryAccessibleInterface(segmented);
    ASSERT_TRUE(group);
    // Three parts: Task, Activities and Project.
    ASSERT_EQ(group->childCount(), 3);
    const auto checkedName = [&] {
        QStringList checked;
        for (int i = 0; i < group->childCount(); ++i) {
            QAccessibleInterface* part = group->child(i);
            EXPECT_EQ(part->role(), QAccessible::RadioButton);
            EXPECT_EQ(part->parent(), group);
            EXPECT_EQ(group->indexOfChild(part), i);
            // Each part's accessible rect lies inside the control on screen, so tools point at the
            // right place.
            EXPECT_TRUE(segmented->rect().contains(segmented->mapFromGlobal(part->rect().center())));
            if (part->state().checked) checked << part->text(QAccessible::Name);
        }
        return checked.join(QLatin1Char(','));
    };
    EXPECT_EQ(group->child(0)->text(QAccessible::Name), QStringLiteral("Task"));
    EXPECT_EQ(group->child(2)->text(QAccessible::Name), QStringLiteral("Project"));
    // Exactly one part is checked, the default one.
    EXPECT_EQ(checkedName(), QStringLiteral("Activities"));
    QAccessibleActionInterface* project = group->child(2)->actionInterface();
    ASSERT_TRUE(project);
    // Presses through the accessibility action, as an assistive tool would.
    project->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(waitUntil([&] { return state(screen).selectedSegment() == QStringLiteral("Project"); }));
    EXPECT_EQ(checkedName(), QStringLiteral("Project"));
    segmented->setFocus(Qt::TabFocusReason);
    // Focus on the group is reported on its checked part.
    ASSERT_TRUE(group->focusChild());
    EXPECT_EQ(group->focusChild()->text(QAccessible::Name), QStringLiteral("Project"));

    // Enter and the keypad's Enter on focused buttons of the main screen.
    GlassyIconButton* pin = screen->header()->pinButton();
    const bool pinned = state(screen).isPinned();
    pin->setFocus(Qt::TabFocusReason);
    // Return toggles the pin, and the keypad's Enter below toggles it back.
    QTest::keyClick(pin, Qt::Key_Return);
    EXPECT_EQ(state(screen).isPinned(), !pinned);
    QTest::keyClick(pin, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(state(screen).isPinned(), pinned);
    QPushButton* report = screen->sessionCard()->reportButton();
    report->setFocus(Qt::TabFocusReason);
    QTest::keyClick(report, Qt::Key_Return);
    // Return on the report button opens the report dialog, as a click does.
    EXPECT_TRUE(waitUntil([&] { return dialog(QStringLiteral("reportDialog")) != nullptr; }));
    for (OverlayDialog* open : OverlayDialog::openDialogs(app.get()))
        open->finish();
}

TEST_F(HomeViewTest, TheChosenRowOfAListStaysLegible) {
    HomeScreen* home = openHome();
    // Parented to the window so its popup has a window to open from, though it is never navigated
    // to.
    auto* login = new LoginScreen; // not shown: only its country list is looked at
    login->setParent(app.get());
    const struct {
        const char* name;
        QComboBox* combo;
    } lists[] = {{"activities", home->activityPicker()->combo()},
                 {"countries", login->phoneInput()->countrySelector()}};
    for (const auto& list : lists) {
        SCOPED_TRACE(list.name);
        list.combo->showPopup();
        QAbstractItemView* view = list.combo->view();
        ASSERT_TRUE(waitUntil([&] { return view->isVisible(); }));
        const QModelIndex row = view->model()->index(1, 0);
        // Row 1 is made current, which shows it as chosen.
        view->setCurrentIndex(row);
        spin(20ms);
        const QImage shot = view->viewport()->grab().toImage();
        // 4.5 is the usual minimum contrast for normal text; rowContrast takes the strongest
        // pixel, so the row's text must reach that against the row's ground.
        EXPECT_GE(rowContrast(shot, view->visualRect(row)), 4.5);
        list.combo->hidePopup();
    }
    // Deleted by hand because it never went through the navigator.
    delete login;
}
