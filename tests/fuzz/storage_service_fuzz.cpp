// The dev cloud's storage service on one connection's requests: uploads, metadata reads and downloads.
// "@TOKEN@" in a later request stands for the download token of the last upload, so downloads with
// the right token are reached too.
#include "devcloud/http_request_parser.h"
#include "devcloud/storage_service.h"
#include "fuzz_support.h"

#include <QJsonDocument>
#include <QJsonObject>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_support::initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // In memory, with bounds small enough for the fuzzer to reach them.
    devcloud::StorageService storage{{QString(), 4096, 16384, QStringLiteral("fuzz-bearer")}};
    QByteArray buffer = fuzz_support::bytes(data, size);
    QByteArray token;
    for (int n = 0; n < 16; ++n) {
        if (!token.isEmpty()) buffer.replace("@TOKEN@", token);
        const devcloud::ParsedRequest parsed = devcloud::parseRequest(buffer);
        if (parsed.outcome != devcloud::ParsedRequest::Outcome::Complete) break;
        buffer.remove(0, parsed.consumed);
        if (!devcloud::StorageService::handles(parsed.request.rawPath)) continue;
        const devcloud::OutgoingReply reply = storage.handle(parsed.request);
        if (reply.status < 100 || reply.status > 599) __builtin_trap();
        if (reply.status == 200 && parsed.request.method == "POST") {
            const QJsonObject metadata = QJsonDocument::fromJson(reply.body).object();
            token = metadata.value(QStringLiteral("downloadTokens")).toString().toUtf8();
        }
    }
    return 0;
}
