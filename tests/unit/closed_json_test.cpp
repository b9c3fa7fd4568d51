#include "platform/cloud/closed_json.h"

#include <gtest/gtest.h>

TEST(ClosedJson, TellsABodyThatStopsEarlyFromAWholeOne) {
    const struct {
        const char* body;
        bool closed;
    } cases[] = {
        {R"({"fields":{"a":{"stringValue":"x"}}})", true},
        {" [{\"document\":{}},{\"readTime\":\"t\"}]\r\n", true},
        {"[]", true},
        // Brackets and quotes inside strings are text.
        {R"({"a":"}]{[","b":"say \"}\""})", true},
        {R"({"a":"ends in a backslash \\"})", true},
        // Cut where a chunk could end.
        {R"([{"document":{}},)", false},
        {R"({"fields":{"a":{"stringValue":"x"}})", false},
        {R"({"a":"still in a string)", false},
        {R"({"a":"an escaped quote \"})", false},
        {R"({"a":"x"} {"b":"y"})", false},
        {"", false},
        {"  \n", false},
        {"https://cdn.example/uploads/ss_1", false},
        {"42", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isClosedJson(c.body), c.closed) << c.body;
}
