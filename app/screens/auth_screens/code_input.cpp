/*
 * Builds a row of single-digit line edits that together take a one-time code, with a dash label
 * before the middle cell. Each CodeCell handles its own keys and calls back into its CodeInput
 * through the friend methods focusCell and cellEdited. Text of more than one digit, whether from
 * the paste shortcut or from textEdited, goes to spread, which writes one digit per cell from a
 * start position. Each path that changes cell text through these handlers ends in cellEdited,
 * which emits changed with the joined digits of all cells, so listeners always get the whole code
 * rather than one cell.
 */
#include "screens/auth_screens/code_input.h"

#include "constant.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace {
// Keeps only ASCII 0 to 9, in order, so "12-34 56" gives "123456"; digits of other scripts are
// dropped.
QString digitsOf(const QString& text) {
    QString digits;
    for (const QChar c : text)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digits += c;
    return digits;
}
} // namespace

// One cell. Keys are handled here so that a typed digit replaces the cell's digit and moves on.
class CodeCell : public QLineEdit {
public:
    CodeCell(CodeInput* owner, int index)
        : QLineEdit(owner)
        , m_owner(owner)
        , m_index(index) {}

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event->matches(QKeySequence::Paste)) {
            // A clipboard holding a full code (six or more digits) fills from the first cell
            // whichever cell has focus; a shorter one fills from this cell on. Example: pasting
            // "987" into cell 4 writes 9 and 8 into cells 4 and 5 and drops the 7.
            m_owner->spread(digitsOf(QApplication::clipboard()->text()).size() >= CodeInput::length ? 0
                                                                                                    : m_index,
                            QApplication::clipboard()->text());
            // Returning here keeps QLineEdit from pasting the whole text into this one cell.
            return;
        }
        const QString text = event->text();
        // A single typed digit replaces the cell's digit instead of being appended; in the last
        // cell focusCell(6) is ignored, so focus stays there.
        if (text.size() == 1 && text.at(0) >= QLatin1Char('0') && text.at(0) <= QLatin1Char('9')) {
            // setText does not emit textEdited, so the owner is told of the change explicitly.
            setText(text);
            m_owner->cellEdited();
            m_owner->focusCell(m_index + 1);
            return;
        }
        switch (event->key()) {
        case Qt::Key_Backspace:
            if (!this->text().isEmpty()) {
                clear();
                m_owner->cellEdited();
            } else if (m_index > 0) {
                m_owner->cell(m_index - 1)->clear();
                m_owner->focusCell(m_index - 1);
                m_owner->cellEdited();
            }
            return;
        case Qt::Key_Delete:
            if (!this->text().isEmpty()) {
                clear();
                m_owner->cellEdited();
            }
            return;
        case Qt::Key_Left:
            // From cell 0 this asks for index -1 and from the last cell index 6; focusCell ignores
            // both.
            m_owner->focusCell(m_index - 1);
            return;
        case Qt::Key_Right:
            m_owner->focusCell(m_index + 1);
            return;
        default:
            break;
        }
        // Everything else (Tab, Return, shortcuts) keeps its usual meaning; the validator drops letters.
        QLineEdit::keyPressEvent(event);
    }

    void focusInEvent(QFocusEvent* event) override {
        QLineEdit::focusInEvent(event);
        // Selecting the digit on focus marks it as the one the next input replaces.
        selectAll();
    }

private:
    CodeInput* m_owner;
    int m_index;
};

CodeInput::CodeInput(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("codeInput"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addStretch(1);
    const QString style =
        QStringLiteral("QLineEdit { border: 1px solid #D1D5DB; border-radius: 8px; background: white;"
                       " font-size: 20px; font-weight: bold; }"
                       " QLineEdit:focus { border: 2px solid %1; }")
            .arg(primaryColor.name());
    for (int i = 0; i < length; ++i) {
        // With length 6 the separator is added just before cell 3, giving three cells, a dash,
        // three cells.
        if (i == length / 2) {
            auto* separator = new QLabel(QStringLiteral("–"), this);
            separator->setObjectName(QStringLiteral("codeSeparator"));
            separator->setStyleSheet(QStringLiteral("color: #9CA3AF; font-size: 20px;"));
            row->addWidget(separator);
        }
        auto* cell = new CodeCell(this, i);
        cell->setObjectName(QStringLiteral("codeCell%1").arg(i));
        cell->setAccessibleName(QStringLiteral("OTP digit %1 of %2").arg(i + 1).arg(length));
        cell->setFixedSize(42, 50);
        cell->setAlignment(Qt::AlignCenter);
        cell->setInputMethodHints(Qt::ImhDigitsOnly);
        // Several digits reach a cell only by a paste from the context menu or a drop; they are spread.
        cell->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]*"))), cell));
        cell->setStyleSheet(style);
        // Text longer than one character is spread with the same start rule as the paste shortcut;
        // otherwise the edit is reported and a non-empty cell moves focus on.
        connect(cell, &QLineEdit::textEdited, this, [this, i](const QString& text) {
            if (text.size() > 1) {
                spread(digitsOf(text).size() >= length ? 0 : i, text);
                return;
            }
            cellEdited();
            if (!text.isEmpty()) focusCell(i + 1);
        });
        m_cells.append(cell);
        row->addWidget(cell);
    }
    row->addStretch(1);
    // Focus given to the whole widget lands on the first cell.
    setFocusProxy(m_cells.front());
}

QString CodeInput::code() const {
    QString joined;
    for (QLineEdit* cell : m_cells)
        joined += cell->text();
    return joined;
}

void CodeInput::clear() {
    for (QLineEdit* cell : m_cells)
        cell->clear();
    // QLineEdit::clear does not emit textEdited, so changed is emitted here once, with an empty
    // code.
    Q_EMIT changed(code());
}

void CodeInput::spread(int index, const QString& text) {
    const QString digits = digitsOf(text);
    // Text without any digit changes nothing and emits nothing.
    if (digits.isEmpty()) return;
    // The start is clamped into 0..5 and writing stops after the last cell. Example: index 0 with
    // "123456789" fills all six cells, i ends at 6, and focus goes to cell 5.
    int i = qBound(0, index, length - 1);
    for (const QChar d : digits) {
        if (i >= length) break;
        m_cells.at(i++)->setText(QString(d));
    }
    cellEdited();
    focusCell(qMin(i, length - 1));
}

void CodeInput::focusCell(int index) {
    // Indices outside the row are ignored, which lets callers step past either end without checks.
    if (index < 0 || index >= length) return;
    m_cells.at(index)->setFocus(Qt::OtherFocusReason);
    m_cells.at(index)->selectAll();
}

void CodeInput::cellEdited() {
    Q_EMIT changed(code());
}
