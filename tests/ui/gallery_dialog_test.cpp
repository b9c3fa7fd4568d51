/*
 * Tests the screenshot gallery dialog against the fake cloud: screenshot documents are seeded per
 * day, then the gallery is opened either from the home screen's quick action or directly through
 * openScreenshotGallery with GallerySources that replace the date picker and the earnings source.
 * The checks cover how shots group into sessions and tiles, the layout at two window widths, how
 * pictures are fetched, the full-window zoom view, how earnings arrive or fail, which of two
 * overlapping reads wins, and the calendar's range. The last tests cover what opens when the read
 * fails, when the company hides screenshots, when nobody is signed in and when there is no company
 * record.
 */
#include "cloud/home_fixture.h"

#include "devcloud/demo_pictures.h"
#include "dialogs/gallery/gallery_dialog.h"
#include "dialogs/gallery/gallery_widgets.h"
#include "dialogs/gallery/zoom_view.h"
#include "screens/home_screen/quick_action_button.h"
#include "screens/home_screen/session_card.h"
#include "support/failure_page_checks.h"
#include "support/load_faults.h"
#include "widgets/elided_label.h"
#include "widgets/line_icons.h"
#include "widgets/load_failure_page.h"
#include "widgets/picture_loader.h"

#include <QCalendarWidget>
#include <QCoroTimer>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>

using namespace home_testing;
using testing_support::clearLoadFault;
using testing_support::LoadFault;
using testing_support::loadFaults;
using testing_support::useDeadlineFor;

namespace {

// Milliseconds since the epoch for a local date and time; the seconds default to zero.
qint64 on(const QDate& date, int hour, int minute, int second = 0) {
    return QDateTime(date, QTime(hour, minute, second)).toMSecsSinceEpoch();
}

// The gallery opens on this day and the calendar ends on it (see the calendar test).
const QDate monday(2026, 12, 14);
const QDate sunday(2026, 12, 13);

// Waits only when the delay is positive, then either throws, which is the failed-earnings case, or
// returns the amount.
QCoro::Task<double> earningsAfter(double amount, int delayMs, bool fail) {
    if (delayMs > 0) co_await QCoro::sleepFor(std::chrono::milliseconds(delayMs));
    if (fail) throw std::runtime_error("no salary");
    co_return amount;
}

// Answers at once; an empty optional is what a cancelled picker looks like to the gallery.
QCoro::Task<std::optional<QDate>> answerDate(std::optional<QDate> date) {
    co_return date;
}

// SetUp writes the demo picture into the uploads directory and clears the PictureLoader, so cached
// pictures and fetch counts do not carry over from one test to the next.
class GalleryTest : public HomeTest {
protected:
    void SetUp() override {
        HomeTest::SetUp();
        devcloud::writeDemoScreenshot(cloud->uploadsDir());
        PictureLoader::instance().clear();
    }

    QString pictureUrl() const {
        return cloud->baseUrl() + QStringLiteral("/uploads/files/demo-screenshot.jpg");
    }

    // The document id is the timestamp in milliseconds, the timestamp field holds it as a string,
    // and the address defaults to the demo picture.
    void shotAt(qint64 ms, const QString& workingFrom = QStringLiteral("home"),
                std::optional<QString> url = {}) {
        cloud->putDocument(QStringLiteral("users/%1/screenshots/%2").arg(employee).arg(ms),
                           {{QStringLiteral("timestamp"), str(QString::number(ms))},
                            {QStringLiteral("url"), str(url.value_or(pictureUrl()))},
                            {QStringLiteral("task"), str(QStringLiteral("Development"))},
                            {QStringLiteral("workingFrom"), str(workingFrom)}});
    }

    // Monday: a marked morning, a break, one more shot; Sunday: one shot.
    void seedDays() {
        // The expected figures follow from these six shots. Session #1 runs from 10:00 to 10:02
        // and its 4m is the 2-minute span plus 2; the lone 11:00 shot gives 2m; the break of 58
        // mins is 11:00 minus 10:02. Three valid shots make 6m, which is 0.1 h.
        shotAt(on(monday, 10, 0), QStringLiteral("Office"));
        shotAt(on(monday, 10, 0, 20));
        shotAt(on(monday, 10, 1));
        shotAt(on(monday, 10, 2));
        shotAt(on(monday, 11, 0), QStringLiteral("wfo"));
        shotAt(on(sunday, 9, 30));
    }

