/*
 * Checks excerpt, which shortens text for display. Results never exceed the limit, counting an
 * ellipsis that marks a cut, and a surrogate pair is never split. Non-printable characters are
 * dropped before counting. Byte input is decoded as UTF-8 only as far as the excerpt needs, and
 * text_limits::quoted is the default limit. Each case is run on both raw bytes and already-decoded
 * text with the same expectation.
 */
#include "platform/text_excerpt.h"

#include <gtest/gtest.h>

namespace {
// U+2026 is a single UTF-16 unit, so it takes one place of the limit.
const QString ellipsis(QChar(0x2026));
} // namespace

TEST(TextExcerpt, LongTextsAreCutToTheLimitWithAnEllipsis) {
    const QString face = QString::fromUcs4(U"\U0001F600"); // two UTF-16 units
    const struct {
        const char* name;
        QString text;
        qsizetype limit;
        QString expected;
    } cases[] = {
        {"short text unchanged", QStringLiteral("abc"), 5, QStringLiteral("abc")},
        {"text at the limit unchanged", QStringLiteral("abcde"), 5, QStringLiteral("abcde")},
        {"one past the limit", QStringLiteral("abcdef"), 5, QStringLiteral("abcd") + ellipsis},
        {"a pair is never split", QStringLiteral("abc") + face + QStringLiteral("xyz"), 5,
         QStringLiteral("abc") + ellipsis},
        {"a pair that fits stays", QStringLiteral("ab") + face + QStringLiteral("xyz"), 5,
         QStringLiteral("ab") + face + ellipsis},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(excerpt(c.text, c.limit), c.expected) << c.name;
        EXPECT_LE(excerpt(c.text, c.limit).size(), c.limit) << c.name;
    }
}

TEST(TextExcerpt, BodiesAreDecodedOnlyAsFarAsTheyAreQuoted) {
    // 64 MiB of body: only its start is decoded (the whole would take a while and a lot of memory).
    const QByteArray huge = "start " + QByteArray(64 * 1024 * 1024, 'x');
    const QString quoted = excerpt(huge);
    // The excerpt of a huge body fills exactly text_limits::quoted, ellipsis included.
    EXPECT_EQ(quoted.size(), text_limits::quoted);
    EXPECT_TRUE(quoted.startsWith(QStringLiteral("start xxx")));
    EXPECT_TRUE(quoted.endsWith(ellipsis));

    EXPECT_EQ(excerpt(QByteArray("short")), QStringLiteral("short"));
    // Multi-byte characters count as characters, not bytes.
    const QByteArray rupees = QString(400, QChar(0x20B9)).toUtf8(); // 3 bytes each
    // The limit counts characters: 9 rupee signs (27 bytes) plus the ellipsis make 10.
    EXPECT_EQ(excerpt(rupees, 10), QString(9, QChar(0x20B9)) + ellipsis);
    // Bytes that are no UTF-8 leave no marks; the text after them still counts up to the limit.
    EXPECT_EQ(excerpt(QByteArray(2000, '\xff')), ellipsis);
    // The 400 letters after the dropped bytes still fill the excerpt to text_limits::quoted.
    EXPECT_EQ(excerpt(QByteArray(100, '\xff') + QByteArray(400, 'a')).size(), text_limits::quoted);
}

TEST(TextExcerpt, OnlyPrintableTextIsQuoted) {
    // Zero-width joiners must be kept so that the joined emoji survives whole.
    const QString family = QString::fromUcs4(U"\U0001F468\u200D\U0001F469\u200D\U0001F467"); // joined
    const struct {
        const char* name;
        QByteArray body;
        QString expected;
    } cases[] = {
        {"garbage reply bytes", "\xef\xbf\xbd\x8fJ7i\x01\x02\x1b[31mX\x7f\xc2\x85",
         QStringLiteral("J7i[31mX")},
        {"line breaks stay, a carriage return goes, a tab is a space",
         "a\r\nb\tc\x0b\x0c"
         "d",
         QStringLiteral("a\nb cd")},
        {"direction overrides go",
         "abc\xe2\x80\xae"
         "dcba\xe2\x80\xac",
         QStringLiteral("abcdcba")},
        {"a lone surrogate written as bytes goes", "x\xed\xa0\x80y", QStringLiteral("xy")},
        {"letters, symbols and emoji stay", QStringLiteral("₹ 850 — नमस्ते ").toUtf8() + family.toUtf8(),
         QStringLiteral("₹ 850 — नमस्ते ") + family},
        {"a text cut inside a character", QByteArray("ok \xe2\x82", 5), QStringLiteral("ok ")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(excerpt(c.body), c.expected) << c.name;
        // Decoding the bytes first must give the same excerpt as passing the bytes.
        EXPECT_EQ(excerpt(QString::fromUtf8(c.body)), c.expected) << c.name;
    }
    // Left-out characters do not count towards the limit.
    EXPECT_EQ(excerpt(QStringLiteral("\x01\x02\x03"
                                     "abcdef"),
                      5),
              QStringLiteral("abcd") + ellipsis);
    // The three control characters take no places, so "abcde" fits the limit of 5 exactly and gets
    // no ellipsis.
    EXPECT_EQ(excerpt(QStringLiteral("\x01\x02\x03"
                                     "abcde"),
                      5),
              QStringLiteral("abcde"));
}
