/*
 * Keeps a device-pixel pixmap of a widget's unchanging look and copies the dirty part from it on
 * each repaint. The look is repainted only when the widget's pixel size or scale changes, or after
 * invalidate.
 */
#include "screens/home_screen/cached_painting.h"

#include <QPainter>
#include <QWidget>

void CachedPainting::draw(QPainter& painter, const QWidget& widget, const QRect& dirty,
                          const std::function<void(QPainter&)>& paint) {
    const qreal ratio = widget.devicePixelRatioF();
    const QSize pixels = widget.size() * ratio;
    // A zero-sized widget paints nothing and leaves the cache as it is.
    if (pixels.isEmpty()) return;
    if (m_pixmap.size() != pixels || m_pixmap.devicePixelRatio() != ratio) {
        m_pixmap = QPixmap(pixels);
        m_pixmap.setDevicePixelRatio(ratio);
        m_pixmap.fill(Qt::transparent);
        QPainter cache(&m_pixmap);
        paint(cache);
    }
    const QRect target = dirty.intersected(widget.rect());
    if (target.isEmpty()) return;
    // The source is in device pixels. Example: at ratio 2, a 10×10 dirty area at (5,5) reads a
    // 20×20 block at (10,10).
    const QRectF source(QPointF(target.topLeft()) * ratio, QSizeF(target.size()) * ratio);
    painter.drawPixmap(QRectF(target), m_pixmap, source);
}
