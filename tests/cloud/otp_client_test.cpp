#include "cloud/otp_client.h"

#include "core/log.h"
#include "core/timings.h"
#include "devcloud_fixture.h"

#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>

#include <functional>

using namespace devcloud_testing;
using namespace std::chrono_literals;

namespace {

const QString sendPath = QStringLiteral("/api/v5/widget/sendOtpMobile");
const QString verifyPath = QStringLiteral("/api/v5/widget/verifyOtp");
const QString retryPath = QStringLiteral("/api/v5/widget/retryOtp");

// The outcome of one request: the reply, or the error's text.
struct Outcome {
    std::optional<QJsonObject> reply;
    QString error;
    bool failed = false;
};

// waitFor() does not carry exceptions out of a task: catch them inside one.
QCoro::Task<Outcome> capture(QCoro::Task<std::optional<QJsonObject>> task) {
    Outcome o;
    try {
        o.reply = co_await std::move(task);
    } catch (const OtpError& e) {
        o.failed = true;
        o.error = QString::fromUtf8(e.what());
    }
    co_return o;
}

Outcome outcomeOf(QCoro::Task<std::optional<QJsonObject>> task) {
    return testing_support::run(capture(std::move(task)));
}

DevCloud::Fault reply(int status, const QByteArray& body, const QByteArray& location = {}) {
    DevCloud::Fault f;
    f.status = status;
    f.body = body;
    f.location = location;
    return f;
}

QString exact(const QString& path) {
    return QLatin1Char('^') + QRegularExpression::escape(path) + QLatin1Char('$');
}

} // namespace

class OtpClientTest : public DevCloudTest {
protected:
    OtpClient client() const {
        return OtpClient(cloud->baseUrl(), QStringLiteral("widget-1"), QStringLiteral("token-1"));
    }
    QList<DevCloud::LoggedRequest> otpRequests() const {
        return cloud->requests(QByteArray(), QStringLiteral("^/api/v5/widget/"));
    }
    // Redirects: POST answered 302 to /hop/1, then each /hop/n to /hop/n+1, up to /hop/<hops>.
    void injectRedirectChain(int hops) {
        cloud->injectFault("POST", exact(sendPath), reply(302, {}, "/hop/1"));
        for (int n = 1; n < hops; ++n)
            cloud->injectFault("GET", exact(QStringLiteral("/hop/%1").arg(n)),
                               reply(302, {}, QByteArray("/hop/") + QByteArray::number(n + 1)));
    }
};

TEST_F(OtpClientTest, BodiesKeepTheirMemberOrderAndSecretsStayOutOfTheLog) {
    LogCapture log;
    const OtpClient otp = client();
    const Outcome sent = outcomeOf(otp.sendOtp(QStringLiteral("+919876543210")));
    ASSERT_FALSE(sent.failed) << sent.error.toStdString();
    ASSERT_TRUE(OtpClient::isSuccess(sent.reply));
    const QString requestId = sent.reply->value(QLatin1String("message")).toString();

    EXPECT_TRUE(OtpClient::isSuccess(outcomeOf(otp.verifyOtp(requestId, QStringLiteral("123456"))).reply));
    EXPECT_FALSE(
        OtpClient::isSuccess(outcomeOf(otp.verifyOtp(std::nullopt, QStringLiteral("123456"))).reply));
    EXPECT_FALSE(OtpClient::isSuccess(outcomeOf(otp.retryOtp(std::nullopt)).reply));

    const QList<DevCloud::LoggedRequest> requests = otpRequests();
    ASSERT_EQ(requests.size(), 4);
    const QByteArray expected[] = {
        R"({"widgetId":"widget-1","tokenAuth":"token-1","identifier":"+919876543210"})",
        R"({"widgetId":"widget-1","tokenAuth":"token-1","reqId":")" + requestId.toUtf8() +
            R"(","otp":"123456"})",
        R"({"widgetId":"widget-1","tokenAuth":"token-1","reqId":null,"otp":"123456"})",
        R"({"widgetId":"widget-1","tokenAuth":"token-1","reqId":null,"retryChannel":11})",
    };
    const QString paths[] = {sendPath, verifyPath, verifyPath, retryPath};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(requests[i].method, "POST");
        EXPECT_EQ(requests[i].path, paths[i]);
        EXPECT_EQ(requests[i].body, expected[i]);
        EXPECT_EQ(requests[i].header("Content-Type"), "application/json; charset=UTF-8");
    }
    for (const QString& line : log.lines()) {
        EXPECT_FALSE(line.contains(QLatin1String("widget-1"))) << line.toStdString();
        EXPECT_FALSE(line.contains(QLatin1String("token-1"))) << line.toStdString();
    }
}

