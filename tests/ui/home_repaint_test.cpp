// What the window shows while the session clock repaints only the changed values: after each tick the
// pixels on screen (the window's backing store) must equal a full fresh rendering of the view.
#include "cloud/home_fixture.h"

#include "constant.h"
#include "screens/home_screen/session_card.h"
#include "screens/home_screen/stat_tile.h"

#include "screens/mini_window/mini_window.h"

#include <QLabel>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include <tuple>

using namespace home_testing;

namespace {

// Pixels that differ by more than a rounding step in any channel.
int differingPixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return a.width() * a.height();
    int n = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* pa = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* pb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            if (qAbs(qRed(pa[x]) - qRed(pb[x])) > 2 || qAbs(qGreen(pa[x]) - qGreen(pb[x])) > 2 ||
                qAbs(qBlue(pa[x]) - qBlue(pb[x])) > 2)
                ++n;
    }
    return n;
}

} // namespace

class HomeRepaintTest : public HomeTest {
protected:
    // What the window shows now: its backing store, after the pending repaints ran.
    QImage shown() {
        spin(80ms);
        return shownNow();
    }
    // What it shows before the event loop runs again.
    QImage shownNow() {
        return app->screen()->grabWindow(app->winId()).toImage().convertToFormat(QImage::Format_RGB32);
    }
    // The whole window painted anew.
    QImage repainted() { return app->grab().toImage().convertToFormat(QImage::Format_RGB32); }

    QImage area(const QImage& window, QWidget* part) {
        return window.copy(QRect(part->mapTo(app.get(), QPoint(0, 0)), part->size()));
    }

    static void tick(QTimer* timer) { QMetaObject::invokeMethod(timer, "timeout", Qt::DirectConnection); }
};

TEST_F(HomeRepaintTest, EachClockTickShowsTheSameAsAFullRepaint) {
    HomeScreen* screen = openHome();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(app.get()));
    startAtHome(screen);
    QTimer* clock = state(screen).clockTimer();
    ASSERT_NE(clock, nullptr);
    clock->stop(); // the test drives the seconds
    SessionCard* card = screen->sessionCard();
    // The card with the tiles; the start and stop toasts slide in above it while this runs.
    const auto cardShown = [&] { return area(shown(), card); };
    const auto cardRepainted = [&] { return area(repainted(), card); };

    QImage before = shown();
    EXPECT_EQ(differingPixels(area(before, card), cardRepainted()), 0);
    for (int second = 1; second <= 3; ++second) {
        tick(clock);
        EXPECT_EQ(card->sessionTile()->data().valueText, formatHHMMSS(std::chrono::seconds(second)));
        // Painted in the timer's own wake-up: a paint request left for the event loop wakes it again.
        EXPECT_GT(differingPixels(area(shownNow(), card->sessionTile()), area(before, card->sessionTile())),
                  0)
            << "after second " << second;
        const QImage now = shown();
        EXPECT_EQ(differingPixels(area(now, card), cardRepainted()), 0) << "after second " << second;
        // The new value reached the screen, and only the two live tiles changed.
        EXPECT_GT(differingPixels(area(now, card->sessionTile()), area(before, card->sessionTile())), 0);
        EXPECT_GT(differingPixels(area(now, card->todayTile()), area(before, card->todayTile())), 0);
        EXPECT_EQ(differingPixels(area(now, card->syncedTile()), area(before, card->syncedTile())), 0);
        before = now;
    }

    // The stop puts the short texts back ("00:00" and the credited HH:MM), narrower than the live ones.
    state(screen).pressStartStop();
    EXPECT_EQ(card->sessionTile()->data().valueText, QStringLiteral("00:00"));
    EXPECT_EQ(differingPixels(cardShown(), cardRepainted()), 0);
}

