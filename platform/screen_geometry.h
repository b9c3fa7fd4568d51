#pragma once

#include "platform/platform_export.h"

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <optional>

// One display, in the virtual desktop's logical (device-independent) pixels.
struct DisplayInfo {
    QString name;
    QRect geometry;
    QRect workArea; // the geometry without panels and taskbars
    double scaleFactor = 1.0;
    bool isPrimary = false;
};

// Displays and the pointer position.
class PLATFORM_EXPORT ScreenGeometry {
public:
    virtual ~ScreenGeometry();

    virtual QList<DisplayInfo> displays() const = 0;
    virtual QPoint cursorPosition() const = 0;

    std::optional<DisplayInfo> displayAt(const QPoint& point) const;
    std::optional<DisplayInfo> displayUnderCursor() const { return displayAt(cursorPosition()); }
    std::optional<DisplayInfo> primaryDisplay() const; // the first display when none is marked primary
    // Where windows are centred: the display under the pointer, else the primary one.
    std::optional<DisplayInfo> displayForCentring() const;
};

// Top-left corner that centres a window of the given outer size in the area.
PLATFORM_EXPORT QPoint centredTopLeft(const QSize& windowSize, const QRect& area);

// Top-left corner that keeps a window's outer frame inside the area: moved by as little as possible,
// and to the area's top-left edge where the frame is larger than the area.
PLATFORM_EXPORT QPoint keptInside(const QRect& frame, const QRect& area);
