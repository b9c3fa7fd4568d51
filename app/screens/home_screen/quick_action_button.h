#pragma once

#include "widgets/line_icons.h"

#include <QAbstractButton>

// A tile tinted with its colour: the symbol above a one-line label (cut with an ellipsis).
class QuickActionButton : public QAbstractButton {
public:
    QuickActionButton(LineIcon icon, const QString& label, const QColor& color, QWidget* parent = nullptr);

    QSize sizeHint() const override { return {80, 58}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    LineIcon m_icon;
    QColor m_color;
    QString m_label;
};
