// The mini window's view in the main screen: what it shows, its buttons and its drag.
#include "cloud/home_fixture.h"

#include "constant.h"
#include "screens/home_screen/header_bar.h"
#include "screens/home_screen/status_bar.h"
#include "screens/mini_window/mini_window.h"
#include "session/system_status.h"
#include "widgets/line_icons.h"

#include <QMouseEvent>
#include <QScrollArea>
#include <QTest>

using namespace home_testing;

namespace {

// Presses at the widget's own centre, inside its rect, where a user would press, so the button's
// hit test sees a real click.
void clickCentre(QWidget* w) {
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

// Builds the event by hand and sends it synchronously, so the mini window has handled it before
// the call returns. A move carries NoButton as its own button, as Qt reports moves, and `buttons`
// says what is held; a press or release always names the left button. The global point is mapped
// from `at`, so handlers that read either position see the same place.
void sendMouse(QWidget* w, QEvent::Type type, const QPoint& at, Qt::MouseButtons buttons) {
    QMouseEvent event(type, QPointF(at), QPointF(w->mapToGlobal(at)),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

} // namespace

class MiniWindowViewTest : public HomeTest {
protected:
    // Expectations here are EXPECT rather than ASSERT because gtest's fatal assertions only work
    // in functions returning void, and this one returns the screen.
    HomeScreen* workingInMiniWindow() {
        HomeScreen* screen = openHome();
        startAtHome(screen);
        fakes.windowManager.userMinimize();
        EXPECT_TRUE(waitUntil([&] { return state(screen).isPipMode(); }));
        return screen;
    }
};

TEST_F(MiniWindowViewTest, ReplacesTheMainViewAndFollowsTheSession) {
    // Shortened before the screen opens, so the wait for two seconds of session below does not
    // take long.
    timings->sessionClock = 20ms;
    HomeScreen* screen = openHome();
    HomeScreenState& s = state(screen);
    startAtHome(screen);
    // The window's minimum follows the mini view at once, before the window is made 178 × 78.
    std::optional<QSize> minimumWhenShrinking;
    // Keeps the minimum size from the first change where the mini view is already shown but pip
    // mode is not yet on, the moment between the two; the optional check stops later changes from
    // overwriting it.
    QObject::connect(&s, &HomeScreenState::changed, [&] {
        if (s.isMiniViewShown() && !s.isPipMode() && !minimumWhenShrinking)
            minimumWhenShrinking = app->minimumSize();
    });
    fakes.windowManager.userMinimize();
    ASSERT_TRUE(waitUntil([&] { return s.isPipMode(); }));
    // If no change ever fell in that gap, the optional stays empty and the test stops here rather
    // than reading it.
    ASSERT_TRUE(minimumWhenShrinking);
    EXPECT_LE(minimumWhenShrinking->width(), 178);
    EXPECT_LE(minimumWhenShrinking->height(), 78);
    MiniWindow* mini = screen->miniWindow();
    EXPECT_TRUE(mini->isVisible());
    EXPECT_FALSE(screen->header()->isVisible());
    EXPECT_FALSE(screen->statusBar()->isVisible());
    EXPECT_FALSE(screen->findChild<QScrollArea*>(QStringLiteral("homeScroll"))->isVisible());

    // The window can only reach 178 × 78 if its minimum already allows it; a larger minimum would
    // clamp the size and fail the next check.
    app->resize(178, 78);
    EXPECT_EQ(app->size(), QSize(178, 78));

    // No screenshot counted today: "Working..." in grey capitals; the clock runs in both labels.
    EXPECT_EQ(mini->statusLabel()->text(), QStringLiteral("WORKING..."));
    EXPECT_EQ(mini->statusLabel()->palette().color(QPalette::WindowText),
              miniWindowStatusColor(SystemStatus::Working));
    EXPECT_EQ(mini->wifiIcon()->icon(), LineIcon::Wifi);
    // Any second from the second on: a late tick may skip one.
    ASSERT_TRUE(waitUntil([&] { return s.sessionDuration() >= 2s; }));
    EXPECT_EQ(s.sessionText(), formatHHMMSS(s.sessionDuration()));
    EXPECT_EQ(mini->sessionLabel()->text(), QStringLiteral("Session: ") + s.sessionText());
    EXPECT_EQ(mini->todayLabel()->text(), s.todayText());
    // Two colons means the today label shows hours, minutes and seconds.
    EXPECT_TRUE(mini->todayLabel()->text().count(QLatin1Char(':')) == 2);

    // The expand button, pressed where a user presses it.
    clickCentre(mini->expandButton());
    EXPECT_FALSE(s.isPipMode());
    EXPECT_FALSE(mini->isVisible());
    EXPECT_TRUE(screen->header()->isVisible());
    EXPECT_TRUE(screen->statusBar()->isVisible());
}

// The tray's stop keeps the mini window shown, keeps the today time it had, and resets the session
// to "00:00".
TEST_F(MiniWindowViewTest, TheTraysStopLeavesTheMiniWindowIdleWithTheLastTime) {
    HomeScreen* screen = workingInMiniWindow();
    MiniWindow* mini = screen->miniWindow();
    const QString today = mini->todayLabel()->text();
    fakes.tray.chooseMenuItem(QStringLiteral("stopWork"));
    EXPECT_TRUE(mini->isVisible());
    EXPECT_EQ(mini->statusLabel()->text(), QStringLiteral("IDLE"));
    EXPECT_EQ(mini->statusLabel()->palette().color(QPalette::WindowText),
              miniWindowStatusColor(SystemStatus::Idle));
    EXPECT_EQ(mini->todayLabel()->text(), today);
    EXPECT_EQ(mini->sessionLabel()->text(), QStringLiteral("Session: 00:00"));
}

TEST_F(MiniWindowViewTest, OfflineShowsTheCrossedOutSymbol) {
    // A short interval, so the probe is run again soon after its outcome is changed to offline.
    timings->connectivityCheck = 15ms;
    HomeScreen* screen = workingInMiniWindow();
    HomeScreenState& s = state(screen);
    // Offline without a session: the warning path would leave the mini window, so stop via the tray.
    fakes.tray.chooseMenuItem(QStringLiteral("stopWork"));
    fakes.probe.outcome = FakeConnectivityProbe::Outcome::Offline;
    ASSERT_TRUE(waitUntil([&] { return !s.hasInternet(); }));
    EXPECT_EQ(screen->miniWindow()->wifiIcon()->icon(), LineIcon::WifiOff);
    EXPECT_EQ(screen->miniWindow()->wifiIcon()->accessibleName(), QStringLiteral("No internet connection"));
}

TEST_F(MiniWindowViewTest, APressAndMoveInTheBoxDragsTheWindowOncePerPress) {
    HomeScreen* screen = workingInMiniWindow();
    MiniWindow* mini = screen->miniWindow();
    // Earlier window-manager calls, such as the minimise, are skipped by slicing from here.
    const qsizetype from = fakes.windowManager.calls.size();
    // The session label's centre is a point in the box that is not on a button, so the press
    // reaches the drag handling.
    const QPoint at = mini->sessionLabel()->geometry().center();
    sendMouse(mini, QEvent::MouseButtonPress, at, Qt::LeftButton);
    sendMouse(mini, QEvent::MouseMove, at + QPoint(6, 3), Qt::LeftButton);
    sendMouse(mini, QEvent::MouseMove, at + QPoint(12, 6), Qt::LeftButton);
    // Released with nothing held, so the next move starts a fresh state.
    sendMouse(mini, QEvent::MouseButtonRelease, at + QPoint(12, 6), Qt::NoButton);
    EXPECT_EQ(fakes.windowManager.calls.mid(from),
              QStringList{QStringLiteral("startDrag")}); // once per press

    // A move without a press is no drag.
    sendMouse(mini, QEvent::MouseMove, at, Qt::NoButton);
    // Still one call in total: the move without a press added nothing.
    EXPECT_EQ(fakes.windowManager.calls.mid(from).size(), 1);
}

TEST_F(MiniWindowViewTest, TheStopButtonEndsTheSessionAndTheMainViewReturns) {
    HomeScreen* screen = workingInMiniWindow();
    HomeScreenState& s = state(screen);
    LineIconButton* stop = screen->miniWindow()->stopButton();
    EXPECT_EQ(stop->accessibleName(), QStringLiteral("Stop Work"));
    EXPECT_EQ(screen->miniWindow()->expandButton()->accessibleName(), QStringLiteral("Expand"));
    // StrongFocus lets both Tab and a click give the stop button the keyboard.
    EXPECT_EQ(stop->focusPolicy(), Qt::StrongFocus);
    EXPECT_EQ(stop->color(), QColor::fromRgb(0xF44336));

    clickCentre(stop);
    EXPECT_FALSE(s.isWorking());
    EXPECT_FALSE(s.isPipMode());
    EXPECT_TRUE(screen->header()->isVisible());
    EXPECT_FALSE(screen->miniWindow()->isVisible());
}

// From the keyboard: the header's minimise button gives the mini window, which has the keyboard and
// takes it round its buttons; Space or Enter on it expands the window, and the keyboard goes back to
// the button that shrank it.
TEST_F(MiniWindowViewTest, TakesTheKeyboardAndExpandsOnSpaceOrEnter) {
    HomeScreen* screen = openHome();
    HomeScreenState& s = state(screen);
    startAtHome(screen);
    app->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(app.get()));
    QWidget* minimise = screen->header()->minimizeButton();
    MiniWindow* mini = screen->miniWindow();
    const std::pair<Qt::Key, Qt::KeyboardModifiers> keys[] = {{Qt::Key_Space, Qt::NoModifier},
                                                              {Qt::Key_Return, Qt::NoModifier},
                                                              {Qt::Key_Enter, Qt::KeypadModifier}};
    // Each key gets its own shrink and expand, so it also checks that the keyboard returns to the
    // minimise button every time.
    for (const auto& [key, modifiers] : keys) {
        SCOPED_TRACE(QKeySequence(key).toString().toStdString());
        minimise->setFocus(Qt::TabFocusReason);
        // Space on the focused minimise button presses it, as a keyboard user would.
        QTest::keyClick(minimise, Qt::Key_Space);
        ASSERT_TRUE(waitUntil([&] { return s.isPipMode(); }));
        EXPECT_EQ(QApplication::focusWidget(), mini);

        QStringList round;
        // Three Tabs from the mini window should visit expand, stop and then the mini window
        // again, a cycle that never leaves it; a null focus would be recorded as an empty name.
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            round << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString());
        }
        EXPECT_EQ(round, (QStringList{QStringLiteral("miniExpandButton"), QStringLiteral("miniStopButton"),
                                      QStringLiteral("miniWindow")}));

        // Key_Enter with KeypadModifier is the keypad's Enter, the third way this must work.
        QTest::keyClick(mini, key, modifiers);
        ASSERT_TRUE(waitUntil([&] { return !s.isPipMode(); }));
        EXPECT_TRUE(s.isWorking());
        EXPECT_EQ(QApplication::focusWidget(), minimise);
    }
}
