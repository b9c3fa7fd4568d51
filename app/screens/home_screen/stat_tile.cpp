#include "screens/home_screen/stat_tile.h"

#include <QPainter>
#include <QPainterPath>

StatTile::StatTile(const StatTileData& data, QWidget* parent)
    : QWidget(parent)
    , m_data(data) {
    setFixedHeight(56);
    setMinimumWidth(120);
    describe();
}

void StatTile::describe() {
    // Read as one: "Session 00:12".
    setAccessibleName(m_data.label + QLatin1Char(' ') + m_data.valueText);
}

void StatTile::setValueText(const QString& text) {
    if (text == m_data.valueText) return;
    m_data.valueText = text;
    describe();
    update();
}

void StatTile::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    QColor tint = m_data.color;
    tint.setAlphaF(0.08f);
    p.fillPath(card, QColor(255, 255, 255, 230));
    p.fillPath(card, tint);
    QColor edge = m_data.color;
    edge.setAlphaF(0.18f);
    p.setPen(QPen(edge, 1));
    p.drawPath(card);

    const qreal d = 36;
    const QRectF disc(10, (height() - d) / 2, d, d);
    QColor discFill = m_data.color;
    discFill.setAlphaF(0.15f);
    p.setPen(Qt::NoPen);
    p.setBrush(discFill);
    p.drawEllipse(disc);
    paintLineIcon(p, m_data.icon, disc.adjusted(8, 8, -8, -8), m_data.color);

    const int textLeft = int(disc.right()) + 10;
    const QRect textArea(textLeft, 10, width() - textLeft - 8, height() - 20);
    QFont valueFont = font();
    valueFont.setBold(true);
    valueFont.setPointSizeF(valueFont.pointSizeF() * 1.22);
    valueFont.setStyleHint(QFont::Monospace);
    QFont labelFont = font();
    labelFont.setPointSizeF(labelFont.pointSizeF() * 0.85);

    p.setPen(QColor(0x1F, 0x29, 0x37));
    p.setFont(valueFont);
    const QFontMetrics vm(valueFont);
    p.drawText(QRect(textArea.left(), textArea.top(), textArea.width(), vm.height()),
               Qt::AlignLeft | Qt::AlignVCenter,
               vm.elidedText(m_data.valueText, Qt::ElideRight, textArea.width()));
    p.setFont(labelFont);
    p.setPen(QColor(0x6B, 0x72, 0x80));
    const QFontMetrics lm(labelFont);
    p.drawText(QRect(textArea.left(), textArea.bottom() - lm.height() + 1, textArea.width(), lm.height()),
               Qt::AlignLeft | Qt::AlignVCenter,
               lm.elidedText(m_data.label, Qt::ElideRight, textArea.width()));
}
