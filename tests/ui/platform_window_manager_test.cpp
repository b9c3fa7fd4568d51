/*
 * Drives QtWindowManager against a real QWidget and checks what the widget ends up with: geometry,
 * window state, window type, flags, size limits and attributes. Each fixture test starts from a
 * widget at 10,10 sized 1280×720 and a manager bound to that widget and to QtScreenGeometry. spin
 * and waitUntil pump the event loop so that changes the window system applies later have landed
 * before the checks run. The last test swaps in a fake single display that is smaller than the
 * window, to check that sizing and centring keep the window inside the display's work area.
 */
#include "platform/qt_screen_geometry.h"
#include "platform/qt_window_manager.h"

#include "support/event_loop.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>

using testing_support::spin;
using testing_support::waitUntil;
using namespace std::chrono_literals;

namespace {
// Counts a signal's emissions.
struct Counter {
    // The connection uses the Counter's own context object as receiver, so it ends when the
    // Counter is destroyed; the lambda ignores any signal arguments and only counts.
    template <typename Signal> Counter(const WindowManager* sender, Signal signal) {
        QObject::connect(sender, signal, &context, [this] { ++count; });
    }
    QObject context;
    int count = 0;
};

class WindowManagerTest : public ::testing::Test {
protected:
    // gtest calls this before each test, and the table-driven test also calls it by hand at the
    // start of each case to get a fresh widget and manager.
    void SetUp() override {
        window = std::make_unique<QWidget>();
        window->setGeometry(10, 10, 1280, 720);
        manager = std::make_unique<QtWindowManager>(window.get(), screens);
    }
    // The manager is released before the widget it was given, so at no point does it hold a
    // pointer to a destroyed window.
    void TearDown() override {
        manager.reset();
        window.reset();
    }

    // The start sequence's options: a white 420×700 window, centred and kept in the taskbar, with
    // a fixed title that the first test checks for.
    static WindowOptions startOptions() {
        WindowOptions options;
        options.size = QSize(420, 700);
        options.centre = true;
        options.backgroundColor = QColor(Qt::white);
        options.skipTaskbar = false;
        options.title = QStringLiteral("Pelmora");
        return options;
    }

    // The outer frame is centred in the work area. Centring before the first show cannot know the
    // frame yet, so it may be off by half the frame's extra size.
    bool isCentred() const {
        // Compares the centre of the outer frame, title bar included, with the centre of the
        // primary screen's work area.
        const QRect frame = window->frameGeometry();
        const QPoint offset = frame.center() - QGuiApplication::primaryScreen()->availableGeometry().center();
        // Allowed error per axis is half the frame's extra size, rounded up; for example, a
        // 440×730 frame around a 420×700 client gives (20+1)/2 = 10 and (30+1)/2 = 15, and with no
        // frame (0+1)/2 is 0, so centring must then be exact.
        const int slackX = (frame.width() - window->width() + 1) / 2;
        const int slackY = (frame.height() - window->height() + 1) / 2;
        return std::abs(offset.x()) <= slackX && std::abs(offset.y()) <= slackY;
    }

    QtScreenGeometry screens;
    std::unique_ptr<QWidget> window;
    std::unique_ptr<QtWindowManager> manager;
};
} // namespace

// Each case puts the window into one state, or leaves it hidden, and then runs the start sequence
// prepareToShow, show, focus; the window must end up visible, in the normal state, 420×700 and
// centred.
TEST_F(WindowManagerTest, StartOptionsBringAnyWindowStateBackToNormalAndCentred) {
    const struct {
        const char* name;
        void (QWidget::*enter)();
    } cases[] = {
        {"hidden", nullptr},
        {"maximised", &QWidget::showMaximized},
        {"minimised", &QWidget::showMinimized},
        {"full screen", &QWidget::showFullScreen},
    };
    for (const auto& c : cases) {
        SetUp();
        // Calls the case's QWidget member through a pointer to member; the hidden case has none
        // and skips straight to the manager.
        if (c.enter) (window.get()->*c.enter)();
        // Lets the window system apply the entered state before the manager acts on it.
        spin(20ms);

        manager->prepareToShow(startOptions());
        manager->show();
        manager->focus();

        // Polls for up to two seconds, because leaving maximised, minimised or full screen can
        // resize and move the window some time after the calls return; on failure the message
        // prints the geometry that was actually reached.
        EXPECT_TRUE(waitUntil([&] { return window->size() == QSize(420, 700) && isCentred(); }, 2000ms))
            << c.name << ": " << window->x() << "," << window->y() << " " << window->width() << "x"
            << window->height();
        EXPECT_EQ(window->windowState(), Qt::WindowNoState) << c.name;
        EXPECT_TRUE(window->isVisible()) << c.name;
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Pelmora")) << c.name;
        EXPECT_EQ(window->palette().color(QPalette::Window), QColor(Qt::white)) << c.name;
        EXPECT_TRUE(window->autoFillBackground()) << c.name;
        EXPECT_EQ(window->windowType(), Qt::Window) << c.name; // in the taskbar
        EXPECT_FALSE(manager->isMinimized()) << c.name;
        TearDown();
    }
}

