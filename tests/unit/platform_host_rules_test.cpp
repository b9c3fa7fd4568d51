/*
 * Pins down small host-facing helpers as functions of their inputs. These cover window rectangles
 * scaled by DPI, the title-bar theme choice, the arguments after the program name, idle time from
 * a wrapping tick counter, which URLs may be launched, and where a window is centred. Each test is
 * a case table or a few direct calls. TwoDisplays overrides only the display list and the pointer
 * position, so the ScreenGeometry base's own choice of display can be checked.
 */
#include "platform/command_line.h"
#include "platform/idle_clock.h"
#include "platform/screen_geometry.h"
#include "platform/system_theme.h"
#include "platform/url_launcher.h"
#include "platform/window_scaling.h"

#include <gtest/gtest.h>

// Scale is dpi/96 and results are truncated: at 144 dpi, 10*1.5 = 15 and 1280*1.5 = 1920; at 120
// dpi, 10*1.25 = 12.5 gives 12; at 168 dpi, 10*1.75 = 17.5 gives 17.
TEST(HostRules, WindowRectScalesByDpiAndTruncates) {
    const struct {
        double dpi;
        QRect expected;
    } cases[] = {
        {96, QRect(10, 10, 1280, 720)},
        {120, QRect(12, 12, 1600, 900)},
        {144, QRect(15, 15, 1920, 1080)},
        {168, QRect(17, 17, 2240, 1260)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(scaledWindowRect(10, 10, 1280, 720, c.dpi), c.expected) << c.dpi;
}

// A stored 0 means the dark title bar; any non-zero value means light.
TEST(HostRules, DarkTitleBarFollowsAppsUseLightTheme) {
    EXPECT_EQ(darkTitleBarFor(std::nullopt), std::nullopt); // unreadable: no call at all
    EXPECT_EQ(darkTitleBarFor(0u), std::optional<bool>(true));
    EXPECT_EQ(darkTitleBarFor(1u), std::optional<bool>(false));
    EXPECT_EQ(darkTitleBarFor(2u), std::optional<bool>(false));
}

// Empty, spaced and UTF-8 arguments come back unchanged, and an option-like argument is kept. An
// argc of 1, or 0 with a null argv, gives an empty list.
TEST(HostRules, ArgumentsAfterProgramNameKeepEmptyAndUtf8) {
    const char* argv[] = {"Pelmora", "a b", "", "résumé", "-platform"};
    EXPECT_EQ(argumentsAfterProgramName(5, argv),
              (std::vector<std::string>{"a b", "", "résumé", "-platform"}));
    EXPECT_TRUE(argumentsAfterProgramName(1, argv).empty());
    EXPECT_TRUE(argumentsAfterProgramName(0, nullptr).empty());
}

// Idle time is now minus last input in unsigned 32-bit arithmetic, so 500 - (2^32 - 1000) wraps to
// 1500.
TEST(HostRules, IdleTicksSurviveTheCounterWrap) {
    EXPECT_EQ(idleMillisecondsFromTicks(5000, 2000), 3000u);
    EXPECT_EQ(idleMillisecondsFromTicks(1000, 1000), 0u);
    // Last input just before 2^32, now just after: 1.5 s, not a negative or huge distance.
    EXPECT_EQ(idleMillisecondsFromTicks(500, 0xFFFFFFFFu - 999u), 1500u);
}

TEST(HostRules, OnlyWebAddressesAreLaunchable) {
    const struct {
        const char* url;
        bool launchable;
    } cases[] = {
        {"https://example.test/download/Pelmora-setup.exe", true},
        {"http://example.test", true},
        {"HTTPS://EXAMPLE.TEST/", true},
        {"", false},
        {"http://", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ms-settings:network", false},
        {"example.test/update", false},
        {"ftp://example.test/file", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isLaunchableWebUrl(QUrl(QString::fromUtf8(c.url))), c.launchable) << c.url;
}

namespace {
// The right display is primary and has scale 1.5; tests edit list and cursor directly between
// calls.
class TwoDisplays : public ScreenGeometry {
public:
    QList<DisplayInfo> displays() const override { return list; }
    QPoint cursorPosition() const override { return cursor; }

    QList<DisplayInfo> list{
        {QStringLiteral("left"), QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1040), 1.0, false},
        {QStringLiteral("right"), QRect(1920, 0, 2560, 1440), QRect(1920, 0, 2560, 1400), 1.5, true},
    };
    QPoint cursor;
};
} // namespace

// A display whose area holds the pointer wins. Otherwise the primary is chosen, then the first
// display when none is primary, and no display when the list is empty.
TEST(HostRules, CentringUsesTheDisplayUnderThePointerElsePrimary) {
    TwoDisplays screens;
    screens.cursor = QPoint(100, 100);
    EXPECT_EQ(screens.displayForCentring()->name, QStringLiteral("left"));
    screens.cursor = QPoint(-500, -500); // between or outside the displays
    EXPECT_EQ(screens.displayForCentring()->name, QStringLiteral("right"));
    screens.list[1].isPrimary = false; // none marked: the first one
    EXPECT_EQ(screens.displayForCentring()->name, QStringLiteral("left"));
    screens.list.clear();
    EXPECT_FALSE(screens.displayForCentring().has_value());
}

// Top-left is the work area's origin plus half the spare room: (1920-420)/2 = 750 and (1080-700)/2
// = 190; on the offset area, x = 1920 + (2560-420)/2 = 2990.
TEST(HostRules, CentredTopLeftInTheWorkArea) {
    EXPECT_EQ(centredTopLeft(QSize(420, 700), QRect(0, 0, 1920, 1080)), QPoint(750, 190));
    EXPECT_EQ(centredTopLeft(QSize(420, 700), QRect(0, 0, 800, 800)), QPoint(190, 50));
    EXPECT_EQ(centredTopLeft(QSize(420, 700), QRect(1920, 0, 2560, 1400)), QPoint(1920 + 1070, 350));
}