    // Clicks each quick action named screenshotsAction; if there is none, nothing happens.
    void pressScreenshots(HomeScreen* screen) {
        for (QuickActionButton* b : screen->sessionCard()->quickActions())
            if (b->objectName() == QLatin1String("screenshotsAction")) QTest::mouseClick(b, Qt::LeftButton);
    }

    GalleryView* gallery() const {
        OverlayDialog* d = dialog(QStringLiteral("screenshotGalleryDialog"));
        return d ? d->findChild<GalleryView*>() : nullptr;
    }

    // The database and mobile number are always overwritten with the fixture's, whatever the
    // caller set, and the gallery is opened over the app window.
    GalleryView* openDirect(GallerySources sources) {
        sources.database = &kit;
        sources.mobileNumber = employee;
        OverlayDialog* d = openScreenshotGallery(app.get(), std::move(sources));
        return d ? d->findChild<GalleryView*>() : nullptr;
    }

    // In the 420-pixel window the title is shown whole, wrapped at word boundaries with the day on one
    // line, uncut and as high as its lines.
    static void expectWholeTitleShown(GalleryView* g) {
        // Waits briefly so the label has wrapped its text for the current width before it is read.
        ElidedLabel* title = g->titleLabel();
        spin(30ms);
        const QString shown = title->shownText();
        const QStringList lines = shown.split(QLatin1Char('\n'));
        EXPECT_GT(lines.size(), 1) << shown.toStdString(); // too wide for one line at 420 pixels
        // No ellipsis character, so nothing was cut.
        EXPECT_FALSE(shown.contains(QChar(0x2026))) << shown.toStdString();
        // Joining the lines with spaces gives back the full title, so the wrapping only turned
        // spaces into line breaks.
        EXPECT_EQ(lines.join(QLatin1Char(' ')), title->text());
        // The day is everything from the last '(' on, for example "(14 Dec 2026)".
        const QString day = title->text().mid(title->text().lastIndexOf(QLatin1Char('(')));
        EXPECT_TRUE(lines.contains(day) || lines.last().endsWith(day)) << shown.toStdString();
        // Tall enough for every line: the line count times the font's line spacing.
        EXPECT_GE(title->height(), int(lines.size()) * title->fontMetrics().lineSpacing());
        EXPECT_TRUE(title->isVisible());
    }

    // A null view counts as unsettled, so waitUntil keeps polling until the gallery exists and its
    // read has finished.
    static bool settled(GalleryView* g) { return g && g->content() != GalleryView::Content::Reading; }

    // Counts runQuery POSTs on either the screenshots path or a users/<digits> path.
    int queries() const {
        return requestCount("POST", QStringLiteral("screenshots?:runQuery|/users/[0-9]+:runQuery"));
    }
};

} // namespace

