/*
 * Tests BuildToast's notifications, which are stacked over a widget and driven only through its
 * static functions: show, openToasts, undoButton, holdBack and setDurationForTests. The fixture
 * gives each test an 800×600 shown window with a full-size child, screen, that the toasts are
 * raised from. Placement and the entry effect settle over time, so the tests poll with waitUntil.
 * A toast's removal is seen through a QPointer after posted deletions are flushed. The last test
 * checks that ScreenSize reports the top-level window's size.
 */
#include "widgets/build_toast.h"
#include "widgets/screen_size.h"

#include "support/event_loop.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace std::chrono_literals;
using testing_support::waitUntil;

namespace {

// Looks the label up by object name; a missing label yields "<missing>", so the equality check
// fails with a readable value instead of dereferencing null.
QString labelText(QWidget* toast, const char* name) {
    auto* label = toast->findChild<QLabel*>(QString::fromLatin1(name));
    return label ? label->text() : QStringLiteral("<missing>");
}

// deleteLater() waits for a loop level that test code never enters; run those deletions now.
bool deleted(const QPointer<QWidget>& widget) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return widget.isNull();
}

void pressUndo(QWidget* toast) {
    BuildToast::undoButton(toast)->click();
}

// Compares red, green and blue within a tolerance, leaving room for rounding when the card is
// painted and blended; alpha is not compared.
bool sameColour(const QColor& a, const QColor& b, int tolerance = 2) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

} // namespace

class BuildToastTest : public ::testing::Test {
protected:
    // The window is shown so that visibility, geometry and grabbed pixels are real; screen is
    // owned by the window, and one test deletes it.
    void SetUp() override {
        window = std::make_unique<QWidget>();
        window->resize(800, 600);
        screen = new QWidget(window.get());
        screen->setGeometry(0, 0, 800, 600);
        window->show();
    }
    // Puts the duration back to 5 s, so a test that shortens it does not change the tests after
    // it.
    void TearDown() override { BuildToast::setDurationForTests(5s); }

    std::unique_ptr<QWidget> window;
    QWidget* screen = nullptr;
};

TEST_F(BuildToastTest, SeveralOpenAtOnceAndUndoClosesOnlyItsOwn) {
    BuildToast::show(screen, QStringLiteral("first message"), QStringLiteral("First"));
    BuildToast::show(screen, QStringLiteral("second message"), QStringLiteral("Second"));

    // openToasts lists the toasts in the order they were shown, so index 0 is the first.
    auto toasts = BuildToast::openToasts(screen);
    ASSERT_EQ(toasts.size(), 2);
    QPointer<QWidget> first = toasts[0];
    QPointer<QWidget> second = toasts[1];
    EXPECT_EQ(labelText(first, "toastTitle"), QStringLiteral("First"));
    EXPECT_EQ(labelText(second, "toastMessage"), QStringLiteral("second message"));

    // Stacked, not on top of each other, both centred near the top.
    ASSERT_TRUE(waitUntil([&] { return first->y() == 16 && second->y() > first->geometry().bottom(); }));
    EXPECT_EQ(first->geometry().center().x(), second->geometry().center().x());
    EXPECT_NEAR(first->geometry().center().x(), 400, 1);

    // Undo hides the first toast at once, but it is only destroyed once the deferred deletion
    // runs, which deleted() forces.
    pressUndo(first);
    EXPECT_EQ(BuildToast::openToasts(screen), QList<QWidget*>{second.data()});
    EXPECT_FALSE(first->isVisible());
    EXPECT_TRUE(deleted(first));
    ASSERT_FALSE(deleted(second));
    EXPECT_TRUE(second->isVisible());
    // The survivor moves up into the freed place.
    EXPECT_TRUE(waitUntil([&] { return second->y() == 16; }));
}

TEST_F(BuildToastTest, EachLeavesAfterItsOwnDuration) {
    // Room for a slow (sanitized, loaded) machine between the two shows.
    BuildToast::setDurationForTests(1500ms);
    // With a 1500 ms duration and a 200 ms gap between the two shows, the first toast expires
    // about 200 ms before the second. The check below needs the second toast still alive at that
    // moment.
    BuildToast::show(screen, QStringLiteral("a"), QStringLiteral("A"));
    QPointer<QWidget> first = BuildToast::openToasts(screen).value(0);
    // The events keep running during the gap, so the first toast's timer is already counting.
    testing_support::spin(200ms);
    BuildToast::show(screen, QStringLiteral("b"), QStringLiteral("B"));
    QPointer<QWidget> second = BuildToast::openToasts(screen).value(1);
    ASSERT_TRUE(first && second);

    ASSERT_TRUE(waitUntil([&] { return deleted(first); }));
    ASSERT_FALSE(deleted(second));
    EXPECT_EQ(BuildToast::openToasts(screen), QList<QWidget*>{second.data()});
    EXPECT_TRUE(second->isVisible());
    EXPECT_TRUE(waitUntil([&] { return deleted(second); }));
    EXPECT_TRUE(BuildToast::openToasts(screen).isEmpty());
}