// While preventClose is on, close() is refused, the window stays visible and closeRequested fires
// once; after it is turned off, the close goes through and the count stays at one.
TEST_F(WindowManagerTest, PreventCloseRefusesTheCloseAndReportsIt) {
    manager->show();
    Counter refused(manager.get(), &WindowManager::closeRequested);

    manager->setPreventClose(true);
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(refused.count, 1);

    manager->setPreventClose(false);
    EXPECT_TRUE(window->close());
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(refused.count, 1);
}

TEST_F(WindowManagerTest, MiniWindowModeAndBack) {
    manager->prepareToShow(startOptions());
    manager->show();
    spin(20ms);
    const QPoint normalPosition = window->pos();

    // Into the small always-on-top window without title bar or taskbar button.
    manager->setSkipTaskbar(true);
    // Resizable is switched on before the resize so that fixed size limits cannot block it;
    // switching it off afterwards pins both the minimum and the maximum to 178×78, as the checks
    // below show.
    manager->setResizable(true);
    manager->setSize(QSize(178, 78));
    manager->setTitleBarVisible(false);
    manager->setResizable(false);
    manager->setAlwaysOnTop(true);
    manager->show();
    manager->focus();
    spin(20ms);

    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->size(), QSize(178, 78));
    EXPECT_EQ(window->pos(), normalPosition); // the mini window stays where the window was
    EXPECT_TRUE(manager->isSkipTaskbar());
    // Leaving the taskbar shows up as the Tool window type, and returning to it shows up as
    // Qt::Window.
    EXPECT_EQ(window->windowType(), Qt::Tool);
    EXPECT_FALSE(manager->isTitleBarVisible());
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(manager->isResizable());
    EXPECT_EQ(window->minimumSize(), QSize(178, 78));
    EXPECT_EQ(window->maximumSize(), QSize(178, 78));
    // Still the window whose closing ends the application.
    EXPECT_TRUE(window->testAttribute(Qt::WA_QuitOnClose));

    // Back to the normal window.
    manager->setSkipTaskbar(false);
    manager->setSize(QSize(420, 700));
    manager->centre();
    manager->setTitleBarVisible(true);
    manager->setResizable(true);
    manager->setAlwaysOnTop(false);
    manager->show();
    spin(20ms);

    EXPECT_EQ(window->windowType(), Qt::Window);
    EXPECT_FALSE(window->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_FALSE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(window->size(), QSize(420, 700));
    EXPECT_TRUE(isCentred());
    // Once the window is resizable again, the limits are back to Qt's defaults of 0 and
    // QWIDGETSIZE_MAX.
    EXPECT_EQ(window->minimumSize(), QSize(0, 0));
    EXPECT_EQ(window->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    EXPECT_TRUE(window->testAttribute(Qt::WA_QuitOnClose));
}

// When the window is fixed, setSize moves both size limits along with the size.
TEST_F(WindowManagerTest, SizeChangesWhileFixedKeepTheWindowFixed) {
    manager->show();
    manager->setResizable(false);
    manager->setSize(QSize(300, 200));
    EXPECT_EQ(window->size(), QSize(300, 200));
    EXPECT_EQ(window->minimumSize(), QSize(300, 200));
    EXPECT_EQ(window->maximumSize(), QSize(300, 200));

    // Limits set meanwhile take effect once the window is resizable again.
    manager->setMinimumSize(QSize(100, 100));
    // A minimum set while the window is fixed is held back: the pinned 300×200 stays until
    // setResizable(true) applies the stored 100×100.
    EXPECT_EQ(window->minimumSize(), QSize(300, 200));
    manager->setResizable(true);
    EXPECT_EQ(window->minimumSize(), QSize(100, 100));
}

TEST_F(WindowManagerTest, MinimiseAndRestoreAreSignalled) {
    manager->show();
    Counter minimised(manager.get(), &WindowManager::minimized);
    Counter restored(manager.get(), &WindowManager::restored);

    manager->minimize();
    EXPECT_TRUE(manager->isMinimized());
    EXPECT_EQ(minimised.count, 1);

    manager->restore();
    EXPECT_FALSE(manager->isMinimized());
    EXPECT_TRUE(manager->isVisible());
    EXPECT_EQ(restored.count, 1);
    EXPECT_EQ(minimised.count, 1);

    // show() restores a minimised window first.
    window->showMinimized();
    manager->show();
    EXPECT_FALSE(manager->isMinimized());
    // restored fires again here, because show() on a minimised window restores it.
    EXPECT_EQ(restored.count, 2);
}

// With the widget destroyed, setters and queries on the manager alike throw WindowManagerError
// instead of acting.
TEST_F(WindowManagerTest, CallsOnAVanishedWindowThrow) {
    window.reset();
    EXPECT_THROW(manager->ensureInitialized(), WindowManagerError);
    EXPECT_THROW(manager->setAlwaysOnTop(true), WindowManagerError);
    EXPECT_THROW(manager->isMinimized(), WindowManagerError);
}

namespace {
// One display whose work area (a panel along the top) is smaller than the 420 × 700 window, as at
// display scale 2 on 1920 × 1080.
class SmallDisplay final : public ScreenGeometry {
public:
    // The whole display is 960×540; a 24-pixel panel along the top leaves a 960×516 work area
    // starting at y 24.
    QList<DisplayInfo> displays() const override {
        DisplayInfo d;
        d.geometry = QRect(0, 0, 960, 540);
        d.workArea = QRect(0, 24, 960, 516);
        d.isPrimary = true;
        return {d};
    }
    QPoint cursorPosition() const override { return {480, 270}; }
};
} // namespace

// Each case builds a fresh widget at `before`, runs `act`, and compares the widget's geometry with
// `after`; nothing is shown. Case 1: a height of 700 exceeds 516 and is cut to 516, and the width
// of 420 fits, so x = (960 − 420) / 2 = 270 and y is the work area's top, 24. Case 2: a window
// starting at y −140 is moved down to 24 and keeps x 270. Case 3 ends the same as case 1. Case 4
// fits and keeps its position.
TEST(WindowManagerOnASmallDisplay, KeepsTheWindowInsideTheWorkArea) {
    const struct {
        const char* name;
        QRect before;
        std::function<void(WindowManager&)> act;
        QRect after;
    } cases[] = {
        {"start: shrunk to the height, centred", QRect(10, 10, 1280, 720),
         [](WindowManager& m) {
             WindowOptions o;
             o.size = QSize(420, 700);
             o.centre = true;
             m.prepareToShow(o);
         },
         QRect(270, 24, 420, 516)},
        {"mini window from a window above the screen", QRect(270, -140, 420, 700),
         [](WindowManager& m) {
             m.setResizable(true);
             m.setSize(QSize(178, 78));
             m.setResizable(false);
         },
         QRect(270, 24, 178, 78)},
        {"back from the mini window at the bottom right", QRect(900, 500, 178, 78),
         [](WindowManager& m) {
             m.setSize(QSize(420, 700));
             m.centre();
         },
         QRect(270, 24, 420, 516)},
        {"a window that fits stays as asked", QRect(100, 100, 200, 100),
         [](WindowManager& m) { m.setSize(QSize(300, 200)); }, QRect(100, 100, 300, 200)},
    };
    for (const auto& c : cases) {
        SmallDisplay display;
        QWidget window;
        window.setGeometry(c.before);
        QtWindowManager manager(&window, display);
        c.act(manager);
        EXPECT_EQ(window.geometry(), c.after) << c.name;
    }
}
