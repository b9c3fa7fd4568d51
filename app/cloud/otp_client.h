#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QString>

#include <optional>
#include <stdexcept>

// A failed one-time-code request. what() is the whole text shown to the user, each layer of the
// client written as "Exception: " + its own text, e.g.
// "Exception: Error sending OTP: Exception: Failed to post data: 401, <body>". A failure from below the
// client (no reply, a time-out, a reply that is not JSON) keeps its own text:
// "Exception: Error sending OTP: Request timed out after 15 s (POST ...)".
struct OtpError : std::runtime_error {
    using std::runtime_error::runtime_error;

    // The error raised by a layer whose own text is `text`.
    static OtpError raised(const QString& text);
    // A failure of the exchange itself, as its own text.
    static OtpError exchangeFailed(const QString& text);
    // `prefix` in front of an inner error, raised again.
    static OtpError wrapping(const QString& prefix, const std::exception& inner);
};

// The SMS one-time-password widget service: send a code, verify it, send it again.
// Every request carries the widget id and access token in its body; they never reach the log.
// A request yields the reply's JSON object, or no reply when the widget id or token is not configured
// (then nothing is sent). Transport, status, redirect and decoding failures throw OtpError.
class OtpClient {
public:
    OtpClient(QString vendorHost, QString widgetId, QString accessToken);
    static OtpClient fromSettings();

    bool isConfigured() const { return !m_widgetId.isEmpty() && !m_accessToken.isEmpty(); }

    // `identifier`: the dial code with "+" followed by the national number.
    QCoro::Task<std::optional<QJsonObject>> sendOtp(const QString& identifier) const;
    // `requestId` absent goes out as null.
    QCoro::Task<std::optional<QJsonObject>> verifyOtp(const std::optional<QString>& requestId,
                                                      const QString& otp) const;
    QCoro::Task<std::optional<QJsonObject>> retryOtp(const std::optional<QString>& requestId,
                                                     int retryChannel = 11) const;

    // A reply body as the service's answer: a JSON object, else OtpError.
    static QJsonObject decodeReply(const QByteArray& body);
    // A reply counts as success when its `type` is "success".
    static bool isSuccess(const std::optional<QJsonObject>& reply);
    // The reply as compact JSON for the log, or "null".
    static QString replyText(const std::optional<QJsonObject>& reply);

private:
    QString m_vendorHost;
    QString m_widgetId;
    QString m_accessToken;
};
