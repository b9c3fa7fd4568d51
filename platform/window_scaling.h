#pragma once

#include "platform/platform_export.h"

#include <QRect>

// A window rectangle given at 96 DPI, scaled to a monitor's DPI. Each value is truncated toward zero,
// not rounded: at 120 DPI the origin 10 becomes 12, not 13.
PLATFORM_EXPORT QRect scaledWindowRect(int x, int y, int width, int height, double dpi);
