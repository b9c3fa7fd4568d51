#include "platform/desktop_screenshot.h"

DesktopScreenshot::~DesktopScreenshot() = default;
