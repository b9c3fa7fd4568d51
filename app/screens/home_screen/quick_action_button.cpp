/*
 * Paints a rounded tile in its colour, with a line icon centred near the top and a bold, elided
 * label below it. Hovering or pressing deepens the tint, a disabled button is drawn at half
 * opacity, and a focus ring is drawn while it has focus.
 */
#include "screens/home_screen/quick_action_button.h"
#include "widgets/app_style.h"

#include <QPainter>
#include <QPainterPath>

QuickActionButton::QuickActionButton(LineIcon icon, const QString& label, const QColor& color,
                                     QWidget* parent)
    : QAbstractButton(parent)
    , m_icon(icon)
    , m_color(color)
    , m_label(label) {
    // A button's text makes "&" a keyboard shortcut ("Profile & ID" would take Alt+Space): escaped.
    setText(QString(label).replace(QLatin1Char('&'), QStringLiteral("&&")));
    // The accessible name keeps the single "&" that the escaped button text doubled.
    setAccessibleName(label);
    setCursor(Qt::PointingHandCursor);
    setFixedHeight(58);
    setMinimumWidth(60);
    setAttribute(Qt::WA_Hover);
    // Focus comes from Tab only, so a mouse click does not move the keyboard focus here.
    setFocusPolicy(Qt::TabFocus);
}

void QuickActionButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled()) p.setOpacity(0.5);
    QPainterPath tile;
    tile.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    QColor tint = m_color;
    // The tint alpha is 0.16 while hovered or pressed and 0.09 otherwise. The near-opaque white
    // fill underneath keeps the tile's shade the same whatever lies behind it.
    tint.setAlphaF(isEnabled() && (underMouse() || isDown()) ? 0.16f : 0.09f);
    p.fillPath(tile, QColor(255, 255, 255, 230));
    p.fillPath(tile, tint);
    QColor edge = m_color;
    edge.setAlphaF(0.2f);
    p.setPen(QPen(edge, 1));
    p.drawPath(tile);

    const int iconSize = 22;
    paintLineIcon(p, m_icon, QRectF((width() - iconSize) / 2.0, 9, iconSize, iconSize), m_color);
    QFont f = font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 0.78);
    p.setFont(f);
    p.setPen(m_color);
    const QFontMetrics fm(f);
    // The label row starts 4 px below the 22 px icon drawn at y 9, so at y 35, with 4 px margins
    // on each side. A label too wide for that row is cut with an ellipsis.
    const QRect label(4, 9 + iconSize + 4, width() - 8, fm.height());
    p.drawText(label, Qt::AlignHCenter | Qt::AlignVCenter,
               fm.elidedText(m_label, Qt::ElideRight, label.width()));
    if (hasFocus()) app_style::paintFocusRing(p, QRectF(rect()), 12);
}
