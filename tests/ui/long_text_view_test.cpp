#include "widgets/long_text_view.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>

#include <gtest/gtest.h>

namespace {

// Paragraphs that the view breaks in each way it can, between line ends of every kind.
QString writtenElsewhere() {
    QString text;
    for (int i = 0; text.size() < 5000; ++i) // blanks to break after
        text += QStringLiteral("مرحبا שלום 😀 %1 ").arg(i);
    text += QStringLiteral("\r\nA line from another machine\r\n");
    text += QLatin1Char('x'); // puts a forced break's place between a letter and its accent
    for (int i = 0; i < 1200; ++i)
        text += QStringLiteral("e\u0301");
    text += QStringLiteral("\nplain line\rold line end\u2029paragraph mark\n");
    for (int i = 0; i < 1150; ++i) // no blank, each character two units
        text += QStringLiteral("😀");
    return text;
}

// What the view puts on the clipboard for the document positions [start, end), as UTF-8 so that a
// difference reads as text.
std::string copied(LongTextView& view, qsizetype start, qsizetype end) {
    QTextCursor cursor(view.document());
    cursor.setPosition(int(start));
    cursor.setPosition(int(end), QTextCursor::KeepAnchor);
    view.setTextCursor(cursor);
    QGuiApplication::clipboard()->clear();
    view.copy();
    return QGuiApplication::clipboard()->text().toStdString();
}

class LongTextViewTest : public testing::Test {
protected:
    void SetUp() override {
        view.resize(420, 300);
        view.setText(stored);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    }

    const QString stored = writtenElsewhere();
    LongTextView view;
};

} // namespace

TEST_F(LongTextViewTest, EveryShownLineCopiesAsWrittenOnEitherSideOfItsEnd) {
    const QTextDocument* document = view.document();
    ASSERT_EQ(document->blockCount(), 11); // the view's breaks as well as the text's own
    EXPECT_EQ(copied(view, 0, document->characterCount() - 1), stored.toStdString());

    std::string lines;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        SCOPED_TRACE(block.blockNumber());
        const QChar first = block.text().isEmpty() ? QChar() : block.text().front();
        EXPECT_FALSE(first.isMark() || first.isLowSurrogate()) << "a character was split from its marks";
        // Up to the line's end, and over it as a triple-click selects.
        const qsizetype end = block.position() + block.length() - 1;
        EXPECT_EQ(copied(view, block.position(), end), block.text().toStdString());
        lines += copied(view, block.position(), block.next().isValid() ? end + 1 : end);
    }
    EXPECT_EQ(lines, stored.toStdString());
}

TEST_F(LongTextViewTest, ATripleClickCopiesTheLineItsBreakEndsAsWritten) {
    const QTextDocument* document = view.document();
    const struct {
        const char* name;
        int block;
        QString expected;
    } cases[] = {
        {"ended by the view", 1, document->findBlockByNumber(1).text()},
        {"ended by \"\\r\\n\"", 3, QStringLiteral("A line from another machine\r\n")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QTextBlock block = document->findBlockByNumber(c.block);
        ASSERT_TRUE(block.isValid());
        view.setTextCursor(QTextCursor(block));
        view.ensureCursorVisible();
        const QPoint at = view.cursorRect().center() + QPoint(4, 0);
        QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, at);
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, at);
        ASSERT_EQ(view.textCursor().selectionStart(), block.position());
        QGuiApplication::clipboard()->clear();
        view.copy();
        EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), c.expected.toStdString());
    }
}
