#include "devcloud/otp_service.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>

namespace devcloud {

namespace {

// Failures in the request's content reply with HTTP 200 and "type" "error". Only an unknown
// action, a wrong method and an unparsable body get other status codes.
OutgoingReply answer(const char* type, const QString& message) {
    return OutgoingReply::json(200, QJsonObject{{QStringLiteral("type"), QLatin1String(type)},
                                                {QStringLiteral("message"), message}});
}

// Three 32-bit values from the system generator, each written as 8 zero-padded hex digits, give a
// 24-character id; for example, 0x1a becomes "0000001a".
QString newRequestId() {
    QString id;
    for (int i = 0; i < 3; ++i)
        id += QStringLiteral("%1").arg(QRandomGenerator::system()->generate(), 8, 16, QLatin1Char('0'));
    return id;
}

} // namespace

OtpService::OtpService(Config config, IssuedHook onIssued)
    : m_config(std::move(config))
    , m_onIssued(std::move(onIssued)) {}

// An empty configured value turns that check off. Otherwise the body's member must equal it
// exactly, and a missing member reads as an empty string, which fails.
bool OtpService::credentialsMatch(const QJsonObject& body) const {
    const bool widget =
        m_config.widgetId.isEmpty() || body.value(QLatin1String("widgetId")).toString() == m_config.widgetId;
    const bool token = m_config.accessToken.isEmpty() ||
                       body.value(QLatin1String("tokenAuth")).toString() == m_config.accessToken;
    return widget && token;
}

OutgoingReply OtpService::handle(const IncomingRequest& request) {
    // The action is whatever follows the prefix that handles() tests for;
    // "/api/v5/widget/verifyOtp" gives "verifyOtp". The -1 drops the literal's terminating NUL
    // from sizeof.
    const QByteArray action = request.rawPath.mid(qsizetype(sizeof("/api/v5/widget/") - 1));
    if (action != "sendOtpMobile" && action != "verifyOtp" && action != "retryOtp")
        return OutgoingReply::json(404,
                                   QJsonObject{{QStringLiteral("type"), QStringLiteral("error")},
                                               {QStringLiteral("message"), QStringLiteral("Not found")}});
    if (request.method != "POST")
        return OutgoingReply::json(405, QJsonObject{{QStringLiteral("type"), QStringLiteral("error")},
                                                    {QStringLiteral("message"), QStringLiteral("Use POST")}});
    QJsonParseError parseError{};
    const QJsonDocument json = QJsonDocument::fromJson(request.body, &parseError);
    if (parseError.error != QJsonParseError::NoError || !json.isObject())
        return OutgoingReply::json(
            400, QJsonObject{{QStringLiteral("type"), QStringLiteral("error")},
                             {QStringLiteral("message"), QStringLiteral("Invalid JSON body")}});
    const QJsonObject body = json.object();
    if (!credentialsMatch(body)) return answer("error", QStringLiteral("Invalid widget id or token"));

    if (action == "sendOtpMobile") {
        const QJsonValue identifier = body.value(QLatin1String("identifier"));
        if (!identifier.isString() || identifier.toString().isEmpty())
            return answer("error", QStringLiteral("Missing identifier"));
        const QString requestId = newRequestId();
        // Each send makes a new id even for a repeated identifier, and earlier ids stay valid.
        // Every entry gets the same configured code.
        m_issued.insert(requestId, Issued{identifier.toString(), m_config.code, false});
        if (m_onIssued) m_onIssued(identifier.toString(), m_config.code);
        return answer("success", requestId);
    }

    const QJsonValue requestId = body.value(QLatin1String("reqId"));
    // A reqId that is not a string is treated like an unknown one.
    const auto issued = requestId.isString() ? m_issued.find(requestId.toString()) : m_issued.end();
    if (issued == m_issued.end()) return answer("error", QStringLiteral("Invalid request id"));

    if (action == "retryOtp") {
        if (issued->verified) return answer("error", QStringLiteral("OTP already verified"));
        // A retry does not reset or replace anything: the same id and code stay in use.
        if (m_onIssued) m_onIssued(issued->identifier, issued->code);
        return answer("success", QStringLiteral("OTP retry success"));
    }
    // After one successful verify, later verifies on that id are refused, even with the right
    // code.
    if (issued->verified) return answer("error", QStringLiteral("OTP already verified"));
    // A missing or non-string otp reads as an empty string and never matches a non-empty code.
    if (body.value(QLatin1String("otp")).toString() != issued->code)
        return answer("error", QStringLiteral("OTP not match"));
    issued->verified = true;
    return answer("success", QStringLiteral("OTP verified success"));
}

} // namespace devcloud
