#pragma once

#include <QColor>
#include <QTimer>
#include <QWidget>

// A small turning arc that shows work in progress. It turns only while visible.
class BusySpinner : public QWidget {
    Q_OBJECT
public:
    explicit BusySpinner(const QColor& color, int diameter = 18, QWidget* parent = nullptr);

    QSize sizeHint() const override { return {m_diameter, m_diameter}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QColor m_color;
    int m_diameter;
    int m_angle = 0;
    QTimer m_timer;
};
