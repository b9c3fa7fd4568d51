/*
 * Draws the main view's vector icons. paintHomeIcon maps a 24×24 design grid onto the target
 * rectangle, sets a round-capped stroke 2 grid units wide in the given colour, and draws the
 * chosen shape with small path helpers. Filled parts turn the brush on just for their own paths.
 * IconView is a fixed-size widget that calls it, repainting only when its icon or colour actually
 * changes.
 */
#include "screens/home_screen/home_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace {

// A rounded rectangle given by two opposite corners in grid units, with equal x and y radii.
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

// Joins the points in order. With closed set, the last point is joined back to the first;
// otherwise the path stays an open polyline. An empty list gives an empty path.
QPainterPath polygon(std::initializer_list<QPointF> points, bool closed = true) {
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

// Three concentric arcs centred at (12, 19.5) with radii 4, 8.5 and 13. Each spans 45° to 135° (Qt
// counts angles in sixteenths of a degree), so only the upper quarter of each circle shows.
void wifiArcs(QPainter& p) {
    for (const qreal r : {4.0, 8.5, 13.0}) {
        const QRectF box(12 - r, 19.5 - r, 2 * r, 2 * r);
        p.drawArc(box, 45 * 16, 90 * 16);
    }
    // save and restore limit the pen switch-off to the dot, so the caller's pen returns for later
    // strokes such as WifiOff's slash.
    p.save();
    p.setPen(Qt::NoPen);
    p.drawPath(circle(12, 19, 1.6));
    p.restore();
}

// Shared by Calendar and CalendarDay: the body outline, a filled band across the top, and two
// posts rising above it.
void calendarFrame(QPainter& p, const QColor& c) {
    p.drawPath(roundedRect(4, 5.5, 20, 20, 2.5));
    p.fillRect(QRectF(4.5, 6, 15, 3.5), c);
    line(p, 8, 3.5, 8, 7);
    line(p, 16, 3.5, 16, 7);
}

} // namespace

