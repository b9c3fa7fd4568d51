/*
 * Tests the salary report dialog against the demo seed. They open it from the home screen, load
 * months, and check the totals, row cards and the breakdown dialog. They also check that a late
 * answer is ignored and that a failed load shows a failure page with a retry, and they cover the
 * row-look function and the control layout. Each fixture test goes through openSalary, then
 * choose, then waitForMonth; waitForMonth polls until the loaded month and year match. Failures
 * and delays are injected on the user's runQuery endpoint, or on the documents query for holidays.
 */
#include "cloud/home_fixture.h"

#include "dialogs/salary/pc_salary_report_dialog.h"
#include "dialogs/salary/salary_row_card.h"
#include "support/failure_page_checks.h"
#include "support/load_faults.h"
#include "widgets/line_icons.h"
#include "widgets/load_failure_page.h"

#include <QComboBox>
#include <QStackedWidget>
#include <QTest>

using namespace home_testing;
using testing_support::LoadFault;

// The main screen of the demo employee over the demo data, which hold the worked March 2024 month.
class SalaryDialogTest : public HomeTest {
protected:
    void SetUp() override {
        HomeTest::SetUp();
        QString error;
        // The seed has to be in place before the company document is removed and the home screen
        // opens. A fatal failure here ends SetUp, and gtest then skips the test body.
        ASSERT_TRUE(cloud->loadSeed(QStringLiteral(PELMORA_DEMO_SEED), &error)) << error.toStdString();
        cloud->removeDocument(QStringLiteral("company/demo")); // the demo company, with its rules, answers
        screen = openHome();
        ASSERT_TRUE(company().organization());
    }

    // Presses "Salary" on the main view and waits for the first load to end.
    PcSalaryReportDialogWidget* openSalary() {
        // EXPECT rather than ASSERT, because gtest's ASSERT macros only compile in functions
        // returning void. A missing button instead yields nullptr, which callers check with
        // ASSERT_NE.
        auto* action = screen->findChild<QAbstractButton*>(QStringLiteral("salaryAction"));
        EXPECT_TRUE(action && action->isEnabled());
        if (!action) return nullptr;
        QTest::mouseClick(action, Qt::LeftButton);
        // The dialog widget is searched for anywhere under the application window, not under the
        // screen that holds the button.
        auto* widget = app->findChild<PcSalaryReportDialogWidget*>();
        EXPECT_NE(widget, nullptr);
        return widget;
    }

    static bool loaded(PcSalaryReportDialogWidget* w) {
        return !w->isLoading() && w->loadedMonth().has_value();
    }

    // The year is set before the month, so the last load started is for the wanted month and year;
    // only the latest load shows. If the year is not on offer, findData returns -1 and the year
    // selection is cleared.
    void choose(PcSalaryReportDialogWidget* w, const QString& month, int year) {
        w->yearChoice()->setCurrentIndex(w->yearChoice()->findData(year));
        w->monthChoice()->setCurrentText(month);
    }

    // ASSERT inside a helper only returns from the helper; the calling test keeps running after a
    // timeout unless it checks for fatal failures itself.
    void waitForMonth(PcSalaryReportDialogWidget* w, int month, int year) {
        // A month read takes long on a loaded machine in the sanitizer build: the limit is generous.
        ASSERT_TRUE(
            waitUntil([&] { return !w->isLoading() && w->loadedMonth() == month && w->loadedYear() == year; },
                      std::chrono::seconds(30)))
            << "month " << month << "/" << year << " never loaded";
    }

    // Missing items give an empty string, so a wrong layout fails the comparison with a readable
    // value instead of dereferencing null.
    static QString statValue(PcSalaryReportDialogWidget* w, const char* name) {
        auto* item = w->findChild<QWidget*>(QLatin1String(name));
        auto* value = item ? item->findChild<QLabel*>(QStringLiteral("statValue")) : nullptr;
        return value ? value->text() : QString();
    }

    HomeScreen* screen = nullptr;
};

