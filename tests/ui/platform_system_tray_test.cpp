/*
 * Tests the Qt system tray: icon paths resolve against a base folder or stand as given, initialize
 * only makes an icon from a readable file, and menu items report their ids when triggered. Icon
 * and menu are made only when needed, and popping up a menu that is already open keeps it where it
 * is.
 */
#include "platform/qt_system_tray.h"

#include <QAction>
#include <QImage>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
// Creates any missing folders, then saves a 16 by 16 PNG so that the tray has a readable icon
// file.
QString writeIcon(const QTemporaryDir& dir, const QString& relativePath) {
    const QString path = dir.filePath(relativePath);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage icon(16, 16, QImage::Format_ARGB32);
    icon.fill(Qt::darkYellow);
    icon.save(path, "PNG");
    return path;
}

// Separators appear as "-", so a whole menu can be compared as one list.
QStringList menuTexts(const QMenu* menu) {
    QStringList texts;
    for (const QAction* action : menu->actions())
        texts.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

// Returns the first action with that text, or null when there is none.
QAction* actionNamed(const QMenu* menu, const QString& text) {
    for (QAction* action : menu->actions())
        if (action->text() == text) return action;
    return nullptr;
}
} // namespace

TEST(SystemTray, IconPathsResolveBesideTheExecutableOrAsGiven) {
    QTemporaryDir assets;
    const QString relativeIcon = writeIcon(assets, QStringLiteral("images/logo.png"));
    QTemporaryDir elsewhere;
    const QString absoluteIcon = writeIcon(elsewhere, QStringLiteral("tray_icon.png"));

    // Relative icon paths resolve against this folder.
    QtSystemTray tray(assets.path());
    EXPECT_EQ(tray.resolveIconPath(QStringLiteral("images/logo.png")), relativeIcon);
    EXPECT_EQ(tray.resolveIconPath(absoluteIcon), absoluteIcon);
    // A path that resolves to no file yields an empty string.
    EXPECT_TRUE(tray.resolveIconPath(QStringLiteral("images/missing.png")).isEmpty());

    EXPECT_FALSE(tray.initialize(QStringLiteral("Pelmora"), QStringLiteral("images/missing.png")));
    EXPECT_EQ(tray.icon(), nullptr); // an unreadable icon makes nothing
    EXPECT_TRUE(tray.initialize(QStringLiteral("Pelmora"), absoluteIcon));
    ASSERT_NE(tray.icon(), nullptr);
    // initialize leaves the tooltip empty while still keeping the given title.
    EXPECT_TRUE(tray.icon()->toolTip().isEmpty());
    EXPECT_EQ(tray.title(), QStringLiteral("Pelmora"));
    // An absolute path to a file that does not exist also fails.
    EXPECT_FALSE(
        tray.initialize(QStringLiteral("Pelmora"), elsewhere.filePath(QStringLiteral("nothing.png"))));
}

TEST(SystemTray, MenuItemsReportTheirIdsAndAReplacedMenuForgetsTheOldOnes) {
    QtSystemTray tray;
    QStringList chosen;
    QObject::connect(&tray, &SystemTray::menuItemClicked,
                     [&chosen](const QString& id) { chosen.append(id); });
    const QList<TrayMenuItem> items{
        {QStringLiteral("show"), QStringLiteral("Show App")},
        {QStringLiteral("start"), QStringLiteral("Start Work")},
        {QStringLiteral("stop"), QStringLiteral("Stop Work")},
        TrayMenuItem::separator(),
        {QStringLiteral("quit"), QStringLiteral("Quit")},
    };
    tray.setMenu(items);
    // Setting the menu twice must replace the items, not append them, so the list below has each
    // item once.
    tray.setMenu(items); // a second main screen sets the menu again
    EXPECT_EQ(menuTexts(tray.menu()),
              (QStringList{QStringLiteral("Show App"), QStringLiteral("Start Work"),
                           QStringLiteral("Stop Work"), QStringLiteral("-"), QStringLiteral("Quit")}));

    // Triggering in a different order than listed shows that each action reports its own id.
    actionNamed(tray.menu(), QStringLiteral("Quit"))->trigger();
    actionNamed(tray.menu(), QStringLiteral("Start Work"))->trigger();
    EXPECT_EQ(chosen, (QStringList{QStringLiteral("quit"), QStringLiteral("start")}));
}

TEST(SystemTray, NothingIsMadeBeforeItIsNeededAndPopUpShowsTheMenuOnce) {
    QtSystemTray tray;
    // Called before any menu exists, it does nothing and does not create the icon or the menu.
    tray.popUpMenu(); // no menu yet: nothing to show
    EXPECT_EQ(tray.icon(), nullptr);
    EXPECT_EQ(tray.menu(), nullptr);
    tray.setMenu({});
    // A menu with no items exists but is not shown.
    tray.popUpMenu(); // empty menu: nothing to show
    EXPECT_FALSE(tray.menu()->isVisible());

    tray.setMenu({{QStringLiteral("quit"), QStringLiteral("Quit")}});
    tray.popUpMenu();
    EXPECT_TRUE(tray.menu()->isVisible());
    const QPoint at = tray.menu()->pos();
    // A second call while the menu is open must not move it or show it again.
    tray.popUpMenu(); // already open (Qt opens it itself on a right click)
    EXPECT_TRUE(tray.menu()->isVisible());
    EXPECT_EQ(tray.menu()->pos(), at);
    // Closing the menu keeps it from staying open after the test.
    tray.menu()->close();
}
