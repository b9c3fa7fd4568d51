/*
 * Measures the longest run of characters between paragraph breaks; for example, "ab\ncde" gives 3.
 */
#include "core/text_paragraphs.h"

#include <QtGlobal>

bool endsParagraph(QChar c) {
    // QTextDocument's block separators, frame marks included.
    return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar::ParagraphSeparator ||
           c.unicode() == 0xFDD0 || c.unicode() == 0xFDD1;
}

qsizetype longestParagraph(QStringView text) {
    qsizetype longest = 0;
    qsizetype run = 0;
    for (const QChar c : text) {
        if (endsParagraph(c))
            run = 0;
        else if (!c.isLowSurrogate())
            longest = qMax(longest, ++run);
    }
    return longest;
}
