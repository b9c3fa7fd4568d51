#include "widgets/clamped_label.h"

#include <QPainter>
#include <QTextLayout>

ClampedLabel::ClampedLabel(int maxLines, QWidget* parent)
    : QWidget(parent)
    , m_maxLines(qMax(1, maxLines)) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void ClampedLabel::setText(const QString& text) {
    if (text == m_text) return;
    m_text = text;
    setAccessibleName(text); // drawn by hand: the text is told to screen readers here
    updateGeometry();
    update();
}

void ClampedLabel::setColor(const QColor& color) {
    if (color == m_color) return;
    m_color = color;
    update();
}

QStringList ClampedLabel::linesFor(int width) const {
    QStringList lines;
    if (m_text.isEmpty() || width <= 0) return lines;
    const QFontMetrics fm(font());
    QString text = m_text;
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(text, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(width);
        if (lines.size() == m_maxLines - 1) {
            // The last line that fits takes the rest of the text, elided.
            const QString rest = text.mid(line.textStart()).replace(QChar::LineSeparator, QLatin1Char(' '));
            lines << fm.elidedText(rest, Qt::ElideRight, width);
            break;
        }
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

QStringList ClampedLabel::visibleLines() const {
    return linesFor(width());
}

int ClampedLabel::heightForWidth(int width) const {
    const int n = int(linesFor(width).size());
    return n * QFontMetrics(font()).lineSpacing();
}

QSize ClampedLabel::sizeHint() const {
    const int w = qMax(100, width());
    return {w, heightForWidth(w)};
}

QSize ClampedLabel::minimumSizeHint() const {
    return {40, QFontMetrics(font()).lineSpacing()};
}

void ClampedLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(m_color);
    const QFontMetrics fm(font());
    int y = 0;
    for (const QString& line : linesFor(width())) {
        p.drawText(QRect(0, y, width(), fm.lineSpacing()), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += fm.lineSpacing();
    }
}
