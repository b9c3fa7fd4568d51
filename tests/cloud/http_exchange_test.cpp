// Exact HTTP exchanges, whoever makes them: a reply cut short is a failure, and a request that the
// server drops without a reply reaches it once per logged attempt.
#include "cloud/firestore_rest.h"
#include "cloud/otp_client.h"
#include "cloud/screenshot_record.h"
#include "cloud/storage_client.h"
#include "cloud/upload_client.h"
#include "platform/cloud/reply_limits.h"
#include "providers/my_auth_provider.h"
#include "support/cloud_app_fixture.h"

#include <QCoroTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>

#include <functional>
#include <list>
#include <vector>

using namespace testing_support;
using namespace std::chrono_literals;

namespace {

// A server on 127.0.0.1 that reads each request whole, writes the given bytes and hangs up (or, with
// `hangUp` false, keeps the connection open as if more were to come).
class RawReplyServer : public QObject {
public:
    // Listens at once on a port the system picks, so base() is usable straight after construction.
    // Each accepted socket is parented to this object, so it lives as long as the server, and
    // every readyRead on it goes to take().
    explicit RawReplyServer(QByteArray reply, bool hangUp = true)
        : m_reply(std::move(reply))
        , m_hangUp(hangUp) {
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // One newConnection signal can stand for several queued connections, so all of them
            // are taken here.
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                socket->setParent(this);
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { take(socket); });
            }
        });
    }
    // Built from the port actually bound, so every server in a test has its own address.
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }
    // Counts requests read whole, not connections. The bound tests use it to check that a refused
    // reply was asked for just once.
    int requests() const { return m_requests; }

private:
    // Collects bytes per socket until the header block has ended and Content-Length bytes of body
    // have followed. Only then does it send the reply. For example, with headers ending at offset
    // 200 and "Content-Length: 50", the reply goes out once 254 bytes have arrived. A request with
    // no Content-Length counts as headers alone.
    void take(QTcpSocket* socket) {
        QByteArray& seen = m_pending[socket];
        seen += socket->readAll();
        const qsizetype end = seen.indexOf("\r\n\r\n");
        if (end < 0) return;
        qsizetype length = 0;
        for (const QByteArray& line : seen.left(end).split('\n'))
            if (line.toLower().startsWith("content-length:")) length = line.mid(15).trimmed().toLongLong();
        // The 4 is the "\r\n\r\n" that ends the headers.
        if (seen.size() < end + 4 + length) return;
        ++m_requests;
        // Cleared so that on a connection kept open, the next request is measured from its own
        // first byte.
        seen.clear();
        socket->write(m_reply);
        // The last bytes and the close leave together, as from a server that hangs up at once.
        socket->flush();
        // With m_hangUp false the connection stays open after the reply. A client that waits for
        // more body bytes would then wait until its deadline, and the bound tests rely on that.
        if (m_hangUp) socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QByteArray m_reply;
    bool m_hangUp;
    // The part of a request read so far, per socket, until it is whole.
    QHash<QTcpSocket*, QByteArray> m_pending;
    int m_requests = 0;
};

// The error a caller ends with; empty when it took the reply as good.
QCoro::Task<QString> failureOf(QCoro::Task<HttpResponse> exchange) {
    // Any status, 500 included, counts as taken, so this reports only exchanges that got no status
    // at all, or that threw.
    try {
        const HttpResponse r = co_await std::move(exchange);
        co_return r.hasStatus ? QString() : r.error;
    } catch (const std::exception& e) {
        co_return QString::fromUtf8(e.what());
    }
}

// For calls that hand back an optional JSON object, only a throw counts as failure; an empty
// result is success here.
QCoro::Task<QString> failureOf(QCoro::Task<std::optional<QJsonObject>> exchange) {
    try {
        co_await std::move(exchange);
        co_return QString();
    } catch (const std::exception& e) {
        co_return QString::fromUtf8(e.what());
    }
}

