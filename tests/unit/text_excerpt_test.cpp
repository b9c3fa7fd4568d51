#include "platform/text_excerpt.h"

#include <gtest/gtest.h>

namespace {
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
    EXPECT_EQ(quoted.size(), text_limits::quoted);
    EXPECT_TRUE(quoted.startsWith(QStringLiteral("start xxx")));
    EXPECT_TRUE(quoted.endsWith(ellipsis));

    EXPECT_EQ(excerpt(QByteArray("short")), QStringLiteral("short"));
    // Multi-byte characters count as characters, not bytes.
    const QByteArray rupees = QString(400, QChar(0x20B9)).toUtf8(); // 3 bytes each
    EXPECT_EQ(excerpt(rupees, 10), QString(9, QChar(0x20B9)) + ellipsis);
    // Bytes that are no UTF-8 are still quoted, cut like the rest.
    EXPECT_EQ(excerpt(QByteArray(2000, '\xff')).size(), text_limits::quoted);
}