TEST_F(BuildToastTest, ShowsTextsPlainAndTheAccent) {
    const QColor red = toastRed;
    // The message holds markup; the check below requires it to be shown as literal text, not bold.
    BuildToast::show(screen, QStringLiteral("Exception: 500, <b>oops</b>"), QStringLiteral("Error"), red);
    QWidget* toast = BuildToast::openToasts(screen).value(0);
    ASSERT_TRUE(toast);

    auto* title = toast->findChild<QLabel*>(QStringLiteral("toastTitle"));
    auto* message = toast->findChild<QLabel*>(QStringLiteral("toastMessage"));
    ASSERT_TRUE(title && message);
    EXPECT_EQ(title->text(), QStringLiteral("Error"));
    EXPECT_TRUE(title->font().bold());
    EXPECT_EQ(title->palette().color(QPalette::WindowText), red);
    EXPECT_EQ(message->text(), QStringLiteral("Exception: 500, <b>oops</b>"));
    EXPECT_EQ(message->textFormat(), Qt::PlainText);
    ASSERT_TRUE(BuildToast::undoButton(toast));
    EXPECT_EQ(BuildToast::undoButton(toast)->text(), QStringLiteral("Undo"));

    // Once the entry has played: a 1 px accent border around a 12 % accent tint.
    ASSERT_TRUE(waitUntil([&] { return toast->graphicsEffect() == nullptr; }));
    // Grabbed only after the entry effect is gone, so the pixels are not faded by it.
    const QImage image = toast->grab().toImage();
    const int middle = image.height() / 2;
    // Column 0 and the last column are the 1 px border, so both must be the accent colour.
    EXPECT_TRUE(sameColour(image.pixelColor(0, middle), red))
        << image.pixelColor(0, middle).name().toStdString();
    EXPECT_TRUE(sameColour(image.pixelColor(image.width() - 1, middle), red));
    const QColor base = toast->palette().color(QPalette::Base);
    // Blends 88 % of the base with 12 % of the accent per channel: a base channel of 255 and an
    // accent channel of 0 give qRound(224.4) = 224. Column 4 lies inside the border.
    const QColor tinted(qRound(base.red() * 0.88 + red.red() * 0.12),
                        qRound(base.green() * 0.88 + red.green() * 0.12),
                        qRound(base.blue() * 0.88 + red.blue() * 0.12));
    EXPECT_TRUE(sameColour(image.pixelColor(4, middle), tinted))
        << image.pixelColor(4, middle).name().toStdString();
}

TEST_F(BuildToastTest, OutlivesTheScreenThatRaisedIt) {
    BuildToast::show(screen, QStringLiteral("Started from Office"), QStringLiteral("Session"), toastGreen);
    QPointer<QWidget> toast = BuildToast::openToasts(screen).value(0);
    // Nulled after deletion so that nothing in the test uses the dangling pointer.
    delete screen;
    screen = nullptr;

    // Lets queued events run before checking that the toast is still alive and on the window.
    testing_support::spin(20ms);
    ASSERT_FALSE(toast.isNull());
    EXPECT_EQ(toast->parentWidget(), window.get());
    EXPECT_EQ(BuildToast::openToasts(window.get()).size(), 1);
}

TEST_F(BuildToastTest, NoContextShowsNothing) {
    // A null context raises no toast anywhere, and asking about a null context gives an empty
    // list.
    BuildToast::show(nullptr, QStringLiteral("m"), QStringLiteral("t"));
    EXPECT_TRUE(BuildToast::openToasts(nullptr).isEmpty());
    EXPECT_TRUE(BuildToast::openToasts(window.get()).isEmpty());
}