// Loading starts only after the first frame, so right after the click the dialog shows the empty
// text with the download disabled.
TEST_F(SalaryDialogTest, TheQuickActionOpensTheReportWhichLoadsAfterItsFirstFrame) {
    PcSalaryReportDialogWidget* w = openSalary();
    ASSERT_NE(w, nullptr);
    // The first frame: this month, nothing loading yet, the empty text.
    EXPECT_EQ(w->selectedMonth(), QStringLiteral("December"));
    EXPECT_EQ(w->selectedYear(), 2026);
    EXPECT_FALSE(w->isLoading());
    auto* list = w->findChild<QStackedWidget*>(QStringLiteral("salaryList"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->currentWidget()->objectName(), QStringLiteral("salaryEmptyText"));
    EXPECT_FALSE(w->downloadButton()->isEnabled());

    waitForMonth(w, 12, 2026);
    // 32 rows are December's 31 days plus one paid-holiday line. March gives 32 the same way, and
    // April gives 31 (30 + 1).
    EXPECT_EQ(w->salaryData().size(), 32);
    EXPECT_TRUE(w->downloadButton()->isEnabled());
    EXPECT_EQ(w->findChildren<SalaryRowCard*>().size(), 32);

    // At most 750 wide and within the window, 85 % of its height; narrow, so two lines of controls.
    OverlayDialog* d = dialog(QStringLiteral("salaryReportDialog"));
    ASSERT_NE(d, nullptr);
    // 32 is the dialog's margins, 16 px on each side.
    EXPECT_LE(d->card()->width(), app->width() - 32);
    // The 2 px tolerance absorbs rounding of 0.85 × window height.
    EXPECT_NEAR(d->card()->height(), 0.85 * app->height(), 2);
    EXPECT_FALSE(w->controlsInOneLine());
    for (QWidget* control :
         std::initializer_list<QWidget*>{w->monthChoice(), w->yearChoice(), w->refreshButton(),
                                         w->downloadButton(), w->infoButton(), w->closeButton()}) {
        EXPECT_FALSE(control->accessibleName().isEmpty()) << control->objectName().toStdString();
        // Both TabFocus and StrongFocus contain the TabFocus bit, so this passes for every control
        // reachable with the Tab key.
        EXPECT_EQ(control->focusPolicy() & Qt::TabFocus, Qt::TabFocus) << control->objectName().toStdString();
    }

    // The title is shown whole, wrapped at word boundaries, as high as its lines.
    auto* title = w->findChild<ElidedLabel*>(QStringLiteral("salaryTitle"));
    ASSERT_NE(title, nullptr);
    const QString shown = title->shownText();
    // With no ellipsis character in it, the title has not been cut.
    EXPECT_FALSE(shown.contains(QChar(0x2026))) << shown.toStdString();
    // Joining the wrapped lines with spaces must give back the full title, which proves breaks
    // fall only at spaces.
    EXPECT_EQ(shown.split(QLatin1Char('\n')).join(QLatin1Char(' ')).toStdString(),
              "My Salary & Attendance Report");
    // For example, two wrapped lines need a label at least 2 × lineSpacing high, so no line is
    // clipped.
    EXPECT_GE(title->height(),
              int(shown.split(QLatin1Char('\n')).size()) * title->fontMetrics().lineSpacing());

    QTest::mouseClick(w->closeButton(), Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return dialog(QStringLiteral("salaryReportDialog")) == nullptr; }));
}

