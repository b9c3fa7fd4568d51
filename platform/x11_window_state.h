#pragma once

#include "platform/platform_export.h"

class QWidget;

// Keeps an X11 top-level window off the taskbar and the pager (_NET_WM_STATE_SKIP_TASKBAR and
// _NET_WM_STATE_SKIP_PAGER), or puts it back. Taskbars built on libwnck list utility windows too, so
// the window type alone is not enough. Works with and without a window manager; does nothing when
// the application does not run on X11.
PLATFORM_EXPORT void setX11SkipTaskbar(QWidget* window, bool skip);
