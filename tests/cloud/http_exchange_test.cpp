// Exact HTTP exchanges, whoever makes them: a reply cut short is a failure, and a request that the
// server drops without a reply reaches it once per logged attempt.
#include "cloud/firestore_rest.h"
#include "cloud/otp_client.h"
#include "cloud/screenshot_record.h"
#include "cloud/upload_client.h"
#include "support/cloud_app_fixture.h"

#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>

#include <functional>
#include <list>

using namespace testing_support;
using namespace std::chrono_literals;

namespace {

// A server on 127.0.0.1 that reads each request whole, writes the given bytes and hangs up.
class RawReplyServer : public QObject {
public:
    explicit RawReplyServer(QByteArray reply)
        : m_reply(std::move(reply)) {
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                socket->setParent(this);
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { take(socket); });
            }
        });
    }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }
    int requests() const { return m_requests; }

private:
    void take(QTcpSocket* socket) {
        QByteArray& seen = m_pending[socket];
        seen += socket->readAll();
        const qsizetype end = seen.indexOf("\r\n\r\n");
        if (end < 0) return;
        qsizetype length = 0;
        for (const QByteArray& line : seen.left(end).split('\n'))
            if (line.toLower().startsWith("content-length:")) length = line.mid(15).trimmed().toLongLong();
        if (seen.size() < end + 4 + length) return;
        ++m_requests;
        socket->write(m_reply);
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QByteArray m_reply;
    QHash<QTcpSocket*, QByteArray> m_pending;
    int m_requests = 0;
};

// The error a caller ends with; empty when it took the reply as good.
QCoro::Task<QString> failureOf(QCoro::Task<HttpResponse> exchange) {
    try {
        const HttpResponse r = co_await std::move(exchange);
        co_return r.hasStatus ? QString() : r.error;
    } catch (const std::exception& e) {
        co_return QString::fromUtf8(e.what());
    }
}

QCoro::Task<QString> failureOf(QCoro::Task<std::optional<QJsonObject>> exchange) {
    try {
        co_await std::move(exchange);
        co_return QString();
    } catch (const std::exception& e) {
        co_return QString::fromUtf8(e.what());
    }
}

QCoro::Task<QString> failureOf(QCoro::Task<UploadAttempt> exchange) {
    const UploadAttempt attempt = co_await std::move(exchange);
    co_return attempt.kind == UploadAttempt::Kind::Failed ? attempt.error : QString();
}

} // namespace

class HttpExchangeTest : public CloudAppTest {
protected:
    void SetUp() override {
        CloudAppTest::SetUp();
        ASSERT_TRUE(files.isValid());
        picture = files.filePath(QStringLiteral("ss_1764014400123.jpg"));
        QFile f(picture);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(5000, '\x42'));
        timings->uploadRetryGap = 20ms;
    }

    // The callers that make requests, each sending one exchange to the current settings.
    struct Caller {
        const char* name;
        std::function<QCoro::Task<QString>()> call;
    };
    QList<Caller> callers() {
        return {
            {"document read",
             [] {
                 return failureOf(
                     FirestoreRest::getDocument({QStringLiteral("users"), QStringLiteral("1")}, 5s));
             }},
            {"screenshot record",
             [] {
                 ScreenshotRecord record;
                 record.mobileNumber = QStringLiteral("9876543210");
                 record.timestamp = QStringLiteral("1764014400123");
                 return failureOf(ScreenshotRecord::create(record, 5s));
             }},
            {"upload",
             [this] { return failureOf(UploadClient::sendOnce(picture, UploadClient::Options())); }},
            {"one-time code",
             [] { return failureOf(OtpClient::fromSettings().sendOtp(QStringLiteral("+919876543210"))); }},
        };
    }

    void pointAt(const QString& base) {
        endpoints.clear();
        endpoints.emplace_back(QStringLiteral("documentRestBase"),
                               base + QStringLiteral("/v1/projects/p/databases/(default)/documents/"));
        endpoints.emplace_back(QStringLiteral("uploadEndpoint"),
                               base + QStringLiteral("/uploads/upload.php"));
        endpoints.emplace_back(QStringLiteral("otpVendorHost"), base);
    }

    QTemporaryDir files;
    QString picture;
    std::list<ScopedSetting> endpoints;
};

TEST_F(HttpExchangeTest, AReplyCutShortIsAFailureForEveryCaller) {
    const struct {
        const char* name;
        QByteArray reply;
    } replies[] = {
        // The record's reply ends inside its JSON; the upload's inside its URL.
        {"body shorter than its length",
         "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 120\r\n\r\n"
         "https://cdn.example/uploads/ss_1{\"name\":"},
        {"chunked body without its last chunk",
         "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n"
         "20\r\nhttps://cdn.example/uploads/ss_1\r\n"},
        {"error reply shorter than its length",
         "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 80\r\n\r\nthe server went a"},
    };
    for (const auto& r : replies) {
        RawReplyServer server(r.reply);
        pointAt(server.base());
        for (const Caller& caller : callers()) {
            SCOPED_TRACE(std::string(r.name) + ", " + caller.name);
            const QString error = run(caller.call());
            EXPECT_TRUE(error.contains(QLatin1String("cut short")) ||
                        error.contains(QLatin1String("before a whole reply")))
                << error.toStdString();
        }
    }

    // The same exchange, whole, is taken as it is.
    RawReplyServer whole("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 33\r\n\r\n"
                         "{\"type\":\"success\",\"message\":\"r\"}\n");
    pointAt(whole.base());
    for (const Caller& caller : callers()) {
        SCOPED_TRACE(caller.name);
        EXPECT_EQ(run(caller.call()), QString());
    }
}

TEST_F(HttpExchangeTest, ARequestDroppedWithoutAReplyGoesOutOncePerAttempt) {
    DevCloud::Fault dropped;
    dropped.closeWithoutReply = true;
    dropped.times = -1;
    cloud->injectFault("POST", QStringLiteral("."), dropped);
    cloud->injectFault("PATCH", QStringLiteral("."), dropped);

    // Two logged upload attempts are two POSTs.
    EXPECT_FALSE(run(UploadClient::upload(picture)));
    EXPECT_EQ(log.count(QStringLiteral("Hostinger Upload Attempt ")), 2);
    EXPECT_EQ(requestCount("POST", QStringLiteral("^/uploads/upload\\.php$")), 2);

    // Every other POST: one request, and the caller says it failed.
    for (const Caller& caller : callers()) {
        if (caller.name == std::string("document read")) continue; // a GET may be asked again
        SCOPED_TRACE(caller.name);
        cloud->clearRequests();
        const QString error = run(caller.call());
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(cloud->requests().size(), 1);
    }
    cloud->clearRequests();
    const QString query = run(failureOf(FirestoreRest::runQuery({}, R"({"structuredQuery":{}})", 5s)));
    EXPECT_FALSE(query.isEmpty());
    EXPECT_EQ(cloud->requests().size(), 1);
}