TEST_F(GalleryTest, TheMainViewOpensTheDayBySessionAndResizingOnlyRelaysItOut) {
    seedDays();
    // 24,800 a month over December's 31 days of 8 hours: 100 an hour.
    QJsonObject user = userDocument();
    user.insert(QStringLiteral("salary"), integer(24800));
    cloud->putDocument(QStringLiteral("users/") + employee, user);
    HomeScreen* screen = openHome();
    // Taken after the home screen has loaded, so only the gallery's own reads are counted.
    const int before = queries();
    pressScreenshots(screen);
    GalleryView* g = gallery();
    ASSERT_NE(g, nullptr);
    ASSERT_TRUE(waitUntil([&] { return settled(g); }));
    ASSERT_EQ(g->content(), GalleryView::Content::Day);
    // The whole collection: no filter, order or limit.
    QList<QByteArray> bodies;
    for (const auto& r : cloud->requests("POST", QStringLiteral("/users/9876543210:runQuery")))
        bodies << r.body;
    // The screenshots read sends exactly this body: the collection alone.
    EXPECT_TRUE(bodies.contains(R"({"structuredQuery":{"from":[{"collectionId":"screenshots"}]}})"));
    // The day's earnings come from the salary computation (its own read): 0.1 h at 100 an hour.
    EXPECT_TRUE(waitUntil(
        [&] { return g->banner()->earningsLabel()->text() == QStringLiteral("Day Earnings: ₹ 10.00"); }));
    // Two queries: the screenshots collection and the salary computation's own read.
    EXPECT_EQ(queries() - before, 2);

    EXPECT_EQ(g->titleLabel()->text(), QStringLiteral("Screenshots & Work Sessions (14 Dec 2026)"));
    expectWholeTitleShown(g);
    EXPECT_EQ(g->banner()->activeHoursLabel()->text(),
              QStringLiteral("Active Hours: 0h 6m (3 valid shots • 2 sessions)"));
    ASSERT_EQ(g->sessionCards().size(), 2);
    SessionCardView* first = g->sessionCards()[0];
    SessionCardView* second = g->sessionCards()[1];
    EXPECT_EQ(first->breakLabel(), nullptr);
    ASSERT_NE(second->breakLabel(), nullptr);
    EXPECT_EQ(second->breakLabel()->text(), QStringLiteral("Break Before This Session: 58 mins"));
    EXPECT_EQ(first->header()->titleLabel()->text(), QStringLiteral("Session #1 (10:00 AM - 10:02 AM)"));
    EXPECT_EQ(first->header()->durationLabel()->text(), QStringLiteral("Duration: 4m (4 shots)"));
    EXPECT_EQ(second->header()->durationLabel()->text(), QStringLiteral("Duration: 2m (1 shots)"));

    QStringList names;
    for (ShotTile* t : first->grid()->tiles())
        names << t->accessibleName();
    names << second->grid()->tiles()[0]->accessibleName();
    EXPECT_EQ(names, QStringList({QStringLiteral("Screenshot at 10:00 AM, office"),
                                  QStringLiteral("Screenshot at 10:00 AM, home, DUPLICATE"),
                                  QStringLiteral("Screenshot at 10:01 AM, home, ERROR"),
                                  QStringLiteral("Screenshot at 10:02 AM, home"),
                                  QStringLiteral("Screenshot at 11:00 AM, home")}));

    // The narrow window: two columns and the header lines one above the other; the dialog's size rule.
    OverlayDialog* d = dialog(QStringLiteral("screenshotGalleryDialog"));
    spin(30ms); // the layout settles
    // 420 minus 32 gives at most 388 pixels.
    EXPECT_LE(d->card()->width(), 420 - 32);
    // 85% of 700 is 595; these two checks allow 594 or 595.
    EXPECT_LE(d->card()->height(), int(700 * 0.85));
    EXPECT_GE(d->card()->height(), int(700 * 0.85) - 1);
    EXPECT_EQ(first->grid()->columns(), 2);
    EXPECT_FALSE(first->header()->isSideBySide());
    EXPECT_TRUE(g->banner()->isStacked());
    const QSize tile = first->grid()->tiles()[0]->size();
    // Tiles are 1.1 times as wide as they are high, give or take 0.02.
    EXPECT_NEAR(double(tile.width()) / tile.height(), 1.1, 0.02);

    // Every tile's picture comes from its address, fetched once for all of them.
    EXPECT_TRUE(waitUntil([&] {
        for (ShotTile* t : first->grid()->tiles())
            if (t->pictureState() != ShotTile::Picture::Shown) return false;
        return true;
    }));
    // Five tiles share one address, yet it is fetched only once.
    EXPECT_EQ(requestCount("GET", QStringLiteral("^/uploads/files/demo-screenshot.jpg$")), 1);

    // A wide window: three columns and one header line, and no new read.
    app->resize(900, 700);
    ASSERT_TRUE(waitUntil([&] { return first->grid()->columns() == 3; }));
    EXPECT_LE(d->card()->width(), 750);
    EXPECT_TRUE(first->header()->isSideBySide());
    EXPECT_FALSE(g->banner()->isStacked());
    spin(50ms);
    EXPECT_EQ(queries() - before, 2);
    // Resizing only lays the view out again; the read count stays at one.
    EXPECT_EQ(g->readCount(), 1);
}