TEST_F(OtpClientTest, StatusAndDecodingRulesComposeTheErrorChain) {
    const struct {
        const char* name;
        QString path;
        DevCloud::Fault fault;
        bool success;
        QString error; // empty: a reply is expected
    } cases[] = {
        {"200 with type error", sendPath, reply(200, R"({"type":"error","message":"limit"})"), false, {}},
        {"3xx without location is a reply",
         sendPath,
         reply(302, R"({"type":"success","message":"r1"})"),
         true,
         {}},
        {"401 on send", sendPath, reply(401, "Unauthorized widget"), false,
         QStringLiteral(
             "Exception: Error exception OTP: Exception: Error sending OTP: Exception: Failed to post "
             "data: 401, Unauthorized widget")},
        {"500 on verify", verifyPath, reply(500, "boom"), false,
         QStringLiteral("Exception: Error verifying OTP: Exception: Failed to post data: 500, boom")},
        {"404 on retry", retryPath, reply(404, R"({"type":"error"})"), false,
         QStringLiteral(
             R"(Exception: Error retrying OTP: Exception: Failed to post data: 404, {"type":"error"})")},
        // A body that cannot be decoded keeps its own text inside the layers.
        {"body not JSON", sendPath, reply(200, "<html>ok</html>"), false,
         QStringLiteral(
             "Exception: Error exception OTP: Exception: Error sending OTP: Reply is not a JSON object")},
        {"JSON array", retryPath, reply(200, "[1,2]"), false,
         QStringLiteral("Exception: Error retrying OTP: Reply is not a JSON object")},
    };
    const OtpClient otp = client();
    for (const auto& c : cases) {
        cloud->injectFault("POST", exact(c.path), c.fault);
        Outcome o;
        if (c.path == sendPath)
            o = outcomeOf(otp.sendOtp(QStringLiteral("+919876543210")));
        else if (c.path == verifyPath)
            o = outcomeOf(otp.verifyOtp(QStringLiteral("r1"), QStringLiteral("123456")));
        else
            o = outcomeOf(otp.retryOtp(QStringLiteral("r1")));
        EXPECT_EQ(o.failed, !c.error.isEmpty()) << c.name;
        EXPECT_EQ(o.error, c.error) << c.name;
        EXPECT_EQ(OtpClient::isSuccess(o.reply), c.success) << c.name;
    }
}

TEST_F(OtpClientTest, ATimeOutKeepsItsOwnTextInsideTheLayers) {
    ScopedTimings timings;
    timings->otpRequest = 200ms;
    DevCloud::Fault slow;
    slow.delayMs = 2000;
    cloud->injectFault("POST", exact(sendPath), slow);
    const Outcome o = outcomeOf(client().sendOtp(QStringLiteral("+919876543210")));
    ASSERT_TRUE(o.failed);
    EXPECT_TRUE(o.error.startsWith(QLatin1String("Exception: Error exception OTP: Exception: Error sending "
                                                 "OTP: Request timed out after 200 ms")))
        << o.error.toStdString();
}

TEST_F(OtpClientTest, FollowsTenRedirectsAsGetsWithTheSameContentType) {
    injectRedirectChain(10);
    cloud->injectFault("GET", exact(QStringLiteral("/hop/10")),
                       reply(200, R"({"type":"success","message":"r9"})"));

    const Outcome o = outcomeOf(client().sendOtp(QStringLiteral("+919876543210")));
    ASSERT_FALSE(o.failed) << o.error.toStdString();
    EXPECT_TRUE(OtpClient::isSuccess(o.reply));

    const QList<DevCloud::LoggedRequest> gets = cloud->requests("GET", QStringLiteral("^/hop/"));
    ASSERT_EQ(gets.size(), 10);
    for (const auto& get : gets) {
        EXPECT_TRUE(get.body.isEmpty());
        EXPECT_EQ(get.header("Content-Type"), "application/json; charset=UTF-8");
    }
}

