// A one-time-code service reply as the sign-in screen reads it: the object, `type` and `message`.
#include "cloud/otp_client.h"
#include "fuzz_support.h"

#include <QJsonValue>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_support::initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        const std::optional<QJsonObject> reply = OtpClient::decodeReply(fuzz_support::bytes(data, size));
        (void)OtpClient::isSuccess(reply);
        (void)OtpClient::replyText(reply);
        const QJsonValue message = reply->value(QLatin1String("message"));
        if (message.isString()) (void)message.toString();
    } catch (const OtpError&) {
    }
    return 0;
}
