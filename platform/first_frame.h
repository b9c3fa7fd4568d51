#pragma once

#include "platform/platform_export.h"

class QWidget;

// Called just before a top-level window is mapped for the first time: on X11 a picture of the window's
// first frame becomes the native window's background, so the display shows the content from the
// moment the window is mapped instead of an empty (black) rectangle until the first paint arrives.
// The background goes back to none once that paint has been handled. Elsewhere it does nothing.
PLATFORM_EXPORT void paintBeforeMapping(QWidget* window);
