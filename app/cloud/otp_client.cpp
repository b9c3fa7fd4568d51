/*
 * Talks to the one-time-code service. Each OtpClient request builds a JSON body holding the widget
 * id and token. perform() checks the configured host, runs exchange() and wraps any failure in its
 * layer texts. exchange() posts once, then follows redirects itself as GETs, checking each target,
 * and hands a successful body to decodeReply. When the id or token is empty, a request yields no
 * reply and nothing is sent. Addresses and bodies pass through HttpClient::redacted or excerpt
 * before they reach an error text.
 */
#include "cloud/otp_client.h"

#include "core/log.h"
#include "core/timings.h"
#include "platform/cloud/http_client.h"
#include "platform/cloud/ordered_json.h"
#include "platform/text_excerpt.h"
#include "settings.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QUrl>

namespace {

constexpr int maxRedirects = 10;
// Sent on every exchange, including redirected GETs that carry no body.
const QByteArray contentType = QByteArrayLiteral("application/json; charset=UTF-8");

bool isWebScheme(const QUrl& url) {
    return url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http");
}

// A redirect may not leave the web or drop TLS: the followed reply is taken as the service's verdict.
void checkRedirect(const QUrl& from, const QUrl& to) {
    // Refuses anything but http or https, such as file:, and an https origin moving to plain http;
    // a move from http to https is allowed.
    if (!to.isValid() || !isWebScheme(to))
        throw OtpError::raised(QStringLiteral("Refusing redirect to unsupported URL: ") +
                               excerpt(HttpClient::redacted(to)));
    if (from.scheme() == QLatin1String("https") && to.scheme() != QLatin1String("https"))
        throw OtpError::raised(QStringLiteral("Refusing redirect from https to http: ") +
                               excerpt(HttpClient::redacted(to)));
}

// POSTs the body, then follows redirects by hand (GET, same Content-Type, no body), each exchange
// with its own deadline. Qt's own redirect handling would hide the limit and the failing method.
QCoro::Task<QJsonObject> exchange(QUrl url, QByteArray body) {
    // The first exchange is a POST with the caller's body. After a redirect the method becomes GET
    // and the body is cleared, and viaRedirect chooses "get" or "post" for the failure text.
    QByteArray method = QByteArrayLiteral("POST");
    bool viaRedirect = false;
    int followed = 0;
    for (;;) {
        HttpRequest request;
        request.method = method;
        request.url = url;
        request.headers.append(qMakePair(QByteArrayLiteral("Content-Type"), contentType));
        request.body = body;
        request.deadline = Timings::current().otpRequest;
        // Redirects are handled below, so every hop is counted and checked before it is taken.
        request.followRedirects = false;
        request.maxBodyBytes = reply_limits::otpReply;
        request.jsonReply = true;
        const HttpResponse response = co_await HttpClient::send(std::move(request));

        // A missing reply keeps the transport's own text without the "Exception: " prefix, or "No
        // reply" when that text is empty.
        if (!response.hasStatus)
            throw OtpError::exchangeFailed(response.error.isEmpty() ? QStringLiteral("No reply")
                                                                    : response.error);

        const QByteArray location = response.header("location");
        // A 3xx without Location is not followed: it falls through to the 200–399 check below, and
        // its body is decoded as the answer.
        if (response.status >= 300 && response.status <= 399 && !location.isEmpty()) {
            const QUrl next = url.resolved(QUrl(QString::fromUtf8(location)));
            // The count is checked before the hop, so ten redirects are followed and the eleventh
            // throws, naming the redacted target.
            if (followed == maxRedirects)
                throw OtpError::raised(QStringLiteral("Too many redirects for URL: ") +
                                       excerpt(HttpClient::redacted(next)));
            checkRedirect(url, next);
            url = next;
            method = QByteArrayLiteral("GET");
            body.clear();
            viaRedirect = true;
            ++followed;
            continue;
        }
        if (response.status >= 200 && response.status <= 399) co_return OtpClient::decodeReply(response.body);

        // Any other status fails with it and a body excerpt; a 401 to the first POST gives
        // "Exception: Failed to post data: 401, <excerpt>".
        throw OtpError::raised(QStringLiteral("Failed to ") +
                               (viaRedirect ? QStringLiteral("get") : QStringLiteral("post")) +
                               QStringLiteral(" data: ") + QString::number(response.status) +
                               QStringLiteral(", ") + excerpt(response.body));
    }
}

// One request's parameters: the service host, the endpoint path, the JSON body and the texts
// perform() puts in front of a failure.
struct Call {
    QString vendorHost;
    QString path;
    QByteArray body;
    QString layer;      // "Error sending OTP: " ...
    QString outerLayer; // empty: none
};

QCoro::Task<std::optional<QJsonObject>> perform(Call call) {
    try {
        QString base = call.vendorHost;
        while (base.endsWith(QLatin1Char('/')))
            base.chop(1);
        // StrictMode leaves an ill-formed address invalid instead of correcting it; a non-web or
        // host-less address is also rejected before anything is sent.
        const QUrl url(base + call.path, QUrl::StrictMode);
        if (!url.isValid() || !isWebScheme(url) || url.host().isEmpty())
            throw OtpError::raised(QStringLiteral("The service address is not a valid http(s) URL"));
        co_return co_await exchange(url, call.body);
    } catch (const std::exception& e) {
        const OtpError error = OtpError::wrapping(call.layer, e);
        if (call.outerLayer.isEmpty()) throw error;
        throw OtpError::wrapping(call.outerLayer, error);
    }
}

QCoro::Task<std::optional<QJsonObject>> noReply() {
    // The widget id and token are secrets: the line names neither value.
    logLine(QStringLiteral("OTP client: widget id or access token is not configured; no request sent"));
    co_return std::nullopt;
}

// An absent request id goes out as JSON null, not as an empty string or a missing member.
OrderedJson requestIdValue(const std::optional<QString>& requestId) {
    return requestId ? OrderedJson(*requestId) : OrderedJson(nullptr);
}

} // namespace

