#include "core/clock.h"
#include "dialogs/past_reports/past_reports_dialog.h"
#include "settings.h"
#include "support/cloud_app_fixture.h"
#include "support/failure_page_checks.h"
#include "support/load_faults.h"
#include "widgets/elided_label.h"
#include "widgets/line_icons.h"
#include "widgets/load_failure_page.h"
#include "widgets/long_text_view.h"
#include "widgets/overlay_dialog.h"

#include <QCalendarWidget>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QTcpServer>
#include <QTest>
#include <QTextBlock>

using namespace testing_support;
using namespace std::chrono_literals;

namespace {

// Used both in the document path and as the viewer's account, so reads only find documents put
// under this path.
const QString employee = QStringLiteral("9876543210");

// Local-time milliseconds since the epoch, used both for the pinned clock and for stored report
// timestamps.
qint64 at(int y, int mo, int d, int h, int mi) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi)).toMSecsSinceEpoch();
}

const QDate march7 = QDate(2031, 3, 7);

// A picker that answers what the test says and remembers what it was asked.
struct FakePicker {
    // Returned as the pick; leaving it empty makes the fake behave like a cancelled picker.
    std::optional<QDate> answer;
    int calls = 0;
    // The three dates of the latest call: the picker's starting day and the first and last allowed
    // days.
    QDate initial, first, last;

    DatePicker picker() {
        // The lambda captures this, so the FakePicker must stay alive while the viewer can still
        // call the picker.
        return [this](QWidget*, QDate i, QDate f, QDate l) -> QCoro::Task<std::optional<QDate>> {
            ++calls;
            initial = i;
            first = f;
            last = l;
            co_return answer;
        };
    }
};

} // namespace

class PastReportsTest : public CloudAppTest {
protected:
    // The clock is set before any dialog opens, so every test sees 21:00 on the same fixed day as
    // today.
    void SetUp() override {
        CloudAppTest::SetUp();
        clock.emplace(at(2031, 3, 7, 21, 0));
        // The narrow width makes the card take the window's width minus 32 pixels instead of its
        // full 540, as the first test checks.
        window.resize(420, 700);
        window.show();
    }

    void TearDown() override {
        // Finishing every open overlay, picker ones included, lets the pending deletions run
        // during the spin below while the window still exists.
        for (OverlayDialog* d : OverlayDialog::openDialogs(&window))
            d->finish();
        spin(20ms);
        CloudAppTest::TearDown();
    }

    // Month and day are not zero-padded, so the seventh day of the third month gives
    // ".../2031-3-7".
    QString path(const QDate& date) const {
        return QStringLiteral("users/%1/reports/%2-%3-%4")
            .arg(employee)
            .arg(date.year())
            .arg(date.month())
            .arg(date.day());
    }

    // Waits for the first read to finish, so callers see a settled page, not the spinner.
    PastReportsDialog* open(DatePicker picker = showDatePicker) {
        PastReportsDialog* d = PastReportsDialog::open(&window, &kit, employee, std::move(picker));
        EXPECT_NE(d, nullptr);
        if (d) {
            EXPECT_TRUE(waitUntil([d] { return !d->isReading(); }));
        }
        return d;
    }

    // The trailing "$" anchors the pattern, so reads of day 7 do not also count reads of day 17 or
    // 27.
    int reads(const QDate& date) const {
        return int(
            cloud
                ->requests(
                    "GET",
                    QStringLiteral("/reports/%1-%2-%3$").arg(date.year()).arg(date.month()).arg(date.day()))
                .size());
    }

    // Held in an optional so that SetUp can build it after the base fixture is ready.
    std::optional<ScopedClock> clock;
    QWidget window;
};

