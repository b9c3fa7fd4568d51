// The runQuery reader: the same documents and plain values as Qt's JSON reader gives, for every typed
// value and for the JSON corners where two readers could part ways; and the fast reader is the one
// that read every reply it is meant to read.
#include "platform/cloud/query_reply.h"

#include "platform/cloud/plain_value.h"
#include "support/plain_values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

using namespace plain_values;

namespace {

// Wraps one typed value as field f of a single document whose name ends in 17, followed by a
// readTime-only element, forming a complete reply list.
QByteArray replyWithField(const QByteArray& typed) {
    return R"([{"document":{"name":"projects/p/databases/(default)/documents/users/1/screenshots/17",)"
           R"("fields":{"f":)" +
           typed + R"(},"createTime":"2025-11-24T20:00:00Z"}},{"readTime":"2025-11-24T20:00:01Z"}])";
}

// Equal when both lists have the same length, and each pair has the same id and fields that
// sameDeep finds equal.
bool sameDocuments(const QList<KitDocument>& a, const QList<KitDocument>& b) {
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i].id != b[i].id || !sameDeep(QVariant(a[i].fields), QVariant(b[i].fields))) return false;
    return true;
}

// Lists each document as its id and field names, for failure messages only.
QString describe(const QList<KitDocument>& documents) {
    QString out;
    for (const KitDocument& d : documents)
        out += QStringLiteral("[%1: %2] ").arg(d.id, QStringList(d.fields.keys()).join(QLatin1Char(',')));
    return out;
}

// Turns a KitError from either reader into an empty optional so acceptance can be compared; other
// exceptions pass through.
std::optional<QList<KitDocument>> decodedOrNothing(const QByteArray& body, bool withQt) {
    try {
        return withQt ? decodeQueryReplyWithQt(body) : decodeQueryReply(body);
    } catch (const KitError&) {
        return std::nullopt;
    }
}

// A reply through both readers: what each gave (nothing when it refused) and which reader
// decodeQueryReply used.
struct BothReadings {
    std::optional<QList<KitDocument>> fast;
    // Copied from reader whether decodeQueryReply returned or threw, so a refusal still shows
    // which reader was reported.
    std::optional<QueryReplyReader> readBy;
    std::optional<QList<KitDocument>> qt;
};

BothReadings readBoth(const QByteArray& body) {
    BothReadings out;
    QueryReplyReader reader{};
    try {
        out.fast = decodeQueryReply(body, {}, &reader);
        out.readBy = reader;
    } catch (const KitError&) {
        out.readBy = reader;
    }
    out.qt = decodedOrNothing(body, true);
    return out;
}

// Any value other than Fast prints as Qt's.
const char* nameOf(std::optional<QueryReplyReader> reader) {
    if (!reader) return "none";
    return *reader == QueryReplyReader::Fast ? "fast" : "Qt's";
}

// Both readers accept and refuse alike and give the same documents; `reader` is the one that must
// have decoded it.
void expectReadAlike(const QByteArray& body, QueryReplyReader reader, const std::string& what) {
    // Both must accept or both refuse, give the same documents when both accept, and report the
    // expected reader even on refusal.
    const BothReadings r = readBoth(body);
    EXPECT_EQ(r.fast.has_value(), r.qt.has_value()) << what;
    if (r.fast && r.qt) {
        EXPECT_TRUE(sameDocuments(*r.fast, *r.qt)) << what;
    }
    EXPECT_EQ(r.readBy, reader) << what << ": read by " << nameOf(r.readBy);
}

// Wraps inner in depth lists: nested(2) is [[1]].
QByteArray nested(int depth, const QByteArray& inner = "1") {
    return QByteArray(depth, '[') + inner + QByteArray(depth, ']');
}

// A typed value inside `count` map values, three levels each.
QByteArray mapsAround(QByteArray typed, int count) {
    // Each wrap adds three object levels (the map value, mapValue's object and fields), so
    // mapsAround(x, 2) puts x six objects deep.
    for (int i = 0; i < count; ++i)
        typed = R"({"mapValue":{"fields":{"m":)" + typed + "}}}";
    return typed;
}

// The expected value of a field whose typed value is null, of the wrong JSON type, or of no known
// kind.
const QVariant none;

} // namespace