TEST_F(OtpClientTest, TheEleventhRedirectFailsWithItsLocation) {
    injectRedirectChain(11);
    const Outcome o = outcomeOf(client().sendOtp(QStringLiteral("+919876543210")));
    ASSERT_TRUE(o.failed);
    EXPECT_EQ(o.error,
              QStringLiteral("Exception: Error exception OTP: Exception: Error sending OTP: Exception: Too "
                             "many redirects for URL: ") +
                  cloud->baseUrl() + QStringLiteral("/hop/11"));
    EXPECT_TRUE(cloud->requests("GET", QStringLiteral("^/hop/11$")).isEmpty());
}

TEST_F(OtpClientTest, AFailingRedirectedReplySaysGet) {
    cloud->injectFault("POST", exact(verifyPath), reply(307, {}, "moved/here"));
    cloud->injectFault("GET", QStringLiteral("^/api/v5/widget/moved/here$"), reply(403, "denied"));
    const Outcome o = outcomeOf(client().verifyOtp(QStringLiteral("r1"), QStringLiteral("123456")));
    EXPECT_EQ(o.error,
              QStringLiteral("Exception: Error verifying OTP: Exception: Failed to get data: 403, denied"))
        << o.error.toStdString();
}

TEST_F(OtpClientTest, RedirectsLeavingTheWebAreRefused) {
    cloud->injectFault("POST", exact(sendPath), reply(302, {}, "file:///etc/passwd"));
    const Outcome o = outcomeOf(client().sendOtp(QStringLiteral("+919876543210")));
    ASSERT_TRUE(o.failed);
    EXPECT_TRUE(o.error.contains(QLatin1String("Refusing redirect"))) << o.error.toStdString();
}

TEST_F(OtpClientTest, WithoutWidgetIdOrTokenNothingIsSent) {
    const OtpClient noWidget(cloud->baseUrl(), QString(), QStringLiteral("token-1"));
    const OtpClient noToken(cloud->baseUrl(), QStringLiteral("widget-1"), QString());
    for (const OtpClient* otp : {&noWidget, &noToken}) {
        LogCapture log;
        const Outcome sent = outcomeOf(otp->sendOtp(QStringLiteral("+919876543210")));
        const Outcome verified = outcomeOf(otp->verifyOtp(QStringLiteral("r1"), QStringLiteral("123456")));
        const Outcome retried = outcomeOf(otp->retryOtp(QStringLiteral("r1")));
        for (const Outcome* o : {&sent, &verified, &retried}) {
            EXPECT_FALSE(o->failed);
            EXPECT_FALSE(o->reply.has_value());
        }
        EXPECT_EQ(log.lines().size(), 3);
        for (const QString& line : log.lines()) {
            EXPECT_FALSE(line.contains(QLatin1String("widget-1")) || line.contains(QLatin1String("token-1")));
        }
    }
    EXPECT_TRUE(otpRequests().isEmpty());
}

// --- https: a throwaway self-signed certificate for 127.0.0.1 (valid 2000-2100), used only by this test ---

namespace {

const char testCertificate[] = R"(-----BEGIN CERTIFICATE-----
MIIBWzCCAQKgAwIBAgIBATAKBggqhkjOPQQDAjAUMRIwEAYDVQQDDAkxMjcuMC4w
LjEwIBcNMDAwMTAxMDAwMDAwWhgPMjEwMDAxMDEwMDAwMDBaMBQxEjAQBgNVBAMM
CTEyNy4wLjAuMTBZMBMGByqGSM49AgEGCCqGSM49AwEHA0IABMRrt18DsKzSEudV
ofeXVaX02M2NC4gDUZr+SQYlhJCcM1HUBsdBo3zgJ1w1TkxC6ChYpkghSj4BfxSV
DFbxcl6jQzBBMA8GA1UdEwEB/wQFMAMBAf8wDwYDVR0RBAgwBocEfwAAATAdBgNV
HQ4EFgQUpBJaYeYEup4zDqwGVNUX0wR/S4cwCgYIKoZIzj0EAwIDRwAwRAIgUgmU
YnC1SkO1imynCmYSudfODfH0UZFs7F3jh5hlF8wCID4oTVXLUs7dBrk9X6qQzNAZ
+t6xr4NcOh7mDS5WBnn0
-----END CERTIFICATE-----
)";

