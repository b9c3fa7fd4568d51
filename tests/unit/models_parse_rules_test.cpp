/*
 * Tests the field readers in models/parse_rules.h against each stored kind: absent, text, integer,
 * real, flag, list, map, database timestamp and other. Each row expects either the value a reader
 * returns or a RecordError. Every Rule wraps one reader bound to the key "k", so all readers fit
 * one row shape. The loop builds a small field map per row and chooses the throwing or the
 * returning check from the expected value. For absent rows it also repeats the read with a none
 * value stored under the key.
 */
#include "models/parse_rules.h"

#include "platform/cloud/plain_value.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Every rule reads only this key, and the loop stores the row's input under it next to an
// unrelated key.
const QString kKey = QStringLiteral("k");

using Rule = std::function<QVariant(const QVariantMap&)>;

// Puts an optional result into a QVariant so optional and plain readers compare in one table; an
// empty optional becomes an invalid QVariant, the same as none.
template <typename T> QVariant plain(const std::optional<T>& v) {
    return v ? QVariant::fromValue(*v) : QVariant();
}

const Rule text = [](const QVariantMap& m) { return plain(readText(m, kKey)); };
const Rule textOr = [](const QVariantMap& m) { return QVariant(readText(m, kKey, QStringLiteral("dflt"))); };
const Rule integer = [](const QVariantMap& m) { return plain(readInteger(m, kKey)); };
const Rule integerOr = [](const QVariantMap& m) { return QVariant(readInteger(m, kKey, 1)); };
// With the default 8 the rows show integers and whole-number text are taken, while a real (even
// 9.0), a flag, a list, a timestamp or unreadable text yields 8 instead of throwing.
const Rule tolerant = [](const QVariantMap& m) { return plain(readTolerantInteger(m, kKey, 8)); };
// Without a default the same reader gives an empty optional where the other gives 8, yet still
// parses 13-digit text.
const Rule tolerantNone = [](const QVariantMap& m) { return plain(readTolerantInteger(m, kKey)); };
const Rule flag = [](const QVariantMap& m) { return QVariant(readFlag(m, kKey, true)); };
const Rule textList = [](const QVariantMap& m) {
    return QVariant(readTextList(m, kKey, {QStringLiteral("Monday")}));
};
const Rule list = [](const QVariantMap& m) { return QVariant(readList(m, kKey)); };
// Returns whatever kind is stored, maps and timestamps included; only an absent or none value
// gives qint64(1234).
const Rule asStored = [](const QVariantMap& m) { return readAsStored(m, kKey, qint64(1234)); };

const QVariant none;
const QVariant timestamp = QVariant::fromValue(FirestoreTimestamp{QStringLiteral("2025-11-24T20:00:00Z")});
const QVariant other = QVariant::fromValue(FirestoreOther{QStringLiteral("bytesValue")});
// Rows use this only as an expectation: a row whose expect equals it must make its rule throw
// RecordError.
const QVariant fails = QVariant::fromValue(FirestoreOther{QStringLiteral("expected to fail")});

} // namespace

