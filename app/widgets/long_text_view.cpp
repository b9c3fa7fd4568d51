#include "widgets/long_text_view.h"

#include "core/text_paragraphs.h"

#include <QMimeData>
#include <QTextBoundaryFinder>
#include <QTextCursor>

#include <algorithm>

namespace {

// How far past a run's length a blank is looked for before the run is broken where it stands.
constexpr qsizetype blankSearch = 200;

// Whether a break before `position` keeps a character, its marks and its joined parts together. Asked
// of the few characters around it: finding the boundaries of the whole text would cost as much as
// the rest of the view's work on a long one.
bool isGraphemeBoundary(const QString& text, qsizetype position) {
    constexpr qsizetype context = 32;
    const qsizetype from = qMax<qsizetype>(0, position - context);
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, QStringView(text).mid(from, 2 * context));
    graphemes.setPosition(position - from);
    return graphemes.isAtBoundary();
}

} // namespace

LongTextView::LongTextView(QWidget* parent)
    : QPlainTextEdit(parent) {
    setReadOnly(true);
    setTabChangesFocus(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setUndoRedoEnabled(false);
}

QString LongTextView::shownText(const QString& text, QList<Shift>* shifts) {
    shifts->clear();
    QString shown;
    shown.reserve(text.size() + text.size() / displayRun + 1);
    qsizetype run = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n')) {
            // The document keeps "\r\n" as one break.
            ++i;
            shown.append(QLatin1Char('\n'));
            shifts->append({shown.size(), i + 1 - shown.size()});
            run = 0;
            continue;
        }
        shown.append(c);
        run = endsParagraph(c) ? 0 : run + 1;
        if (run < displayRun || i + 1 == text.size() || endsParagraph(text.at(i + 1))) continue;
        if (!c.isSpace() && run < displayRun + blankSearch) continue;
        if (!isGraphemeBoundary(text, i + 1)) continue;
        shown.append(QLatin1Char('\n'));
        shifts->append({shown.size(), i + 1 - shown.size()});
        run = 0;
    }
    return shown;
}

QString LongTextView::withDisplayBreaks(const QString& text) {
    QList<Shift> shifts;
    return shownText(text, &shifts);
}

void LongTextView::setText(const QString& text) {
    m_text = text;
    setPlainText(shownText(text, &m_shifts));
}

qsizetype LongTextView::textIndex(qsizetype documentPosition) const {
    const auto after = std::upper_bound(m_shifts.begin(), m_shifts.end(), documentPosition,
                                        [](qsizetype p, const Shift& s) { return p < s.from; });
    return documentPosition + (after == m_shifts.begin() ? 0 : std::prev(after)->offset);
}

QMimeData* LongTextView::createMimeDataFromSelection() const {
    const QTextCursor cursor = textCursor();
    if (!cursor.hasSelection()) return nullptr;
    const qsizetype start = textIndex(cursor.selectionStart());
    const qsizetype end = textIndex(cursor.selectionEnd());
    auto* data = new QMimeData;
    data->setText(m_text.mid(start, end - start));
    return data;
}
