#include "screens/mini_window/pip_small_button.h"

#include "screens/home_screen/home_icons.h"

#include <QPainter>
#include <QPainterPath>

namespace {
// Two corner arrows pointing outwards, on a 24 × 24 grid.
void paintOpenInFull(QPainter& p, const QRectF& rect, const QColor& color) {
    p.save();
    p.translate(rect.topLeft());
    p.scale(rect.width() / 24.0, rect.height() / 24.0);
    p.setPen(QPen(color, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({{4, 10}, {4, 4}, {10, 4}}));
    p.drawLine(QPointF(4, 4), QPointF(10, 10));
    p.drawPolyline(QPolygonF({{20, 14}, {20, 20}, {14, 20}}));
    p.drawLine(QPointF(20, 20), QPointF(14, 14));
    p.restore();
}
} // namespace

PipSmallButton::PipSmallButton(Symbol symbol, qreal iconSize, const QColor& color, int diameter,
                               QWidget* parent)
    : QAbstractButton(parent)
    , m_symbol(symbol)
    , m_iconSize(iconSize)
    , m_color(color)
    , m_diameter(diameter) {
    setFixedSize(diameter, diameter);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
}

void PipSmallButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF disc = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    QColor fill = m_color;
    if (isDown()) fill = fill.darker(120);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawEllipse(disc);
    if (hasFocus()) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(0x1E, 0x88, 0xE5), 1.5));
        p.drawEllipse(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75));
    }
    const QRectF symbolBox(QPointF(width() - m_iconSize, height() - m_iconSize) / 2.0,
                           QSizeF(m_iconSize, m_iconSize));
    if (m_symbol == Symbol::OpenInFull)
        paintOpenInFull(p, symbolBox, Qt::white);
    else
        paintHomeIcon(p, HomeIcon::Stop, symbolBox, Qt::white);
}
