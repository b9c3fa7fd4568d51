#include "cloud/upload_client.h"
#include "support/cloud_app_fixture.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

using namespace testing_support;
using namespace std::chrono_literals;

namespace {

struct Part {
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    QByteArray header(const QByteArray& name) const {
        for (const auto& [k, v] : headers)
            if (k.compare(name, Qt::CaseInsensitive) == 0) return v;
        return {};
    }
};

// The parts of a multipart/form-data body, split on the boundary its Content-Type names.
QList<Part> multipartParts(const QByteArray& contentType, const QByteArray& body) {
    const QRegularExpression re(QStringLiteral("boundary=\"?([^\";]+)\"?"));
    const auto m = re.match(QString::fromLatin1(contentType));
    if (!m.hasMatch()) return {};
    const QByteArray delimiter = "--" + m.captured(1).toLatin1();
    QList<Part> parts;
    qsizetype at = body.indexOf(delimiter);
    while (at >= 0) {
        const qsizetype start = at + delimiter.size();
        if (body.mid(start, 2) == "--") break;
        const qsizetype next = body.indexOf("\r\n" + delimiter, start);
        if (next < 0) break;
        const QByteArray chunk = body.mid(start + 2, next - start - 2);
        const qsizetype split = chunk.indexOf("\r\n\r\n");
        Part part;
        for (const QByteArray& line : chunk.left(split).split('\n')) {
            const qsizetype colon = line.indexOf(':');
            if (colon > 0) part.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
        }
        part.body = chunk.mid(split + 4);
        parts.append(part);
        at = next + 2;
    }
    return parts;
}

} // namespace

