/*
 * Drives a CodeInput through real key events to check how its cells take digits, drop other
 * characters, move focus forward and back, and spread a pasted code across cells. The fixture
 * shows the widget, waits for its window to become active and puts focus on cell 0, because press
 * and type send keys to whatever widget has focus. focusedCell scans every cell and gives -1 when
 * none has focus.
 */
#include "screens/auth_screens/code_input.h"

#include "support/event_loop.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

class LoginCodeInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        input = std::make_unique<CodeInput>();
        input->show();
        input->activateWindow();
        // Keyboard focus only lands in the active window, so without this wait setFocus and the
        // key clicks would have no target.
        ASSERT_TRUE(QTest::qWaitForWindowActive(input.get()));
        input->cell(0)->setFocus();
        // Focus arrives through events, so it is polled rather than read once.
        ASSERT_TRUE(testing_support::waitUntil([&] { return focusedCell() == 0; }));
    }

    int focusedCell() const {
        for (int i = 0; i < CodeInput::length; ++i)
            if (input->cell(i)->hasFocus()) return i;
        return -1;
    }
    // Keys go where the focus is, as they would from a keyboard.
    void press(Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key, Qt::NoModifier); }
    // One click per character, each sent to the widget that has focus at that moment, so a cell
    // that moves focus on makes the next digit land in the next cell.
    void type(const QString& digits) {
        for (const QChar c : digits)
            QTest::keyClicks(QApplication::focusWidget(), QString(c));
    }

    std::unique_ptr<CodeInput> input;
};

TEST_F(LoginCodeInputTest, TypingAdvancesAndBackspaceGoesBack) {
    QSignalSpy changes(input.get(), &CodeInput::changed);
    // The 'a' is dropped: 1, 2 and 3 fill cells 0 to 2 and focus moves on to cell 3.
    type(QStringLiteral("12a3"));
    EXPECT_EQ(input->code(), QStringLiteral("123"));
    EXPECT_EQ(focusedCell(), 3);
    EXPECT_EQ(changes.last().at(0).toString(), QStringLiteral("123"));

    press(Qt::Key_Backspace); // empty cell: back to the third, which is cleared
    EXPECT_EQ(input->code(), QStringLiteral("12"));
    EXPECT_EQ(focusedCell(), 2);
    press(Qt::Key_Backspace);
    EXPECT_EQ(input->code(), QStringLiteral("1"));

    // Cell 0 holds 1, so 9, 8, 7, 6, 5 fill cells 1 to 5 and focus stays on cell 5, the last.
    type(QStringLiteral("98765"));
    EXPECT_EQ(input->code(), QStringLiteral("198765"));
    EXPECT_EQ(focusedCell(), 5);
    type(QStringLiteral("4")); // the last cell takes the new digit in place of the old
    EXPECT_EQ(input->code(), QStringLiteral("198764"));
    EXPECT_EQ(changes.last().at(0).toString(), QStringLiteral("198764"));
}

TEST_F(LoginCodeInputTest, PastingACodeSpreadsItsDigits) {
    // The space is not a digit, so the six digits alone fill every cell, even though the paste
    // starts in cell 2.
    QApplication::clipboard()->setText(QStringLiteral("482 913"));
    input->cell(2)->setFocus();
    QTest::keyClick(input->cell(2), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(input->code(), QStringLiteral("482913"));
    for (int i = 0; i < CodeInput::length; ++i)
        EXPECT_EQ(input->cell(i)->text().size(), 1) << i;

    input->clear();
    // After clear, only the two spread digits are in the code, and cell 4 holds the first of them.
    input->spread(4, QStringLiteral("77"));
    EXPECT_EQ(input->code(), QStringLiteral("77"));
    EXPECT_EQ(input->cell(4)->text(), QStringLiteral("7"));
}
