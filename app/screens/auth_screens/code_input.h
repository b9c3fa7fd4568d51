#pragma once

#include <QList>
#include <QWidget>

class QLineEdit;

// Six single-digit cells (three, a separator, three). Typing a digit fills the cell and moves on,
// backspace on an empty cell goes back, and pasting a code spreads its digits over the cells.
class CodeInput : public QWidget {
    Q_OBJECT
public:
    static constexpr int length = 6;

    explicit CodeInput(QWidget* parent = nullptr);

    // The digits of the cells in order; empty cells contribute nothing.
    QString code() const;
    void clear();
    QLineEdit* cell(int index) const { return m_cells.at(index); }

    // Fills cells from `index` on with the digits of `text` (anything else is dropped).
    void spread(int index, const QString& text);

Q_SIGNALS:
    void changed(const QString& code);

private:
    friend class CodeCell;
    void focusCell(int index);
    void cellEdited();

    QList<QLineEdit*> m_cells;
};
