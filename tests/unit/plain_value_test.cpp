/*
 * Pins how typed document values become plain QVariants and how whole-number text is parsed.
 * kitPlainValue gives each typed kind its own plain kind, checked with kindOf and samePlain from
 * the test support, and turns anything it cannot read into a none value. parseWholeNumber takes
 * only an optional sign and digits that fit a signed 64-bit integer.
 */
#include "platform/cloud/plain_value.h"

#include <QJsonArray>
#include <QJsonDocument>

#include "support/plain_values.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace plain_values;

TEST(KitPlainValue, EachTypedKindKeepsItsOwnKind) {
    const QVariantMap nested{{QStringLiteral("a"), QVariant(qint64(1))},
                             {QStringLiteral("b"), QVariantList{QStringLiteral("x"), QVariant()}}};
    // integerValue text that is not whole, or is too large for 64 bits like the twenty nines,
    // gives none rather than a rounded value; an unknown kind or a bare string also gives none,
    // while maps keep nested lists and nulls.
    const struct {
        const char* typed;
        ValueKind kind;
        QVariant value;
    } cases[] = {
        {R"({"stringValue":"9"})", ValueKind::Text, QStringLiteral("9")},
        {R"({"integerValue":"1764014400000"})", ValueKind::Integer, qint64(1764014400000)},
        {R"({"integerValue":"-12"})", ValueKind::Integer, qint64(-12)},
        {R"({"integerValue":"abc"})", ValueKind::None, {}},
        {R"({"integerValue":"8.0"})", ValueKind::None, {}},
        {R"({"integerValue":"99999999999999999999"})", ValueKind::None, {}},
        {R"({"doubleValue":9})", ValueKind::Real, 9.0},
        {R"({"doubleValue":8.5})", ValueKind::Real, 8.5},
        {R"({"doubleValue":"oops"})", ValueKind::None, {}},
        {R"({"booleanValue":false})", ValueKind::Bool, false},
        {R"({"nullValue":null})", ValueKind::None, {}},
        {R"({"timestampValue":"2025-11-24T20:00:00Z"})", ValueKind::Timestamp,
         QVariant::fromValue(FirestoreTimestamp{QStringLiteral("2025-11-24T20:00:00Z")})},
        {R"({"referenceValue":"projects/p/databases/(default)/documents/users/1"})", ValueKind::Other,
         QVariant::fromValue(FirestoreOther{QStringLiteral("referenceValue")})},
        {R"({"geoPointValue":{"latitude":1,"longitude":2}})", ValueKind::Other,
         QVariant::fromValue(FirestoreOther{QStringLiteral("geoPointValue")})},
        {R"({"bytesValue":"AAE="})", ValueKind::Other,
         QVariant::fromValue(FirestoreOther{QStringLiteral("bytesValue")})},
        {R"({"arrayValue":{}})", ValueKind::List, QVariantList()},
        {R"({"mapValue":{}})", ValueKind::Map, QVariantMap()},
        {R"({"mapValue":{"fields":{"a":{"integerValue":"1"},
             "b":{"arrayValue":{"values":[{"stringValue":"x"},{"nullValue":null}]}}}}})",
         ValueKind::Map, nested},
        {R"({"somethingNew":1})", ValueKind::None, {}},
        {R"("bare text")", ValueKind::None, {}},
    };
    for (const auto& c : cases) {
        const QVariant v = kitPlainValue(json(c.typed));
        EXPECT_EQ(kindOf(v), c.kind) << c.typed;
        EXPECT_TRUE(samePlain(v, c.value)) << c.typed;
    }
}

TEST(KitPlainValue, TimestampIsNeverText) {
    const QVariant ts = kitPlainValue(json(R"({"timestampValue":"2025-11-24T20:00:00Z"})"));
    EXPECT_NE(ts, QVariant(QStringLiteral("2025-11-24T20:00:00Z")));
    EXPECT_EQ(ts.value<FirestoreTimestamp>().text, QStringLiteral("2025-11-24T20:00:00Z"));
}

// Doubles stored as the text NaN or -Infinity become those non-finite values, whereas other text
// such as "oops" gives none.
TEST(KitPlainValue, NonFiniteDoublesWrittenAsText) {
    EXPECT_TRUE(std::isnan(kitPlainValue(json(R"({"doubleValue":"NaN"})")).toDouble()));
    EXPECT_EQ(kitPlainValue(json(R"({"doubleValue":"-Infinity"})")).toDouble(), -qInf());
}

TEST(KitPlainValue, FieldsMapEveryMember) {
    const QVariantMap m = kitPlainFields(
        json(R"({"name":{"stringValue":"Asha"},"salary":{"integerValue":"25000"},"gone":{"nullValue":null}})")
            .toObject());
    // The null member stays as a key holding a none value, so all three members remain.
    EXPECT_EQ(m.size(), 3);
    EXPECT_TRUE(samePlain(m.value(QStringLiteral("salary")), qint64(25000)));
    EXPECT_EQ(kindOf(m.value(QStringLiteral("gone"))), ValueKind::None);
}

TEST(PlainValue, WholeNumberTextOnly) {
    const struct {
        const char* text;
        std::optional<qint64> expect;
    } cases[] = {
        {"42", 42},  {"-7", -7},  {"+3", 3},    {"1764014400000", qint64(1764014400000)},
        {"8.0", {}}, {"abc", {}}, {"", {}},     {"-", {}},
        {" 42", {}}, {"42 ", {}}, {"0x1F", {}}, {"9223372036854775808", {}},
    };
    // Either sign is accepted, but spaces, a decimal point, hex, a bare sign, the empty string and
    // 9223372036854775808, one past the largest qint64, are refused.
    for (const auto& c : cases)
        EXPECT_EQ(parseWholeNumber(QString::fromLatin1(c.text)), c.expect) << c.text;
}
