#include "platform/event_errors.h"

#include <cstdio>

namespace {
EventErrorHandler& handler() {
    static EventErrorHandler h;
    return h;
}
} // namespace

void setEventErrorHandler(EventErrorHandler h) {
    handler() = std::move(h);
}

void reportEventError(const char* exceptionType, const char* what) {
    if (handler()) {
        handler()(exceptionType, what);
        return;
    }
    std::fprintf(stderr, "uncaught exception in an event handler: %s: %s\n", exceptionType, what);
}
