#pragma once

#include "platform/screen_geometry.h"

// The displays Qt knows (QGuiApplication::screens) and QCursor's position.
class PLATFORM_EXPORT QtScreenGeometry final : public ScreenGeometry {
public:
    QList<DisplayInfo> displays() const override;
    QPoint cursorPosition() const override;
};
