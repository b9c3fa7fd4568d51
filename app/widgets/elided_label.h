#pragma once

#include <QLabel>

// One line of plain text, cut with an ellipsis when it does not fit. The whole text stays the label's
// text (and so what screen readers announce).
class ElidedLabel : public QLabel {
public:
    explicit ElidedLabel(const QString& text = {}, QWidget* parent = nullptr);

    // A title too long for one line wraps at word boundaries onto up to three lines (the last one cut)
    // rather than being cut; the part from the last `keepTogether` on (a date in brackets) stays on one
    // line.
    void setWrapping(const QString& keepTogether);

    QSize minimumSizeHint() const override;
    // The text as drawn at the current width (its lines joined by "\n").
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QStringList linesAt(int textWidth) const;

    bool m_wraps = false;
    QString m_keepTogether;
    int m_shownLines = 1;
};
