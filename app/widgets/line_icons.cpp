/*
 * Draws the program's symbols as stroked vector paths on a 24 × 24 grid and wraps them for use in
 * widgets. paintLineIcon maps the grid onto a target rectangle, sets a round-capped pen in the
 * given colour and builds each symbol from small path helpers. lineIcon renders a symbol into a
 * transparent double-resolution pixmap for push buttons. LineIconView and LineIconButton call
 * paintLineIcon from their paint events and add a tinted round ground, a filled disc, a hover tint
 * and a focus ring. The drawing code wraps its painter changes in save/restore, so a shared
 * painter comes back to the caller unchanged.
 */
#include "widgets/line_icons.h"

#include "widgets/app_style.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QtMath>

namespace {

// Takes two opposite corners rather than a corner and a size, in grid units: (4, 5.5, 20, 20)
// gives a 16 × 14.5 rectangle; `r` rounds both axes of each corner.
QPainterPath roundedRect(qreal x1, qreal y1, qreal x2, qreal y2, qreal r) {
    QPainterPath p;
    p.addRoundedRect(QRectF(QPointF(x1, y1), QPointF(x2, y2)), r, r);
    return p;
}

// A closed ellipse path with equal radii, so a brush set before drawing fills it and the pen
// strokes its outline.
QPainterPath circle(qreal cx, qreal cy, qreal r) {
    QPainterPath p;
    p.addEllipse(QPointF(cx, cy), r, r);
    return p;
}

// The first point starts the subpath and each later one adds a segment; `closed` joins the last
// point back to the first, which is what lets a brush fill the shape. An empty list gives an empty
// path.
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

// Grid-coordinate shorthand; the painter's transform turns the grid units into pixels.
void line(QPainter& p, qreal x1, qreal y1, qreal x2, qreal y2) {
    p.drawLine(QPointF(x1, y1), QPointF(x2, y2));
}

// Three concentric arcs share a centre at (12, 19.5); the box is centre ± r, so r = 4 gives (8,
// 15.5, 8, 8). Angles are in sixteenths of a degree: a start at 45° with a span of 90° draws the
// upper quarter, from 45° to 135°.
void wifiArcs(QPainter& p) {
    for (const qreal r : {4.0, 8.5, 13.0}) {
        const QRectF box(12 - r, 19.5 - r, 2 * r, 2 * r);
        p.drawArc(box, 45 * 16, 90 * 16);
    }
    // The pen is switched off only for the dot, and restore brings back the stroke pen for
    // whatever the caller draws next.
    p.save();
    p.setPen(Qt::NoPen);
    p.drawPath(circle(12, 19, 1.6));
    p.restore();
}

// The header band is filled with fillRect, which ignores the pen and brush; the two binding lines
// run from 3.5 to 7 and so rise above the frame's top at 5.5.
void calendarFrame(QPainter& p, const QColor& c) {
    p.drawPath(roundedRect(4, 5.5, 20, 20, 2.5));
    p.fillRect(QRectF(4.5, 6, 15, 3.5), c);
    line(p, 8, 3.5, 8, 7);
    line(p, 16, 3.5, 16, 7);
}

// Shared by Clipboard and ReportOff. Only the clip takes the fill brush; resetting it keeps the
// text lines and any later path outlined.
void clipboard(QPainter& p, const QBrush& fill) {
    p.drawPath(roundedRect(5, 5, 19, 21, 2));
    p.setBrush(fill);
    p.drawPath(roundedRect(9, 3, 15, 7, 1));
    p.setBrush(Qt::NoBrush);
    line(p, 8.5, 11.5, 15.5, 11.5);
    line(p, 8.5, 15.5, 13.5, 15.5);
}

} // namespace

