/*
 * Tests decoding of Firestore REST typed values into plain QVariants. Each wrapper kind maps to a
 * plain value, and nested maps are kept or dropped according to MapValues. A malformed encoding
 * throws DecodeError for the whole document, and a document gives fields only when it has a fields
 * object.
 */
#include "models/firestore_value.h"

#include "platform/cloud/plain_value.h"

#include <QJsonArray>
#include <QJsonDocument>

#include "support/plain_values.h"

#include <gtest/gtest.h>

using namespace plain_values;

TEST(UnwrapFirestoreValue, StepsInOrder) {
    const QVariantMap map{{QStringLiteral("a"), QStringLiteral("b")}};
    const struct {
        const char* typed;
        MapValues maps;
        QVariant expect;
    } cases[] = {
        // Outside the typed encoding a value comes back as it is.
        {R"("plain")", MapValues::Keep, QStringLiteral("plain")},
        {R"(true)", MapValues::Keep, true},
        {R"(null)", MapValues::Keep, {}},
        {R"(9)", MapValues::Keep, qint64(9)}, // a whole number stays whole
        {R"(1764014400000)", MapValues::Keep, qint64(1764014400000)},
        {R"(8.5)", MapValues::Keep, 8.5},
        {R"({"stringValue":"8.0"})", MapValues::Keep, QStringLiteral("8.0")},
        {R"({"integerValue":"1764014400000"})", MapValues::Keep, qint64(1764014400000)},
        {R"({"integerValue":"abc"})", MapValues::Keep, {}},
        {R"({"integerValue":"1.5"})", MapValues::Keep, {}},
        {R"({"integerValue":12})", MapValues::Keep, qint64(12)},
        {R"({"booleanValue":true})", MapValues::Keep, true},
        {R"({"doubleValue":9})", MapValues::Keep, 9.0},
        {R"({"doubleValue":8.5})", MapValues::Keep, 8.5},
        // A timestamp stays its text here (the kit's decoding keeps it a timestamp).
        {R"({"timestampValue":"2025-11-24T20:00:00Z"})", MapValues::Keep,
         QStringLiteral("2025-11-24T20:00:00Z")},
        {R"({"arrayValue":{}})", MapValues::Keep, QVariantList()},
        {R"({"arrayValue":{"values":null}})", MapValues::Keep, QVariantList()},
        {R"({"arrayValue":{"values":[{"integerValue":"1"},{"stringValue":"x"},{"nullValue":null}]}})",
         MapValues::Drop, QVariantList{qint64(1), QStringLiteral("x"), QVariant()}},
        {R"({"mapValue":{"fields":{"a":{"stringValue":"b"}}}})", MapValues::Keep, map},
        {R"({"mapValue":{}})", MapValues::Keep, QVariantMap()},
        {R"({"mapValue":{"fields":{"a":{"stringValue":"b"}}}})", MapValues::Drop, {}},
        {R"({"arrayValue":{"values":[{"mapValue":{}}]}})", MapValues::Drop, QVariantList{QVariant()}},
        {R"({"nullValue":null})", MapValues::Keep, {}},
        {R"({"referenceValue":"projects/p/databases/(default)/documents/a/b"})", MapValues::Keep, {}},
        {R"({"geoPointValue":{"latitude":1,"longitude":2}})", MapValues::Keep, {}},
    };
    // Plain JSON passes through, with whole numbers as qint64. integerValue takes a digit string
    // or a number, and any other string gives null, while doubleValue always gives a double.
    // Unknown kinds such as references and geo points give null, and an absent or null values list
    // gives an empty list. With Drop a map becomes null, inside a list as well.
    for (const auto& c : cases) {
        const QVariant v = unwrapFirestoreValue(json(c.typed), c.maps);
        EXPECT_TRUE(samePlain(v, c.expect)) << c.typed << " gave " << v.typeName();
    }
}

TEST(UnwrapFirestoreValue, MalformedEncodingFailsTheDocument) {
    const struct {
        const char* fields;
        MapValues maps;
    } cases[] = {
        {R"({"salary":{"doubleValue":"NaN"}})", MapValues::Drop},
        {R"({"list":{"arrayValue":{"values":[{"doubleValue":"1.5"}]}}})", MapValues::Drop},
        {R"({"m":{"mapValue":{"fields":{"x":{"doubleValue":true}}}}})", MapValues::Keep},
        {R"({"list":{"arrayValue":{"values":{"a":1}}}})", MapValues::Keep},
        {R"({"m":{"mapValue":{"fields":[]}}})", MapValues::Keep},
    };
    // A wrong kind inside a wrapper fails decoding even when nested, for example a NaN or text
    // double, or a values object where a list is expected.
    for (const auto& c : cases)
        EXPECT_THROW(decodeRestFields(json(c.fields).toObject(), c.maps), DecodeError) << c.fields;

    // A map that is dropped is never read, so its defects do not matter.
    EXPECT_NO_THROW(decodeRestFields(
        json(R"({"m":{"mapValue":{"fields":{"x":{"doubleValue":"NaN"}}}}})").toObject(), MapValues::Drop));
}

TEST(DecodeRestDocument, FieldsDecideWhetherThereIsARecord) {
    // A document without fields, or with null fields, is no record rather than an error, but
    // fields of a wrong type throw.
    EXPECT_EQ(decodeRestDocument(json(R"({"name":"projects/p/x"})").toObject(), MapValues::Keep),
              std::nullopt);
    EXPECT_EQ(decodeRestDocument(json(R"({"fields":null})").toObject(), MapValues::Keep), std::nullopt);
    EXPECT_THROW(decodeRestDocument(json(R"({"fields":"oops"})").toObject(), MapValues::Keep), DecodeError);

    const auto fields = decodeRestDocument(
        json(R"({"name":"projects/p/x","fields":{"a":{"integerValue":"5"},"b":{"nullValue":null}},
                 "createTime":"2025-11-24T20:00:00Z"})")
            .toObject(),
        MapValues::Keep);
    ASSERT_TRUE(fields.has_value());
    // Only the fields come back, without name or createTime, and a nullValue field stays as a key
    // of kind None.
    EXPECT_EQ(fields->keys(), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_TRUE(samePlain(fields->value(QStringLiteral("a")), qint64(5)));
    EXPECT_EQ(kindOf(fields->value(QStringLiteral("b"))), ValueKind::None);
}