// Each case wraps one typed value and decodes it with both readers. The reported reader must
// match, there must be one document with id 17, and the fields must equal Qt's reader's.
TEST(QueryReply, ReadsEachTypedValueAsQtsReaderDoes) {
    const QVariantMap lastMember{{QStringLiteral("a"), QStringLiteral("last")}};
    const struct {
        QByteArray typed;
        std::optional<QVariant> value; // none: only "the same as Qt's reader"
        // Which reader decodeQueryReply must report; only the unpaired-surrogate string expects
        // Qt's.
        QueryReplyReader reader = QueryReplyReader::Fast;
    } cases[] = {
        // Texts: escapes, unicode written raw and escaped, an embedded NUL.
        {R"({"stringValue":"a\"b\\c\/d\b\f\n\r\t"})", QStringLiteral("a\"b\\c/d\b\f\n\r\t")},
        {R"({"stringValue":"\u00e9\u0000x"})", QStringLiteral("é") + QChar(0) + QStringLiteral("x")},
        {"{\"stringValue\":\"\xe0\xa4\xa8\xe0\xa4\xae \xf0\x9f\x98\x80\"}", QStringLiteral("नम 😀")},
        {R"({"stringValue":"\ud83d\ude00"})", QStringLiteral("😀")},
        {R"({"stringValue":"\ud800 lone"})", std::nullopt, QueryReplyReader::Qt},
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
    // The table fixes these rules. A kind whose JSON type is wrong gives null. Integer text may
    // carry a plus sign but no space or fraction, and must fit 64 bits. A bare whole number in
    // range is an integer even when written 42.0 or 4.2e1. A double rounds to the nearest value,
    // so 2^53+1 reads as 2^53. Among repeated names, and among competing kinds, the later member
    // counts.
    for (const auto& c : cases) {
        const QByteArray body = replyWithField(c.typed);
        QueryReplyReader reader{};
        const QList<KitDocument> fast = decodeQueryReply(body, {}, &reader);
        const QList<KitDocument> qt = decodeQueryReplyWithQt(body);
        EXPECT_EQ(reader, c.reader) << c.typed.constData();
        // ASSERT, so fast[0] below is never read from an empty list.
        ASSERT_EQ(fast.size(), 1) << c.typed.constData();
        EXPECT_EQ(fast[0].id, QStringLiteral("17")) << c.typed.constData();
        EXPECT_TRUE(sameDocuments(fast, qt)) << c.typed.constData();
        // A std::nullopt case checks only agreement with Qt's reader; none is a held value and is
        // compared exactly.
        if (c.value) {
            EXPECT_TRUE(sameDeep(fast[0].fields.value(QStringLiteral("f")), *c.value)) << c.typed.constData();
        }
    }
}

// An element yields a document only when its last document member is a non-empty object. The id is
// the name's text after its last slash, and escaped slashes count. A name with no slash stays
// whole, one ending in a slash gives an empty id, and a missing or non-text name also gives an
// empty id.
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
        QueryReplyReader reader{};
        const QList<KitDocument> fast = decodeQueryReply(c.reply, {}, &reader);
        const QList<KitDocument> qt = decodeQueryReplyWithQt(c.reply);
        // Every reply here, however odd, must be read by the fast reader rather than handed on.
        EXPECT_EQ(reader, QueryReplyReader::Fast) << c.reply.constData();
        EXPECT_TRUE(sameDocuments(fast, qt)) << c.reply.constData() << " fast " << qPrintable(describe(fast))
                                             << " qt " << qPrintable(describe(qt));
        QStringList ids;
        for (const KitDocument& d : fast)
            ids << d.id;
        EXPECT_EQ(ids, c.ids) << c.reply.constData();
    }
}

// Every case must be refused by both readers. These include truncated text, a top level that is
// not a list, text after the list, invalid UTF-8, an overflowing double, broken JSON in skipped
// members, underflowing numbers, and nesting one level past what Qt's reader takes.
TEST(QueryReply, RefusesWhatQtsReaderRefuses) {
    const QByteArray document = R"({"document":{"name":"a/1","fields":{"t":{"stringValue":"x"}}}})";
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
        // Broken JSON in what the reader has no use for.
        "[" + document + R"(,{"readTime":tru}])",
        "[" + document + R"(,{"readTime":"2025-11-24T20:00:01Z",}])",
        "[" + document + ",]",
        "[" + document + R"(,{"readTime":)" + nested(2000) + "}]",
        "[" + document + R"(,{"readTime" "2025-11-24T20:00:01Z"}])",
        "[" + document + R"(,{"readTime":[1 2]}])",
        "[" + document + R"(,{"readTime":"\u12"}])",
        "[" + document + R"(,{"read\u12":1}])",
        "[" + document + R"(,{"readTime":01}])",
        "[" + document + R"(,{"readTime":-}])",
        R"([{"document":{"name":"a/1","createTime":nul}}])",
        R"([{"document":{"name":"a/1","fields":{"t":{"nullValue":nul}}}}])",
        R"([{"document":{"name":"a/1","fields":{"t":{"geoPointValue":{"latitude":1,}}}}}])",
        R"([{"document":{"name":"a/1","fields":{"t":{"arrayValue":{"values":[1 2]}}}}}])",
        R"([{"document":{"name":"a/1","fields":{"t":{"mapValue":{"fields":{"u":{"stringValue":"\u12"}}}}}}}])",
        R"([{"document":{"name":"a/1","fields":{"t":{"stringValue":falsey}}}}])",
        // Numbers too small to be told from 0, where it reads them and where it does not.
        R"([{"document":{"name":"a/1","fields":{"t":{"doubleValue":1e-400}}}}])",
        R"([{"document":{"name":"a/1","fields":{"t":{"integerValue":-2.4703282292062327e-324}}}}])",
        "[" + document + R"(,{"readTime":0.)" + QByteArray(400, '0') + "1}]",
        // Nested deeper than Qt's reader takes, where it reads and where it does not.
        R"([{"document":{"name":"a/1","fields":{"t":{"arrayValue":{"values":)" + nested(1019) + "}}}}}]",
        R"([{"document":{"name":"a/1","fields":{"t":)" + mapsAround(R"({"stringValue":"x"})", 340) + "}}}]",
        "[" + document + R"(,{"readTime":)" + nested(1023) + "}]",
    };
    for (const QByteArray& reply : cases) {
        const BothReadings r = readBoth(reply);
        // Only the first 200 bytes are printed, since the deep cases run to thousands of bytes.
        EXPECT_FALSE(r.fast) << reply.left(200).constData();
        EXPECT_FALSE(r.qt) << reply.left(200).constData();
    }
}