void paintHomeIcon(QPainter& p, HomeIcon icon, const QRectF& rect, const QColor& color) {
    // save and restore hand the caller's painter back unchanged: transform, pen, brush and render
    // hints.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(rect.topLeft());
    // The stroke scales with the grid. Example: a 16×16 rect gives a factor of 2/3, so the 2-unit
    // pen draws about 1.33 px wide.
    p.scale(rect.width() / 24.0, rect.height() / 24.0);
    QPen pen(color, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const QBrush fill(color);

    switch (icon) {
    case HomeIcon::Speedometer: {
        // The dial arc runs from −25° through 230° of sweep, leaving a gap at the bottom, and the
        // needle points up and to the right from the hub.
        p.drawArc(QRectF(3, 5, 18, 18), -25 * 16, 230 * 16);
        line(p, 12, 14, 16.5, 9);
        p.setBrush(fill);
        p.drawPath(circle(12, 14, 1.6));
        break;
    }
    case HomeIcon::Calendar:
        calendarFrame(p, color);
        break;
    case HomeIcon::CalendarDay:
        calendarFrame(p, color);
        p.fillRect(QRectF(12.5, 12.5, 4.5, 4.5), color);
        break;
    case HomeIcon::Pin:
    // Pin and PinOutlined share one shape; only Pin fills the body.
    case HomeIcon::PinOutlined: {
        const QPainterPath body = polygon(
            {{8.5, 3.5}, {15.5, 3.5}, {14.5, 5}, {14.5, 10.5}, {18, 14}, {6, 14}, {9.5, 10.5}, {9.5, 5}});
        if (icon == HomeIcon::Pin) p.setBrush(fill);
        p.drawPath(body);
        // The brush goes off again before the needle, which is a plain stroke.
        p.setBrush(Qt::NoBrush);
        line(p, 12, 14, 12, 20.5);
        break;
    }
    case HomeIcon::Minimize:
        line(p, 6, 17.5, 18, 17.5);
        break;
    case HomeIcon::Gear: {
        // Eight teeth, 45° apart, each a radial stroke from radius 6.5 to 9, around a ring and a
        // hub.
        for (int i = 0; i < 8; ++i) {
            const qreal a = qDegreesToRadians(i * 45.0);
            line(p, 12 + 6.5 * qCos(a), 12 + 6.5 * qSin(a), 12 + 9 * qCos(a), 12 + 9 * qSin(a));
        }
        p.drawPath(circle(12, 12, 6));
        p.drawPath(circle(12, 12, 2.4));
        break;
    }
    case HomeIcon::Timer:
        p.drawPath(circle(12, 13.5, 7.5));
        line(p, 12, 13.5, 12, 9.5);
        line(p, 9.5, 3, 14.5, 3);
        line(p, 18.2, 6.8, 19.4, 5.6);
        break;
    case HomeIcon::CloudDone: {
        // The cloud is the union of three circles and a base rectangle. simplified merges them
        // into one outline, so no inner edges are stroked.
        QPainterPath cloud = circle(8.5, 14, 4.5);
        cloud = cloud.united(circle(13.5, 10.5, 5.5));
        cloud = cloud.united(circle(18, 14.5, 3.5));
        cloud = cloud.united(roundedRect(8.5, 12, 18, 18.5, 0.5));
        p.drawPath(cloud.simplified());
        // Two strokes meeting at (12.2, 16.6) form the check mark inside the cloud.
        line(p, 10, 14.5, 12.2, 16.6);
        line(p, 12.2, 16.6, 16, 12.5);
        break;
    }
    case HomeIcon::Clock:
        p.drawPath(circle(12, 12, 8.5));
        line(p, 12, 12, 12, 7.5);
        line(p, 12, 12, 15.5, 14);
        break;
    case HomeIcon::Play:
        p.setBrush(fill);
        p.drawPath(polygon({{8, 5}, {19, 12}, {8, 19}}));
        break;
    case HomeIcon::Stop:
        p.setBrush(fill);
        p.drawPath(roundedRect(6.5, 6.5, 17.5, 17.5, 2));
        break;
    case HomeIcon::Wifi:
        wifiArcs(p);
        break;
    case HomeIcon::WifiOff:
        wifiArcs(p);
        line(p, 4, 4, 20, 20);
        break;
    case HomeIcon::Megaphone:
        p.setBrush(fill);
        p.drawPath(polygon({{3.5, 10}, {8, 10}, {16.5, 5.5}, {16.5, 18.5}, {8, 14}, {3.5, 14}}));
        p.setBrush(Qt::NoBrush);
        line(p, 7, 14.5, 8.5, 19.5);
        line(p, 19.5, 10, 19.5, 14);
        break;
    case HomeIcon::PhotoLibrary:
        p.drawPath(roundedRect(7, 3, 21, 17, 2));
        // An open L-shaped polyline (closed false) for the second photo showing behind the first.
        p.drawPath(polygon({{3, 7}, {3, 21}, {17, 21}}, false));
        p.drawPath(polygon({{9.5, 14}, {12.5, 10}, {15, 13}, {16.5, 11.5}, {18.5, 14}}, false));
        break;
    case HomeIcon::Clipboard:
        p.drawPath(roundedRect(5, 5, 19, 21, 2));
        p.setBrush(fill);
        p.drawPath(roundedRect(9, 3, 15, 7, 1));
        p.setBrush(Qt::NoBrush);
        line(p, 8.5, 11.5, 15.5, 11.5);
        line(p, 8.5, 15.5, 13.5, 15.5);
        break;
    case HomeIcon::Receipt:
        p.drawPath(polygon(
            {{6, 3}, {18, 3}, {18, 21}, {16, 19.5}, {14, 21}, {12, 19.5}, {10, 21}, {8, 19.5}, {6, 21}}));
        line(p, 9, 8, 15, 8);
        line(p, 9, 12, 15, 12);
        line(p, 9, 16, 13, 16);
        break;
    case HomeIcon::Badge:
        p.drawPath(roundedRect(3, 7, 21, 20.5, 2));
        p.drawPath(roundedRect(10, 4, 14, 8.5, 1));
        p.drawPath(circle(8.5, 12.5, 2));
        // The span from 0° to 180° draws the upper half of an ellipse: the shoulders under the
        // badge's head circle.
        p.drawArc(QRectF(5.5, 15.5, 6, 5), 0, 180 * 16);
        line(p, 13.5, 12, 18, 12);
        line(p, 13.5, 15.5, 17, 15.5);
        break;
    case HomeIcon::Report:
        p.drawPath(roundedRect(5, 3, 19, 21, 2));
        line(p, 8.5, 8, 15.5, 8);
        line(p, 8.5, 12, 15.5, 12);
        line(p, 8.5, 16, 12.5, 16);
        break;
    }
    p.restore();
}

IconView::IconView(HomeIcon icon, const QColor& color, int size, QWidget* parent)
    : QWidget(parent)
    , m_icon(icon)
    , m_color(color) {
    setFixedSize(size, size);
}

// An unchanged icon or colour causes no repaint.
void IconView::setIcon(HomeIcon icon) {
    if (icon == m_icon) return;
    m_icon = icon;
    update();
}

void IconView::setColor(const QColor& color) {
    if (color == m_color) return;
    m_color = color;
    update();
}

void IconView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The widget's whole rect is the icon's 24-unit box.
    paintHomeIcon(p, m_icon, QRectF(rect()), m_color);
}
