/*
 * Runs UI tests on the home screen's ID-card and weekly-schedule overlays against a fake cloud
 * store. Each test first seeds or removes the user and company documents, then opens home. It
 * opens a dialog the way a user would, by clicking the profile quick action or the header's
 * calendar button. It then checks label texts, fallbacks, layout limits, scrolling and the ways
 * each dialog closes. Dialogs are looked up by object name, so a test gets nullptr when none
 * opened. The barMarks helper reads a screenshot of the window to find where the schedule's
 * scroll-bar thumb is drawn.
 */
#include "cloud/home_fixture.h"

#include "constant.h"
#include "dialogs/id_card/id_card_dialog.h"
#include "dialogs/schedule/schedule_dialog.h"
#include "screens/home_screen/glassy_widgets.h"
#include "screens/home_screen/header_bar.h"
#include "screens/home_screen/quick_action_button.h"
#include "screens/home_screen/session_card.h"
#include "widgets/clamped_label.h"
#include "widgets/line_icons.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace home_testing;

namespace {

// The stretches of a vertical scroll bar, top to bottom, that are drawn apart from the ground beside
// it, as first and last rows of the bar. Its two end rows are left out: a focus ring's corners may
// reach into them.
QList<std::pair<int, int>> barMarks(QWidget* window, QScrollBar* bar) {
    // The grab is in device pixels, so each logical point is multiplied by the device pixel ratio
    // before sampling; without this a high-DPI screen would read the wrong pixels.
    const QImage shot = window->grab().toImage();
    const qreal scale = shot.devicePixelRatio();
    const QPoint origin = bar->mapTo(window, QPoint(0, 0));
    const auto lightness = [&](int x, int y) {
        return shot.pixelColor(QPointF(x, y).toPoint() * scale).lightness();
    };
    QList<std::pair<int, int>> marks;
    bool inMark = false;
    // Rows 0–1 and the last two rows are skipped, so the widest stretch a thumb can report runs
    // from 2 to height − 3.
    for (int y = 2; y < bar->height() - 2; ++y) {
        const int row = origin.y() + y;
        const bool marked =
            std::abs(lightness(origin.x() + bar->width() / 2, row) - lightness(origin.x() - 2, row)) > 12;
        // A marked row after an unmarked one opens a new stretch; each further marked row moves
        // its end. So rows 10 to 40 marked yield {10, 40}, and a gap splits the run into two
        // entries.
        if (marked && !inMark) marks.append({y, y});
        if (marked) marks.last().second = y;
        inMark = marked;
    }
    return marks;
}

class EmployeeCardsTest : public HomeTest {
protected:
    // Clicks each quick action named profileAction. It returns nullptr if no ID-card dialog opened
    // or the dialog holds no IdCardView, which is why callers assert on the result.
    IdCardView* openCard(HomeScreen* screen) {
        for (QuickActionButton* b : screen->sessionCard()->quickActions())
            if (b->objectName() == QLatin1String("profileAction")) QTest::mouseClick(b, Qt::LeftButton);
        OverlayDialog* d = dialog(QStringLiteral("companyAndIdCardDialog"));
        return d ? d->findChild<IdCardView*>() : nullptr;
    }

    // Returns nullptr when the click opened no schedule dialog, as happens when the user record is
    // missing.
    OverlayDialog* openSchedule(HomeScreen* screen) {
        QTest::mouseClick(screen->header()->calendarButton(), Qt::LeftButton);
        return dialog(QStringLiteral("weeklyScheduleDialog"));
    }
};

} // namespace