// Upload attempts report failure through their kind rather than by throwing, so no try is needed.
// Only Kind::Failed gives error text.
QCoro::Task<QString> failureOf(QCoro::Task<UploadAttempt> exchange) {
    const UploadAttempt attempt = co_await std::move(exchange);
    co_return attempt.kind == UploadAttempt::Kind::Failed ? attempt.error : QString();
}

// Any other call: its error text, or empty when it succeeded.
template <typename T> QCoro::Task<QString> errorOf(QCoro::Task<T> call) {
    // The call's result is dropped; only an exception's what() is kept.
    try {
        co_await std::move(call);
        co_return QString();
    } catch (const std::exception& e) {
        co_return QString::fromUtf8(e.what());
    }
}

// With an empty contentLength the Content-Length header is left out, so the body runs until the
// server stops sending. The streamed cases rely on that.
QByteArray replyHead(const QByteArray& contentLength) {
    QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n";
    if (!contentLength.isEmpty()) head += "Content-Length: " + contentLength + "\r\n";
    return head + "Connection: close\r\n\r\n";
}

} // namespace

class HttpExchangeTest : public CloudAppTest {
protected:
    // Writes a 5000-byte picture for the upload callers. It also shortens the gap between upload
    // retries to 20ms, so tests that go through retries don't wait long.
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
    // Each lambda builds a fresh task when invoked, so every call of caller.call() makes a new
    // exchange against whatever pointAt() last set.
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

    // Clearing first destroys the previous ScopedSetting objects before new ones are made for the
    // same keys. The kit takes its base from a Config instead, so it is configured here too, with
    // the same document base and a 5s deadline.
    void pointAt(const QString& base) {
        endpoints.clear();
        endpoints.emplace_back(QStringLiteral("documentRestBase"),
                               base + QStringLiteral("/v1/projects/p/databases/(default)/documents/"));
        endpoints.emplace_back(QStringLiteral("uploadEndpoint"),
                               base + QStringLiteral("/uploads/upload.php"));
        endpoints.emplace_back(QStringLiteral("otpVendorHost"), base);
        endpoints.emplace_back(QStringLiteral("storageRestBase"), base + QStringLiteral("/v0/"));
        endpoints.emplace_back(QStringLiteral("storageBucket"), QStringLiteral("bucket"));
        FirestoreKit::Config config;
        config.restBase = base + QStringLiteral("/v1/projects/p/databases/(default)/documents/");
        config.apiKey = Settings::instance().apiKey();
        config.deadline = 5s;
        pointedKit.configure(config);
    }

    // Every caller with the bound its endpoint's replies have, each making one exchange.
    struct BoundedCaller {
        const char* name;
        qint64 bound;
        std::function<QCoro::Task<QString>()> call;
    };
    // Pairs each caller with the reply_limits value its replies are checked against. The bound
    // test looks for that number in the error text.
    QList<BoundedCaller> boundedCallers() {
        const QStringList user{QStringLiteral("users"), QStringLiteral("1")};
        return {
            {"document read", reply_limits::document,
             [user] { return failureOf(FirestoreRest::getDocument(user, 5s)); }},
            {"collection listing", reply_limits::listingPage,
             [] { return errorOf(FirestoreRest::listCollection(QStringLiteral("company"), 5s)); }},
            {"screenshot record", reply_limits::document,
             [] {
                 ScreenshotRecord record;
                 record.mobileNumber = QStringLiteral("9876543210");
                 record.timestamp = QStringLiteral("1764014400123");
                 return failureOf(ScreenshotRecord::create(record, 5s));
             }},
            {"upload", reply_limits::uploadReply,
             [this] { return failureOf(UploadClient::sendOnce(picture, UploadClient::Options())); }},
            {"one-time code", reply_limits::otpReply,
             [] { return failureOf(OtpClient::fromSettings().sendOtp(QStringLiteral("+919876543210"))); }},
            {"kit read", reply_limits::document, [this, user] { return errorOf(pointedKit.get(user)); }},
            {"kit query of one", reply_limits::document,
             [this] {
                 // A query under users/1/reports whose last argument is 1, bounded like a single
                 // document.
                 return errorOf(pointedKit.query(
                     {QStringLiteral("users"), QStringLiteral("1"), QStringLiteral("reports")}, {},
                     std::nullopt, 1));
             }},
            {"kit write", reply_limits::document,
             [this, user] {
                 return errorOf(pointedKit.set(user, {{QStringLiteral("a"), 1}}));
             }},
            {"storage metadata", reply_limits::storageMetadata,
             [] {
                 return errorOf(StorageClient::getMetadata(QStringLiteral("profile_images/1_2.jpg"), {}, 5s));
             }},
            {"today's statistics", reply_limits::screenshotQuery,
             [this] {
                 // The statistics refresh is awaited and then judged by the log: the first line
                 // starting "Stats Sync Exception: " is its error. Clearing the log first keeps
                 // earlier lines from matching. auth and log are passed as arguments, not
                 // captured, because a coroutine lambda's captures live in the lambda object. That
                 // object is a temporary gone before the task finishes, while arguments are copied
                 // into the coroutine frame.
                 return [](MyAuthProvider* auth, LogCapture* lines) -> QCoro::Task<QString> {
                     lines->clear();
                     co_await auth->refreshStats(QStringLiteral("1"));
                     for (const QString& line : lines->lines())
                         if (line.startsWith(QLatin1String("Stats Sync Exception: "))) co_return line;
                     co_return QString();
                 }(&auth, &log);
             }},
        };
    }