// The deepest nesting Qt's reader accepts must be read by the fast reader, both in members it
// skips and in list and map values it builds. The previous test refuses one level more in each
// spot.
TEST(QueryReply, ReadsNestingAsDeepAsQtsReaderTakesItself) {
    // 1024 levels: the list, its element and 1022 more.
    const QByteArray deepest = nested(1022);
    expectReadAlike(R"([{"readTime":)" + deepest + "}]", QueryReplyReader::Fast, "unread lists");
    // The object counterpart of deepest: 1022 nested {"a": ...} around 1.
    QByteArray objects = "1";
    for (int i = 0; i < 1022; ++i)
        objects = R"({"a":)" + objects + "}";
    expectReadAlike(R"([{"readTime":)" + objects + "}]", QueryReplyReader::Fast, "unread objects");
    // The outer list, element, document, fields, t and arrayValue make six levels; 1018 lists more
    // give 1024.
    expectReadAlike(R"([{"document":{"name":"a/1","fields":{"t":{"arrayValue":{"values":)" + nested(1018) +
                        "}}}}}]",
                    QueryReplyReader::Fast, "a list value");
    // Four outer levels plus 339 maps of three levels (1017) give 1021; arrayValue, values and the
    // list [1] bring it to 1024.
    expectReadAlike(R"([{"document":{"name":"a/1","fields":{"t":)" +
                        mapsAround(R"({"arrayValue":{"values":[1]}})", 339) + "}}}]",
                    QueryReplyReader::Fast, "map values");
}

// Inputs outside strict JSON that Qt's reader still accepts, among them an unpaired surrogate
// escape, an unknown escape, "1." and "-.5", and an exponent with many digits. The fast reader
// must hand each to Qt's reader.
TEST(QueryReply, LeavesToQtsReaderWhatOnlyItTakes) {
    // Beyond strict JSON: Qt's reader reads them, and so the same documents come back.
    const QByteArray cases[] = {
        "\xef\xbb\xbf[]",
        R"([{"document":{"name":"a/\ud800"}}])",
        R"([{"document":{"name":"a/1"}},{"readTime":"\x"}])",
        R"([{"document":{"name":"a/1","fields":{"t":{"doubleValue":1.}}}}])",
        R"([{"document":{"name":"a/1","fields":{"t":{"doubleValue":-.5}}}}])",
        R"([{"document":{"name":"a/1"}},{"readTime":1e00000000000000000001}])",
    };
    for (const QByteArray& reply : cases) {
        expectReadAlike(reply, QueryReplyReader::Qt, reply.constData());
        // Qt's reader must accept each, so the hand-over is not merely a shared refusal.
        EXPECT_TRUE(decodedOrNothing(reply, true)) << reply.constData();
    }
}

