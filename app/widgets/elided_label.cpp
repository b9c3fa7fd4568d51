/*
 * A QLabel that draws its own text: one line cut with an ellipsis by default, or, once setWrapping
 * is called, up to three word-wrapped lines with the last one cut. linesAt computes the lines for
 * a width and is used by painting, shownText and resizeEvent alike. resizeEvent stores the
 * resulting line count in m_shownLines, which minimumSizeHint turns into the height the layout
 * must give.
 */
#include "widgets/elided_label.h"

#include <QPainter>
#include <QStyle>
#include <QTextLayout>

namespace {
constexpr int maxWrappedLines = 3;
} // namespace

ElidedLabel::ElidedLabel(const QString& text, QWidget* parent)
    : QLabel(text, parent) {
    setTextFormat(Qt::PlainText);
    // The Ignored horizontal policy lets layouts make the label narrower than its text, which is
    // what triggers the ellipsis.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void ElidedLabel::setWrapping(const QString& keepTogether) {
    m_wraps = true;
    m_keepTogether = keepTogether;
    // Switching to wrapping can change the height needed, so the layout is told to ask again.
    updateGeometry();
    update();
}

QSize ElidedLabel::minimumSizeHint() const {
    const QMargins m = contentsMargins();
    // Width 0 lets the label shrink to nothing; height is lines times line spacing, e.g. 2 lines
    // at 17 pixels with no margins give 34.
    return {0, m_shownLines * fontMetrics().lineSpacing() + m.top() + m.bottom()};
}

QStringList ElidedLabel::linesAt(int textWidth) const {
    const QFontMetrics metrics = fontMetrics();
    const QString whole = text();
    // Text that fits, a label that does not wrap, or no width at all each yield one line, cut only
    // if needed.
    if (!m_wraps || metrics.horizontalAdvance(whole) <= textWidth || textWidth <= 0)
        return {metrics.elidedText(whole, Qt::ElideRight, textWidth)};
    // No break inside the part kept together: its spaces do not break (and look the same).
    QString laid = whole;
    // lastIndexOf means only the last occurrence of keepTogether is protected when it appears more
    // than once.
    const qsizetype together = m_keepTogether.isEmpty() ? -1 : whole.lastIndexOf(m_keepTogether);
    if (together >= 0)
        for (qsizetype i = together; i < laid.size(); ++i)
            if (laid[i] == QLatin1Char(' ')) laid[i] = QChar::Nbsp;
    QTextLayout layout(laid, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(textWidth);
        if (lines.size() == maxWrappedLines - 1) { // the last line takes the rest, cut
            // The last allowed line takes everything from its start in whole, so the no-break
            // spaces never reach the screen.
            lines << metrics.elidedText(whole.mid(line.textStart()), Qt::ElideRight, textWidth);
            break;
        }
        // trimmed drops the space left at the end of a line where it broke.
        lines << whole.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

QString ElidedLabel::shownText() const {
    return linesAt(contentsRect().width()).join(QLatin1Char('\n'));
}

void ElidedLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    if (!m_wraps) return;
    // As many lines high as the text takes at this width: the layout is asked again.
    const int lines = int(linesAt(contentsRect().width()).size());
    // Only a changed count moves the minimum height, so a resize that keeps the same number of
    // lines does not ask the layout again.
    if (lines != m_shownLines) {
        m_shownLines = lines;
        setMinimumHeight(minimumSizeHint().height());
        updateGeometry();
    }
}

void ElidedLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(palette().color(foregroundRole()));
    p.setFont(font());
    const QString shown = shownText();
    const int flags = int(alignment() & ~Qt::AlignJustify) |
                      (shown.contains(QLatin1Char('\n')) ? 0 : int(Qt::TextSingleLine));
    p.drawText(contentsRect(), flags, shown);
}