TEST_F(SalaryDialogTest, TheWorkedMonthTotalsAndLines) {
    PcSalaryReportDialogWidget* w = openSalary();
    ASSERT_NE(w, nullptr);
    waitForMonth(w, 12, 2026);
    choose(w, QStringLiteral("March"), 2024);
    waitForMonth(w, 3, 2024);

    // 3h 00m WFH plus 8h 30m WFO gives the 11h 30m total.
    EXPECT_EQ(statValue(w, "wfhHoursStat"), QStringLiteral("03h 00m"));
    EXPECT_EQ(statValue(w, "wfoHoursStat"), QStringLiteral("08h 30m"));
    EXPECT_EQ(statValue(w, "totalHoursStat"), QStringLiteral("11h 30m"));
    EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("payableAmount"))->text(), QStringLiteral("₹ 2912.50"));
    EXPECT_NE(w->findChild<QLabel*>(QStringLiteral("includesPaidHoliday")), nullptr);

    const QList<SalaryRowCard*> cards = w->findChildren<SalaryRowCard*>();
    ASSERT_EQ(cards.size(), 32);
    const auto text = [](SalaryRowCard* card, const char* name) {
        auto* l = card->findChild<QLabel*>(QLatin1String(name));
        return l ? l->text() : QString();
    };
    // Cards follow the dates from 1 Mar at index 0, so index 4 is 5 Mar, index 2 is Sunday 3 Mar
    // and index 7 is Friday 8 Mar. Index 31 is the extra paid-holiday line after the 31 days.
    SalaryRowCard* tuesday = cards[4];
    EXPECT_EQ(text(tuesday, "rowDate"), QStringLiteral("5 Mar"));
    EXPECT_EQ(text(tuesday, "wfhChip"), QStringLiteral("WFH: 01:00"));
    EXPECT_EQ(text(tuesday, "wfoChip"), QStringLiteral("WFO: 00:30"));
    EXPECT_EQ(text(tuesday, "rowAmount"), QStringLiteral("₹ 162.50"));
    EXPECT_EQ(text(tuesday, "rowReport"), QStringLiteral("Reported"));
    EXPECT_EQ(tuesday->findChild<ElidedLabel*>(QStringLiteral("rowBadge")), nullptr); // a weekday: no badge
    SalaryRowCard* friday = cards[7];
    EXPECT_EQ(friday->findChild<ElidedLabel*>(QStringLiteral("rowBadge"))->text(),
              QStringLiteral("Maha Shivaratri"));
    // The badges are on screen: "Sun" whole, the occasion as far as the day's column allows (and whole in
    // its tooltip).
    auto* sun = cards[2]->findChild<ElidedLabel*>(QStringLiteral("rowBadge"));
    auto* occasion = friday->findChild<ElidedLabel*>(QStringLiteral("rowBadge"));
    ASSERT_TRUE(sun && occasion);
    // Badges have zero width until layout has run, so their widths are polled.
    EXPECT_TRUE(waitUntil([&] { return sun->width() > 0 && occasion->width() > 0; }))
        << sun->width() << " " << occasion->width();
    // A width at least the size hint means "Sun" is never elided.
    EXPECT_GE(sun->width(), sun->sizeHint().width());
    EXPECT_EQ(sun->shownText(), QStringLiteral("Sun"));
    EXPECT_TRUE(occasion->shownText().startsWith(QStringLiteral("Maha")))
        << occasion->shownText().toStdString();
    EXPECT_EQ(occasion->toolTip(), QStringLiteral("Maha Shivaratri"));
    SalaryRowCard* sunday = cards[2];
    EXPECT_EQ(text(sunday, "noChip"), QStringLiteral("-"));
    EXPECT_EQ(text(sunday, "rowReport"), QStringLiteral("No Report"));
    SalaryRowCard* paid = cards[31];
    EXPECT_EQ(paid->findChild<ElidedLabel*>(QStringLiteral("paidHolidayText"))->text(),
              QStringLiteral("Paid Holiday Bonus (8h × 2 days)"));
    // 2000.00 is 2 paid holidays × 8 h × ₹125 per hour, i.e. ₹1000 per day, matching the breakdown
    // test.
    EXPECT_EQ(text(paid, "rowAmount"), QStringLiteral("₹ 2000.00"));
    EXPECT_FALSE(tuesday->accessibleName().isEmpty());
}