TEST_F(EmployeeCardsTest, TheCardShowsTheRecordsAsTheyWereWhenItOpened) {
    QJsonObject user = userDocument();
    user.insert(QStringLiteral("id"), str(QStringLiteral("asha01")));
    // The timestamp is in milliseconds and feeds joiningDateValue; when it is absent the card
    // shows "N/A".
    user.insert(QStringLiteral("timestamp"), integer(1709596800000));
    // Stored as a real, the salary is expected with its decimal ("30000.0"); the integer 85000 in
    // a later test is expected without one.
    user.insert(QStringLiteral("salary"), real(30000.0));
    user.insert(QStringLiteral("email"), str(QStringLiteral("asha@pelmora.test")));
    cloud->putDocument(QStringLiteral("users/") + employee, user);
    QJsonObject company = companyDocument();
    company.insert(QStringLiteral("companyMobileNumber"), str(QStringLiteral("9800000000")));
    company.insert(QStringLiteral("address"), str(QStringLiteral("4th Floor, Orbit Tech Park, Pune")));
    // Becomes "9h / day"; with no company document the card falls back to "8h / day".
    company.insert(QStringLiteral("workingHours"), integer(9));
    cloud->putDocument(QStringLiteral("company/demo"), company);
    HomeScreen* screen = openHome();

    IdCardView* card = openCard(screen);
    ASSERT_NE(card, nullptr);
    // Pairs each label's object name with its expected text. The loop streams the name into the
    // failure message so a mismatch says which label failed.
    const struct {
        const char* name;
        QString text;
    } shown[] = {
        {"companyHeaderName", QStringLiteral("PELMORA DEMO")},
        {"companyMailLabel", companyMail},
        {"userNameLabel", QStringLiteral("asha verma")},
        {"designationLabel", QStringLiteral("software engineer")},
        {"employeeIdLabel", QStringLiteral("EMP-ASHA")},
        {"joiningDateValue", QStringLiteral("05 Mar 2024")},
        {"salaryValue", QStringLiteral("₹ 30000.0 (Monthly)")},
        {"workTypeValue", QStringLiteral("Hybrid")},
        {"workHoursValue", QStringLiteral("9h / day")},
        {"mobileValue", employee},
        {"emailValue", QStringLiteral("asha@pelmora.test")},
        {"companyBoxName", QStringLiteral("pelmora demo")},
        {"companyAddress", QStringLiteral("4th Floor, Orbit Tech Park, Pune")},
        {"companyPhone", QStringLiteral("Phone: 9800000000")},
        {"barcodeCaption", QStringLiteral("OFFICIAL EMPLOYEE IDENTIFICATION CARD")},
    };
    for (const auto& s : shown)
        EXPECT_EQ(card->valueText(QString::fromLatin1(s.name)), s.text) << s.name;
    // The company document here sets no logo and the user no picture, so both show their empty
    // forms.
    EXPECT_TRUE(card->logo()->showsFallback());
    EXPECT_EQ(card->pictureButton()->pictureState(), ProfilePictureButton::Picture::None);
    EXPECT_EQ(card->closeButton()->accessibleName(), QStringLiteral("Close"));
    EXPECT_EQ(card->closeButton()->toolTip(), QStringLiteral("Close"));
    EXPECT_FALSE(card->pictureButton()->accessibleName().isEmpty());

    // At most 440 px wide and 90 % of the window high: whole in the main window, scrolling in a low one.
    OverlayDialog* d = dialog(QStringLiteral("companyAndIdCardDialog"));
    // Lets the overlay lay out before any size is read; sizes taken earlier could still be zero or
    // stale.
    spin(30ms);
    EXPECT_LE(d->card()->width(), 440);
    // The main window is 700 px high, so the card may be at most int(630.0) = 630 px.
    EXPECT_LE(d->card()->height(), int(700 * 0.9));
    // A maximum of 0 means the content fits and nothing scrolls.
    EXPECT_EQ(card->scrollArea()->verticalScrollBar()->maximum(), 0);
    // At 480 px high the card is limited to int(432.0) = 432 px, too short for the content, so the
    // scroll range must become positive.
    app->resize(420, 480);
    EXPECT_TRUE(waitUntil([&] { return d->card()->height() <= int(480 * 0.9); }));
    EXPECT_TRUE(waitUntil([&] { return card->scrollArea()->verticalScrollBar()->maximum() > 0; }));

    // A later poll changes the store, not the open card.
    QJsonObject renamed = user;
    // Only the salary changes, so the later check isolates that one field.
    renamed.insert(QStringLiteral("salary"), integer(45000));
    pollUser(renamed);
    // Still the value read when the card opened, even after the poll updated the store.
    EXPECT_EQ(card->valueText(QStringLiteral("salaryValue")), QStringLiteral("₹ 30000.0 (Monthly)"));

    QTest::mouseClick(card->closeButton(), Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return dialog(QStringLiteral("companyAndIdCardDialog")) == nullptr; }));
}

