#include "screens/home_screen/stat_tile.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr qreal discSize = 36;
constexpr int discLeft = 10;
} // namespace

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

bool StatTile::setValueText(const QString& text, Paint paint) {
    if (text == m_data.valueText) return false;
    m_data.valueText = text;
    describe();
    if (paint == Paint::Later) update(valueRect());
    return true;
}

QRect StatTile::textArea() const {
    const int textLeft = discLeft + int(discSize) + 10;
    return QRect(textLeft, 10, width() - textLeft - 8, height() - 20);
}

QFont StatTile::valueFont() const {
    if (!m_valueFont) {
        QFont f = font();
        f.setBold(true);
        f.setPointSizeF(f.pointSizeF() * 1.22);
        f.setStyleHint(QFont::Monospace);
        m_valueFont.emplace(f, QFontMetrics(f).height());
    }
    return m_valueFont->first;
}

QFont StatTile::labelFont() const {
    QFont f = font();
    f.setPointSizeF(f.pointSizeF() * 0.85);
    return f;
}

QRect StatTile::valueRect() const {
    const QRect area = textArea();
    valueFont();
    return QRect(area.left(), area.top(), area.width(), m_valueFont->second);
}

void StatTile::changeEvent(QEvent* event) {
    // The card's label follows the widget's font; size and scale changes are caught when drawing.
    const QEvent::Type type = event->type();
    if (type == QEvent::FontChange || type == QEvent::StyleChange || type == QEvent::PaletteChange) {
        m_card.invalidate();
        m_valueFont.reset();
    }
    QWidget::changeEvent(event);
}

void StatTile::paintCard(QPainter& p) const {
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

    const QRectF disc(discLeft, (height() - discSize) / 2, discSize, discSize);
    QColor discFill = m_data.color;
    discFill.setAlphaF(0.15f);
    p.setPen(Qt::NoPen);
    p.setBrush(discFill);
    p.drawEllipse(disc);
    paintLineIcon(p, m_data.icon, disc.adjusted(8, 8, -8, -8), m_data.color);

    const QRect area = textArea();
    const QFont label = labelFont();
    p.setFont(label);
    p.setPen(QColor(0x6B, 0x72, 0x80));
    const QFontMetrics lm(label);
    p.drawText(QRect(area.left(), area.bottom() - lm.height() + 1, area.width(), lm.height()),
               Qt::AlignLeft | Qt::AlignVCenter, lm.elidedText(m_data.label, Qt::ElideRight, area.width()));
}

void StatTile::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    m_card.draw(p, *this, event->rect(), [this](QPainter& cache) { paintCard(cache); });

    const QRect line = valueRect();
    if (!event->rect().intersects(line)) return;
    const QFont value = valueFont();
    p.setFont(value);
    p.setPen(QColor(0x1F, 0x29, 0x37));
    p.drawText(line, Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(value).elidedText(m_data.valueText, Qt::ElideRight, line.width()));
}