TEST_F(SalaryDialogTest, OnlyTheLatestLoadShowsAndAFailedLoadClearsTheTable) {
    PcSalaryReportDialogWidget* w = openSalary();
    ASSERT_NE(w, nullptr);
    waitForMonth(w, 12, 2026);
    w->yearChoice()->setCurrentIndex(w->yearChoice()->findData(2024));
    waitForMonth(w, 12, 2024);

    // March's screenshot query answers late; April, chosen meanwhile, answers first.
    DevCloud::Fault late;
    late.delayMs = 700;
    cloud->injectFault("POST", QStringLiteral("users/9876543210:runQuery$"), late);
    // Clearing first makes the request count below see only March's query.
    cloud->clearRequests();
    w->monthChoice()->setCurrentText(QStringLiteral("March"));
    ASSERT_TRUE(
        waitUntil([&] { return requestCount("POST", QStringLiteral("users/9876543210:runQuery$")) > 0; }));
    ASSERT_TRUE(w->isLoading()); // March is still out
    w->monthChoice()->setCurrentText(QStringLiteral("April"));
    waitForMonth(w, 4, 2024);
    EXPECT_EQ(w->salaryData().size(), 31);
    // 900 ms outlasts the 700 ms delay, so March's answer has surely arrived before the checks.
    spin(std::chrono::milliseconds(900)); // March's answer arrives and changes nothing
    EXPECT_EQ(w->loadedMonth(), 4);
    EXPECT_EQ(w->salaryData().first().date, QStringLiteral("1 Apr"));
    EXPECT_FALSE(w->isLoading());

    // A failed load leaves no table under the chosen month's name.
    DevCloud::Fault broken;
    broken.status = 500;
    broken.times = -1;
    cloud->injectFault("POST", QStringLiteral("users/9876543210:runQuery$"), broken);
    QTest::mouseClick(w->refreshButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !w->isLoading(); }));
    EXPECT_TRUE(w->salaryData().isEmpty());
    // A failed load leaves loadedMonth empty rather than keeping April's.
    EXPECT_FALSE(w->loadedMonth());
    EXPECT_FALSE(w->downloadButton()->isEnabled());
    EXPECT_EQ(w->shownListPage(), w->failurePage());
    // The failed load must also be written to the log.
    EXPECT_TRUE(log.contains(QStringLiteral("ASYNC ERROR")));
}

TEST_F(SalaryDialogTest, AFailedLoadIsShownAsSuchAndCanBeRetried) {
    PcSalaryReportDialogWidget* w = openSalary();
    ASSERT_NE(w, nullptr);
    waitForMonth(w, 12, 2026);
    choose(w, QStringLiteral("March"), 2024);
    waitForMonth(w, 3, 2024);
    // Each fault runs from a loaded March: it is injected, refresh fails, the fault is cleared,
    // then retry must restore the full month.
    for (const LoadFault& f : testing_support::loadFaults()) {
        SCOPED_TRACE(f.name);
        // useDeadlineFor is called before the fault is injected.
        testing_support::useDeadlineFor(kit, *cloud, f.fault);
        cloud->injectFault("POST", QStringLiteral("users/9876543210:runQuery$"), f.fault);
        QTest::mouseClick(w->refreshButton(), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return !w->isLoading(); }));
        ASSERT_TRUE(w->loadError());
        EXPECT_EQ(w->shownListPage(), w->failurePage());
        // The empty text must stay hidden so a failure is never read as a month without records.
        EXPECT_FALSE(w->emptyText()->isVisible());
        expectFailureShown(w->failurePage(), QString::fromUtf8(f.words),
                           QStringLiteral("The attendance and salary records could not be loaded."), "POST");
        EXPECT_FALSE(w->downloadButton()->isEnabled());

        // The fault is cleared before retrying; otherwise the retry would fail again and the next
        // fault would not start from a loaded month.
        testing_support::clearLoadFault(kit, *cloud);
        QPushButton* retry = w->failurePage()->retryButton();
        ASSERT_TRUE(retry->isVisible());
        // The click goes to the button's centre so it lands inside the visible button.
        QTest::mouseClick(retry, Qt::LeftButton, {}, retry->rect().center());
        waitForMonth(w, 3, 2024);
        EXPECT_FALSE(w->loadError());
        EXPECT_EQ(w->salaryData().size(), 32);
        EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("payableAmount"))->text(),
                  QStringLiteral("₹ 2912.50"));
    }
}

