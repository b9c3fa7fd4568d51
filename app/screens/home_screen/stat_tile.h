#pragma once

#include "screens/home_screen/cached_painting.h"
#include "widgets/line_icons.h"

#include <QFont>
#include <QRawFont>
#include <QWidget>

#include <optional>
#include <utility>

// The data of one statistics tile.
struct StatTileData {
    QString label;
    QString valueText;
    LineIcon icon;
    QColor color;
};

// One statistics tile: the symbol in a tinted circle, the value in bold above its label, on a card
// tinted with the tile's colour. A new value repaints only the value's line; the card, the symbol and
// the label are painted once and copied afterwards.
class StatTile : public QWidget {
public:
    explicit StatTile(const StatTileData& data, QWidget* parent = nullptr);

    // Who paints a new value: the tile, in the next paint pass, or the caller (one paint for the values
    // of several tiles, see valueRect()).
    enum class Paint { Later, ByCaller };
    // Returns whether the value changed.
    bool setValueText(const QString& text, Paint paint = Paint::Later);
    const StatTileData& data() const { return m_data; }
    // The line the value is drawn in, and all a new value repaints.
    QRect valueRect() const;

    // How the last paint drew the value: a clock value from its glyphs, without the text layout; any
    // other through the layout; one that may not fit elided. None before the first paint.
    enum class ValueDrawing { None, Glyphs, Layout, Elided };
    ValueDrawing lastValueDrawing() const { return m_lastValueDrawing; }

    QSize sizeHint() const override { return {180, 56}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void paintCard(QPainter& p) const;
    QRect textArea() const;
    QFont valueFont() const;
    QFont labelFont() const;
    void describe();

    StatTileData m_data;
    CachedPainting m_card;
    bool drawClockText(QPainter& p, const QRect& line) const;

    // The value's font, line height and glyphs, looked up once per font: each clock second asks.
    struct ValueFont {
        QFont font;
        int height;
        QRawFont raw;
    };
    mutable std::optional<ValueFont> m_valueFont;
    ValueDrawing m_lastValueDrawing = ValueDrawing::None;
};
