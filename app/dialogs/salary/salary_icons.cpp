/*
 * Draws the salary symbols with a QPainter on a 24 × 24 grid scaled to any rectangle, and offers
 * that one routine in three forms. salaryIcon renders it into a QIcon pixmap, SalaryIconView is a
 * fixed-size widget that lets clicks pass through, and SalaryIconButton adds hover, press and
 * focus rings around the symbol.
 */
#include "dialogs/salary/salary_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

void paintSalaryIcon(QPainter& p, SalaryIcon icon, const QRectF& rect, const QColor& color) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // Translating and then scaling maps grid units into `rect`. For a 48 × 48 rect each unit is 2
    // px, and the 2-unit pen widens with it.
    p.translate(rect.topLeft());
    p.scale(rect.width() / 24.0, rect.height() / 24.0);
    QPen pen(color, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // An enum value without a case draws nothing, and the painter state is still restored below.
    switch (icon) {
    case SalaryIcon::Receipt: {
        QPainterPath paper;
        paper.moveTo(5, 2.5);
        paper.lineTo(19, 2.5);
        paper.lineTo(19, 21.5);
        // Four teeth form the torn bottom edge, each 3.5 units further left: the first peak is at
        // x 17.25 and the last tooth ends at x 5 (15.5 − 3 × 3.5).
        for (int i = 0; i < 4; ++i) {
            paper.lineTo(17.25 - i * 3.5, 19.5);
            paper.lineTo(15.5 - i * 3.5, 21.5);
        }
        paper.lineTo(5, 21.5);
        paper.closeSubpath();
        p.drawPath(paper);
        p.drawLine(QPointF(8.5, 8), QPointF(15.5, 8));
        p.drawLine(QPointF(8.5, 12), QPointF(15.5, 12));
        p.drawLine(QPointF(8.5, 16), QPointF(12.5, 16));
        break;
    }
    case SalaryIcon::Info:
        p.drawEllipse(QPointF(12, 12), 9.5, 9.5);
        p.drawLine(QPointF(12, 11), QPointF(12, 16.5));
        // The thicker pen's round cap makes the single point read as the dot of the i.
        p.setPen(QPen(color, 2.6, Qt::SolidLine, Qt::RoundCap));
        p.drawPoint(QPointF(12, 7.5));
        break;
    case SalaryIcon::Close:
        p.drawLine(QPointF(6.5, 6.5), QPointF(17.5, 17.5));
        p.drawLine(QPointF(17.5, 6.5), QPointF(6.5, 17.5));
        break;
    case SalaryIcon::Refresh: {
        // Qt arc angles are in sixteenths of a degree: the arc starts at 60° and sweeps 300°,
        // which leaves a gap for the arrow head.
        p.drawArc(QRectF(4.5, 4.5, 15, 15), 60 * 16, 300 * 16);
        QPainterPath head;
        head.moveTo(19.5, 3.5);
        head.lineTo(19.8, 9.2);
        head.lineTo(14.2, 8.6);
        p.drawPath(head);
        break;
    }
    case SalaryIcon::Pdf: {
        QPainterPath page;
        page.moveTo(6, 2.5);
        page.lineTo(14.5, 2.5);
        page.lineTo(19, 7);
        page.lineTo(19, 21.5);
        page.lineTo(6, 21.5);
        page.closeSubpath();
        p.drawPath(page);
        p.drawPolyline(QPolygonF({QPointF(14.5, 2.5), QPointF(14.5, 7), QPointF(19, 7)}));
        // The font size is in grid units, so the "PDF" text scales with the symbol.
        QFont f = p.font();
        f.setPixelSize(6);
        f.setBold(true);
        p.setFont(f);
        p.drawText(QRectF(6, 11, 13, 8), Qt::AlignCenter, QStringLiteral("PDF"));
        break;
    }
    case SalaryIcon::Beach:
        p.drawArc(QRectF(3, 4, 18, 14), 0, 180 * 16);
        p.drawLine(QPointF(3, 11), QPointF(21, 11));
        p.drawLine(QPointF(12, 4), QPointF(12, 21));
        p.drawLine(QPointF(4, 21), QPointF(20, 21));
        break;
    case SalaryIcon::Tick:
        p.drawEllipse(QPointF(12, 12), 9.5, 9.5);
        p.drawPolyline(QPolygonF({QPointF(7.5, 12.5), QPointF(10.5, 15.5), QPointF(16.5, 9)}));
        break;
    case SalaryIcon::Cross:
        p.drawEllipse(QPointF(12, 12), 9.5, 9.5);
        p.drawLine(QPointF(8.5, 8.5), QPointF(15.5, 15.5));
        p.drawLine(QPointF(15.5, 8.5), QPointF(8.5, 15.5));
        break;
    }
    p.restore();
}

QIcon salaryIcon(SalaryIcon icon, const QColor& color, int size) {
    // The pixmap has twice the pixels at device pixel ratio 2. It is therefore size × size logical
    // pixels and stays sharp on high-density screens, while painting still uses logical
    // coordinates.
    QPixmap pixmap(size * 2, size * 2);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    paintSalaryIcon(p, icon, QRectF(0, 0, size, size), color);
    return QIcon(pixmap);
}

SalaryIconView::SalaryIconView(SalaryIcon icon, const QColor& color, int size, QWidget* parent)
    : QWidget(parent)
    , m_icon(icon)
    , m_color(color) {
    setFixedSize(size, size);
    // Mouse events go to the widget underneath, so a symbol placed inside a clickable area does
    // not take the click.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SalaryIconView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paintSalaryIcon(p, m_icon, QRectF(rect()), m_color);
}

SalaryIconButton::SalaryIconButton(SalaryIcon icon, const QColor& color, const QString& name, QWidget* parent)
    : QAbstractButton(parent)
    , m_icon(icon)
    , m_color(color) {
    setToolTip(name);
    setAccessibleName(name);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setFixedSize(sizeHint());
    // WA_Hover makes the widget repaint on enter and leave, which the underMouse() tint in
    // paintEvent relies on.
    setAttribute(Qt::WA_Hover);
}

void SalaryIconButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The 1.5 px inset keeps the 2 px focus ring from being clipped at the widget's edge.
    const QRectF round = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    if (underMouse() || isDown()) {
        QColor tint = m_color;
        // A press tints more strongly (alpha 0.18) than hovering (0.1).
        tint.setAlphaF(isDown() ? 0.18f : 0.1f);
        p.setPen(Qt::NoPen);
        p.setBrush(tint);
        p.drawEllipse(round);
    }
    if (hasFocus()) {
        p.setPen(QPen(m_color, 2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(round);
    }
    // A 7 px margin on each side leaves a 20 × 20 symbol in the 34 × 34 button.
    paintSalaryIcon(p, m_icon, QRectF(7, 7, width() - 14, height() - 14), m_color);
}