TEST_F(SalaryDialogTest, TheBreakdownOfTheWorkedMonth) {
    PcSalaryReportDialogWidget* w = openSalary();
    ASSERT_NE(w, nullptr);
    waitForMonth(w, 12, 2026);
    choose(w, QStringLiteral("March"), 2024);
    waitForMonth(w, 3, 2024);

    QTest::mouseClick(w->infoButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return dialog(QStringLiteral("salaryInfoDialog")) != nullptr; }));
    OverlayDialog* info = dialog(QStringLiteral("salaryInfoDialog"));
    QStringList values;
    for (QLabel* l : info->findChildren<QLabel*>(QStringLiteral("infoValue")))
        values << l->text();
    // Worked figures: 31 days − 2 holidays = 29 working days; 29 × 8 h = 232 h; ₹29000 / 232 h =
    // ₹125 per hour; 125 × 8 = ₹1000 per day.
    EXPECT_EQ(values,
              (QStringList{"₹ 29000.00", "March 2024 (31 Days)", "2 Days", "29 Days (31 - 2)",
                           "8.0 Hours / Day", "232.0 Hours (29 × 8h)", "₹ 125.00 / hr", "₹ 1000.00 / day"}));
    EXPECT_TRUE(
        info->findChild<QLabel*>(QStringLiteral("breakdownExplanation"))
            ->text()
            .startsWith(QStringLiteral("1. Monthly Working Hours are calculated after deducting official "
                                       "holidays & Sundays (29 days × 8 hrs = 232 hrs).")));
    QTest::mouseClick(info->button(QStringLiteral("Got It")), Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return dialog(QStringLiteral("salaryInfoDialog")) == nullptr; }));
    // Closing the info dialog must not close the report under it.
    EXPECT_NE(dialog(QStringLiteral("salaryReportDialog")), nullptr); // the salary dialog stays

    // Closed while the holidays load: no breakdown afterwards.
    DevCloud::Fault late;
    late.delayMs = 400;
    // The 400 ms delay keeps the holiday query open while the report is finished.
    cloud->injectFault("POST", QStringLiteral("documents:runQuery$"), late);
    QTest::mouseClick(w->infoButton(), Qt::LeftButton);
    dialog(QStringLiteral("salaryReportDialog"))->finish();
    // 700 ms outlasts the 400 ms delay, so the holiday answer has arrived; it must not open a
    // breakdown for a closed report.
    spin(std::chrono::milliseconds(700));
    EXPECT_EQ(dialog(QStringLiteral("salaryInfoDialog")), nullptr);
}

TEST(SalaryRowCardView, AHolidayOnASunday) {
    SalaryDayRow row;
    row.date = QStringLiteral("24 Mar");
    row.day = QStringLiteral("Sunday");
    row.wfh = row.wfo = QStringLiteral("00:00");
    row.salary = QStringLiteral("0.00");
    row.report = QStringLiteral("No");
    row.isHoliday = true;
    row.holidayOccasion = QStringLiteral("Holi");
    // A holiday that falls on a Sunday takes both looks: the holiday's background and border, and
    // the Sunday's red bold day text.
    const SalaryRowLook look = salaryRowLook(row);
    EXPECT_EQ(look.background, QColor(0xFF, 0xF8, 0xE1)); // the holiday's card
    EXPECT_EQ(look.border, QColor(0xFF, 0xD5, 0x4F));
    EXPECT_EQ(look.dayColor, QColor(0xD3, 0x2F, 0x2F)); // the Sunday's text
    EXPECT_TRUE(look.dayBold);
    SalaryRowCard card(row);
    card.resize(360, 60);
    card.show();
    auto* badge = card.findChild<ElidedLabel*>(QStringLiteral("rowBadge"));
    EXPECT_EQ(badge->text(), QStringLiteral("Sun"));
    // Drawn beside the day, whole, on its own light red.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    ASSERT_GE(badge->width(), badge->sizeHint().width());
    const QImage shown = card.grab().toImage();
    const QPoint inside = badge->mapTo(&card, QPoint(2, badge->height() / 2));
    // The grab is in device pixels, so the logical point 2 px inside the badge's left edge is
    // scaled by devicePixelRatio before sampling.
    EXPECT_EQ(shown.pixelColor(inside * shown.devicePixelRatio()), QColor(0xFF, 0xCD, 0xD2));
    EXPECT_EQ(card.findChild<QLabel*>(QStringLiteral("noChip"))->text(), QStringLiteral("-"));
}

