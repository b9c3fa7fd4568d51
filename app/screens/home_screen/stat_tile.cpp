#include "screens/home_screen/stat_tile.h"

#include <QEvent>
#include <QGlyphRun>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>

#include <algorithm>

namespace {
constexpr qreal discSize = 36;
constexpr int discLeft = 10;

// Whether `text` fits in `width` for sure, from its characters' advances (no layout): each character
// is given a pixel more than its advance, for kerning and rounding.
bool surelyFits(const QFontMetrics& metrics, const QString& text, int width) {
    int bound = 0;
    for (const QChar c : text) {
        if (c.isSurrogate() || c.category() == QChar::Mark_NonSpacing) return false;
        bound += metrics.horizontalAdvance(c) + 1;
        if (bound > width) return false;
    }
    return true;
}

// A clock value ("01:02:03"): digits and colons, which no font shapes or kerns.
bool isClockText(const QString& text) {
    return !text.isEmpty() && std::all_of(text.cbegin(), text.cend(), [](QChar c) {
        return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char(':');
    });
}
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
        m_valueFont.emplace(ValueFont{f, QFontMetrics(f).height(), QRawFont::fromFont(f)});
    }
    return m_valueFont->font;
}

QFont StatTile::labelFont() const {
    QFont f = font();
    f.setPointSizeF(f.pointSizeF() * 0.85);
    return f;
}

QRect StatTile::valueRect() const {
    const QRect area = textArea();
    valueFont();
    return QRect(area.left(), area.top(), area.width(), m_valueFont->height);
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
    const QFontMetrics metrics(value);
    // Eliding lays the text out once more: only for a value that may not fit.
    if (!surelyFits(metrics, m_data.valueText, line.width())) {
        p.drawText(line, Qt::AlignLeft | Qt::AlignVCenter,
                   metrics.elidedText(m_data.valueText, Qt::ElideRight, line.width()));
        m_lastValueDrawing = ValueDrawing::Elided;
        return;
    }
    // The clock's value changes every second: its glyphs are placed by their advances, without the
    // text layout (shaping is most of a second's paint).
    if (isClockText(m_data.valueText) && drawClockText(p, line)) {
        m_lastValueDrawing = ValueDrawing::Glyphs;
        return;
    }
    p.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, m_data.valueText);
    m_lastValueDrawing = ValueDrawing::Layout;
}

bool StatTile::drawClockText(QPainter& p, const QRect& line) const {
    valueFont();
    QRawFont& raw = m_valueFont->raw;
    if (!raw.isValid()) return false;
    QList<quint32> glyphs = raw.glyphIndexesForString(m_data.valueText);
    if (glyphs.size() != m_data.valueText.size() || glyphs.contains(0)) return false; // a missing glyph
    const QList<QPointF> advances = raw.advancesForGlyphIndexes(glyphs);
    QList<QPointF> positions;
    positions.reserve(glyphs.size());
    // The baseline of a line as tall as the font, as the text layout puts it.
    QPointF pen(line.left(), line.top() + (line.height() - m_valueFont->height) / 2 + raw.ascent());
    for (const QPointF& advance : advances) {
        positions << pen;
        pen += advance;
    }
    QGlyphRun run;
    run.setRawFont(raw);
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    p.drawGlyphRun(QPointF(), run);
    return true;
}