TEST_F(BuildToastTest, StaysCentredAndOnTopAsTheWindowChanges) {
    BuildToast::show(screen, QStringLiteral("m"), QStringLiteral("t"));
    QWidget* toast = BuildToast::openToasts(screen).value(0);
    ASSERT_TRUE(waitUntil([&] { return toast->graphicsEffect() == nullptr; })); // entry over

    // The card recentres on the new width: 500 / 2 = 250.
    window->resize(500, 400);
    EXPECT_TRUE(waitUntil([&] { return qAbs(toast->geometry().center().x() - 250) <= 1; }))
        << toast->geometry().center().x();

    // A screen put on the window afterwards does not cover the toast or its button.
    auto* next = new QWidget(window.get());
    // A new child that covers the whole window, as another screen opened later would.
    next->setGeometry(window->rect());
    next->show();
    QWidget* undo = BuildToast::undoButton(toast);
    ASSERT_TRUE(undo);
    EXPECT_TRUE(waitUntil([&] {
        // Later entries in children() are higher in the stacking order, so toast and undo must
        // both come after next, and both are direct children of the window. childAt confirms that
        // the button is the widget found at its centre.
        const QList<QObject*> stack = window->children();
        return stack.indexOf(toast) > stack.indexOf(next) && stack.indexOf(undo) > stack.indexOf(toast) &&
               window->childAt(undo->geometry().center()) == undo;
    }));
    // The button stays on the card's right side.
    EXPECT_TRUE(toast->geometry().contains(undo->geometry()));
    // The button and the card are siblings on the window, so their geometries are in the same
    // coordinates.
    EXPECT_GT(undo->geometry().left(), toast->geometry().center().x());
}

// A toast takes no click but its button's: what lies under it stays usable.
TEST_F(BuildToastTest, ClicksGoThroughTheToastToWhatLiesUnder) {
    auto* under = new QPushButton(QStringLiteral("under"), screen);
    // Spans the top 200 px, where the first toast sits.
    under->setGeometry(0, 0, 800, 200); // covered by the toast
    under->show();
    int pressed = 0;
    QObject::connect(under, &QPushButton::clicked, [&] { ++pressed; });
    BuildToast::show(screen, QStringLiteral("Started from home"), QStringLiteral("Session"), toastGreen);
    QPointer<QWidget> toast = BuildToast::openToasts(screen).value(0);
    ASSERT_TRUE(waitUntil([&] { return toast->graphicsEffect() == nullptr; }));
    QPushButton* undo = BuildToast::undoButton(toast);
    ASSERT_TRUE(undo && undo->isVisible());

    // Clicks delivered to the window, found by position as the pointer's are.
    const QPoint onTheMessage = toast->geometry().topLeft() + QPoint(20, toast->height() / 2);
    // 20 px in from the card's left edge at half its height: on the message, away from the button
    // on the right.
    ASSERT_TRUE(under->geometry().contains(onTheMessage));
    // Sent to the window's handle so that the widget at that position receives the click, as with
    // a real pointer.
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, onTheMessage);
    EXPECT_EQ(pressed, 1);
    EXPECT_FALSE(deleted(toast));

    // A click on Undo closes the toast and does not reach the button underneath.
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, undo->geometry().center());
    EXPECT_EQ(pressed, 1); // the button's click closes the toast and nothing else
    EXPECT_TRUE(deleted(toast));
}

TEST_F(BuildToastTest, HeldBackToastsWaitHiddenAndComeBack) {
    BuildToast::show(screen, QStringLiteral("one"), QStringLiteral("One"));
    QPointer<QWidget> first = BuildToast::openToasts(screen).value(0);
    // While held back, toasts already open and toasts shown later both stay hidden but remain
    // listed.
    BuildToast::holdBack(screen, true);
    BuildToast::show(screen, QStringLiteral("two"), QStringLiteral("Two"));
    QPointer<QWidget> second = BuildToast::openToasts(screen).value(1);
    ASSERT_TRUE(first && second);
    for (QWidget* t : {first.data(), second.data()}) {
        EXPECT_FALSE(t->isVisible());
        // The button is a widget of its own, so it is hidden and checked separately.
        EXPECT_FALSE(BuildToast::undoButton(t)->isVisible());
    }

    BuildToast::holdBack(screen, false);
    for (QWidget* t : {first.data(), second.data()}) {
        EXPECT_TRUE(t->isVisible());
        EXPECT_TRUE(BuildToast::undoButton(t)->isVisible());
    }
    // After release the toasts are still stacked in the order they were shown.
    EXPECT_GT(second->y(), first->geometry().bottom());
}

TEST(ScreenSize, ReportsTheTopLevelWindowSize) {
    QWidget window;
    window.resize(640, 480);
    auto* inner = new QWidget(&window);
    inner->setGeometry(0, 0, 10, 10);
    // A small inner widget reports its top-level window's size, and a null widget reports 0.
    EXPECT_DOUBLE_EQ(ScreenSize::width(inner), 640.0);
    EXPECT_DOUBLE_EQ(ScreenSize::height(inner), 480.0);
    EXPECT_DOUBLE_EQ(ScreenSize::width(nullptr), 0.0);
}