TEST_F(EmployeeCardsTest, WithoutACompanyTheCardFallsBack) {
    cloud->removeDocument(QStringLiteral("company/demo"));
    HomeScreen* screen = openHome();
    // Confirms the company store really is empty, so the fallbacks below come from the missing
    // document and not from a late load.
    ASSERT_FALSE(company().organization());
    IdCardView* card = openCard(screen);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->valueText(QStringLiteral("companyHeaderName")), QStringLiteral("COMPANY NAME"));
    EXPECT_EQ(card->valueText(QStringLiteral("companyMailLabel")), QString());
    EXPECT_TRUE(card->logo()->showsFallback());
    EXPECT_EQ(card->valueText(QStringLiteral("workHoursValue")), QStringLiteral("8h / day"));
    EXPECT_EQ(card->valueText(QStringLiteral("companyBoxName")), QStringLiteral("Company Details"));
    EXPECT_EQ(card->valueText(QStringLiteral("companyAddress")), QString());
    EXPECT_EQ(card->valueText(QStringLiteral("companyPhone")), QString());
    // With no company, the employee ID is built from the fixture's employee value.
    EXPECT_EQ(card->valueText(QStringLiteral("employeeIdLabel")), QStringLiteral("EMP-") + employee);
    EXPECT_EQ(card->valueText(QStringLiteral("joiningDateValue")), QStringLiteral("N/A"));
    EXPECT_EQ(card->valueText(QStringLiteral("salaryValue")), QStringLiteral("N/A"));
    EXPECT_EQ(card->valueText(QStringLiteral("emailValue")), QStringLiteral("N/A"));

    // A tap outside closes it.
    QTest::mouseClick(dialog(QStringLiteral("companyAndIdCardDialog")), Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_TRUE(waitUntil([&] { return dialog(QStringLiteral("companyAndIdCardDialog")) == nullptr; }));
}

TEST_F(EmployeeCardsTest, AnUnnamedCompanyAndAnUnloadableLogo) {
    QJsonObject company = companyDocument();
    // An empty name is handled differently from a missing company: the header still falls back to
    // "COMPANY NAME", but the details box shows nothing instead of "Company Details".
    company.insert(QStringLiteral("companyName"), str(QString()));
    company.insert(QStringLiteral("companyLogo"),
                   str(cloud->baseUrl() + QStringLiteral("/uploads/files/none.png")));
    cloud->putDocument(QStringLiteral("company/demo"), company);
    HomeScreen* screen = openHome();
    IdCardView* card = openCard(screen);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->valueText(QStringLiteral("companyHeaderName")), QStringLiteral("COMPANY NAME"));
    EXPECT_EQ(card->valueText(QStringLiteral("companyBoxName")), QString());
    // While the logo request is still pending the fallback is not shown yet; it appears only once
    // the load fails.
    EXPECT_FALSE(card->logo()->showsFallback());
    EXPECT_TRUE(waitUntil([&] { return card->logo()->showsFallback(); }));
}