const char testPrivateKey[] = R"(-----BEGIN PRIVATE KEY-----
MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQgeurO6GcSKVEG77LR
xBJONilD8rr+Ft0ek1+TI+LwWIuhRANCAATEa7dfA7Cs0hLnVaH3l1Wl9NjNjQuI
A1Ga/kkGJYSQnDNR1AbHQaN84CdcNU5MQugoWKZIIUo+AX8UlQxW8XJe
-----END PRIVATE KEY-----
)";

// An https server on 127.0.0.1 that answers every request with a redirect to `location`.
class TlsRedirectServer {
public:
    explicit TlsRedirectServer(QByteArray location)
        : m_location(std::move(location)) {
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        config.setLocalCertificate(QSslCertificate(QByteArray(testCertificate)));
        config.setPrivateKey(QSslKey(QByteArray(testPrivateKey), QSsl::Ec));
        m_server.setSslConfiguration(config);
        QObject::connect(&m_server, &QTcpServer::pendingConnectionAvailable, &m_server, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection())
                serve(socket);
        });
        m_server.listen(QHostAddress::LocalHost, 0);
    }
    quint16 port() const { return m_server.serverPort(); }
    int requestCount = 0;

private:
    void serve(QTcpSocket* socket) {
        auto* received = new QByteArray;
        QObject::connect(socket, &QObject::destroyed, [received] { delete received; });
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, received] {
            received->append(socket->readAll());
            const qsizetype end = received->indexOf("\r\n\r\n");
            if (end < 0) return;
            qsizetype length = 0;
            for (const QByteArray& line : received->left(end).split('\n'))
                if (line.toLower().startsWith("content-length:"))
                    length = line.mid(15).trimmed().toLongLong();
            if (received->size() < end + 4 + length) return;
            ++requestCount;
            socket->write("HTTP/1.1 302 Found\r\nLocation: " + m_location +
                          "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            socket->disconnectFromHost();
        });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }

    QByteArray m_location;
    QSslServer m_server;
};

// Trusts the test certificate for the lifetime of the scope.
class ScopedTrust {
public:
    ScopedTrust()
        : m_saved(QSslConfiguration::defaultConfiguration()) {
        QSslConfiguration trusting = m_saved;
        trusting.addCaCertificate(QSslCertificate(QByteArray(testCertificate)));
        QSslConfiguration::setDefaultConfiguration(trusting);
    }
    ~ScopedTrust() { QSslConfiguration::setDefaultConfiguration(m_saved); }

private:
    QSslConfiguration m_saved;
};

} // namespace

TEST_F(OtpClientTest, AnHttpsServiceMayNotRedirectToHttp) {
    if (!QSslSocket::supportsSsl()) GTEST_SKIP() << "no TLS backend";
    ScopedTrust trust;
    TlsRedirectServer tls(cloud->baseUrl().toUtf8() + sendPath.toUtf8());
    ASSERT_NE(tls.port(), 0);

    const OtpClient otp(QStringLiteral("https://127.0.0.1:%1").arg(tls.port()), QStringLiteral("widget-1"),
                        QStringLiteral("token-1"));
    const Outcome o = outcomeOf(otp.sendOtp(QStringLiteral("+919876543210")));
    EXPECT_EQ(tls.requestCount, 1);
    ASSERT_TRUE(o.failed);
    EXPECT_EQ(o.error,
              QStringLiteral("Exception: Error exception OTP: Exception: Error sending OTP: Exception: "
                             "Refusing redirect from https to http: ") +
                  cloud->baseUrl() + sendPath);
    EXPECT_TRUE(otpRequests().isEmpty()) << "the plain-http address was reached";
}
