#pragma once

#include <QLabel>

// One line of plain text, cut with an ellipsis when it does not fit. The whole text stays the label's
// text (and so what screen readers announce).
class ElidedLabel : public QLabel {
public:
    explicit ElidedLabel(const QString& text = {}, QWidget* parent = nullptr);

    QSize minimumSizeHint() const override;
    // The text as drawn at the current width.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};