TEST_F(EmployeeCardsTest, TheScheduleMarksTodayAndShowsTheModesOfEachDay) {
    QJsonObject user = userDocument();
    // The work type sets the dialog text "Work Mode: Office", and the office and WFH day lists set
    // each row's chips.
    user.insert(QStringLiteral("workType"), str(QStringLiteral("Office")));
    user.insert(QStringLiteral("officeDays"),
                strings({QStringLiteral("Monday"), QStringLiteral("Tuesday"), QStringLiteral("Wednesday"),
                         QStringLiteral("Thursday"), QStringLiteral("Friday")}));
    user.insert(QStringLiteral("wfhDays"), strings({QStringLiteral("Saturday")}));
    cloud->putDocument(QStringLiteral("users/") + employee, user);
    HomeScreen* screen = openHome();
    EXPECT_TRUE(screen->header()->calendarButton()->isEnabled());

    OverlayDialog* d = openSchedule(screen);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(dialogTitle(d), QStringLiteral("Weekly Work Schedule"));
    EXPECT_EQ(dialogText(d), QStringLiteral("Work Mode: Office"));
    auto* view = d->findChild<QWidget*>(QStringLiteral("scheduleView"));
    ASSERT_NE(view, nullptr);
    QStringList rows;
    int todays = 0;
    // Each row becomes "Day:chip,chip" in child order, so the comparison also checks the week's
    // order and that Sunday has no chips.
    for (ScheduleDayRow* row : view->findChildren<ScheduleDayRow*>()) {
        QStringList chips;
        for (QLabel* chip : row->chipLabels())
            chips << chip->text();
        rows << row->day() + QLatin1Char(':') + chips.join(QLatin1Char(','));
        if (row->isToday()) {
            ++todays;
            EXPECT_EQ(row->day(), QStringLiteral("Monday")); // the fixed clock's day
        }
    }
    EXPECT_EQ(rows, QStringList({"Monday:Office", "Tuesday:Office", "Wednesday:Office", "Thursday:Office",
                                 "Friday:Office", "Saturday:WFH", "Sunday:"}));
    EXPECT_EQ(todays, 1);
    // Geometry is only meaningful after layout.
    spin(30ms);
    ScheduleDayRow* monday = view->findChildren<ScheduleDayRow*>().first();
    // Each day row should be about four times as wide as it is high, within 0.1.
    EXPECT_NEAR(double(monday->width()) / monday->height(), 4.0, 0.1);
    // The accessible name combines the day, its chips and the today mark, so a screen reader gets
    // what the colours show.
    EXPECT_EQ(monday->accessibleName(), QStringLiteral("Monday: Office (today)"));

    QTest::mouseClick(d->button(QStringLiteral("Close")), Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return dialog(QStringLiteral("weeklyScheduleDialog")) == nullptr; }));
}

TEST_F(EmployeeCardsTest, TheScheduleNeedsTheUserRecord) {
    // Without the user document auth().user() is null. The calendar click then opens no dialog and
    // instead raises exactly one red error toast.
    cloud->removeDocument(QStringLiteral("users/") + employee);
    HomeScreen* screen = openHome();
    ASSERT_FALSE(auth().user());
    EXPECT_EQ(openSchedule(screen), nullptr);
    ASSERT_EQ(toasts().size(), 1);
    EXPECT_EQ(toasts()[0].message, QStringLiteral("User data not loaded"));
    EXPECT_EQ(toasts()[0].title, QStringLiteral("Error"));
    EXPECT_EQ(toasts()[0].accent, toastRed);
}

// In the 420-pixel window every day with the same chips lays them out alike, on one line.
TEST_F(EmployeeCardsTest, EveryDayOfTheScheduleHoldsItsChipsOnOneLine) {
    const QStringList week{QStringLiteral("Monday"),   QStringLiteral("Tuesday"), QStringLiteral("Wednesday"),
                           QStringLiteral("Thursday"), QStringLiteral("Friday"),  QStringLiteral("Saturday"),
                           QStringLiteral("Sunday")};
    QJsonObject user = userDocument();
    // Putting every day in both hybrid lists gives each row two chips, the widest case for the 420
    // px window.
    user.insert(QStringLiteral("hybridOfficeDays"), strings(week));
    user.insert(QStringLiteral("hybridWfhDays"), strings(week));
    cloud->putDocument(QStringLiteral("users/") + employee, user);
    HomeScreen* screen = openHome();
    OverlayDialog* d = openSchedule(screen);
    ASSERT_NE(d, nullptr);
    spin(30ms);
    const QList<ScheduleDayRow*> rows = d->findChildren<ScheduleDayRow*>();
    ASSERT_EQ(rows.size(), 7);
    for (ScheduleDayRow* row : rows) {
        ASSERT_EQ(row->chipLabels().size(), 2) << row->day().toStdString();
        const QRect office = row->chipLabels()[0]->geometry();
        const QRect home = row->chipLabels()[1]->geometry();
        EXPECT_EQ(office.top(), home.top()) << row->day().toStdString(); // one line
        // Every row's first chip must sit where Monday's does, so a long day name cannot push its
        // chips out of line.
        EXPECT_EQ(office, rows.first()->chipLabels()[0]->geometry()) << row->day().toStdString();
        auto* name = row->findChild<QLabel*>(QStringLiteral("scheduleDayName"));
        EXPECT_EQ(name->text(), row->day()); // and the name whole
        // The day name must end before the first chip begins, so the two never overlap.
        EXPECT_LE(name->geometry().right(), office.left());
    }
}