TEST_F(PastReportsTest, OpensOnTodayAndShowsItsStoredReport) {
    cloud->putDocument(path(march7),
                       {{QStringLiteral("reportTitle"), str(QStringLiteral("Daily Report"))},
                        {QStringLiteral("description"), str(QStringLiteral("<b>Shipped</b> v2"))},
                        {QStringLiteral("timestamp"), integer(at(2031, 3, 7, 18, 5))}});
    // The helper has already waited out the first read, so the page checks below see the loaded
    // report and no spinner.
    PastReportsDialog* d = open();
    EXPECT_EQ(d->titleLabel()->text(), QStringLiteral("Work Reports (07 Mar 2031)"));
    // Exactly one GET shows that opening the viewer reads today's document once and does not read
    // it again.
    EXPECT_EQ(reads(march7), 1);
    // A worked case: the 420-pixel window minus 32 leaves a 388-pixel card.
    ASSERT_EQ(d->overlay()->card()->width(), 420 - 32); // the narrow window's share of 540
    EXPECT_LE(d->overlay()->card()->height(), 540);
    EXPECT_TRUE(d->reportPage()->isVisible());
    // The stored 18:05 timestamp is shown in 12-hour form together with the date.
    EXPECT_EQ(d->submittedLine()->text(), QStringLiteral("Submitted on 07 Mar 2031 • 06:05 PM"));
    EXPECT_EQ(d->headingLabel()->text(), QStringLiteral("Daily Report"));
    EXPECT_EQ(d->descriptionView()->text(), QStringLiteral("<b>Shipped</b> v2"));
    EXPECT_TRUE(d->descriptionView()->isReadOnly());
    EXPECT_EQ(d->calendarButton()->accessibleName(), QStringLiteral("Select Date"));
}

TEST_F(PastReportsTest, ShortDocumentsAndMissingReports) {
    // Only the missing case reaches this text, and the clock pins the date it shows.
    const QString none = QStringLiteral("No report submitted for 07 Mar 2031");
    const struct {
        const char* name;
        std::optional<QJsonObject> stored;
        // Every case below passes 0, so the fault branch in the loop is not taken by these cases.
        int failWith; // 0: no fault
        bool found;
        QString heading, description;
        bool submittedLine;
    } cases[] = {
        {"only a description", QJsonObject{{"description", str("Done")}}, 0, true, "Daily Report", "Done",
         false},
        {"empty description", QJsonObject{{"description", str("")}, {"timestamp", integer(0)}}, 0, true,
         "Daily Report", "No description provided.", true},
        {"missing", std::nullopt, 0, false, "", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty store, so a document from the previous case cannot be
        // found.
        cloud->clearDocuments();
        if (c.stored) cloud->putDocument(path(march7), *c.stored);
        if (c.failWith) {
            DevCloud::Fault fault;
            fault.status = c.failWith;
            fault.body = R"({"error":{"code":500,"message":"backend","status":"INTERNAL"}})";
            cloud->injectFault("GET", QStringLiteral("/reports/"), fault);
        }
        // A QPointer turns null when the dialog is deleted, which is how the close below is
        // confirmed.
        QPointer<PastReportsDialog> d = open();
        ASSERT_TRUE(d);
        EXPECT_EQ(d->reportPage()->isVisible(), c.found);
        EXPECT_EQ(d->noReportPage()->isVisible(), !c.found);
        if (c.found) {
            EXPECT_EQ(d->headingLabel()->text(), c.heading);
            EXPECT_EQ(d->descriptionView()->text(), c.description);
            EXPECT_EQ(d->submittedLine()->isVisible(), c.submittedLine);
        } else {
            EXPECT_EQ(d->noReportLabel()->text(), none);
        }
        QTest::mouseClick(d->closeButton(), Qt::LeftButton);
        // Waiting for deletion before the next case keeps two viewers from being open at once.
        ASSERT_TRUE(waitUntil([&] { return d.isNull(); }));
    }
}

TEST_F(PastReportsTest, AFailedReadIsNoMissingReportAndCanBeRetried) {
    cloud->putDocument(path(march7), {{QStringLiteral("description"), str(QStringLiteral("Shipped"))},
                                      {QStringLiteral("timestamp"), integer(at(2031, 3, 7, 18, 5))}});
    // Each kind of load fault must end on the failure page, never on the no-report page.
    for (const LoadFault& f : loadFaults()) {
        SCOPED_TRACE(f.name);
        // Sets the kit's deadline to suit this fault, so a delay fault ends as a timeout within
        // the wait.
        useDeadlineFor(kit, *cloud, f.fault);
        cloud->injectFault("GET", QStringLiteral("/reports/"), f.fault);
        // Opened directly rather than through the helper, so the wait below can assert rather than
        // only expect.
        QPointer<PastReportsDialog> d = PastReportsDialog::open(&window, &kit, employee);
        ASSERT_TRUE(d);
        ASSERT_TRUE(waitUntil([&] { return !d->isReading(); }));
        EXPECT_EQ(d->shownPage(), d->failurePage());
        EXPECT_FALSE(d->noReportPage()->isVisible());
        expectFailureShown(d->failurePage(), QString::fromUtf8(f.words),
                           QStringLiteral("The report for 07 Mar 2031 could not be loaded."), "GET");

        // The fault is removed before retrying, so the retry's read reaches the stored document.
        clearLoadFault(kit, *cloud);
        QPushButton* retry = d->failurePage()->retryButton();
        ASSERT_TRUE(retry->isVisible());
        // Clicking the button's centre makes it a real click inside the button.
        QTest::mouseClick(retry, Qt::LeftButton, {}, retry->rect().center());
        ASSERT_TRUE(waitUntil([&] { return !d->isReading(); }));
        EXPECT_EQ(d->shownPage(), d->reportPage());
        EXPECT_EQ(d->descriptionView()->text(), QStringLiteral("Shipped"));
        QTest::mouseClick(d->closeButton(), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return d.isNull(); }));
    }
}