TEST_F(GalleryTest, ATileOpensTheFullWindowViewAboveTheGallery) {
    shotAt(on(monday, 9, 5), QStringLiteral("home"));
    // A local file address: its tile must end up Missing without a fetch.
    shotAt(on(monday, 9, 15), QStringLiteral("home"), QStringLiteral("file:///etc/passwd"));
    HomeScreen* screen = openHome();
    pressScreenshots(screen);
    GalleryView* g = gallery();
    ASSERT_TRUE(waitUntil([&] { return settled(g); }));
    ASSERT_EQ(g->sessionCards().size(), 2);
    // The shots are ten minutes apart, so each sits in its own session; the second card holds the
    // file-address shot.
    ShotTile* local = g->sessionCards()[1]->grid()->tiles()[0];
    ShotTile* tile = g->sessionCards()[0]->grid()->tiles()[0];
    EXPECT_TRUE(waitUntil([&] { return local->pictureState() == ShotTile::Picture::Missing; }));
    EXPECT_TRUE(waitUntil([&] { return tile->pictureState() == ShotTile::Picture::Shown; }));
    // The fetch count is taken once both tiles have settled, so any later fetch would show.
    const int fetches = PictureLoader::instance().fetchCount();

    QTest::mouseClick(tile, Qt::LeftButton);
    OverlayDialog* zoom = dialog(QStringLiteral("zoomableImageDialog"));
    ASSERT_NE(zoom, nullptr);
    const QList<OverlayDialog*> stack = OverlayDialog::openDialogs(app.get());
    ASSERT_EQ(stack.size(), 2);
    EXPECT_EQ(stack.last(), zoom);
    EXPECT_TRUE(
        waitUntil([&] { return zoom->card()->geometry() == app->rect().adjusted(10, 10, -10, -10); }));
    auto* view = zoom->findChild<ZoomView*>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->titleLabel()->text(), QStringLiteral("09:05 AM - Development"));
    ASSERT_TRUE(waitUntil([&] { return view->state() == ZoomView::State::Shown; }));
    EXPECT_EQ(view->area()->zoom(), 1.0);
    // An angle delta of 240 is two wheel steps of 120; the expected 1.44 fits a factor of 1.2 per
    // step, since 1.2 × 1.2 = 1.44.
    QWheelEvent wheel(QPointF(100, 100), view->area()->mapToGlobal(QPointF(100, 100)), QPoint(),
                      QPoint(0, 240), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(view->area()->viewport(), &wheel);
    EXPECT_NEAR(view->area()->zoom(), 1.44, 0.001);

    QTest::mouseClick(view->closeButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return dialog(QStringLiteral("zoomableImageDialog")) == nullptr; }));
    // Closing the zoom view leaves the same gallery open beneath it.
    EXPECT_EQ(gallery(), g);

    // The file address is never fetched, in the tile or in the full-window view.
    QTest::mouseClick(local, Qt::LeftButton);
    auto* missing = dialog(QStringLiteral("zoomableImageDialog"))->findChild<ZoomView*>();
    EXPECT_EQ(missing->state(), ZoomView::State::Missing);
    // Opening the file-address shot fetched nothing more.
    EXPECT_EQ(PictureLoader::instance().fetchCount(), fetches);

    // The main screen goes (log-out): the gallery and the view above it go with it.
    app->navigator().replaceAll(new Screen);
    EXPECT_TRUE(waitUntil([&] { return OverlayDialog::openDialogs(app.get()).isEmpty(); }));
}

