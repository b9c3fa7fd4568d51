/*
 * Checks that the platform factory fills every platform slot of the host-plugins table with the
 * very service objects it owns and leaves the cloud-layer and unused slots null. It then shows
 * that the window manager acts on the window given to the factory.
 */
#include "platform/platform_services.h"

#include <QWidget>

#include <gtest/gtest.h>

TEST(PlatformServices, FactoryFillsThePlatformSlotsAndLeavesTheRestEmpty) {
    QWidget window;
    const PlatformServices services = createPlatformServices(&window);
    const HostPlugins table = services.plugins();

    // The table carries the same API version constant that the host checks against.
    EXPECT_EQ(table.apiVersion, kHostPluginsApiVersion);
    // Slots 1, 4 and 5 belong to the cloud layer; 3, 6 and 7 are never used.
    EXPECT_EQ(table.documentDatabase, nullptr);
    EXPECT_EQ(table.authentication, nullptr);
    EXPECT_EQ(table.cloudAppCore, nullptr);
    EXPECT_EQ(table.cloudStorage, nullptr);
    EXPECT_EQ(table.printing, nullptr);
    EXPECT_EQ(table.screenCapture, nullptr);

    // Each filled slot must point at the object owned by the services struct, not at a separate
    // copy.
    EXPECT_EQ(table.desktopScreenshot, services.desktopScreenshot.get());
    EXPECT_EQ(table.screenGeometry, services.screenGeometry.get());
    EXPECT_EQ(table.systemTray, services.systemTray.get());
    EXPECT_EQ(table.urlLauncher, services.urlLauncher.get());
    EXPECT_EQ(table.windowManager, services.windowManager.get());
    EXPECT_EQ(table.idleClock, services.idleClock.get());
    EXPECT_EQ(table.wifiInfo, services.wifiInfo.get());
    EXPECT_EQ(table.connectivityProbe, services.connectivityProbe.get());
    EXPECT_EQ(table.filePicker, services.filePicker.get());
    EXPECT_EQ(table.clipboard, services.clipboard.get());
    // The equality checks above would pass if both sides were null, so this loop also requires
    // every filled slot to be non-null.
    for (const void* service :
         {static_cast<const void*>(table.desktopScreenshot), static_cast<const void*>(table.screenGeometry),
          static_cast<const void*>(table.systemTray), static_cast<const void*>(table.urlLauncher),
          static_cast<const void*>(table.windowManager), static_cast<const void*>(table.idleClock),
          static_cast<const void*>(table.wifiInfo), static_cast<const void*>(table.connectivityProbe),
          static_cast<const void*>(table.filePicker), static_cast<const void*>(table.clipboard)})
        EXPECT_NE(service, nullptr);

    // The window manager acts on the given window.
    services.windowManager->setTitle(QStringLiteral("Pelmora"));
    // The title set through the service lands on the window passed to the factory.
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Pelmora"));
}
