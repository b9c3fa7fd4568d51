// The runQuery reader: the same documents and plain values as Qt's JSON reader gives, for every typed
// value and for the JSON corners where two readers could part ways.
#include "platform/cloud/query_reply.h"

#include "platform/cloud/plain_value.h"
#include "support/plain_values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

using namespace plain_values;

namespace {

QByteArray replyWithField(const QByteArray& typed) {
    return R"([{"document":{"name":"projects/p/databases/(default)/documents/users/1/screenshots/17",)"
           R"("fields":{"f":)" +
           typed + R"(},"createTime":"2025-11-24T20:00:00Z"}},{"readTime":"2025-11-24T20:00:01Z"}])";
}

bool sameDocuments(const QList<KitDocument>& a, const QList<KitDocument>& b) {
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i].id != b[i].id || !sameDeep(QVariant(a[i].fields), QVariant(b[i].fields))) return false;
    return true;
}

QString describe(const QList<KitDocument>& documents) {
    QString out;
    for (const KitDocument& d : documents)
        out += QStringLiteral("[%1: %2] ").arg(d.id, QStringList(d.fields.keys()).join(QLatin1Char(',')));
    return out;
}

std::optional<QList<KitDocument>> decodedOrNothing(const QByteArray& body, bool withQt) {
    try {
        return withQt ? decodeQueryReplyWithQt(body) : decodeQueryReply(body);
    } catch (const KitError&) {
        return std::nullopt;
    }
}

const QVariant none;

} // namespace