TEST_F(GalleryTest, EarningsShowWhenTheyArriveAndAFailureIsNoZero) {
    seedDays();
    const struct {
        const char* name;
        bool fail;
        const char* shown;
    } cases[] = {{"arrives", false, "Day Earnings: ₹ 162.50"},
                 {"fails", true, "Day Earnings: could not be loaded"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QList<QPair<QDate, QString>> asked;
        GallerySources sources;
        // Captures asked by reference and fail by copy, and records each call so the test can
        // check that it was asked once, for the right day and number.
        sources.dayEarnings = [&asked, fail = c.fail](QDate date, QString mobile) {
            asked.append({date, mobile});
            return earningsAfter(162.5, 100, fail);
        };
        GalleryView* g = openDirect(sources);
        ASSERT_TRUE(waitUntil([&] { return settled(g); }));
        // Before the 100 ms delay has passed, the label shows zero.
        EXPECT_EQ(g->banner()->earningsLabel()->text(), QStringLiteral("Day Earnings: ₹ 0.00"));
        // 250 ms is well past the 100 ms delay, so the amount or the failure has arrived.
        spin(250ms);
        EXPECT_EQ(g->banner()->earningsLabel()->text(), QString::fromUtf8(c.shown));
        EXPECT_EQ(asked, (QList<QPair<QDate, QString>>{{monday, employee}}));
        // Each case is closed and given time to go before the next case opens a fresh gallery.
        dialog(QStringLiteral("screenshotGalleryDialog"))->finish();
        spin(20ms);
    }
}

TEST_F(GalleryTest, ANewerDatePickWinsOverAnOlderReadStillUnderWay) {
    seedDays();
    // The opening read is slow; its earnings too.
    DevCloud::Fault slow;
    slow.delayMs = 500;
    // Each runQuery POST is held back 500 ms, so the opening read is still under way when the date
    // is picked.
    cloud->injectFault("POST", QStringLiteral(":runQuery$"), slow);
    std::optional<QDate> answer = sunday;
    GallerySources sources;
    sources.pickDate = [&answer](QWidget*, QDate, QDate, QDate) { return answerDate(answer); };
    // Monday's earnings (999) arrive 50 ms late, and Sunday's (41.25) at once; seeing 41.25 shows
    // that the late Monday value did not overwrite it.
    sources.dayEarnings = [](QDate date, QString) {
        return date == monday ? earningsAfter(999, 50, false) : earningsAfter(41.25, 0, false);
    };
    GalleryView* g = openDirect(sources);
    // After 50 ms the opening read is still pending when the calendar is pressed.
    spin(50ms);
    QTest::mouseClick(g->calendarButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return g->readCount() == 2 && settled(g); }));
    // 700 ms is longer than the 500 ms delay, so the older read has answered by now.
    spin(700ms); // the opening read and its earnings have long come back

    EXPECT_EQ(g->selectedDate(), sunday);
    EXPECT_EQ(g->titleLabel()->text(), QStringLiteral("Screenshots & Work Sessions (13 Dec 2026)"));
    expectWholeTitleShown(g); // the picked day is named on screen
    ASSERT_EQ(g->day().shots.size(), 1);
    EXPECT_EQ(g->day().shots[0].timestamp, on(sunday, 9, 30));
    EXPECT_EQ(g->banner()->earningsLabel()->text(), QStringLiteral("Day Earnings: ₹ 41.25"));

    // Cancelling the picker changes nothing and reads nothing.
    answer.reset();
    QTest::mouseClick(g->calendarButton(), Qt::LeftButton);
    spin(50ms);
    EXPECT_EQ(g->selectedDate(), sunday);
    // Still two reads: cancelling started none.
    EXPECT_EQ(g->readCount(), 2);
}

TEST_F(GalleryTest, TheCalendarOffersTheDaysFrom2020ToToday) {
    seedDays();
    // With no pickDate given, the gallery's own date picker opens.
    GalleryView* g = openDirect({});
    ASSERT_TRUE(waitUntil([&] { return settled(g); }));
    QTest::mouseClick(g->calendarButton(), Qt::LeftButton);
    OverlayDialog* picker = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (picker = dialog(QStringLiteral("datePickerDialog"))) != nullptr; }));
    EXPECT_EQ(OverlayDialog::openDialogs(app.get()).last(), picker);
    auto* calendar = picker->findChild<QCalendarWidget*>();
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(calendar->minimumDate(), QDate(2020, 1, 1));
    EXPECT_EQ(calendar->maximumDate(), monday);
    EXPECT_EQ(calendar->selectedDate(), monday);

    // Choosing Sunday and pressing OK starts a second read for that day.
    calendar->setSelectedDate(sunday);
    QTest::mouseClick(picker->button(QStringLiteral("OK")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return g->readCount() == 2 && settled(g); }));
    EXPECT_EQ(g->selectedDate(), sunday);
    EXPECT_EQ(g->day().shots.size(), 1);
}

