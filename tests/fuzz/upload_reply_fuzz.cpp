// The upload endpoint's reply: the first two bytes pick the status, the rest is the body.
#include "cloud/upload_client.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_support::initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    // Mostly 200, the status that carries a URL; sometimes anything.
    const int status = data[0] < 192 ? 200 : (data[0] << 8 | data[1]) % 600;
    const UploadAttempt attempt = UploadClient::readReply(status, fuzz_support::bytes(data + 2, size - 2));
    if (attempt.kind == UploadAttempt::Kind::PublicUrl && attempt.url.isEmpty()) __builtin_trap();
    return 0;
}