TEST(QueryReply, ReadsEachTypedValueAsQtsReaderDoes) {
    const QVariantMap lastMember{{QStringLiteral("a"), QStringLiteral("last")}};
    const struct {
        QByteArray typed;
        std::optional<QVariant> value; // none: only "the same as Qt's reader"
    } cases[] = {
        // Texts: escapes, unicode written raw and escaped, an embedded NUL.
        {R"({"stringValue":"a\"b\\c\/d\b\f\n\r\t"})", QStringLiteral("a\"b\\c/d\b\f\n\r\t")},
        {R"({"stringValue":"\u00e9\u0000x"})", QStringLiteral("é") + QChar(0) + QStringLiteral("x")},
        {"{\"stringValue\":\"\xe0\xa4\xa8\xe0\xa4\xae \xf0\x9f\x98\x80\"}", QStringLiteral("नम 😀")},
        {R"({"stringValue":"\ud83d\ude00"})", QStringLiteral("😀")},
        {R"({"stringValue":"\ud800 lone"})", std::nullopt},
        {R"({"stringValue":42})", none},
        // Whole numbers written as text, at and past the 64-bit bounds.
        {R"({"integerValue":"9223372036854775807"})", std::numeric_limits<qint64>::max()},
        {R"({"integerValue":"-9223372036854775808"})", std::numeric_limits<qint64>::min()},
        {R"({"integerValue":"9223372036854775808"})", none},
        {R"({"integerValue":"123456789012345678901234567890"})", none},
        {R"({"integerValue":"+42"})", qint64(42)},
        {R"({"integerValue":" 42"})", none},
        {R"({"integerValue":"8.0"})", none},
        // Bare JSON numbers: whole ones that fit are integers, as Qt's reader keeps them.
        {R"({"integerValue":42})", qint64(42)},
        {R"({"integerValue":42.0})", qint64(42)},
        {R"({"integerValue":4.2e1})", qint64(42)},
        {R"({"integerValue":1e18})", qint64(1000000000000000000)},
        {R"({"integerValue":-0})", qint64(0)},
        {R"({"integerValue":42.5})", none},
        {R"({"integerValue":9223372036854775807})", std::numeric_limits<qint64>::max()},
        {R"({"integerValue":9223372036854775808})", none},
        {R"({"integerValue":123456789012345678901234567890})", none},
        {R"({"integerValue":true})", none},
        {R"({"doubleValue":3})", 3.0},
        {R"({"doubleValue":-0})", 0.0},
        {R"({"doubleValue":-0.5})", -0.5},
        {R"({"doubleValue":1.7976931348623157e308})", 1.7976931348623157e308},
        {R"({"doubleValue":9007199254740993})", 9007199254740992.0},
        {R"({"doubleValue":18446744073709551615})", 18446744073709551616.0},
        {R"({"doubleValue":176457600764576000000.0})", 176457600764576000000.0}, // more than 19 digits
        {R"({"doubleValue":123456789012345678901234567890})", 123456789012345678901234567890.0},
        {R"({"integerValue":1764576000000.00000000000001})", qint64(1764576000000)},
        {R"({"doubleValue":"NaN"})", std::numeric_limits<double>::quiet_NaN()},
        {R"({"doubleValue":"-Infinity"})", -std::numeric_limits<double>::infinity()},
        {R"({"doubleValue":"nan"})", none},
        {R"({"booleanValue":true})", true},
        {R"({"booleanValue":"true"})", none},
        {R"({"nullValue":null})", none},
        {R"({"timestampValue":"2025-11-24T20:00:00Z"})",
         QVariant::fromValue(FirestoreTimestamp{QStringLiteral("2025-11-24T20:00:00Z")})},
        {R"({"referenceValue":"projects/p/databases/(default)/documents/users/1"})",
         QVariant::fromValue(FirestoreOther{QStringLiteral("referenceValue")})},
        {R"({"geoPointValue":{"latitude":1,"longitude":2}})",
         QVariant::fromValue(FirestoreOther{QStringLiteral("geoPointValue")})},
        // Repeated and competing members: the last of a name counts; the kinds keep their order.
        {R"({"stringValue":"first","stringValue":"second"})", QStringLiteral("second")},
        {R"({"stringValue":"text","stringValue":5})", none},
        {R"({"integerValue":"5","stringValue":"text"})", QStringLiteral("text")},
        {R"({"nullValue":null,"integerValue":"5"})", qint64(5)},
        {R"({"string\u0056alue":"escaped name"})", QStringLiteral("escaped name")},
        // Maps and lists.
        {R"({"mapValue":{"fields":{"a":{"integerValue":"1"},"a":{"stringValue":"last"}}}})",
         QVariant(lastMember)},
        {R"({"mapValue":{"fields":{"a":1},"fields":{"a":{"stringValue":"last"}}}})", QVariant(lastMember)},
        {R"({"mapValue":{"fields":null}})", QVariant(QVariantMap())},
        {R"({"mapValue":{}})", QVariant(QVariantMap())},
        {R"({"mapValue":{"fields":5}})", none},
        {R"({"mapValue":5})", none},
        {R"({"arrayValue":{"values":null}})", QVariant(QVariantList())},
        {R"({"arrayValue":{"values":{}}})", none},
        {R"({"arrayValue":{"values":[1,{"integerValue":"2"},[],{"arrayValue":{}}]}})",
         QVariant(QVariantList{none, qint64(2), none, QVariantList()})},
        {R"({})", none},
        {R"("bare text")", none},
        {R"(5)", none},
        {R"([])", none},
    };
    for (const auto& c : cases) {
        const QByteArray body = replyWithField(c.typed);
        const QList<KitDocument> fast = decodeQueryReply(body);
        const QList<KitDocument> qt = decodeQueryReplyWithQt(body);
        ASSERT_EQ(fast.size(), 1) << c.typed.constData();
        EXPECT_EQ(fast[0].id, QStringLiteral("17")) << c.typed.constData();
        EXPECT_TRUE(sameDocuments(fast, qt)) << c.typed.constData();
        if (c.value)
            EXPECT_TRUE(sameDeep(fast[0].fields.value(QStringLiteral("f")), *c.value)) << c.typed.constData();
    }
}

