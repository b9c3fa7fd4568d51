#pragma once

#include <QAbstractButton>
#include <QColor>

// A round button of the mini window: a disc filled with `color` and a white symbol of `iconSize`.
// Keyboard focus shows as a ring around the disc.
class PipSmallButton : public QAbstractButton {
public:
    enum class Symbol { OpenInFull, Stop };

    PipSmallButton(Symbol symbol, qreal iconSize, const QColor& color, int diameter,
                   QWidget* parent = nullptr);

    Symbol symbol() const { return m_symbol; }
    QColor color() const { return m_color; }
    QSize sizeHint() const override { return {m_diameter, m_diameter}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Symbol m_symbol;
    qreal m_iconSize;
    QColor m_color;
    int m_diameter;
};