// Checks a table of decimal texts with exact expected doubles, including subnormals, the largest
// double and values just past a rounding midpoint, against both readers. It then checks a
// generated grid plus edge values. There the fast reader must agree with Qt's and must be the
// reported reader whenever Qt's reader accepts.
TEST(QueryReply, ReadsEveryNumberAsQtsReaderDoes) {
    // Values written out, so that Qt's reader is held to them too.
    const struct {
        QByteArray number;
        double value;
    } known[] = {
        {"0.5000000000000000000000", 0.5},
        {"-0.5000000000000000000000", -0.5},
        {"0.1234567890123456789012345", 0.1234567890123456789012345},
        {"-0.0000012500000000000000000000e3", -0.00125},
        {"0.0000000000000000000000000000000000000000000000000000000000000000000000000000012", 1.2e-78},
        {"1.5000000000000000000000", 1.5},
        {"4.9406564584124654e-324", 4.9406564584124654e-324},
        {"2.4703282292062328e-324", 4.9406564584124654e-324},
        {"2.2250738585072011e-308", 2.2250738585072011e-308},
        {"1.7976931348623158e308", 1.7976931348623157e308},
        // Just past the midway point between two doubles: the last digit rounds up.
        {"0.50000000000000005551115123125782702118158340454101562500000000000000001",
         0.50000000000000011102230246251565},
        {"9007199254740993.0000000000000000000000000000000000000000000000000001", 9007199254740994.0},
    };
    for (const auto& k : known) {
        const QByteArray reply = replyWithField(R"({"doubleValue":)" + k.number + "}");
        // Each reader is held to the written value, not only to the other.
        for (const bool withQt : {false, true}) {
            const auto documents = decodedOrNothing(reply, withQt);
            ASSERT_TRUE(documents && documents->size() == 1) << k.number.constData();
            EXPECT_TRUE(sameDeep(documents->at(0).fields.value(QStringLiteral("f")), k.value))
                << k.number.constData() << (withQt ? " Qt's reader " : " ") << "read "
                << documents->at(0).fields.value(QStringLiteral("f")).toDouble();
        }
    }

    // 2 signs x 4 whole parts x 6 fractions x 9 exponents make 432 numbers before the edge values
    // below.
    QList<QByteArray> numbers;
    for (const char* sign : {"", "-"})
        for (const char* whole : {"0", "7", "1764576000000", "123456789012345678901234567890"})
            for (const char* fraction :
                 {"", ".0000", ".5", ".5000000000000000000000", ".0000000000000000000000000000001",
                  ".1234567890123456789012345678901234567890"})
                for (const char* exponent :
                     {"", "e5", "E-5", "e+22", "e300", "e-300", "e-330", "e400", "e-400"})
                    numbers << QByteArray(sign) + whole + fraction + exponent;
    // Edge values include 64-bit integer bounds and one past each, 2^53+1, 2^64, zero with huge
    // exponents, and digit strings hundreds of characters long.
    numbers << "2.4703282292062327e-324"
            << "1.7976931348623157e308"
            << "1.7976931348623159e308"
            << "9223372036854775807"
            << "9223372036854775808"
            << "-9223372036854775808"
            << "-9223372036854775809"
            << "9007199254740993"
            << "18446744073709551616"
            << "0e-400"
            << "0.0e99999"
            << "-0.0"
            << "-0"
            << "1E+2"
            << "0." + QByteArray(322, '0') + "5"
            << "0." + QByteArray(400, '0') + "1"
            << "1." + QByteArray(800, '0') + "1"
            << "0.5" + QByteArray(780, '0') + "1"
            << "0." + QByteArray(1000, '9');
    for (const QByteArray& n : numbers) {
        // Read (as a double and as an integer) and passed over (in members it has no use for).
        const QByteArray read = R"([{"document":{"name":"a/1","fields":{"d":{"doubleValue":)" + n +
                                R"(},"i":{"integerValue":)" + n + "}}}}]";
        const QByteArray passed =
            R"([{"document":{"name":"a/1","fields":{"g":{"geoPointValue":{"latitude":)" + n +
            R"(}}},"createTime":)" + n + R"(},"readTime":)" + n + "}]";
        for (const QByteArray& reply : {read, passed}) {
            // Qt's verdict decides the expected report: the fast reader when Qt's accepts, Qt's
            // reader when it refuses.
            const bool qtReads = decodedOrNothing(reply, true).has_value();
            expectReadAlike(reply, qtReads ? QueryReplyReader::Fast : QueryReplyReader::Qt,
                            n.left(80).toStdString() + (reply == read ? " read" : " passed over"));
        }
    }
}

// Ten documents s/0 to s/9 hold t equal to their index. The filter keeps even t, so both readers
// must return ids 0,2,4,6,8 in order, with the fast reader reported.
TEST(QueryReply, KeepsOnlyWhatTheFilterKeeps) {
    QByteArray reply = "[";
    // A comma goes only before elements after the first, so the list stays valid JSON.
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
        QueryReplyReader reader{};
        const QList<KitDocument> kept =
            withQt ? decodeQueryReplyWithQt(reply, even) : decodeQueryReply(reply, even, &reader);
        // decodeQueryReplyWithQt takes no reader pointer, so the report is checked only for the
        // fast path.
        if (!withQt) {
            EXPECT_EQ(reader, QueryReplyReader::Fast);
        }
        QStringList ids;
        for (const KitDocument& d : kept)
            ids << d.id;
        EXPECT_EQ(ids.join(QLatin1Char(',')), QStringLiteral("0,2,4,6,8")) << withQt;
    }
}
