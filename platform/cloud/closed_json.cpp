/*
 * Walks the body once, skipping string contents and counting brackets, until the first top-level
 * value closes; only white space may follow it.
 */
#include "platform/cloud/closed_json.h"

#include <cstring>

namespace {
bool isJsonSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}
} // namespace

bool isClosedJson(QByteArrayView body) {
    const char* p = body.data();
    const char* const end = p + body.size();
    while (p != end && isJsonSpace(*p))
        ++p;
    // Only an object or array may start the body; an empty body is refused.
    if (p == end || (*p != '{' && *p != '[')) return false;
    qsizetype depth = 0;
    while (p != end) {
        const char c = *p++;
        if (c == '"') {
            // On to the quote that ends the string: one after an even run of backslashes.
            for (;;) {
                const auto* quote = static_cast<const char*>(std::memchr(p, '"', size_t(end - p)));
                if (!quote) return false;
                const char* run = quote;
                while (run != p && run[-1] == '\\')
                    --run;
                p = quote + 1;
                // An odd run of backslashes escapes this quote, so the search goes on past it; an
                // even run, such as two, ends the string.
                if ((quote - run) % 2 == 0) break;
            }
        } else if (c == '{' || c == '[') {
            ++depth;
        } else if (c == '}' || c == ']') {
            if (--depth == 0) break;
        }
    }
    if (depth != 0) return false;
    while (p != end && isJsonSpace(*p))
        ++p;
    return p == end;
}