// The page opens with what went wrong, told apart by how the read failed (never by its message), then
// the detail: the exchange's method and address, without the key even where the server quotes it.
TEST_F(PastReportsTest, AFailedReadSaysWhatWentWrongInPlainWords) {
    // Listening and then closing at once yields a local port on which nothing listens, so
    // connecting to it is refused.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 nobody = closed.serverPort();
    closed.close(); // a port nothing listens on: the connection is refused

    // The error body quotes the API key, so the detail check below runs with the key present in
    // the server's reply.
    DevCloud::Fault busy;
    busy.status = 503;
    busy.body = QStringLiteral(R"({"error":{"code":503,"message":"overloaded while serving key=%1"}})")
                    .arg(Settings::instance().apiKey())
                    .toUtf8();
    busy.times = -1;
    DevCloud::Fault late;
    // 900 ms is meant to outlast the deadline set by useDeadlineFor, so the read ends as a timeout
    // and not as a slow success.
    late.delayMs = 900;
    late.times = -1;
    const struct {
        const char* name;
        std::optional<DevCloud::Fault> fault; // none: the server cannot be reached
        const char* words;
        const char* detail; // a part of the detail
    } cases[] = {
        {"refused", std::nullopt, "The server could not be reached.", "ConnectionRefused"},
        {"no answer in time", late, "The server did not answer in time.", "timed out"},
        {"status 503", busy, "The server answered with an error (HTTP 503).", "HTTP 503"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.fault) {
            useDeadlineFor(kit, *cloud, *c.fault);
            cloud->injectFault("GET", QStringLiteral("/reports/"), *c.fault);
        } else {
            // The refused case needs no fault: the kit is pointed at the same REST base with only
            // the port swapped for the closed one.
            FirestoreKit::Config unreachable;
            unreachable.restBase =
                QString(cloud->documentRestBase())
                    .replace(QString::number(QUrl(cloud->baseUrl()).port()), QString::number(nobody));
            unreachable.apiKey = Settings::instance().apiKey();
            unreachable.deadline = std::chrono::seconds(30);
            kit.configure(unreachable);
        }
        QPointer<PastReportsDialog> d = open();
        ASSERT_TRUE(d);
        ASSERT_EQ(d->shownPage(), d->failurePage());
        expectFailureShown(d->failurePage(), QString::fromUtf8(c.words),
                           QStringLiteral("The report for 07 Mar 2031 could not be loaded."), "GET");
        // The streamed detail text shows up in the failure output when the expected part is
        // missing.
        EXPECT_TRUE(d->failurePage()->detailLabel()->text().contains(QLatin1String(c.detail)))
            << d->failurePage()->detailLabel()->text().toStdString();
        // The address carries the unpadded day path built by the viewer.
        EXPECT_TRUE(d->failurePage()->detailLabel()->text().contains(QStringLiteral("/reports/2031-3-7")));
        // Undoes both the fault and the changed configuration, so the next case starts from the
        // normal server.
        clearLoadFault(kit, *cloud);
        QTest::mouseClick(d->closeButton(), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return d.isNull(); }));
    }
}

