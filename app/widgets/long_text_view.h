#pragma once

#include <QList>
#include <QPlainTextEdit>
#include <QString>

// A read-only view of a text of any length. A plain text view lays out a whole paragraph at once, and
// one long paragraph of mixed scripts takes seconds; this view shows the text in paragraphs of at most
// `displayRun` characters (ending after a blank where there is one), so only what is on screen is laid
// out. The breaks are the view's own: text() and a copied selection are the text as it was given.
class LongTextView : public QPlainTextEdit {
    Q_OBJECT
public:
    static constexpr qsizetype displayRun = 2000;

    explicit LongTextView(QWidget* parent = nullptr);

    void setText(const QString& text);
    const QString& text() const { return m_text; }
    // The shown paragraphs: the text's own plus the view's breaks.
    int shownParagraphs() const { return document()->blockCount(); }

    // The shown text with the view's breaks at these positions of the document.
    static QString withDisplayBreaks(const QString& text, QList<qsizetype>* breaks);

protected:
    QMimeData* createMimeDataFromSelection() const override;

private:
    qsizetype textIndex(qsizetype documentPosition) const;

    QString m_text;
    QList<qsizetype> m_breaks; // document positions of the view's own breaks, ascending
};