    QTemporaryDir files;
    QString picture;
    // std::list never moves its elements, so each ScopedSetting is built in place and stays where
    // it is until cleared.
    std::list<ScopedSetting> endpoints;
    FirestoreKit pointedKit; // the kit, asking the server of pointAt()
    // Declared after pointedKit, so it is built from a kit that already exists, and it asks the
    // server set by pointAt().
    MyAuthProvider auth{pointedKit};
};

// Every cut reply is served to every caller, and either wording of the failure is accepted. The
// chunked case's chunk size 20 is hex for 32, the length of the URL it carries. That chunk arrives
// whole, but the closing zero-size chunk never does.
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
        // A new server per reply, with every endpoint pointed at it before the callers run.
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
    // The body is exactly 33 bytes, the JSON plus its newline. The same reply must satisfy all
    // four callers.
    pointAt(whole.base());
    for (const Caller& caller : callers()) {
        SCOPED_TRACE(caller.name);
        EXPECT_EQ(run(caller.call()), QString());
    }
}

// Every POST and PATCH, whatever its path (the pattern "." matches any), is dropped without a
// reply.
TEST_F(HttpExchangeTest, ARequestDroppedWithoutAReplyGoesOutOncePerAttempt) {
    DevCloud::Fault dropped;
    dropped.closeWithoutReply = true;
    dropped.times = -1;
    cloud->injectFault("POST", QStringLiteral("."), dropped);
    cloud->injectFault("PATCH", QStringLiteral("."), dropped);

    // Two logged upload attempts are two POSTs.
    EXPECT_FALSE(run(UploadClient::upload(picture)));
    // The logged attempts and the POSTs the server saw must match, two and two, so no attempt
    // sends its request twice.
    EXPECT_EQ(log.count(QStringLiteral("Hostinger Upload Attempt ")), 2);
    EXPECT_EQ(requestCount("POST", QStringLiteral("^/uploads/upload\\.php$")), 2);

    // Every other POST: one request, and the caller says it failed.
    for (const Caller& caller : callers()) {
        if (caller.name == std::string("document read")) continue; // a GET may be asked again
        SCOPED_TRACE(caller.name);
        // Cleared before each caller so the count that follows is that caller's alone.
        cloud->clearRequests();
        const QString error = run(caller.call());
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(cloud->requests().size(), 1);
    }
    cloud->clearRequests();
    // runQuery is not among callers(), so it is checked on its own: it must fail after exactly one
    // request.
    const QString query = run(failureOf(FirestoreRest::runQuery({}, R"({"structuredQuery":{}})", 5s)));
    EXPECT_FALSE(query.isEmpty());
    EXPECT_EQ(cloud->requests().size(), 1);
}

