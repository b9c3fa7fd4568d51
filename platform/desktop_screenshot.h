#pragma once

#include "platform/platform_export.h"

#include <QImage>

#include <optional>

// A picture of the whole desktop (every display).
class PLATFORM_EXPORT DesktopScreenshot {
public:
    virtual ~DesktopScreenshot();

    // On the GUI thread. Nothing when the desktop cannot be captured (Wayland, no display, failure).
    virtual std::optional<QImage> capture() = 0;
};
