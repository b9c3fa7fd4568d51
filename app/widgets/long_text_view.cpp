#include "widgets/long_text_view.h"

#include <QMimeData>
#include <QTextCursor>

#include <algorithm>

namespace {

// How far past a run's length a blank is looked for before the run is broken where it stands.
constexpr qsizetype blankSearch = 200;

} // namespace

LongTextView::LongTextView(QWidget* parent)
    : QPlainTextEdit(parent) {
    setReadOnly(true);
    setTabChangesFocus(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setUndoRedoEnabled(false);
}

QString LongTextView::withDisplayBreaks(const QString& text, QList<qsizetype>* breaks) {
    breaks->clear();
    if (text.size() <= displayRun) return text;
    QString shown;
    shown.reserve(text.size() + text.size() / displayRun + 1);
    qsizetype run = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        shown.append(c);
        run = (c == QLatin1Char('\n')) ? 0 : run + 1;
        if (run < displayRun || c.isHighSurrogate() || i + 1 == text.size()) continue;
        const QChar next = text.at(i + 1);
        if (next == QLatin1Char('\n')) continue;
        // After a blank, or where the run stands once no blank came for a while.
        if (c.isSpace() || run >= displayRun + blankSearch) {
            breaks->append(shown.size());
            shown.append(QLatin1Char('\n'));
            run = 0;
        }
    }
    return shown;
}

void LongTextView::setText(const QString& text) {
    m_text = text;
    setPlainText(withDisplayBreaks(text, &m_breaks));
}

qsizetype LongTextView::textIndex(qsizetype documentPosition) const {
    const auto before = std::lower_bound(m_breaks.begin(), m_breaks.end(), documentPosition);
    return documentPosition - (before - m_breaks.begin());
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
