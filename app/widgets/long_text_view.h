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

    // The text as this view shows it: a line break where the view breaks a paragraph, "\r\n" as "\n"
    // (as every plain text view keeps it).
    static QString withDisplayBreaks(const QString& text);

protected:
    QMimeData* createMimeDataFromSelection() const override;

private:
    // From document position `from` on, a position's index in the text is the position plus `offset`:
    // each of the view's breaks takes one position more than the text, each "\r\n" one fewer.
    struct Shift {
        qsizetype from;
        qsizetype offset;
    };

    // What the document holds, one character for each of its positions.
    static QString shownText(const QString& text, QList<Shift>* shifts);
    qsizetype textIndex(qsizetype documentPosition) const;

    QString m_text;
    QList<Shift> m_shifts; // ascending by `from`
};