// The scroll bar shows one thumb, where the list is: at the top while the list shows its top, following
// the arrow keys, at the bottom at the list's end.
TEST_F(EmployeeCardsTest, TheScheduleScrollBarShowsOneThumbWhereTheListIs) {
    HomeScreen* screen = openHome();
    OverlayDialog* d = openSchedule(screen);
    ASSERT_NE(d, nullptr);
    auto* scroll = d->findChild<QScrollArea*>(QStringLiteral("overlayScroll"));
    ASSERT_NE(scroll, nullptr);
    QScrollBar* bar = scroll->verticalScrollBar();
    ASSERT_TRUE(waitUntil([&] { return bar->isVisible() && bar->maximum() > 0; })); // taller than 85 %
    int shownBars = 0;
    // Only the overlay's own bar may be visible; a second visible bar from a nested scroll area
    // would put two thumbs on screen.
    for (QScrollBar* b : d->findChildren<QScrollBar*>())
        shownBars += b->isVisible() ? 1 : 0;
    EXPECT_EQ(shownBars, 1);

    // The thumb's last row, when there is one thumb.
    const auto expectOneThumb = [&](const char* when) -> int {
        SCOPED_TRACE(when);
        const QList<std::pair<int, int>> marks = barMarks(app.get(), bar);
        EXPECT_EQ(marks.size(), 1);
        // Returns -1 when there is not exactly one stretch, so no thumb position is checked
        // against a bad reading.
        if (marks.size() != 1) return -1;
        const auto [top, bottom] = marks.first();
        // The thumb can only move by the bar height minus its own length. For example, a 400 px
        // bar with a 100-row thumb has 300 px of travel, so value 50 of 150 should put its top
        // near row 100.
        const int travel = bar->height() - (bottom - top + 1);
        EXPECT_NEAR(top, travel * bar->value() / bar->maximum(), 4)
            << bar->value() << " of " << bar->maximum();
        return bottom;
    };
    ASSERT_EQ(bar->value(), 0);
    expectOneThumb("at the top");

    // The scroll area needs keyboard focus, or the key clicks would not scroll it.
    scroll->setFocus();
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(scroll, Qt::Key_Down);
    ASSERT_GT(bar->value(), 0);
    // Three Down presses must leave the list strictly between its ends, so this middle check is
    // not a disguised top or bottom case.
    ASSERT_LT(bar->value(), bar->maximum());
    expectOneThumb("after the arrow keys");

    // Stops after 20 presses at most, so a list that never reaches its end fails the assert below
    // instead of looping forever.
    for (int i = 0; i < 20 && bar->value() < bar->maximum(); ++i)
        QTest::keyClick(scroll, Qt::Key_PageDown);
    ASSERT_EQ(bar->value(), bar->maximum());
    // Because the last two rows are never sampled, a thumb at the very bottom reports its end at
    // height − 3, which this bound of height − 4 accepts.
    EXPECT_GE(expectOneThumb("at the end"), bar->height() - 4);
}

