/*
 * Checks two things. Document paths are built from segments, each encoded into exactly one path
 * segment, and a segment that would change the path's structure throws InvalidPathError.
 * OrderedJson writes members in the order given, as compact text with escaped quotes.
 */
#include "platform/cloud/document_path.h"
#include "platform/cloud/ordered_json.h"

#include <gtest/gtest.h>

TEST(DocumentPath, EachSegmentStaysOneSegment) {
    EXPECT_EQ(encodeDocumentPath({QStringLiteral("users"), QStringLiteral("9876543210")}),
              QStringLiteral("users/9876543210"));
    // Literal ids with odd characters are encoded, not refused.
    EXPECT_EQ(encodeDocumentPath({QStringLiteral("users"), QStringLiteral("a b?x=1#y")}),
              QStringLiteral("users/a%20b%3Fx%3D1%23y"));
    // An empty segment list gives an empty path rather than throwing, unlike an empty segment
    // inside a list.
    EXPECT_EQ(encodeDocumentPath({}), QString());
}

TEST(DocumentPath, RefusesSegmentsThatChangeThePath) {
    // Each entry is empty, a dot name, a separator or a control character. The text streamed after
    // the assertion names the failing case.
    const char* refused[] = {"", ".", "..", "1/../admin", "a/b", "line\nbreak", "tab\there"};
    for (const char* s : refused)
        EXPECT_THROW(encodeDocumentPath({QStringLiteral("users"), QString::fromUtf8(s)}), InvalidPathError)
            << s;
}

TEST(OrderedJson, KeepsMemberOrderAndEscapes) {
    const OrderedJson j =
        OrderedJson::object({{QStringLiteral("widgetId"), "w"},
                             {QStringLiteral("tokenAuth"), "t\"q"},
                             {QStringLiteral("reqId"), nullptr},
                             {QStringLiteral("retryChannel"), 11},
                             {QStringLiteral("big"), qint64(1764014400000)},
                             {QStringLiteral("list"), OrderedJson::array({true, 1.5, "é"})}});
    EXPECT_EQ(j.toJson(), QByteArray(R"({"widgetId":"w","tokenAuth":"t\"q","reqId":null,"retryChannel":11,)"
                                     R"("big":1764014400000,"list":[true,1.5,"é"]})"));
}
