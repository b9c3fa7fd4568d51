#include "platform/screen_geometry.h"

ScreenGeometry::~ScreenGeometry() = default;

std::optional<DisplayInfo> ScreenGeometry::displayAt(const QPoint& point) const {
    for (const DisplayInfo& display : displays())
        if (display.geometry.contains(point)) return display;
    return std::nullopt;
}

std::optional<DisplayInfo> ScreenGeometry::primaryDisplay() const {
    const QList<DisplayInfo> all = displays();
    for (const DisplayInfo& display : all)
        if (display.isPrimary) return display;
    if (all.isEmpty()) return std::nullopt;
    return all.first();
}

std::optional<DisplayInfo> ScreenGeometry::displayForCentring() const {
    if (auto underCursor = displayUnderCursor()) return underCursor;
    return primaryDisplay();
}

QPoint centredTopLeft(const QSize& windowSize, const QRect& area) {
    QRect window(QPoint(0, 0), windowSize);
    window.moveCenter(area.center());
    return window.topLeft();
}

QPoint keptInside(const QRect& frame, const QRect& area) {
    const int x = qMax(area.left(), qMin(frame.left(), area.right() + 1 - frame.width()));
    const int y = qMax(area.top(), qMin(frame.top(), area.bottom() + 1 - frame.height()));
    return {x, y};
}