// The code and statistics timings are raised to 5s, so these calls end by refusing the reply
// rather than by running out of time.
TEST_F(HttpExchangeTest, EveryCallerRefusesAReplyPastItsBoundAndReadsNoFurther) {
    timings->otpRequest = 5s;
    timings->statsQuery = 5s;
    for (const BoundedCaller& caller : boundedCallers()) {
        SCOPED_TRACE(caller.name);
        const QString bound = QString::number(caller.bound);
        // Announced: refused on the headers; the body never comes (reading on would wait for it).
        RawReplyServer announced(replyHead(QByteArray::number(caller.bound + 1)) + "{", false);
        pointAt(announced.base());
        QString error = run(caller.call());
        EXPECT_TRUE(error.contains(QLatin1String("too large")) && error.contains(bound))
            << error.toStdString();
        // One request only: a refused reply is not asked for again.
        EXPECT_EQ(announced.requests(), 1);

        // Unannounced: refused once that much has come, while the connection stays open.
        if (caller.bound > reply_limits::document) continue; // sending that much proves nothing more
        // No Content-Length and bound + 1 spaces on an open connection. The client can only refuse
        // by counting bytes as they arrive.
        RawReplyServer streamed(replyHead({}) + QByteArray(caller.bound + 1, ' '), false);
        pointAt(streamed.base());
        error = run(caller.call());
        EXPECT_TRUE(error.contains(QLatin1String("too large")) && error.contains(bound))
            << error.toStdString();
    }
}

// Calls HttpClient directly with maxBodyBytes 1000. A body of 1000 bytes is taken whole. A body of
// 1001 bytes gives tooLarge with no status and an empty body, whether its length is announced or
// not.
TEST_F(HttpExchangeTest, ABodyUpToTheBoundIsReadWhole) {
    const struct {
        const char* name;
        QByteArray reply;
        bool whole;
    } replies[] = {
        {"announced at the bound", replyHead("1000") + QByteArray(1000, 'x'), true},
        {"announced past the bound", replyHead("1001") + QByteArray(1001, 'x'), false},
        {"streamed to the bound", replyHead({}) + QByteArray(1000, 'x'), true},
        {"streamed past the bound", replyHead({}) + QByteArray(1001, 'x'), false},
    };
    for (const auto& r : replies) {
        SCOPED_TRACE(r.name);
        RawReplyServer server(r.reply);
        HttpRequest request;
        request.url = QUrl(server.base() + QStringLiteral("/any"));
        request.maxBodyBytes = 1000;
        const HttpResponse response = run(HttpClient::send(request));
        EXPECT_EQ(response.hasStatus, r.whole) << response.error.toStdString();
        EXPECT_EQ(response.tooLarge, !r.whole);
        EXPECT_EQ(response.body.size(), r.whole ? 1000 : 0);
    }
}

