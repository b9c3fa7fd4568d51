#pragma once

#include <QPixmap>
#include <QRect>

#include <functional>

class QPainter;
class QWidget;

// The unchanging part of a widget's look, painted once per size and scale and copied on later
// repaints. The session clock repaints small parts of the main view every second; copying the cached
// pixels keeps those repaints from redrawing anti-aliased cards and their shadows each time.
class CachedPainting {
public:
    // Copies the part of the cached look under `dirty` (widget coordinates) onto `painter`, painting the
    // look first with `paint` when nothing is cached for the widget's current size and scale.
    void draw(QPainter& painter, const QWidget& widget, const QRect& dirty,
              const std::function<void(QPainter&)>& paint);
    // The next draw paints the look anew (its inputs changed).
    void invalidate() { m_pixmap = QPixmap(); }
    bool isCached() const { return !m_pixmap.isNull(); }

private:
    QPixmap m_pixmap;
};
