#pragma once

#include <QtGlobal>

class FirestoreKit;
class CloudAppCore;
class CloudStorage;
class DesktopScreenshot;
class ScreenGeometry;
class SystemTray;
class UrlLauncher;
class WindowManager;
class IdleClock;
class WifiInfo;
class ConnectivityProbe;
class FilePicker;
class Clipboard;
class SavePicker;

// Bumped whenever the layout below changes, so a host and an application library from different
// builds refuse each other instead of reading the wrong slots.
inline constexpr quint32 kHostPluginsApiVersion = 2;

// What the host hands to the application at start. The host owns every object behind these pointers
// for the life of the process.
struct HostPlugins {
    quint32 apiVersion = kHostPluginsApiVersion;

    // The eleven plug-ins, in their fixed registration order. Roles the application never calls stay empty.
    FirestoreKit* documentDatabase = nullptr;       // 1
    DesktopScreenshot* desktopScreenshot = nullptr; // 2
    const void* authentication = nullptr;           // 3: registered by the original host, never used
    CloudAppCore* cloudAppCore = nullptr;           // 4
    CloudStorage* cloudStorage = nullptr;           // 5
    const void* printing = nullptr;                 // 6: never used
    const void* screenCapture = nullptr;            // 7: never used
    ScreenGeometry* screenGeometry = nullptr;       // 8
    SystemTray* systemTray = nullptr;               // 9
    UrlLauncher* urlLauncher = nullptr;             // 10
    WindowManager* windowManager = nullptr;         // 11

    // Not plug-ins: operating-system services the application reads directly.
    IdleClock* idleClock = nullptr;
    WifiInfo* wifiInfo = nullptr;
    ConnectivityProbe* connectivityProbe = nullptr;
    FilePicker* filePicker = nullptr; // the desktop's file-open dialog
    Clipboard* clipboard = nullptr;
    SavePicker* savePicker = nullptr;
};