TEST_F(PastReportsTest, ALongTextIsShownWholeInShortParagraphsAndCopiedAsItWas) {
    // One paragraph of mixed scripts, 100,000 characters.
    QString stored;
    // Numbering each chunk keeps the text from repeating, so a misplaced or lost piece changes the
    // compared string.
    for (int i = 0; stored.size() < 100000; ++i)
        stored += QStringLiteral("مرحبا שלום 😀 %1 ").arg(i);
    // The single newline makes the stored text two paragraphs, which the size check below counts
    // on.
    stored += QStringLiteral("\nlast line");
    cloud->putDocument(path(march7), {{QStringLiteral("description"), str(stored)}});
    PastReportsDialog* d = open();
    LongTextView* view = d->descriptionView();
    EXPECT_EQ(view->text(), stored);
    EXPECT_TRUE(view->isReadOnly());
    // Laid out a short paragraph at a time.
    EXPECT_GE(view->shownParagraphs(), 50);
    // The stored text has one newline, and the view joins its blocks with shownParagraphs minus 1
    // separators; for 50 blocks the plain text is therefore 48 characters longer than stored.
    EXPECT_EQ(view->document()->toPlainText().size(), stored.size() + view->shownParagraphs() - 2);

    view->selectAll();
    view->copy();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), stored);
    // A selection across one of the view's own breaks.
    const qsizetype firstBreak = view->document()->findBlockByNumber(1).position() - 1;
    QTextCursor across(view->document());
    across.setPosition(int(firstBreak - 4));
    // The selection covers 11 document characters, including the view's inserted break, yet the
    // copy below is 10 stored characters: the break is left out.
    across.setPosition(int(firstBreak + 7), QTextCursor::KeepAnchor);
    view->setTextCursor(across);
    view->copy();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), stored.mid(firstBreak - 4, 10));
}

TEST_F(PastReportsTest, EveryPickReadsAgainAndACancelChangesNothing) {
    FakePicker fake;
    PastReportsDialog* d = open(fake.picker());

    // Chosen before the click so that the fake returns it on the first call.
    fake.answer = QDate(2031, 2, 28);
    QTest::mouseClick(d->calendarButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return fake.calls == 1 && !d->isReading(); }));
    EXPECT_EQ(fake.initial, march7);
    // The picker is offered days from the first of January 2020 up to today.
    EXPECT_EQ(fake.first, QDate(2020, 1, 1));
    EXPECT_EQ(fake.last, march7);
    EXPECT_EQ(d->titleLabel()->text(), QStringLiteral("Work Reports (28 Feb 2031)"));
    EXPECT_EQ(d->noReportLabel()->text(), QStringLiteral("No report submitted for 28 Feb 2031"));
    // One GET shows that the pick caused a single read of the picked day.
    EXPECT_EQ(reads(QDate(2031, 2, 28)), 1);

    // The same day again: read again, the spinner meanwhile.
    DevCloud::Fault slow;
    // The 100 ms delay keeps the read running long enough to see the spinner while it is still
    // under way.
    slow.delayMs = 100;
    cloud->injectFault("GET", QStringLiteral("/reports/"), slow);
    QTest::mouseClick(d->calendarButton(), Qt::LeftButton);
    // Waits only for the picker call, not for the read, so the spinner can be checked mid-read.
    ASSERT_TRUE(waitUntil([&] { return fake.calls == 2; }));
    EXPECT_TRUE(d->isReading());
    // The picker now starts on the previously picked day rather than today.
    EXPECT_EQ(fake.initial, QDate(2031, 2, 28));
    ASSERT_TRUE(waitUntil([&] { return !d->isReading(); }));
    EXPECT_EQ(reads(QDate(2031, 2, 28)), 2);

    fake.answer.reset();
    QTest::mouseClick(d->calendarButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return fake.calls == 3; }));
    // Leaves time for a read to start if the cancel wrongly caused one; the unchanged count shows
    // none did.
    spin(30ms);
    EXPECT_EQ(d->selectedDate(), QDate(2031, 2, 28));
    EXPECT_EQ(reads(QDate(2031, 2, 28)), 2);
}

