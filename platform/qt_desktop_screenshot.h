#pragma once

#include "platform/desktop_screenshot.h"

// Grabs each QScreen's part of the desktop and paints it into one picture of the virtual desktop, so
// the result does not depend on whether a Qt version grabs one screen or the whole root window.
class PLATFORM_EXPORT QtDesktopScreenshot final : public DesktopScreenshot {
public:
    std::optional<QImage> capture() override;
};