class UploadClientTest : public CloudAppTest {
protected:
    void SetUp() override {
        CloudAppTest::SetUp();
        ASSERT_TRUE(files.isValid());
        path = files.filePath(QStringLiteral("ss_1764014400123.jpg"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        content =
            QByteArray("\xFF\xD8\xFF\xE0", 4) + QByteArray(70000, '\x42') + QByteArray("\x00\xFF\xD9", 3);
        f.write(content);
        f.close();
        setBounds(keptBound);
        timings->uploadRetryGap = 50ms;
    }

    // A bound a loaded machine keeps: only the rows about a time-out shorten it.
    static constexpr std::chrono::milliseconds keptBound = 10s;
    void setBounds(std::chrono::milliseconds bound) {
        timings->uploadDeadline = timings->uploadBodyIdle = bound;
    }

    void answerUpload(int status, const QByteArray& body, int times = 1) {
        DevCloud::Fault fault;
        fault.status = status;
        fault.body = body;
        fault.times = times;
        cloud->injectFault("POST", QStringLiteral("^/uploads/upload\\.php$"), fault);
    }
    void failUpload(DevCloud::Fault fault) {
        cloud->injectFault("POST", QStringLiteral("^/uploads/upload\\.php$"), fault);
    }

    std::optional<QString> upload() { return run(UploadClient::upload(path)); }
    int uploads() const { return requestCount("POST", QStringLiteral("^/uploads/upload\\.php$")); }

    QTemporaryDir files;
    QString path;
    QByteArray content;
    ScopedSetting agent{QStringLiteral("userAgentPrefix"), QStringLiteral("PelmoraTest")};
    ScopedSetting rewriteFrom{QStringLiteral("imageUrlRewriteFrom"), QString()};
    ScopedSetting rewriteTo{QStringLiteral("imageUrlRewriteTo"), QString()};
};

TEST_F(UploadClientTest, SendsOneFilePartAndYieldsTheServedUrl) {
    const std::optional<QString> url = upload();
    ASSERT_TRUE(url);
    EXPECT_EQ(*url,
              cloud->baseUrl() + QStringLiteral("/uploads/files/ss_1764014400123.jpg")); // newline trimmed
    EXPECT_TRUE(log.contains(QStringLiteral("✅ Hostinger upload success: ") + *url));

    const auto requests = cloud->requests("POST", QStringLiteral("^/uploads/upload\\.php$"));
    ASSERT_EQ(requests.size(), 1);
    const auto& r = requests.first();
    EXPECT_EQ(r.header("User-Agent"), QByteArray("PelmoraTest/1.0"));
    EXPECT_TRUE(r.header("Content-Type").startsWith("multipart/form-data; boundary=\""));
    EXPECT_EQ(r.header("Content-Length").toLongLong(), r.body.size());
    EXPECT_TRUE(r.query.isEmpty());
    for (const auto& [name, value] : r.headers) {
        static const QStringList allowed{"host",         "user-agent", "content-type",    "content-length",
                                         "mime-version", "connection", "accept-encoding", "accept-language"};
        EXPECT_TRUE(allowed.contains(QString::fromLatin1(name).toLower())) << name.toStdString();
    }

    const QList<Part> parts = multipartParts(r.header("Content-Type"), r.body);
    ASSERT_EQ(parts.size(), 1);
    EXPECT_EQ(parts.first().header("Content-Disposition"),
              QByteArray("form-data; name=\"file\"; filename=\"ss_1764014400123.jpg\""));
    EXPECT_EQ(parts.first().header("Content-Type"), QByteArray("application/octet-stream"));
    EXPECT_EQ(parts.first().body, content);
    ASSERT_EQ(cloud->uploadedFiles().size(), 1);
    QFile stored(cloud->uploadedFiles().first());
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    EXPECT_EQ(stored.readAll(), content);
}

TEST_F(UploadClientTest, RewritesEveryOccurrenceAndOnlyWhenAPatternIsSet) {
    answerUpload(200, "  https://cdn.example/cdn.x.jpg\n", 2);
    EXPECT_EQ(upload(), QStringLiteral("https://cdn.example/cdn.x.jpg"));
    ScopedSetting from(QStringLiteral("imageUrlRewriteFrom"), QStringLiteral("cdn."));
    ScopedSetting to(QStringLiteral("imageUrlRewriteTo"), QStringLiteral("img."));
    EXPECT_EQ(upload(), QStringLiteral("https://img.example/img.x.jpg"));
}

TEST_F(UploadClientTest, AttemptTable) {
    DevCloud::Fault noStatus;
    noStatus.delayMs = 2000; // beyond the short deadline
    noStatus.times = 2;
    DevCloud::Fault stalled;
    stalled.status = 200;
    stalled.body = "http://never.example/x.jpg";
    stalled.stallAfterStatus = true;
    stalled.times = 2;
    DevCloud::Fault notUtf8;
    notUtf8.status = 200;
    notUtf8.body = "http://x.example/\xC3\x28.jpg";
    notUtf8.times = 2;

    const struct {
        const char* name;
        std::function<void()> arrange;
        int attempts;
        bool succeeds;
        QString line; // expected for every failed attempt
    } cases[] = {
        {"201 with a URL", [&] { answerUpload(201, "http://x.example/a.jpg", 2); }, 2, false,
         QStringLiteral("❌ Hostinger Upload HTTP 201: http://x.example/a.jpg")},
        {"200 with an error text", [&] { answerUpload(200, "error", 2); }, 2, false,
         QStringLiteral("❌ Hostinger upload non-URL response: error")},
        {"500", [&] { answerUpload(500, "oops\n", 2); }, 2, false,
         QStringLiteral("❌ Hostinger Upload HTTP 500: oops")},
        {"redirect is not followed", [&] { answerUpload(302, "moved", 2); }, 2, false,
         QStringLiteral("❌ Hostinger Upload HTTP 302: moved")},
        {"no status before the deadline", [&] { setBounds(400ms), failUpload(noStatus); }, 2, false,
         QStringLiteral("Error: Request timed out")},
        {"status then a stalled body", [&] { setBounds(400ms), failUpload(stalled); }, 2, false,
         QStringLiteral("Error: Reply body stalled")},
        {"invalid UTF-8", [&] { failUpload(notUtf8); }, 2, false,
         QStringLiteral("Error: reply body is not valid UTF-8")},
        {"500 then success", [&] { answerUpload(500, "oops"); }, 2, true,
         QStringLiteral("❌ Hostinger Upload HTTP 500: oops")},
        {"success at once", [] {}, 1, true, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cloud->clearRequests();
        cloud->clearFaults();
        log.clear();
        setBounds(keptBound);
        c.arrange();
        const std::optional<QString> url = upload();
        EXPECT_EQ(url.has_value(), c.succeeds);
        EXPECT_EQ(uploads(), c.attempts);
        if (!c.line.isEmpty()) {
            EXPECT_EQ(log.count(c.line), c.attempts - (c.succeeds ? 1 : 0));
        }
        if (c.line.startsWith(QLatin1String("Error"))) {
            EXPECT_TRUE(log.contains(QStringLiteral("Hostinger Upload Attempt 1 ") + c.line));
            EXPECT_TRUE(log.contains(QStringLiteral("Hostinger Upload Attempt 2 ") + c.line));
        }
    }
}

TEST_F(UploadClientTest, WaitsBetweenAttemptsButNotAfterTheLast) {
    timings->uploadRetryGap = 1500ms;
    answerUpload(500, "down", 2);
    QElapsedTimer elapsed;
    elapsed.start();
    EXPECT_FALSE(upload());
    EXPECT_GE(elapsed.elapsed(), 1500);
    EXPECT_LT(elapsed.elapsed(), 3000); // a second pause would double it
    EXPECT_EQ(uploads(), 2);
}

TEST_F(UploadClientTest, MissingFileFailsBothAttemptsWithoutARequest) {
    QFile::remove(path);
    EXPECT_FALSE(upload());
    EXPECT_EQ(uploads(), 0);
    EXPECT_TRUE(log.contains(QStringLiteral("Hostinger Upload Attempt 1 Error: cannot open ")));
    EXPECT_TRUE(log.contains(QStringLiteral("Hostinger Upload Attempt 2 Error: cannot open ")));
}

TEST_F(UploadClientTest, OneQuietAttemptWithAnotherUserAgent) {
    answerUpload(200, "not a url");
    UploadClient::Options diagnostic;
    diagnostic.userAgentSuffix = QStringLiteral("/1.0-Diagnostic");
    diagnostic.attempts = 1;
    const UploadAttempt attempt = run(UploadClient::sendOnce(path, diagnostic));
    EXPECT_EQ(attempt.kind, UploadAttempt::Kind::NotAUrl);
    EXPECT_EQ(attempt.status, 200);
    EXPECT_EQ(attempt.body, QStringLiteral("not a url"));
    EXPECT_EQ(cloud->requests().last().header("User-Agent"), QByteArray("PelmoraTest/1.0-Diagnostic"));
    EXPECT_TRUE(log.lines().isEmpty());
}