TEST_F(PastReportsTest, OnlyTheNewestReadIsShown) {
    cloud->putDocument(path(march7), {{QStringLiteral("description"), str(QStringLiteral("Today's"))}});
    DevCloud::Fault slow;
    slow.delayMs = 200;
    // The anchored pattern slows only today's read, so the later pick's read answers first.
    cloud->injectFault("GET", QStringLiteral("/reports/2031-3-7$"), slow);
    QPointer<PastReportsDialog> d = PastReportsDialog::open(&window, &kit, employee, showDatePicker);
    // Changing the day while the first read is pending makes two reads overlap.
    d->showDate(QDate(2031, 3, 1)); // picked while today's read is still under way
    ASSERT_TRUE(waitUntil([&] { return !d->isReading(); }));
    // Waits until the slowed request has at least been made before letting its late reply arrive.
    ASSERT_TRUE(waitUntil([&] { return reads(march7) == 1; }));
    // 300 ms outlasts the 200 ms delay, so today's stale reply lands after the newer page is
    // already shown.
    spin(300ms); // today's late reply arrives
    EXPECT_TRUE(d->noReportPage()->isVisible());
    EXPECT_EQ(d->noReportLabel()->text(), QStringLiteral("No report submitted for 01 Mar 2031"));
}

TEST_F(PastReportsTest, TheCalendarOpensAboveAndKeepsToItsDays) {
    PastReportsDialog* d = open();
    QTest::mouseClick(d->calendarButton(), Qt::LeftButton);
    // Two open overlays means the viewer plus the picker, and the picker is the later of the two.
    ASSERT_TRUE(waitUntil([&] { return OverlayDialog::openDialogs(&window).size() == 2; }));
    OverlayDialog* picker = OverlayDialog::openDialogs(&window).last();
    EXPECT_EQ(picker->objectName(), QStringLiteral("datePickerDialog"));
    auto* calendar = picker->findChild<QCalendarWidget*>();
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(calendar->minimumDate(), QDate(2020, 1, 1));
    EXPECT_EQ(calendar->maximumDate(), march7);
    EXPECT_EQ(calendar->selectedDate(), march7);

    // Escape closes only the picker.
    QTest::keyClick(calendar, Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return OverlayDialog::openDialogs(&window).size() == 1; }));
    EXPECT_EQ(d->selectedDate(), march7);

    QTest::mouseClick(d->calendarButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return OverlayDialog::openDialogs(&window).size() == 2; }));
    picker = OverlayDialog::openDialogs(&window).last();
    calendar = picker->findChild<QCalendarWidget*>();
    // QCalendarWidget ignores a date outside its range, so the selection stays on today.
    calendar->setSelectedDate(QDate(2031, 4, 1)); // after today: refused
    EXPECT_EQ(calendar->selectedDate(), march7);
    calendar->setSelectedDate(QDate(2024, 1, 5));
    QTest::mouseClick(picker->button(QStringLiteral("OK")), Qt::LeftButton);
    // Waits for both the new selection and the end of its read before the title and the count are
    // checked.
    ASSERT_TRUE(waitUntil([&] { return d->selectedDate() == QDate(2024, 1, 5) && !d->isReading(); }));
    EXPECT_EQ(d->titleLabel()->text(), QStringLiteral("Work Reports (05 Jan 2024)"));
    EXPECT_EQ(reads(QDate(2024, 1, 5)), 1);
}

TEST_F(PastReportsTest, ThePickerGoesWithTheViewer) {
    PastReportsDialog* d = open();
    QTest::mouseClick(d->calendarButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return OverlayDialog::openDialogs(&window).size() == 2; }));
    // Finishing the viewer's overlay alone must also close the picker it opened.
    d->overlay()->finish(); // the screen under them went away, say
    EXPECT_TRUE(waitUntil([&] { return OverlayDialog::openDialogs(&window).isEmpty(); }));
}
