/*
 * Builds the concrete platform services for the running system and lists them in the host plug-in
 * table. createPlatformServices picks each implementation by operating system, display platform
 * and build flags, and returns them all owned by one PlatformServices. plugins() then hands out
 * raw pointers into that object, so the table is only good while that PlatformServices lives.
 */
#include "platform/platform_services.h"

#include "platform/command_wifi_info.h"
#include "platform/event_loop_lookup_probe.h"
#include "platform/host_lookup_probe.h"
#include "platform/qt_clipboard.h"
#include "platform/qt_desktop_screenshot.h"
#include "platform/qt_file_picker.h"
#include "platform/qt_save_picker.h"
#include "platform/qt_screen_geometry.h"
#include "platform/qt_system_tray.h"
#include "platform/qt_url_launcher.h"
#include "platform/qt_window_manager.h"
#include "platform/window_activation.h"
#include "platform/windows_idle_clock.h"
#include "platform/x11_desktop_screenshot.h"
#include "platform/x11_idle_clock.h"

#include <QGuiApplication>

// Only borrows the services: each slot is a raw pointer from get(). The cloud slots and the
// authentication, printing and screen capture slots keep their null defaults.
HostPlugins PlatformServices::plugins() const {
    HostPlugins table;
    table.desktopScreenshot = desktopScreenshot.get();
    table.screenGeometry = screenGeometry.get();
    table.systemTray = systemTray.get();
    table.urlLauncher = urlLauncher.get();
    table.windowManager = windowManager.get();
    table.idleClock = idleClock.get();
    table.wifiInfo = wifiInfo.get();
    table.connectivityProbe = connectivityProbe.get();
    table.filePicker = filePicker.get();
    table.clipboard = clipboard.get();
    table.savePicker = savePicker.get();
    return table;
}

PlatformServices createPlatformServices(QWidget* topLevelWindow) {
    // Called before any service is constructed.
    WindowActivation::ensureInstalled();
    PlatformServices services;
    // The screen geometry must exist first: the window manager on the next line keeps a reference
    // to it.
    services.screenGeometry = std::make_unique<QtScreenGeometry>();
    services.windowManager = std::make_unique<QtWindowManager>(topLevelWindow, *services.screenGeometry);
    services.systemTray = std::make_unique<QtSystemTray>();
    services.urlLauncher = std::make_unique<QtUrlLauncher>();
#if defined(Q_OS_WIN)
    services.desktopScreenshot = std::make_unique<QtDesktopScreenshot>();
    services.idleClock = std::make_unique<WindowsIdleClock>();
    services.wifiInfo = std::make_unique<CommandWifiInfo>(netshWifiCommand());
#elif defined(Q_OS_LINUX)
    // On X11 ("xcb") the X11 screenshot is used. Any other Linux platform, Wayland included, gets
    // the Qt one, which returns nothing in a Wayland session.
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        services.desktopScreenshot = std::make_unique<X11DesktopScreenshot>();
    else
        services.desktopScreenshot = std::make_unique<QtDesktopScreenshot>();
    services.idleClock = std::make_unique<X11IdleClock>();
    services.wifiInfo = std::make_unique<CommandWifiInfo>(nmcliWifiCommand());
#else
    services.desktopScreenshot = std::make_unique<QtDesktopScreenshot>();
    // Systems other than Windows and Linux cannot read the idle time, so callers always get no
    // reading from this clock.
    services.idleClock = std::make_unique<UnavailableIdleClock>();
    services.wifiInfo = std::make_unique<CommandWifiInfo>(nmcliWifiCommand());
#endif
#ifdef PELMORA_HAVE_CARES
    // The build flag PELMORA_HAVE_CARES selects which connectivity probe is compiled in.
    services.connectivityProbe = std::make_unique<EventLoopLookupProbe>();
#else
    services.connectivityProbe = std::make_unique<HostLookupProbe>();
#endif
    services.filePicker = std::make_unique<QtFilePicker>();
    services.clipboard = std::make_unique<QtClipboard>();
    services.savePicker = std::make_unique<QtSavePicker>();
    // Returned by move, because every member is a unique_ptr.
    return services;
}
