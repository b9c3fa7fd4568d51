/*
 * A label that wraps its text to at most a set number of lines and elides the rest. laidOutText
 * can limit where lines may break by inserting invisible break marks. linesFor lays the text out
 * at a given width. heightForWidth, the size hints and paintEvent all use linesFor, so the height
 * reported always matches the lines drawn.
 */
#include "widgets/clamped_label.h"

#include <QPainter>
#include <QTextBoundaryFinder>
#include <QTextLayout>

namespace {
constexpr QChar zeroWidthSpace(0x200B); // a break opportunity that draws nothing
constexpr QChar wordJoiner(0x2060);     // no break here, and nothing drawn

// The marks are removed before drawing or eliding, so they add no width or characters.
QString withoutBreakMarks(QString line) {
    return line.remove(zeroWidthSpace).remove(wordJoiner);
}
} // namespace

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
    // The widget paints its own text, so the text is passed to screen readers here.
    setAccessibleName(text); // drawn by hand: the text is told to screen readers here
    updateGeometry();
    update();
}

void ClampedLabel::setBreaksOnlyAfter(const QString& characters) {
    m_breaksOnlyAfter = characters;
    updateGeometry();
    update();
}

QString ClampedLabel::laidOutText() const {
    QString text = m_text;
    // QTextLayout forces a new line at QChar::LineSeparator but not at a plain newline.
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    if (m_breaksOnlyAfter.isEmpty()) return text;
    // Each break opportunity the text has (as the layout finds them) is closed, and one is opened after
    // each chosen character.
    QString laid;
    laid.reserve(text.size() * 2);
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
    qsizetype from = 0;
    // Boundaries at 0 and at the end are skipped, and the loop ends when the finder returns -1.
    // For example, with "/" chosen, "ab cd/ef" gets a word joiner after "ab ", because the
    // character before that boundary is a space. A boundary right after "/" gets none.
    for (qsizetype at = breaks.toNextBoundary(); at > 0 && at < text.size(); at = breaks.toNextBoundary()) {
        laid += QStringView(text).sliced(from, at - from);
        if (!m_breaksOnlyAfter.contains(text[at - 1])) laid += wordJoiner;
        from = at;
    }
    laid += QStringView(text).sliced(from);
    QString opened;
    opened.reserve(laid.size() + 8);
    for (qsizetype i = 0; i < laid.size(); ++i) {
        opened += laid[i];
        // No zero-width space is added after a chosen character at the very end, where it would
        // open nothing.
        if (m_breaksOnlyAfter.contains(laid[i]) && i + 1 < laid.size()) opened += zeroWidthSpace;
    }
    return opened;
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
    const QString text = laidOutText();
    QTextLayout layout(text, font());
    QTextOption option;
    // Word joiners prevent breaks at word boundaries. A run wider than the whole width still
    // breaks anywhere.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(width);
        // For example, with a limit of 2, the first line wraps normally and the second takes all
        // the rest. With a limit of 1, the first line does.
        if (lines.size() == m_maxLines - 1) {
            // The last line that fits takes the rest of the text, elided.
            const QString rest =
                withoutBreakMarks(text.mid(line.textStart())).replace(QChar::LineSeparator, QLatin1Char(' '));
            lines << fm.elidedText(rest, Qt::ElideRight, width);
            break;
        }
        // Trimming drops the space left at the end of a line that wrapped after a word.
        lines << withoutBreakMarks(text.mid(line.textStart(), line.textLength())).trimmed();
    }
    layout.endLayout();
    return lines;
}

QStringList ClampedLabel::visibleLines() const {
    return linesFor(width());
}

int ClampedLabel::heightForWidth(int width) const {
    const int n = int(linesFor(width).size());
    // Empty text, or a width of 0 or less, gives a height of 0.
    return n * QFontMetrics(font()).lineSpacing();
}

QSize ClampedLabel::sizeHint() const {
    // Before the first layout, the width may be 0 or very small. In that case the hint measures at
    // 100 px.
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
    // The same lines heightForWidth counts, stacked one lineSpacing apart. Text beyond the
    // widget's height is clipped.
    for (const QString& line : linesFor(width())) {
        p.drawText(QRect(0, y, width(), fm.lineSpacing()), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += fm.lineSpacing();
    }
}