TEST_F(HomeRepaintTest, AClockSecondHandsOverOnlyTheTimes) {
    HomeScreen* screen = openHome();
    HomeScreenState& s = state(screen);
    startAtHome(screen);
    QTimer* clock = s.clockTimer();
    ASSERT_NE(clock, nullptr);
    clock->stop(); // the test drives the seconds
    spin(50ms);
    // No rebuild of the whole screen each second.
    QSignalSpy rebuilds(&s, &HomeScreenState::changed);
    const HomeScreen::PartUpdates before = screen->partUpdates();
    for (int second = 0; second < 3; ++second)
        tick(clock);
    const HomeScreen::PartUpdates after = screen->partUpdates();
    EXPECT_EQ(rebuilds.count(), 0);
    EXPECT_EQ(after.sessionTime - before.sessionTime, 3);
    EXPECT_EQ(after.todayTime - before.todayTime, 3);
    const auto untouched = [](const HomeScreen::PartUpdates& a, const HomeScreen::PartUpdates& b) {
        return std::tuple(a.header, a.segments, a.activities, a.syncTiles, a.startStop, a.statusBar,
                          a.miniWindow) == std::tuple(b.header, b.segments, b.activities, b.syncTiles,
                                                      b.startStop, b.statusBar, b.miniWindow);
    };
    EXPECT_TRUE(untouched(before, after));
    EXPECT_EQ(screen->sessionCard()->sessionTile()->data().valueText, s.sessionText());

    // A rebuild for something else hands over only that: the pin.
    s.togglePin();
    const HomeScreen::PartUpdates pinned = screen->partUpdates();
    EXPECT_EQ(pinned.header, after.header + 1);
    EXPECT_EQ(pinned.activities, after.activities);
    EXPECT_EQ(pinned.statusBar, after.statusBar);
    EXPECT_EQ(pinned.sessionTime, after.sessionTime);

    // In the mini window a second sets the mini window's times and nothing of the hidden main view.
    fakes.windowManager.userMinimize();
    ASSERT_TRUE(waitUntil([&] { return s.isPipMode(); }));
    const HomeScreen::PartUpdates mini = screen->partUpdates();
    tick(clock);
    tick(clock);
    const HomeScreen::PartUpdates miniAfter = screen->partUpdates();
    EXPECT_EQ(miniAfter.miniWindow - mini.miniWindow, 2);
    EXPECT_EQ(miniAfter.sessionTime, mini.sessionTime);
    EXPECT_EQ(miniAfter.statusBar, mini.statusBar);
    EXPECT_EQ(screen->miniWindow()->sessionLabel()->text(), QStringLiteral("Session: ") + s.sessionText());
}

TEST_F(HomeRepaintTest, AResizedTileRepaintsItsCardAtTheNewSize) {
    HomeScreen* screen = openHome();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(app.get()));
    StatTile* tile = screen->sessionCard()->syncedTile();
    shown();
    const int narrow = tile->width();
    app->resize(520, 700);
    EXPECT_EQ(differingPixels(shown(), repainted()), 0);
    EXPECT_GT(tile->width(), narrow);
}

TEST(StatTilePaint, AValueIsDrawnWholeWhenItFitsAndElidedWithinItsLineWhenNot) {
    using Drawing = StatTile::ValueDrawing;
    Drawing drawn = Drawing::None;
    const auto render = [&drawn](const QString& value, int width) {
        StatTile tile({QStringLiteral("Synced"), value, LineIcon::Clock, QColor(0xFF9800)});
        tile.resize(width, 56);
        const QImage shot = tile.grab().toImage().convertToFormat(QImage::Format_RGB32);
        drawn = tile.lastValueDrawing();
        return std::pair(shot, tile.valueRect());
    };
    const auto [blank, line] = render(QString(), 180);
    const QRect rightOfLine(line.right() + 1, line.top(), blank.width() - line.right() - 1, line.height());
    const struct {
        const char* value;
        bool elided;
        Drawing drawing;
    } rows[] = {{"00:01:23", false, Drawing::Glyphs},
                {"12:34:56:78:90:12:34", true, Drawing::Elided},
                {"WWWWWWWWWWWWWW", true, Drawing::Elided},
                {"Just now", false, Drawing::Layout}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.value);
        const QString value = QString::fromLatin1(r.value);
        const auto [shown, _] = render(value, 180);
        EXPECT_EQ(drawn, r.drawing);
        // Nothing spills past the value's line into the card's edge.
        EXPECT_EQ(differingPixels(shown.copy(rightOfLine), blank.copy(rightOfLine)), 0);
        // What fits is drawn whole: the same as on a tile wide enough for anything.
        const auto [wide, wideLine] = render(value, 600);
        const QRect drawn(line.left(), line.top(), line.width(), line.height());
        EXPECT_EQ(differingPixels(shown.copy(drawn), wide.copy(drawn)) == 0, !r.elided);
    }
}

TEST(StatTilePaint, AClockValueLooksAsTheTextLayoutDrawsIt) {
    // A clock value is drawn from its glyphs; with a trailing space, which draws nothing, the same value
    // goes through the text layout. Each side is seen taking its own way.
    using Drawing = StatTile::ValueDrawing;
    const auto render = [](const QString& value, Drawing expected) {
        StatTile tile({QStringLiteral("Session"), value, LineIcon::Timer, QColor(0x3F51B5)});
        tile.resize(180, 56);
        const QImage shot =
            tile.grab().toImage().convertToFormat(QImage::Format_RGB32).copy(tile.valueRect());
        EXPECT_EQ(tile.lastValueDrawing(), expected) << value.toStdString();
        return shot;
    };
    for (const char* value : {"00:00:00", "12:34:56", "1:07", "99:59:59"}) {
        SCOPED_TRACE(value);
        const QString text = QString::fromLatin1(value);
        EXPECT_EQ(
            differingPixels(render(text, Drawing::Glyphs), render(text + QLatin1Char(' '), Drawing::Layout)),
            0);
    }
}