// An e-mail address too long for its column breaks after its "@" or a dot, never inside a name (a name
// longer than the column breaks where it must, still shown whole); what is told to screen readers and
// copied is the address as stored.
TEST_F(EmployeeCardsTest, TheCardBreaksAnAddressAtItsAtSignOrADot) {
    HomeScreen* screen = openHome();
    const struct {
        const char* address;
        bool namesFit; // every piece between the marks fits the column
    } cases[] = {
        {"asha.verma@pelmora.test", true},
        {"bhavesh.patel.longer.name@pelmora-demo.test", true},
        {"a.verma@hr.pelmora.co.in", true},
        {"verma@pelmora-enterprise-solutions.test", false},
    };
    // Every case reuses one home screen. pollUser swaps the address, a fresh card is opened, and
    // it is closed again before the next case so only one card exists at a time.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        const QString address = QString::fromLatin1(c.address);
        QJsonObject user = userDocument();
        user.insert(QStringLiteral("email"), str(address));
        pollUser(user);
        IdCardView* card = openCard(screen);
        ASSERT_NE(card, nullptr);
        auto* value = card->findChild<ClampedLabel*>(QStringLiteral("emailValue"));
        ASSERT_NE(value, nullptr);
        // Waits until the label has a width and wraps to more than one line; each address is
        // chosen to be too long for one line.
        ASSERT_TRUE(waitUntil([&] { return value->width() > 0 && value->visibleLines().size() > 1; }))
            << value->width(); // too wide for the half-width column
        const QStringList lines = value->visibleLines();
        // The joined lines must equal the stored address exactly, so wrapping adds or drops no
        // character.
        EXPECT_EQ(lines.join(QString()).toStdString(), address.toStdString());
        // Each line except the last must end at "@" or a dot. This is checked only where every
        // piece between those marks fits the column.
        if (c.namesFit)
            for (qsizetype i = 0; i + 1 < lines.size(); ++i)
                EXPECT_TRUE(lines[i].endsWith(QLatin1Char('@')) || lines[i].endsWith(QLatin1Char('.')))
                    << lines.join(QStringLiteral(" / ")).toStdString();
        EXPECT_EQ(value->text().toStdString(), address.toStdString());
        EXPECT_EQ(value->accessibleName().toStdString(), address.toStdString());
        // The label must be at least as tall as its wrapped text needs, so no line is clipped.
        EXPECT_GE(value->height(), value->heightForWidth(value->width()));
        // Closes the dialog directly and then waits until it is gone.
        dialog(QStringLiteral("companyAndIdCardDialog"))->finish();
        ASSERT_TRUE(waitUntil([&] { return dialog(QStringLiteral("companyAndIdCardDialog")) == nullptr; }));
    }
}

// The salary with its "(Monthly)" and a long e-mail address are shown whole, wrapped in their column.
TEST_F(EmployeeCardsTest, TheCardShowsLongValuesWhole) {
    QJsonObject user = userDocument();
    // An integer salary is expected without a decimal part: "85000".
    user.insert(QStringLiteral("salary"), integer(85000));
    user.insert(QStringLiteral("email"), str(QStringLiteral("bhavesh.patel.longer.name@pelmora-demo.test")));
    cloud->putDocument(QStringLiteral("users/") + employee, user);
    HomeScreen* screen = openHome();
    IdCardView* card = openCard(screen);
    ASSERT_NE(card, nullptr);
    spin(30ms);
    for (const auto& [name, whole] :
         {std::pair{"salaryValue", QStringLiteral("₹ 85000 (Monthly)")},
          std::pair{"emailValue", QStringLiteral("bhavesh.patel.longer.name@pelmora-demo.test")}}) {
        auto* value = card->findChild<ClampedLabel*>(QLatin1String(name));
        ASSERT_NE(value, nullptr) << name;
        EXPECT_EQ(value->text(), whole);
        const QStringList lines = value->visibleLines();
        EXPECT_GT(lines.size(), 1) << name; // too wide for the half-width column: wrapped, not cut
        // U+2026 is the horizontal ellipsis; its absence shows the value was wrapped, not elided.
        EXPECT_FALSE(lines.join(QString()).contains(QChar(0x2026))) << name;
        // Spaces are removed before comparing, because a line break may fall at a space and drop
        // it from the visible lines.
        EXPECT_EQ(lines.join(QString()).remove(QLatin1Char(' ')), QString(whole).remove(QLatin1Char(' ')))
            << name;
        EXPECT_GE(value->height(), value->heightForWidth(value->width())) << name;
    }
}
