#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QRectF>
#include <QWidget>

class QPainter;

// The employee dialogs' symbols, drawn as strokes on a 24 × 24 grid so they take any size and colour.
enum class DialogSymbol {
    Assignment,  // a clipboard with lines: reports
    Calendar,    // date picking
    Close,       // a cross
    CheckCircle, // a tick in a ring
    ReportOff,   // a report struck through
};

void paintDialogSymbol(QPainter& painter, DialogSymbol symbol, const QRectF& rect, const QColor& color);

// One symbol, optionally on a round tinted ground.
class SymbolView : public QWidget {
public:
    SymbolView(DialogSymbol symbol, const QColor& color, int size, bool roundGround = false,
               QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    DialogSymbol m_symbol;
    QColor m_color;
    bool m_roundGround;
};

// A round icon button: its tooltip is also its accessible name, and keyboard focus shows as a ring.
class SymbolButton : public QAbstractButton {
public:
    SymbolButton(DialogSymbol symbol, const QString& name, const QColor& color, QWidget* parent = nullptr);

    QSize sizeHint() const override { return {34, 34}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    DialogSymbol m_symbol;
    QColor m_color;
};
