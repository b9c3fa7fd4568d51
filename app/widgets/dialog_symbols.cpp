/*
 * Draws the dialog symbols as strokes on a 24 × 24 grid that paintDialogSymbol maps onto any
 * rectangle, and offers them as two widgets. SymbolView paints one symbol, optionally on a tinted
 * disc; SymbolButton paints one inside a round button with hover, press and focus feedback. Both
 * pass the colour they were built with to paintDialogSymbol on each paint.
 */
#include "widgets/dialog_symbols.h"

#include <QPainter>
#include <QPainterPath>

namespace {

void line(QPainter& p, qreal x1, qreal y1, qreal x2, qreal y2) {
    p.drawLine(QPointF(x1, y1), QPointF(x2, y2));
}

// Shared by Assignment and ReportOff, so the struck-through report is the same sheet as the plain
// one; all numbers are grid units.
void reportSheet(QPainter& p) {
    QPainterPath sheet;
    sheet.addRoundedRect(QRectF(5, 4, 14, 17), 2, 2);
    p.drawPath(sheet);
    QPainterPath clip;
    // The clip's small rounded box straddles the top of the sheet: it spans y 2.5 to 6 over the
    // sheet's top edge at 4.
    clip.addRoundedRect(QRectF(9, 2.5, 6, 3.5), 1, 1);
    p.drawPath(clip);
    line(p, 8.5, 10, 15.5, 10);
    line(p, 8.5, 13.5, 15.5, 13.5);
    line(p, 8.5, 17, 12.5, 17);
}

} // namespace

void paintDialogSymbol(QPainter& p, DialogSymbol symbol, const QRectF& rect, const QColor& color) {
    // save and restore enclose the translation and scaling, so the caller's painter comes back
    // unchanged.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(rect.topLeft());
    // A 48 × 48 rect makes each grid unit 2 pixels; the pen set after this scales too, so its 1.8
    // width draws as 3.6 pixels.
    p.scale(rect.width() / 24.0, rect.height() / 24.0);
    QPen pen(color, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    switch (symbol) {
    case DialogSymbol::Assignment:
        reportSheet(p);
        break;
    case DialogSymbol::Calendar: {
        QPainterPath frame;
        frame.addRoundedRect(QRectF(4, 5.5, 16, 14.5), 2.5, 2.5);
        p.drawPath(frame);
        line(p, 4, 10, 20, 10);
        line(p, 8, 3.5, 8, 7);
        line(p, 16, 3.5, 16, 7);
        break;
    }
    case DialogSymbol::Close:
        line(p, 6.5, 6.5, 17.5, 17.5);
        line(p, 17.5, 6.5, 6.5, 17.5);
        break;
    case DialogSymbol::CheckCircle:
        p.drawEllipse(QPointF(12, 12), 9, 9);
        line(p, 7.8, 12.3, 10.7, 15.2);
        line(p, 10.7, 15.2, 16.4, 9.2);
        break;
    case DialogSymbol::ReportOff:
        reportSheet(p);
        // The corner-to-corner diagonal crosses the whole sheet.
        line(p, 3, 3, 21, 21);
        break;
    }
    p.restore();
}

SymbolView::SymbolView(DialogSymbol symbol, const QColor& color, int size, bool roundGround, QWidget* parent)
    : QWidget(parent)
    , m_symbol(symbol)
    , m_color(color)
    , m_roundGround(roundGround) {
    setFixedSize(size, size);
}

void SymbolView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QRectF area = QRectF(rect());
    if (m_roundGround) {
        QColor ground = m_color;
        // The disc is the symbol's own colour at 12% opacity.
        ground.setAlphaF(0.12f);
        p.setPen(Qt::NoPen);
        p.setBrush(ground);
        p.drawEllipse(area);
        // The symbol shrinks by 22% on each side: a 40-pixel view draws it in the middle 22.4
        // pixels (40 − 2 × 8.8).
        area = area.adjusted(area.width() * 0.22, area.height() * 0.22, -area.width() * 0.22,
                             -area.height() * 0.22);
    }
    paintDialogSymbol(p, m_symbol, area, m_color);
}

SymbolButton::SymbolButton(DialogSymbol symbol, const QString& name, const QColor& color, QWidget* parent)
    : QAbstractButton(parent)
    , m_symbol(symbol)
    , m_color(color) {
    setToolTip(name);
    setAccessibleName(name);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    // Fixed to the 34 × 34 hint, so layouts never stretch the round button into an oval.
    setFixedSize(sizeHint());
}

void SymbolButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF area = QRectF(rect()).adjusted(1, 1, -1, -1);
    if (isDown() || underMouse()) {
        p.setPen(Qt::NoPen);
        // A press shades darker (alpha 36) than a hover (alpha 18).
        p.setBrush(QColor(0, 0, 0, isDown() ? 36 : 18));
        p.drawEllipse(area);
    }
    if (hasFocus()) {
        p.setPen(QPen(m_color, 2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(area.adjusted(1, 1, -1, -1));
    }
    // A 20% inset on a 34-pixel button leaves 6.8 pixels each side, so the symbol is 20.4 pixels
    // across.
    const qreal inset = width() * 0.2;
    paintDialogSymbol(p, m_symbol, QRectF(rect()).adjusted(inset, inset, -inset, -inset),
                      isEnabled() ? m_color : QColor(0xBDBDBD));
}