TEST_F(HttpExchangeTest, RepliesQuotedInLogsAndErrorsAreCut) {
    // Within every bound, far beyond what a line should quote; the tail marks a body read whole.
    const QByteArray body = QByteArray(12000, 'b') + "TAIL";
    // The JSON error's message is 12000 'm' characters plus TAIL, so any quote of it whole would
    // carry TAIL.
    const QByteArray json = R"({"error":{"code":500,"message":")" + QByteArray(12000, 'm') + R"(TAIL"}})";
    const struct {
        const char* name;
        QByteArray reply;
        std::function<QCoro::Task<QString>()> call;
    } cases[] = {
        {"upload reply that is no URL", replyHead(QByteArray::number(body.size())) + body,
         [this] {
             // upload() reports its failure only through the log, so this returns an empty string
             // and the log checks below carry the case. path is an argument so it lives in the
             // coroutine frame.
             return [](QString path) -> QCoro::Task<QString> {
                 co_await UploadClient::upload(path);
                 co_return QString();
             }(picture);
         }},
        {"one-time code refused", "HTTP/1.1 401 Unauthorized\r\nContent-Length: 12004\r\n\r\n" + body,
         [] { return failureOf(OtpClient::fromSettings().sendOtp(QStringLiteral("+919876543210"))); }},
        {"kit error message",
         "HTTP/1.1 500 Internal\r\nContent-Length: " + QByteArray::number(json.size()) + "\r\n\r\n" + json,
         [this] {
             return errorOf(pointedKit.get({QStringLiteral("users"), QStringLiteral("1")}));
         }},
        {"storage error message",
         "HTTP/1.1 500 Internal\r\nContent-Length: " + QByteArray::number(json.size()) + "\r\n\r\n" + json,
         [] {
             return errorOf(StorageClient::getMetadata(QStringLiteral("profile_images/1_2.jpg"), {}, 5s));
         }},
        {"statistics refused", "HTTP/1.1 500 Internal\r\nContent-Length: 12004\r\n\r\n" + body,
         [this] { return errorOf(auth.refreshStats(QStringLiteral("1"))); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RawReplyServer server(c.reply);
        pointAt(server.base());
        log.clear();
        const QString error = run(c.call());
        // The error must stay under 1000 characters and must not reach TAIL.
        EXPECT_LT(error.size(), 1000) << error.left(200).toStdString();
        EXPECT_FALSE(error.contains(QLatin1String("TAIL")));
        // Stops the case if nothing was logged and no error came back. Otherwise the length and
        // TAIL checks below would pass on nothing.
        ASSERT_FALSE(log.lines().isEmpty() && error.isEmpty()) << "the body went nowhere";
        for (const QString& line : log.lines()) {
            EXPECT_LT(line.size(), 1000) << line.left(200).toStdString();
            EXPECT_FALSE(line.contains(QLatin1String("TAIL")));
        }
        // The start is still quoted.
        EXPECT_TRUE(error.contains(QLatin1String("bbbb")) || error.contains(QLatin1String("mmmm")) ||
                    log.lines().join(QLatin1Char('\n')).contains(QLatin1String("bbbb")));
    }
}

TEST_F(HttpExchangeTest, AFailedExchangeNeverHoldsUpAnotherInFlight) {
    // A closed port, a reply past its bound, a server that never answers.
    quint16 closedPort = 0;
    {
        // Binding and then destroying this server at the end of the block leaves a port that
        // nothing is listening on.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        closedPort = probe.serverPort();
    }
    // Announces 5000 bytes against a maxBodyBytes of 100, then keeps the connection open.
    RawReplyServer tooLarge(replyHead("5000") + "{", false);
    // Accepts connections at the socket level but never replies, so only the 300ms deadline can
    // end that exchange.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    const struct {
        const char* name;
        QString url;
        std::chrono::milliseconds deadline;
    } failures[] = {
        {"refused", QStringLiteral("http://127.0.0.1:%1/any").arg(closedPort), 5s},
        {"too large", tooLarge.base() + QStringLiteral("/any"), 5s},
        {"timed out", QStringLiteral("http://127.0.0.1:%1/any").arg(silent.serverPort()), 300ms},
    };
    for (const auto& f : failures) {
        SCOPED_TRACE(f.name);
        DevCloud::Fault slow;
        slow.delayMs = 1500;
        // The fake cloud holds its reply to GET users/1 for 1500ms, longer than each failing
        // exchange takes.
        cloud->injectFault("GET", QStringLiteral("/users/1$"), slow);
        HttpRequest slowRequest;
        slowRequest.url = QUrl(cloud->documentRestBase() + QStringLiteral("users/1"));
        slowRequest.deadline = 6s;
        // A QCoro task starts running when it is created, so the slow request is already out
        // before the failing one begins.
        QCoro::Task<HttpResponse> inFlight = HttpClient::send(slowRequest);

        HttpRequest failing;
        failing.url = QUrl(f.url);
        failing.deadline = f.deadline;
        failing.maxBodyBytes = 100;
        const HttpResponse failed = run(HttpClient::send(failing));
        EXPECT_FALSE(failed.hasStatus);

        // The slow one gets its reply, long before its deadline.
        const HttpResponse answered = run(std::move(inFlight));
        EXPECT_TRUE(answered.hasStatus) << answered.error.toStdString();
        // Its 6s deadline is well past the 1500ms delay, so a timeout here would mean the failure
        // held it up.
        EXPECT_FALSE(answered.timedOut);
    }
}

TEST_F(HttpExchangeTest, ADeadlineNeverEndsAnExchangeEarly) {
    // Exchanges with a server that never answers, started across a whole second so that their
    // deadlines fall at every fraction of one: each is ended by its deadline, never before it.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    const QUrl url(QStringLiteral("http://127.0.0.1:%1/any").arg(silent.serverPort()));
    constexpr auto deadline = 1000ms;
    // The clock starts after the sleep, right before sending. A reply that was not a timeout
    // returns -1, which fails the check below.
    const auto timedExchange = [url, deadline](std::chrono::milliseconds startAfter) -> QCoro::Task<qint64> {
        co_await QCoro::sleepFor(startAfter);
        HttpRequest request;
        request.url = url;
        request.deadline = deadline;
        QElapsedTimer clock;
        clock.start();
        const HttpResponse r = co_await HttpClient::send(request);
        co_return r.timedOut ? clock.elapsed() : -1;
    };
    std::vector<QCoro::Task<qint64>> exchanges;
    // Starts are i × 83ms, from 0 to 913ms, so the twelve 1000ms deadlines fall spread over a
    // second.
    for (int i = 0; i < 12; ++i)
        exchanges.push_back(timedExchange(std::chrono::milliseconds(i * 83)));
    for (auto& exchange : exchanges)
        EXPECT_GE(run(std::move(exchange)), deadline.count());
}

TEST_F(HttpExchangeTest, AChunkedReplyIsTakenAsCutShortOnlyWhereItsJsonTells) {
    // Chunk sizes are written in hex as HTTP requires. With last true, the closing zero-size chunk
    // is added. Every case passes true, so the HTTP framing is always complete and only the JSON
    // can show the reply was cut.
    const auto chunked = [](int status, const QByteArray& type, const QList<QByteArray>& chunks, bool last) {
        QByteArray reply = "HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Type: " + type +
                           "\r\nTransfer-Encoding: chunked\r\n\r\n";
        for (const QByteArray& chunk : chunks)
            reply += QByteArray::number(chunk.size(), 16) + "\r\n" + chunk + "\r\n";
        return last ? reply + "0\r\n\r\n" : reply;
    };
    // Past the size that is looked through on a worker.
    QList<QByteArray> large{"[" + QByteArray(300 * 1024, ' ')};
    for (int i = 0; i < 40; ++i)
        large.append(R"({"document":{"name":"a","fields":{"url":{"stringValue":"x]}"}}}},)");
    large.append(R"({"readTime":"t"}])");
    // Drops the final chunk, the one that closes the array, so the JSON never ends.
    const QList<QByteArray> cutLarge = large.mid(0, large.size() - 1);
    const struct {
        const char* name;
        QByteArray reply;
        bool json;
        bool whole;
    } cases[] = {
        {"whole JSON", chunked(200, "application/json", {R"({"fields":)", R"({}})"}, true), true, true},
        {"whole large JSON", chunked(200, "application/json", large, true), true, true},
        // As Qt hands them over when the connection closes after a chunk; the large one is looked
        // through on a worker.
        {"JSON that stops before it closes", chunked(200, "application/json", {R"({"fields":)"}, true), true,
         false},
        {"large JSON that stops before it closes", chunked(200, "application/json", cutLarge, true), true,
         false},
        {"an error page that is no JSON", chunked(502, "text/html", {"<html>Bad gateway</html>"}, true), true,
         true},
        {"a body that is no JSON, not asked as such",
         chunked(200, "text/plain", {"https://cdn.example/a"}, true), false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RawReplyServer server(c.reply);
        HttpRequest request;
        request.url = QUrl(server.base() + QStringLiteral("/any"));
        request.jsonReply = c.json;
        const HttpResponse response = run(HttpClient::send(request));
        EXPECT_EQ(response.hasStatus, c.whole) << response.error.toStdString();
        // Where the reply is judged cut, the error must say so in those words.
        if (!c.whole)
            EXPECT_TRUE(response.error.contains(QLatin1String("cut short"))) << response.error.toStdString();
    }
}
