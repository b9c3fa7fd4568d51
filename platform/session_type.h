#pragma once

#include "platform/platform_export.h"

// True in a Wayland desktop session, also when this process itself talks X11 through XWayland:
// there the X server sees neither the whole desktop nor the user's input in other programs.
PLATFORM_EXPORT bool isWaylandSession();
