#pragma once

// Stand-ins for the platform services: they record what the application asked for and answer what
// the test sets.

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

#include <QImage>
#include <QList>
#include <QSet>
#include <QStringList>
#include <QUrl>

#include <chrono>
#include <functional>
#include <optional>

class FakeScreenGeometry final : public ScreenGeometry {
public:
    FakeScreenGeometry(); // one 1920×1080 primary display, work area without a 40-px bottom panel
    QList<DisplayInfo> displays() const override { return displayList; }
    QPoint cursorPosition() const override { return cursor; }

    QList<DisplayInfo> displayList;
    QPoint cursor{100, 100};
};

class FakeWindowManager final : public WindowManager {
    Q_OBJECT
public:
    explicit FakeWindowManager(QObject* parent = nullptr)
        : WindowManager(parent) {}

    void ensureInitialized() override;
    void prepareToShow(const WindowOptions& options) override;
    void show() override;
    void hide() override;
    void focus() override;
    void minimize() override;
    void restore() override;
    bool isVisible() const override;
    bool isMinimized() const override;
    bool isFocused() const override;
    QSize size() const override;
    void setSize(const QSize& size) override;
    void setMinimumSize(const QSize& size) override;
    void setMaximumSize(const QSize& size) override;
    QPoint position() const override;
    void setPosition(const QPoint& position) override;
    void centre() override;
    void setTitle(const QString& title) override;
    void setBackgroundColor(const QColor& color) override;
    void setSkipTaskbar(bool skip) override;
    bool isSkipTaskbar() const override;
    void setAlwaysOnTop(bool onTop) override;
    bool isAlwaysOnTop() const override;
    void setResizable(bool resizable) override;
    bool isResizable() const override;
    void setTitleBarVisible(bool visible) override;
    bool isTitleBarVisible() const override;
    void startDrag() override;
    void setPreventClose(bool prevent) override;
    bool isPreventClose() const override;

    // A close request from the user: refused (signalled) while prevent-close is set; otherwise the
    // window is hidden. Returns whether it closed.
    bool requestClose();
    // The user minimises or restores the window through the desktop.
    void userMinimize();
    void userRestore();

    // Calls in order, e.g. "setSize(178x78)", "setAlwaysOnTop(true)", "show".
    mutable QStringList calls;
    // Operation names (as in `calls`, without arguments) that throw WindowManagerError.
    QSet<QString> failingOperations;

    bool visible = false;
    bool minimizedState = false;
    bool focusedState = false;
    QSize currentSize{1280, 720};
    QPoint currentPosition{10, 10};
    QPoint centredPosition{750, 170}; // where centre() puts the window
    QString title;
    QColor backgroundColor;
    bool skipTaskbar = false;
    bool alwaysOnTop = false;
    bool resizable = true;
    bool titleBarVisible = true;
    bool preventClose = false;
    int refusedCloseCount = 0;

private:
    void record(const QString& operation, const QString& argument = {}) const;
};

class FakeSystemTray final : public SystemTray {
    Q_OBJECT
public:
    using SystemTray::SystemTray;

    bool isAvailable() const override { return available; }
    bool initialize(const QString& title, const QString& iconPath, const QString& toolTip = {}) override;
    void setMenu(const QList<TrayMenuItem>& items) override { menu = items; }
    void popUpMenu() override { ++popUpCount; }

    // The user's actions.
    void clickLeft() { emit leftClicked(); }
    void clickRight() { emit rightClicked(); }
    void chooseMenuItem(const QString& id) { emit menuItemClicked(id); }
    QStringList menuLabels() const; // separators as "-"

    bool available = true;
    bool initializeResult = true;
    int initializeCount = 0;
    QString title;
    QString iconPath;
    QString toolTip;
    QList<TrayMenuItem> menu;
    int popUpCount = 0;
};

class FakeDesktopScreenshot final : public DesktopScreenshot {
public:
    FakeDesktopScreenshot(); // answers a 1920×1080 grey picture
    std::optional<QImage> capture() override {
        ++captureCount;
        return image;
    }

    std::optional<QImage> image;
    int captureCount = 0;
};

class FakeUrlLauncher final : public UrlLauncher {
public:
    bool canOpen(const QUrl& url) const override { return canOpenAll || isLaunchableWebUrl(url); }
    bool openUrl(const QUrl& url) override;

    bool canOpenAll = false;
    bool openSucceeds = true;
    QList<QUrl> opened;
};

// Stands in for the desktop's browser: registered with QDesktopServices::setUrlHandler for the given
// schemes while alive, it records every address handed over.
class FakeDesktopUrlHandler final : public QObject {
    Q_OBJECT
public:
    explicit FakeDesktopUrlHandler(QStringList schemes);
    ~FakeDesktopUrlHandler() override;

    QList<QUrl> urls;

public slots:
    void handle(const QUrl& url) { urls.append(url); }

private:
    QStringList m_schemes;
};

class FakeIdleClock final : public IdleClock {
public:
    std::optional<qint64> idleMilliseconds() override {
        ++readCount;
        if (duringRead) duringRead(); // a desktop slow to answer: time passes before the value comes
        return idleMs;
    }
    bool growsWithTime() const override { return growing; }

    std::optional<qint64> idleMs = 0;
    int readCount = 0;
    std::function<void()> duringRead;
    bool growing = false; // a test that jumps the idle time leaves this off
};

class FakeWifiInfo final : public WifiInfo {
public:
    QCoro::Task<WifiNames> connectedNetworks() override;

    WifiNames result;
    std::chrono::milliseconds delay{0};
    int callCount = 0;
};

class FakeConnectivityProbe final : public ConnectivityProbe {
public:
    enum class Outcome { Online, Offline, Throws };

    QCoro::Task<bool> probe(const QString& host,
                            std::chrono::milliseconds deadline = kDefaultDeadline) override;

    Outcome outcome = Outcome::Online;
    std::chrono::milliseconds delay{0};
    QString errorText = QStringLiteral("DNS lookup failed");
    QStringList hosts; // every host probed
    QList<std::chrono::milliseconds> deadlines;
};

// Answers every pick with `answer` (none: the user cancelled), after `delay`; with `failure` set it
// throws std::runtime_error with that text instead.
class FakeFilePicker final : public FilePicker {
public:
    QCoro::Task<std::optional<QString>> pickImageFile(QWidget* context) override;

    std::optional<QString> answer;
    std::chrono::milliseconds delay{0};
    QString failure;
    int callCount = 0;
};

class FakeClipboard final : public Clipboard {
public:
    void setText(const QString& newText) override {
        text = newText;
        ++setCount;
    }

    QString text;
    int setCount = 0;
};

// Answers the save dialog with `answer` (nullopt: the user cancels) or throws when `fails` is set.
class FakeSavePicker final : public SavePicker {
public:
    QCoro::Task<std::optional<QString>> pickSavePath(SaveRequest request, QWidget* parent) override;

    std::optional<QString> answer;
    bool fails = false;
    QList<SaveRequest> requests; // every dialog asked for
};

// All fakes together, with the plug-in table pointing at them.
struct FakePlatform {
    FakeScreenGeometry screens;
    FakeWindowManager windowManager;
    FakeSystemTray tray;
    FakeDesktopScreenshot screenshot;
    FakeUrlLauncher urlLauncher;
    FakeIdleClock idleClock;
    FakeWifiInfo wifi;
    FakeConnectivityProbe probe;
    FakeFilePicker filePicker;
    FakeClipboard clipboard;
    FakeSavePicker savePicker;

    HostPlugins plugins();
};