TEST(QueryReply, TakesTheDocumentsOfTheListAsQtsReaderDoes) {
    const struct {
        QByteArray reply;
        QStringList ids;
    } cases[] = {
        {"[]", {}},
        {" \n\t[ ]\r\n", {}},
        {R"([{"readTime":"2025-11-24T20:00:00Z"}])", {}},
        {R"([1,"a",null,[],{"document":null},{"document":{}},{"document":[]}])", {}},
        {R"([{"document":{"createTime":"x"}}])", {QString()}},
        {R"([{"document":{"name":5,"fields":{"t":{"stringValue":"1"}}}}])", {QString()}},
        {R"([{"document":{"name":"users\/1\/screenshots\/1700","fields":5}}])", {QStringLiteral("1700")}},
        {R"([{"document":{"name":"a/1"},"document":{"name":"a/2"}}])", {QStringLiteral("2")}},
        {R"([{"document":{"name":"a/1"},"document":5}])", {}},
        {R"([{"document":{"name":"a/1","name":"a/2"}}])", {QStringLiteral("2")}},
        {R"([{"document":{"name":"a/1","fields":{"t":{"stringValue":"1"}},"fields":{"u":{"stringValue":"2"}}}}])",
         {QStringLiteral("1")}},
        {R"([{"document":{"name":"no slash"}},{"document":{"name":"a/"}}])",
         {QStringLiteral("no slash"), QString()}},
    };
    for (const auto& c : cases) {
        const QList<KitDocument> fast = decodeQueryReply(c.reply);
        const QList<KitDocument> qt = decodeQueryReplyWithQt(c.reply);
        EXPECT_TRUE(sameDocuments(fast, qt)) << c.reply.constData() << " fast " << qPrintable(describe(fast))
                                             << " qt " << qPrintable(describe(qt));
        QStringList ids;
        for (const KitDocument& d : fast)
            ids << d.id;
        EXPECT_EQ(ids, c.ids) << c.reply.constData();
    }
}

TEST(QueryReply, RefusesWhatQtsReaderRefuses) {
    const QByteArray cases[] = {
        "",
        "[",
        R"([{"document":{"name":"a/1"}})",
        R"([{"document":)",
        R"([{"document":{"name":"a/1","fields":{"t":{"stringValue":"abc)",
        R"({})",
        R"(5)",
        R"("list")",
        R"(null)",
        R"([] x)",
        R"([][])",
        R"([{"document":{"name":"a/1","fields":{"t":{"doubleValue":1e400}}}}])",
        "[{\"document\":{\"name\":\"a/1\",\"fields\":{\"t\":{\"stringValue\":\"\xff\"}}}}]",
        "[{\"document\":{\"name\":\"a/\xc3\"}}]",
    };
    for (const QByteArray& reply : cases) {
        EXPECT_FALSE(decodedOrNothing(reply, false)) << reply.constData();
        EXPECT_FALSE(decodedOrNothing(reply, true)) << reply.constData();
    }
}

TEST(QueryReply, KeepsOnlyWhatTheFilterKeeps) {
    QByteArray reply = "[";
    for (int i = 0; i < 10; ++i)
        reply += QStringLiteral(R"(%1{"document":{"name":"s/%2","fields":{"t":{"integerValue":"%2"}}}})")
                     .arg(i ? QStringLiteral(",") : QString())
                     .arg(i)
                     .toUtf8();
    reply += "]";
    const DocumentFilter even = [](const KitDocument& d) {
        return d.fields.value(QStringLiteral("t")).toLongLong() % 2 == 0;
    };
    for (const bool withQt : {false, true}) {
        const QList<KitDocument> kept =
            withQt ? decodeQueryReplyWithQt(reply, even) : decodeQueryReply(reply, even);
        QStringList ids;
        for (const KitDocument& d : kept)
            ids << d.id;
        EXPECT_EQ(ids.join(QLatin1Char(',')), QStringLiteral("0,2,4,6,8")) << withQt;
    }
}