// Translating first and then scaling makes one grid unit equal rect.width() / 24 pixels across and
// rect.height() / 24 down: a 36 × 36 rect scales by 1.5, so the 2-unit pen strokes 3 px. A
// non-square rect stretches the symbol and its strokes.
void paintLineIcon(QPainter& p, LineIcon icon, const QRectF& rect, const QColor& color) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(rect.topLeft());
    p.scale(rect.width() / 24.0, rect.height() / 24.0);
    p.setPen(QPen(color, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    // Built once from the colour; cases with a solid part set it as the brush and reset it to
    // NoBrush before drawing outlines.
    const QBrush fill(color);

    // Each LineIcon value has a case; there is no default, so a value added to the enum without a
    // case here draws nothing.
    switch (icon) {
    case LineIcon::Speedometer:
        // The box centres the dial at (12, 14) with radius 9; starting at −25° with a span of 230°
        // ends at 205°, leaving a 130° gap at the bottom. The needle and hub share that centre.
        p.drawArc(QRectF(3, 5, 18, 18), -25 * 16, 230 * 16);
        line(p, 12, 14, 16.5, 9);
        p.setBrush(fill);
        p.drawPath(circle(12, 14, 1.6));
        break;
    case LineIcon::Calendar:
        calendarFrame(p, color);
        break;
    case LineIcon::CalendarDay:
        calendarFrame(p, color);
        p.fillRect(QRectF(12.5, 12.5, 4.5, 4.5), color);
        break;
    case LineIcon::Pin:
    // Both pins share one closed body path; only Pin fills it, and the brush is reset before the
    // stem so the line is stroked only.
    case LineIcon::PinOutlined: {
        const QPainterPath body = polyline(
            {{8.5, 3.5}, {15.5, 3.5}, {14.5, 5}, {14.5, 10.5}, {18, 14}, {6, 14}, {9.5, 10.5}, {9.5, 5}},
            true);
        if (icon == LineIcon::Pin) p.setBrush(fill);
        p.drawPath(body);
        p.setBrush(Qt::NoBrush);
        line(p, 12, 14, 12, 20.5);
        break;
    }
    case LineIcon::Minimize:
        line(p, 6, 17.5, 18, 17.5);
        break;
    case LineIcon::Gear:
        // Eight radial teeth at 45° steps around (12, 12), each running from radius 6.5 to 9: i =
        // 0 draws (18.5, 12) to (21, 12), just outside the ring of radius 6.
        for (int i = 0; i < 8; ++i) {
            const qreal a = qDegreesToRadians(i * 45.0);
            line(p, 12 + 6.5 * qCos(a), 12 + 6.5 * qSin(a), 12 + 9 * qCos(a), 12 + 9 * qSin(a));
        }
        p.drawPath(circle(12, 12, 6));
        p.drawPath(circle(12, 12, 2.4));
        break;
    case LineIcon::Timer:
        p.drawPath(circle(12, 13.5, 7.5));
        line(p, 12, 13.5, 12, 9.5);
        line(p, 9.5, 3, 14.5, 3);
        line(p, 18.2, 6.8, 19.4, 5.6);
        break;
    case LineIcon::CloudDone: {
        // The three circles and the base overlap; uniting them and then simplifying merges
        // everything into one outer contour, so no inner overlap lines are stroked.
        QPainterPath cloud = circle(8.5, 14, 4.5);
        cloud = cloud.united(circle(13.5, 10.5, 5.5));
        cloud = cloud.united(circle(18, 14.5, 3.5));
        cloud = cloud.united(roundedRect(8.5, 12, 18, 18.5, 0.5));
        p.drawPath(cloud.simplified());
        line(p, 10, 14.5, 12.2, 16.6);
        line(p, 12.2, 16.6, 16, 12.5);
        break;
    }
    case LineIcon::Clock:
        p.drawPath(circle(12, 12, 8.5));
        line(p, 12, 12, 12, 7.5);
        line(p, 12, 12, 15.5, 14);
        break;
    case LineIcon::Play:
        // Play and Stop are solid: the brush is set before the shape and never reset, which the
        // final restore undoes.
        p.setBrush(fill);
        p.drawPath(polyline({{8, 5}, {19, 12}, {8, 19}}, true));
        break;
    case LineIcon::Stop:
        p.setBrush(fill);
        p.drawPath(roundedRect(6.5, 6.5, 17.5, 17.5, 2));
        break;
    case LineIcon::Wifi:
        wifiArcs(p);
        break;
    case LineIcon::WifiOff:
        wifiArcs(p);
        line(p, 4, 4, 20, 20);
        break;
    case LineIcon::Megaphone:
        p.setBrush(fill);
        p.drawPath(polyline({{3.5, 10}, {8, 10}, {16.5, 5.5}, {16.5, 18.5}, {8, 14}, {3.5, 14}}, true));
        p.setBrush(Qt::NoBrush);
        line(p, 7, 14.5, 8.5, 19.5);
        line(p, 19.5, 10, 19.5, 14);
        break;
    case LineIcon::PhotoLibrary:
        p.drawPath(roundedRect(7, 3, 21, 17, 2));
        p.drawPath(polyline({{3, 7}, {3, 21}, {17, 21}}, false));
        p.drawPath(polyline({{9.5, 14}, {12.5, 10}, {15, 13}, {16.5, 11.5}, {18.5, 14}}, false));
        break;
    case LineIcon::Clipboard:
        clipboard(p, fill);
        break;
    case LineIcon::Receipt:
        p.drawPath(polyline(
            {{6, 3}, {18, 3}, {18, 21}, {16, 19.5}, {14, 21}, {12, 19.5}, {10, 21}, {8, 19.5}, {6, 21}},
            true));
        line(p, 9, 8, 15, 8);
        line(p, 9, 12, 15, 12);
        line(p, 9, 16, 13, 16);
        break;
    case LineIcon::Badge:
        p.drawPath(roundedRect(3, 7, 21, 20.5, 2));
        p.drawPath(roundedRect(10, 4, 14, 8.5, 1));
        p.drawPath(circle(8.5, 12.5, 2));
        // Zero to 180° is the upper half of the ellipse under the small circle, forming shoulders
        // under a head.
        p.drawArc(QRectF(5.5, 15.5, 6, 5), 0, 180 * 16);
        line(p, 13.5, 12, 18, 12);
        line(p, 13.5, 15.5, 17, 15.5);
        break;
    case LineIcon::OpenInFull:
        // Two corner arrows pointing outwards, bolder: the symbol is shown small.
        p.setPen(QPen(color, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(polyline({{4, 10}, {4, 4}, {10, 4}}, false));
        line(p, 4, 4, 10, 10);
        p.drawPath(polyline({{20, 14}, {20, 20}, {14, 20}}, false));
        line(p, 20, 20, 14, 14);
        break;
    case LineIcon::ChevronLeft:
        p.drawPath(polyline({{15, 5.5}, {8.5, 12}, {15, 18.5}}, false));
        break;
    case LineIcon::ChevronRight:
        p.drawPath(polyline({{9, 5.5}, {15.5, 12}, {9, 18.5}}, false));
        break;
    case LineIcon::Close:
        line(p, 6.5, 6.5, 17.5, 17.5);
        line(p, 17.5, 6.5, 6.5, 17.5);
        break;
    case LineIcon::Info:
        p.drawPath(circle(12, 12, 9.5));
        line(p, 12, 11, 12, 16.5);
        // A single point drawn with a 2.6-unit round-capped pen shows as a round dot, a little
        // heavier than the 2-unit stem beneath it.
        p.setPen(QPen(color, 2.6, Qt::SolidLine, Qt::RoundCap));
        p.drawPoint(QPointF(12, 7.5));
        break;
    case LineIcon::Refresh:
        // Starting at 60° and spanning 300° leaves the 60° gap between 0° and 60° at the upper
        // right, where the arrowhead polyline sits.
        p.drawArc(QRectF(4.5, 4.5, 15, 15), 60 * 16, 300 * 16);
        p.drawPath(polyline({{19.5, 3.5}, {19.8, 9.2}, {14.2, 8.6}}, false));
        break;
    case LineIcon::Copy:
        p.drawPath(roundedRect(8, 8, 20, 21, 2));
        p.drawPath(polyline({{5, 16}, {5, 5}, {14, 5}}, false));
        break;
    case LineIcon::Pdf: {
        p.drawPath(polyline({{6, 2.5}, {14.5, 2.5}, {19, 7}, {19, 21.5}, {6, 21.5}}, true));
        p.drawPath(polyline({{14.5, 2.5}, {14.5, 7}, {19, 7}}, false));
        // The pixel size is given in grid units and is scaled with everything else, so the text
        // stays 6/24 of the icon's height: 6 px at 24 px, 9 px at 36 px.
        QFont f = p.font();
        f.setPixelSize(6);
        f.setBold(true);
        p.setFont(f);
        p.drawText(QRectF(6, 11, 13, 8), Qt::AlignCenter, QStringLiteral("PDF"));
        break;
    }
    case LineIcon::CheckCircle:
        p.drawPath(circle(12, 12, 9.5));
        p.drawPath(polyline({{7.5, 12.5}, {10.5, 15.5}, {16.5, 9}}, false));
        break;
    case LineIcon::CrossCircle:
        p.drawPath(circle(12, 12, 9.5));
        line(p, 8.5, 8.5, 15.5, 15.5);
        line(p, 15.5, 8.5, 8.5, 15.5);
        break;
    case LineIcon::ReportOff:
        clipboard(p, fill);
        line(p, 3, 3, 21, 21);
        break;
    case LineIcon::Cup:
        p.drawPath(polyline({{4, 9}, {16, 9}, {16, 15}, {14, 19}, {6, 19}, {4, 15}}, true));
        p.drawArc(QRectF(14, 10, 6, 5.5), -90 * 16, 180 * 16);
        line(p, 7, 3.5, 7, 6);
        line(p, 10, 3.5, 10, 6);
        line(p, 13, 3.5, 13, 6);
        break;
    case LineIcon::Beach:
        p.drawArc(QRectF(3, 4, 18, 14), 0, 180 * 16);
        line(p, 3, 11, 21, 11);
        line(p, 12, 4, 12, 21);
        line(p, 4, 21, 20, 21);
        break;
    case LineIcon::Business:
        p.drawPath(roundedRect(4, 4, 14, 21, 1));
        p.drawPath(roundedRect(14, 9, 20, 21, 1));
        // Each window is a 0.2-unit line; with the round-capped 2-unit pen it shows as a round dot
        // rather than a dash.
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
    // Undoes the transform, render hint, pen, brush and font changes made above, so the caller's
    // painter continues as it was.
    p.restore();
}

// Twice as many device pixels with a device pixel ratio of 2 keeps the logical size at `size`
// while staying sharp on high-density screens: size 18 gives a 36 × 36 pixmap. The transparent
// fill is needed because a new pixmap's content is undefined.
QIcon lineIcon(LineIcon icon, const QColor& color, int size) {
    QPixmap pixmap(size * 2, size * 2);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    paintLineIcon(p, icon, QRectF(0, 0, size, size), color);
    return QIcon(pixmap);
}

// The widget is fixed square at `size`; the round ground starts off (m_roundGround defaults to
// false).
LineIconView::LineIconView(LineIcon icon, const QColor& color, int size, QWidget* parent)
    : QWidget(parent)
    , m_icon(icon)
    , m_color(color) {
    setFixedSize(size, size);
}

// The setters repaint only on a real change, so setting the same value repeatedly schedules no
// repaint.
void LineIconView::setIcon(LineIcon icon) {
    if (icon == m_icon) return;
    m_icon = icon;
    update();
}

void LineIconView::setColor(const QColor& color) {
    if (color == m_color) return;
    m_color = color;
    update();
}

void LineIconView::setRoundGround(bool round) {
    if (round == m_roundGround) return;
    m_roundGround = round;
    update();
}

// Without a ground the symbol fills the whole widget. With one, a disc in the colour at 12%
// opacity fills it and the symbol shrinks by 22% on each side: 44 px leaves about 24.6 px for the
// symbol.
void LineIconView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QRectF area = QRectF(rect());
    if (m_roundGround) {
        p.setRenderHint(QPainter::Antialiasing);
        QColor ground = m_color;
        ground.setAlphaF(0.12f);
        p.setPen(Qt::NoPen);
        p.setBrush(ground);
        p.drawEllipse(area);
        area = area.adjusted(area.width() * 0.22, area.height() * 0.22, -area.width() * 0.22,
                             -area.height() * 0.22);
    }
    paintLineIcon(p, m_icon, area, m_color);
}

// The name serves both as the tooltip and as the accessible name. StrongFocus lets Tab and clicks
// give it focus, and WA_Hover makes hover enter and leave repaint, so the underMouse() tint
// follows the pointer.
LineIconButton::LineIconButton(LineIcon icon, const QString& name, const QColor& color, int size,
                               QWidget* parent)
    : QAbstractButton(parent)
    , m_icon(icon)
    , m_color(color)
    , m_size(size) {
    setToolTip(name);
    setAccessibleName(name);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setFixedSize(size, size);
    setAttribute(Qt::WA_Hover);
}

// Any positive size switches to filled drawing; zero or a negative value leaves isFilled() false
// and the button flat.
void LineIconButton::setFilled(qreal symbolSize) {
    m_symbolSize = symbolSize;
    update();
}

void LineIconButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A disabled button is drawn at 45% opacity in both modes; in flat mode it also gets no hover
    // tint.
    if (!isEnabled()) p.setOpacity(0.45);
    if (isFilled()) {
        p.setPen(Qt::NoPen);
        // The disc is inset 1.5 px and darkened to 120% while pressed. The symbol's top-left is
        // half the leftover space: a 34 px button with an 18 px symbol puts it at (8, 8). The
        // symbol is always white.
        p.setBrush(isDown() ? m_color.darker(120) : m_color);
        p.drawEllipse(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5));
        const QRectF symbol(QPointF(width() - m_symbolSize, height() - m_symbolSize) / 2.0,
                            QSizeF(m_symbolSize, m_symbolSize));
        paintLineIcon(p, m_icon, symbol, Qt::white);
        // The ring in the focus colour: one in the disc's own colour would not show.
        if (hasFocus()) app_style::paintFocusRing(p, QRectF(rect()), m_size / 2.0);
        return;
    }
    // The tint appears only on hover or press: 12% opacity under the pointer and 22% while held
    // down.
    if (isEnabled() && (underMouse() || isDown())) {
        QColor hover = m_color;
        hover.setAlphaF(isDown() ? 0.22f : 0.12f);
        p.setPen(Qt::NoPen);
        p.setBrush(hover);
        p.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
    // The inset comes from m_size rather than the current width: 34 gives 6.8 px per side and a
    // symbol about 20.4 px square.
    const qreal inset = m_size * 0.2;
    paintLineIcon(p, m_icon, QRectF(rect()).adjusted(inset, inset, -inset, -inset), m_color);
    // In flat mode the ring takes the button's colour, unlike the filled disc above.
    if (hasFocus()) app_style::paintFocusRing(p, QRectF(rect()), m_size / 2.0, m_color);
}
