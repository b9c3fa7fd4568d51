// The dev cloud's HTTP request parser on a connection's bytes: requests are taken off the front one
// by one, as the connection does, until one is incomplete or refused.
#include "devcloud/http_request_parser.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_support::initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QByteArray buffer = fuzz_support::bytes(data, size);
    for (;;) {
        const devcloud::ParsedRequest parsed = devcloud::parseRequest(buffer);
        if (parsed.outcome != devcloud::ParsedRequest::Outcome::Complete) break;
        if (parsed.consumed <= 0 || parsed.consumed > buffer.size()) __builtin_trap();
        (void)parsed.request.header("Content-Type");
        buffer.remove(0, parsed.consumed);
    }
    return 0;
}
