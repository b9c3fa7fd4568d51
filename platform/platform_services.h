#pragma once

#include "platform/clipboard.h"
#include "platform/connectivity_probe.h"
#include "platform/desktop_screenshot.h"
#include "platform/file_picker.h"
#include "platform/host_plugins.h"
#include "platform/idle_clock.h"
#include "platform/save_picker.h"
#include "platform/screen_geometry.h"
#include "platform/system_tray.h"
#include "platform/url_launcher.h"
#include "platform/wifi_info.h"
#include "platform/window_manager.h"

#include <memory>

class QWidget;

// The platform services of one process, owned together. Declared so that the screen geometry, which
// the window manager uses, goes last.
struct PLATFORM_EXPORT PlatformServices {
    std::unique_ptr<ScreenGeometry> screenGeometry;
    std::unique_ptr<WindowManager> windowManager;
    std::unique_ptr<SystemTray> systemTray;
    std::unique_ptr<DesktopScreenshot> desktopScreenshot;
    std::unique_ptr<UrlLauncher> urlLauncher;
    std::unique_ptr<IdleClock> idleClock;
    std::unique_ptr<WifiInfo> wifiInfo;
    std::unique_ptr<ConnectivityProbe> connectivityProbe;
    std::unique_ptr<FilePicker> filePicker;
    std::unique_ptr<Clipboard> clipboard;
    std::unique_ptr<SavePicker> savePicker;

    // The plug-in table pointing at these services. The cloud slots (1, 4, 5) are left to the caller.
    HostPlugins plugins() const;
};

// The implementations for the running system, the window manager acting on topLevelWindow.
PLATFORM_EXPORT PlatformServices createPlatformServices(QWidget* topLevelWindow);
