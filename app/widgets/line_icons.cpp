#include "widgets/line_icons.h"

#include <QPainter>
#include <QPainterPath>

namespace {

QPainterPath roundedRect(qreal x1, qreal y1, qreal x2, qreal y2, qreal r) {
    QPainterPath p;
    p.addRoundedRect(QRectF(QPointF(x1, y1), QPointF(x2, y2)), r, r);
    return p;
}

QPainterPath circle(qreal cx, qreal cy, qreal r) {
    QPainterPath p;
    p.addEllipse(QPointF(cx, cy), r, r);
    return p;
}

QPainterPath polyline(std::initializer_list<QPointF> points, bool closed) {
    QPainterPath p;
    bool first = true;
    for (const QPointF& pt : points) {
        if (first)
            p.moveTo(pt);
        else
            p.lineTo(pt);
        first = false;
    }
    if (closed) p.closeSubpath();
    return p;
}

void line(QPainter& p, qreal x1, qreal y1, qreal x2, qreal y2) {
    p.drawLine(QPointF(x1, y1), QPointF(x2, y2));
}

} // namespace

void paintLineIcon(QPainter& p, LineIcon icon, const QRectF& rect, const QColor& color) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(rect.topLeft());
    p.scale(rect.width() / 24.0, rect.height() / 24.0);
    p.setPen(QPen(color, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    const QBrush fill(color);

    switch (icon) {
    case LineIcon::PhotoLibrary:
        p.drawPath(roundedRect(7, 3, 21, 17, 2));
        p.drawPath(polyline({{3, 7}, {3, 21}, {17, 21}}, false));
        p.drawPath(polyline({{9.5, 14}, {12.5, 10}, {15, 13}, {16.5, 11.5}, {18.5, 14}}, false));
        break;
    case LineIcon::Calendar:
        p.drawPath(roundedRect(4, 5.5, 20, 20, 2.5));
        p.fillRect(QRectF(4.5, 6, 15, 3.5), color);
        line(p, 8, 3.5, 8, 7);
        line(p, 16, 3.5, 16, 7);
        break;
    case LineIcon::Close:
        line(p, 6.5, 6.5, 17.5, 17.5);
        line(p, 17.5, 6.5, 6.5, 17.5);
        break;
    case LineIcon::Cup:
        p.drawPath(polyline({{4, 9}, {16, 9}, {16, 15}, {14, 19}, {6, 19}, {4, 15}}, true));
        p.drawArc(QRectF(14, 10, 6, 5.5), -90 * 16, 180 * 16);
        line(p, 7, 3.5, 7, 6);
        line(p, 10, 3.5, 10, 6);
        line(p, 13, 3.5, 13, 6);
        break;
    case LineIcon::Business:
        p.drawPath(roundedRect(4, 4, 14, 21, 1));
        p.drawPath(roundedRect(14, 9, 20, 21, 1));
        for (const qreal y : {8.0, 12.0, 16.0}) {
            line(p, 7, y, 7.2, y);
            line(p, 10.8, y, 11, y);
        }
        line(p, 17, 13, 17.2, 13);
        line(p, 17, 17, 17.2, 17);
        break;
    case LineIcon::Home:
        p.drawPath(polyline({{3.5, 11.5}, {12, 4}, {20.5, 11.5}}, false));
        p.drawPath(polyline({{6, 9.5}, {6, 20}, {18, 20}, {18, 9.5}}, false));
        p.drawPath(polyline({{10, 20}, {10, 14.5}, {14, 14.5}, {14, 20}}, false));
        break;
    case LineIcon::BrokenImage:
        p.drawPath(
            polyline({{4, 4}, {20, 4}, {20, 11}, {17, 14}, {14, 11}, {11, 14}, {8, 11}, {4, 14}}, true));
        p.drawPath(polyline(
            {{4, 17.5}, {8, 14.5}, {11, 17.5}, {14, 14.5}, {17, 17.5}, {20, 14.5}, {20, 20}, {4, 20}}, true));
        break;
    case LineIcon::Camera:
        p.drawPath(
            polyline({{3, 8}, {7.5, 8}, {9, 5.5}, {15, 5.5}, {16.5, 8}, {21, 8}, {21, 19}, {3, 19}}, true));
        p.drawPath(circle(12, 13, 3.5));
        break;
    case LineIcon::Person:
        p.drawPath(circle(12, 8, 4));
        p.drawPath(polyline({{4.5, 20.5}, {4.5, 18}}, false));
        p.drawArc(QRectF(4.5, 13.5, 15, 10), 0, 180 * 16);
        break;
    case LineIcon::Payments:
        p.drawPath(roundedRect(2.5, 6, 21.5, 18, 2));
        p.drawPath(circle(12, 12, 3));
        line(p, 5.5, 9, 5.7, 9);
        line(p, 18.3, 15, 18.5, 15);
        break;
    case LineIcon::Briefcase:
        p.drawPath(roundedRect(3, 7.5, 21, 19.5, 2));
        p.drawPath(roundedRect(8.5, 4, 15.5, 7.5, 1));
        line(p, 3, 12.5, 21, 12.5);
        break;
    case LineIcon::Clock:
        p.drawPath(circle(12, 12, 8.5));
        line(p, 12, 12, 12, 7.5);
        line(p, 12, 12, 15.5, 14);
        break;
    case LineIcon::Phone:
        p.drawPath(roundedRect(7, 2.5, 17, 21.5, 2.5));
        p.setBrush(fill);
        p.drawPath(circle(12, 18.5, 0.8));
        break;
    case LineIcon::Email:
        p.drawPath(roundedRect(3, 5.5, 21, 18.5, 2));
        p.drawPath(polyline({{3.5, 6.5}, {12, 13}, {20.5, 6.5}}, false));
        break;
    }
    p.restore();
}

void paintFocusRing(QPainter& p, const QRectF& rect, qreal radius, const QColor& color) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(color, 2));
    p.drawRoundedRect(rect.adjusted(1, 1, -1, -1), radius, radius);
    p.restore();
}

LineIconView::LineIconView(LineIcon icon, const QColor& color, int size, QWidget* parent)
    : QWidget(parent)
    , m_icon(icon)
    , m_color(color) {
    setFixedSize(size, size);
}

void LineIconView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paintLineIcon(p, m_icon, QRectF(rect()), m_color);
}

LineIconButton::LineIconButton(LineIcon icon, const QString& toolTip, const QColor& color, int size,
                               QWidget* parent)
    : QAbstractButton(parent)
    , m_icon(icon)
    , m_color(color)
    , m_size(size) {
    setToolTip(toolTip);
    setAccessibleName(toolTip);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setFixedSize(size, size);
    setAttribute(Qt::WA_Hover);
}

void LineIconButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled()) p.setOpacity(0.45);
    if (isEnabled() && (underMouse() || isDown())) {
        QColor hover = m_color;
        hover.setAlphaF(isDown() ? 0.22f : 0.12f);
        p.setPen(Qt::NoPen);
        p.setBrush(hover);
        p.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
    const qreal inset = m_size * 0.2;
    paintLineIcon(p, m_icon, QRectF(rect()).adjusted(inset, inset, -inset, -inset), m_color);
    if (hasFocus()) paintFocusRing(p, QRectF(rect()), m_size / 2.0, m_color);
}