TEST_F(GalleryTest, WhatOpensDependsOnTheReadTheNumberAndTheCompany) {
    seedDays();
    HomeScreen* screen = openHome();

    // A failed read is a failure, never an empty day; it can be read again.
    for (const LoadFault& f : loadFaults()) {
        SCOPED_TRACE(f.name);
        // Applies the fault's deadline to the kit before the fault is injected on every runQuery.
        useDeadlineFor(kit, *cloud, f.fault);
        cloud->injectFault("POST", QStringLiteral(":runQuery$"), f.fault);
        pressScreenshots(screen);
        GalleryView* failed = gallery();
        ASSERT_TRUE(waitUntil([&] { return settled(failed); }));
        EXPECT_EQ(failed->content(), GalleryView::Content::Failed);
        // A failed read is not shown as an empty day.
        EXPECT_FALSE(failed->emptyLabel()->isVisible());
        expectFailureShown(failed->failurePage(), QString::fromUtf8(f.words),
                           QStringLiteral("The screenshots could not be loaded."), "POST");
        // The fault is cleared before retrying, so the retry can succeed.
        clearLoadFault(kit, *cloud);
        QPushButton* retry = failed->failurePage()->retryButton();
        ASSERT_TRUE(retry->isVisible());
        QTest::mouseClick(retry, Qt::LeftButton, {}, retry->rect().center());
        // Allows up to 30 seconds, since some faults wait out their deadline.
        ASSERT_TRUE(waitUntil([&] { return failed->content() == GalleryView::Content::Day; },
                              std::chrono::seconds(30)));
        // Closes the gallery so that the next fault opens a fresh one.
        QTest::mouseClick(failed->closeButton(), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return gallery() == nullptr; }));
    }

    // The company hides screenshots: only the notice.
    QJsonObject hidden = companyDocument();
    hidden.insert(QStringLiteral("isShowScreenshotsToEmployee"), boolean(false));
    cloud->putDocument(QStringLiteral("company/demo"), hidden);
    // Reloads the company so the hidden flag takes effect before the button is pressed.
    run(company().mGetCompanyByEmail(companyMail));
    pressScreenshots(screen);
    OverlayDialog* notice = dialog(QStringLiteral("screenshotsDisabledDialog"));
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(dialogTitle(notice), QStringLiteral("Screenshots Disabled"));
    EXPECT_EQ(dialogText(notice),
              QStringLiteral("Your administrator has disabled screenshot viewing for employees."));
    EXPECT_EQ(gallery(), nullptr);
    QTest::mouseClick(notice->button(QStringLiteral("Okay")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return dialog(QStringLiteral("screenshotsDisabledDialog")) == nullptr; }));

    // Nobody signed in: nothing at all.
    preferenceStore()->clear();
    pressScreenshots(screen);
    // A short wait so that a dialog opened late would still be caught.
    spin(20ms);
    EXPECT_TRUE(OverlayDialog::openDialogs(app.get()).isEmpty());
}

TEST_F(GalleryTest, WithoutACompanyRecordTheGalleryOpens) {
    seedDays();
    cloud->removeDocument(QStringLiteral("company/demo"));
    HomeScreen* screen = openHome();
    // With the record removed, no organization is loaded, and the gallery still opens to the day.
    ASSERT_FALSE(company().organization());
    pressScreenshots(screen);
    GalleryView* g = gallery();
    ASSERT_NE(g, nullptr);
    ASSERT_TRUE(waitUntil([&] { return settled(g); }));
    EXPECT_EQ(g->content(), GalleryView::Content::Day);
}