// raised puts "Exception: " in front and exchangeFailed does not; wrapping builds on raised, so
// every wrap adds exactly one prefix.
OtpError OtpError::raised(const QString& text) {
    return OtpError((QStringLiteral("Exception: ") + text).toStdString());
}

OtpError OtpError::exchangeFailed(const QString& text) {
    return OtpError(text.toStdString());
}

OtpError OtpError::wrapping(const QString& prefix, const std::exception& inner) {
    return raised(prefix + QString::fromUtf8(inner.what()));
}

OtpClient::OtpClient(QString vendorHost, QString widgetId, QString accessToken)
    : m_vendorHost(std::move(vendorHost))
    , m_widgetId(std::move(widgetId))
    , m_accessToken(std::move(accessToken)) {}

OtpClient OtpClient::fromSettings() {
    const Settings& s = Settings::instance();
    return OtpClient(s.otpVendorHost(), s.otpWidgetId(), s.otpAccessToken());
}

QCoro::Task<std::optional<QJsonObject>> OtpClient::sendOtp(const QString& identifier) const {
    // The check runs before the body is built, so an unconfigured client puts no id or token into
    // any request.
    if (!isConfigured()) return noReply();
    const OrderedJson body = OrderedJson::object({{QStringLiteral("widgetId"), m_widgetId},
                                                  {QStringLiteral("tokenAuth"), m_accessToken},
                                                  {QStringLiteral("identifier"), identifier}});
    // Only sending has an outer layer, so its failures carry two layer texts, while those of
    // verify and retry carry one.
    return perform({m_vendorHost, QStringLiteral("/api/v5/widget/sendOtpMobile"), body.toJson(),
                    QStringLiteral("Error sending OTP: "), QStringLiteral("Error exception OTP: ")});
}

QCoro::Task<std::optional<QJsonObject>> OtpClient::verifyOtp(const std::optional<QString>& requestId,
                                                             const QString& otp) const {
    if (!isConfigured()) return noReply();
    const OrderedJson body = OrderedJson::object({{QStringLiteral("widgetId"), m_widgetId},
                                                  {QStringLiteral("tokenAuth"), m_accessToken},
                                                  {QStringLiteral("reqId"), requestIdValue(requestId)},
                                                  {QStringLiteral("otp"), otp}});
    return perform({m_vendorHost, QStringLiteral("/api/v5/widget/verifyOtp"), body.toJson(),
                    QStringLiteral("Error verifying OTP: "), QString()});
}

QCoro::Task<std::optional<QJsonObject>> OtpClient::retryOtp(const std::optional<QString>& requestId,
                                                            int retryChannel) const {
    if (!isConfigured()) return noReply();
    const OrderedJson body = OrderedJson::object({{QStringLiteral("widgetId"), m_widgetId},
                                                  {QStringLiteral("tokenAuth"), m_accessToken},
                                                  {QStringLiteral("reqId"), requestIdValue(requestId)},
                                                  {QStringLiteral("retryChannel"), retryChannel}});
    return perform({m_vendorHost, QStringLiteral("/api/v5/widget/retryOtp"), body.toJson(),
                    QStringLiteral("Error retrying OTP: "), QString()});
}

// A parse error, or valid JSON that is an array or a scalar, fails with the bare text and no
// prefix.
QJsonObject OtpClient::decodeReply(const QByteArray& body) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        throw OtpError::exchangeFailed(QStringLiteral("Reply is not a JSON object"));
    return doc.object();
}

bool OtpClient::isSuccess(const std::optional<QJsonObject>& reply) {
    // No reply, a missing `type` or any other value counts as failure.
    return reply && reply->value(QLatin1String("type")) == QLatin1String("success");
}

QString OtpClient::replyText(const std::optional<QJsonObject>& reply) {
    if (!reply) return QStringLiteral("null");
    // The compact JSON is shortened by excerpt before it reaches the log.
    return excerpt(QJsonDocument(*reply).toJson(QJsonDocument::Compact));
}