TEST(ParseRules, EachRuleAgainstEachKind) {
    const QVariantList texts{QStringLiteral("a"), QStringLiteral("b")};
    const QVariantList mixed{QStringLiteral("a"), qint64(3)};
    const QVariantMap map{{QStringLiteral("x"), true}};
    const struct {
        const char* what;
        const Rule& rule;
        QVariant input; // none: the key is left out
        QVariant expect;
    } cases[] = {
        {"text absent", text, none, none},
        {"text text", text, QStringLiteral("a"), QStringLiteral("a")},
        {"text integer", text, qint64(5), fails},
        {"text timestamp", text, timestamp, fails},
        {"text other", text, other, fails},
        {"text-with-default absent", textOr, none, QStringLiteral("dflt")},
        {"text-with-default empty text", textOr, QStringLiteral(""), QStringLiteral("")},
        {"text-with-default flag", textOr, false, fails},
        {"integer absent", integer, none, none},
        {"integer 13 digits", integer, qint64(1764014400000), qint64(1764014400000)},
        {"integer real 8.0", integer, 8.0, fails},
        {"integer numeric text", integer, QStringLiteral("42"), fails},
        {"integer timestamp", integer, timestamp, fails},
        {"integer-with-default absent", integerOr, none, qint64(1)},
        {"integer-with-default real", integerOr, 2.0, fails},
        {"tolerant absent", tolerant, none, qint64(8)},
        {"tolerant integer", tolerant, qint64(9), qint64(9)},
        {"tolerant text 42", tolerant, QStringLiteral("42"), qint64(42)},
        {"tolerant text 8.0", tolerant, QStringLiteral("8.0"), qint64(8)},
        {"tolerant text abc", tolerant, QStringLiteral("abc"), qint64(8)},
        {"tolerant real 9.0", tolerant, 9.0, qint64(8)},
        {"tolerant real 7.5", tolerant, 7.5, qint64(8)},
        {"tolerant flag", tolerant, true, qint64(8)},
        {"tolerant list", tolerant, texts, qint64(8)},
        {"tolerant timestamp", tolerant, timestamp, qint64(8)},
        {"tolerant other", tolerant, other, qint64(8)},
        {"tolerant no default abc", tolerantNone, QStringLiteral("abc"), none},
        {"tolerant no default 13 digits", tolerantNone, QStringLiteral("1764014400000"),
         qint64(1764014400000)},
        {"flag absent", flag, none, true},
        {"flag false", flag, false, false},
        {"flag text false", flag, QStringLiteral("false"), fails},
        {"flag integer", flag, qint64(0), fails},
        {"text list absent", textList, none, QStringList{QStringLiteral("Monday")}},
        {"text list texts", textList, texts, QStringList{QStringLiteral("a"), QStringLiteral("b")}},
        {"text list empty", textList, QVariantList(), QStringList()},
        {"text list number inside", textList, mixed, fails},
        {"text list text", textList, QStringLiteral("Monday"), fails},
        {"list absent", list, none, QVariantList()},
        {"list mixed", list, mixed, mixed},
        {"list map", list, map, fails},
        {"as stored absent", asStored, none, qint64(1234)},
        {"as stored text", asStored, QStringLiteral("5"), QStringLiteral("5")},
        {"as stored map", asStored, map, map},
        {"as stored timestamp", asStored, timestamp, timestamp},
    };
    for (const auto& c : cases) {
        // The unrelated "other" member keeps the map non-empty, so a reader that ignored kKey and
        // took any member would fail the absent rows.
        QVariantMap fields{{QStringLiteral("other"), QStringLiteral("x")}};
        // An invalid input means the key is left out entirely.
        if (c.input.isValid()) fields.insert(kKey, c.input);
        // The sentinel selects the throwing check; any other expectation must be returned exactly.
        if (c.expect == fails) {
            EXPECT_THROW(c.rule(fields), RecordError) << c.what;
            continue;
        }
        QVariant got;
        ASSERT_NO_THROW(got = c.rule(fields)) << c.what;
        // QVariant equality converts between numeric types, so the type is compared first; this
        // catches a double 8.0 or an int where a qint64 is expected.
        EXPECT_EQ(got.typeId(), c.expect.typeId()) << c.what;
        EXPECT_EQ(got, c.expect) << c.what;

        // A none value reads the same as an absent key.
        if (!c.input.isValid()) {
            // The key is now present but holds an invalid QVariant, which must read exactly like
            // the absent key above.
            fields.insert(kKey, QVariant());
            EXPECT_EQ(c.rule(fields), c.expect) << c.what << " (none value)";
        }
    }
}

// The message must name the key so the bad field can be found, and must not repeat the stored
// digits.
TEST(ParseRules, ErrorNamesTheKeyNeverTheValue) {
    const QVariantMap fields{{QStringLiteral("fixedOtp"), qint64(482913)}};
    try {
        readText(fields, QStringLiteral("fixedOtp"));
        FAIL() << "a number is not text";
    } catch (const RecordError& e) {
        const QString message = QString::fromUtf8(e.what());
        EXPECT_TRUE(message.contains(QStringLiteral("fixedOtp"))) << e.what();
        EXPECT_FALSE(message.contains(QStringLiteral("482913"))) << e.what();
    }
}
