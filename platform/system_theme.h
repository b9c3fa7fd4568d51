#pragma once

#include "platform/platform_export.h"

#include <QtGlobal>

#include <optional>

class QWidget;

// The title-bar mode for the user's "AppsUseLightTheme" value: absent (unreadable) means leave the
// title bar alone; 0 means dark; any other value means light.
PLATFORM_EXPORT std::optional<bool> darkTitleBarFor(std::optional<quint32> appsUseLightTheme);

// Windows: reads the value and sets the title bar's dark-mode attribute both ways. Elsewhere the title
// bar belongs to the desktop's window manager and this does nothing.
PLATFORM_EXPORT void applySystemTheme(QWidget* window);