TEST(SalaryRowCardView, LooksOfDayLines) {
    const struct {
        const char* name;
        const char* day;
        // Holiday is optional, as is isHoliday on the row.
        std::optional<bool> holiday;
        const char* wfh;
        const char* wfo;
        std::optional<QString> badge;
        bool wfhChip, wfoChip;
    } cases[] = {
        {"weekday: no badge for the default occasion", "Tuesday", false, "01:00", "00:00", std::nullopt, true,
         false},
        {"weekday holiday: its occasion", "Monday", true, "00:00", "00:30", QStringLiteral("Company Holiday"),
         false, true},
        {"Sunday, also with blanks and capitals", " SUNDAY ", false, "0h 0m", "00:00", QStringLiteral("Sun"),
         false, false},
    };
    // Every case sets the same occasion, so a badge from it appears only where the row is a
    // holiday. A Sunday is matched after trimming and ignoring case. A chip is shown only for a
    // nonzero time, and both "0h 0m" and "00:00" count as zero.
    for (const auto& c : cases) {
        SalaryDayRow row;
        row.day = QLatin1String(c.day);
        row.isHoliday = c.holiday;
        row.holidayOccasion = QStringLiteral("Company Holiday");
        row.wfh = QLatin1String(c.wfh);
        row.wfo = QLatin1String(c.wfo);
        const SalaryRowLook look = salaryRowLook(row);
        EXPECT_EQ(look.badge, c.badge) << c.name;
        EXPECT_EQ(look.wfhChip, c.wfhChip) << c.name;
        EXPECT_EQ(look.wfoChip, c.wfoChip) << c.name;
    }
}

TEST(SalaryDialogControls, OneLineFromFiveHundredPixels) {
    ScopedClock clock(QDateTime(QDate(2030, 6, 1), QTime(9, 0)).toMSecsSinceEpoch());
    PcSalaryReportDialogWidget w(SalaryPdfServices{});
    // The threshold is 500 px of inner width: 499 and 380 give two lines of controls, and 500
    // gives one.
    for (const auto& [inner, oneLine] :
         {std::pair{499, false}, std::pair{500, true}, std::pair{380, false}}) {
        // The resize goes back and forth, so the layout must follow both widening and narrowing.
        w.resize(inner + 32, 600); // the dialog's own margins: 16 on each side
        w.show();
        EXPECT_EQ(w.controlsInOneLine(), oneLine) << inner;
    }
    // At a fixed clock in 2030, the offer is two years either side of the current year.
    EXPECT_EQ(w.yearChoices(), (QList<int>{2028, 2029, 2030, 2031, 2032}));
    // Open across New Year's Eve: the year on screen stays on offer.
    w.setSelectedYear(2028);
    clock.set(QDateTime(QDate(2031, 1, 1), QTime(0, 5)).toMSecsSinceEpoch());
    // At 2031 the range would be 2029 to 2033. The selected 2028 is kept on offer in front of it,
    // so the list grows to six years instead of dropping the year on screen.
    EXPECT_EQ(w.yearChoices(), (QList<int>{2028, 2029, 2030, 2031, 2032, 2033}));
}
