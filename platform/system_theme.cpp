#include "platform/system_theme.h"

#include <QWidget>

#ifdef Q_OS_WIN
#include <windows.h>

#include <dwmapi.h>
#endif

std::optional<bool> darkTitleBarFor(std::optional<quint32> appsUseLightTheme) {
    if (!appsUseLightTheme) return std::nullopt;
    return *appsUseLightTheme == 0;
}

#ifdef Q_OS_WIN
namespace {
std::optional<quint32> readAppsUseLightTheme() {
    DWORD value = 0;
    DWORD size = sizeof(value);
    const LSTATUS status =
        RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                     L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &value, &size);
    if (status != ERROR_SUCCESS) return std::nullopt;
    return static_cast<quint32>(value);
}
} // namespace

void applySystemTheme(QWidget* window) {
    if (!window) return;
    const std::optional<bool> dark = darkTitleBarFor(readAppsUseLightTheme());
    if (!dark) return;
    const BOOL value = *dark ? TRUE : FALSE;
    constexpr DWORD kImmersiveDarkMode = 20;
    DwmSetWindowAttribute(reinterpret_cast<HWND>(window->winId()), kImmersiveDarkMode, &value, sizeof(value));
}
#else
void applySystemTheme(QWidget*) {}
#endif
