#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QIcon>
#include <QRectF>
#include <QWidget>

class QPainter;

// The salary dialogs' symbols, drawn as strokes on a 24 × 24 grid.
enum class SalaryIcon { Receipt, Info, Close, Refresh, Pdf, Beach, Tick, Cross };

void paintSalaryIcon(QPainter& painter, SalaryIcon icon, const QRectF& rect, const QColor& color);
QIcon salaryIcon(SalaryIcon icon, const QColor& color, int size = 18);

// A fixed-size symbol.
class SalaryIconView : public QWidget {
    Q_OBJECT
public:
    SalaryIconView(SalaryIcon icon, const QColor& color, int size, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SalaryIcon m_icon;
    QColor m_color;
};

// A round symbol button: its tooltip is also its accessible name; keyboard focus shows as a ring.
class SalaryIconButton : public QAbstractButton {
    Q_OBJECT
public:
    SalaryIconButton(SalaryIcon icon, const QColor& color, const QString& name, QWidget* parent = nullptr);

    QSize sizeHint() const override { return {34, 34}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SalaryIcon m_icon;
    QColor m_color;
};
