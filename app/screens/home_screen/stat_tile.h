#pragma once

#include "widgets/line_icons.h"

#include <QWidget>

// The data of one statistics tile.
struct StatTileData {
    QString label;
    QString valueText;
    LineIcon icon;
    QColor color;
};

// One statistics tile: the symbol in a tinted circle, the value in bold above its label, on a card
// tinted with the tile's colour. Repaints only when its value text changes.
class StatTile : public QWidget {
public:
    explicit StatTile(const StatTileData& data, QWidget* parent = nullptr);

    void setValueText(const QString& text);
    const StatTileData& data() const { return m_data; }

    QSize sizeHint() const override { return {180, 56}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void describe();

    StatTileData m_data;
};
