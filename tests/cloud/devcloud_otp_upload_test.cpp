/*
 * Drives the dev cloud's OTP widget endpoints and its file upload endpoint over HTTP. The OTP
 * tests send a code request, then verify or retry against the request id that came back. They
 * check that only an issued id, the right code and a first use succeed, with failures reported as
 * type "error" inside a 200 reply. The upload tests post multipart bodies, either streamed by the
 * program's MultipartFileBody or built by hand, then check the returned URL and the bytes served
 * back. They also check how client file names are reduced to a name inside the uploads folder, and
 * that malformed bodies get a plain-text 400.
 */
#include "cloud/multipart_file_body.h"
#include "devcloud_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkRequest>
#include <QTemporaryDir>

using namespace devcloud_testing;

namespace {

// Starts from the widget id and token the fixture configures, so calls authenticate unless a test
// overrides one; extra pairs are inserted afterwards and replace any earlier key of the same name.
QJsonObject otpBody(std::initializer_list<std::pair<QString, QJsonValue>> extra) {
    QJsonObject body{{QStringLiteral("widgetId"), QStringLiteral("widget-1")},
                     {QStringLiteral("tokenAuth"), QStringLiteral("token-1")}};
    for (const auto& [key, value] : extra)
        body.insert(key, value);
    return body;
}

// Builds a one-part form-data body closed by the "--boundary--" terminator; the file name is
// written raw, so tests can send names holding path separators.
QByteArray handBuiltMultipart(const QByteArray& boundary, const QByteArray& name, const QByteArray& fileName,
                              const QByteArray& content) {
    return "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + name + "\"; filename=\"" +
           fileName + "\"\r\nContent-Type: application/octet-stream\r\n\r\n" + content + "\r\n--" + boundary +
           "--\r\n";
}

} // namespace

class DevCloudOtp : public DevCloudTest {
protected:
    // Expects 200 for every action, because OTP outcomes are reported in the reply's "type"
    // member, not in the HTTP status.
    QJsonObject call(const char* action, const QJsonObject& body) {
        const HttpResponse r =
            post(cloud->baseUrl() + QStringLiteral("/api/v5/widget/") + QLatin1String(action), body);
        EXPECT_EQ(r.status, 200) << action;
        return parse(r).toObject();
    }
};

TEST_F(DevCloudOtp, SendThenVerifyWithTheIssuedCode) {
    const QJsonObject sent =
        call("sendOtpMobile", otpBody({{QStringLiteral("identifier"), QStringLiteral("+919876543210")}}));
    ASSERT_EQ(sent.value(QLatin1String("type")).toString(), QStringLiteral("success"));
    // On success, "message" holds the request id that verifyOtp and retryOtp take.
    const QString requestId = sent.value(QLatin1String("message")).toString();
    // The id must be lowercase hex of at least 16 characters.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{16,}$")).match(requestId).hasMatch())
        << requestId.toStdString();

    // The cases run in order. A wrong code does not use up the request, so the right code still
    // succeeds afterwards. Once it has, the same id and code fail as a second use.
    const struct {
        const char* name;
        QJsonValue reqId;
        QString otp;
        const char* type;
    } verifies[] = {
        {"wrong code", requestId, QStringLiteral("000000"), "error"},
        {"unknown request id", QStringLiteral("feedbeef"), QStringLiteral("123456"), "error"},
        {"null request id", QJsonValue(), QStringLiteral("123456"), "error"},
        {"right code", requestId, QStringLiteral("123456"), "success"},
        {"used twice", requestId, QStringLiteral("123456"), "error"},
    };
    for (const auto& v : verifies) {
        const QJsonObject reply =
            call("verifyOtp", otpBody({{QStringLiteral("reqId"), v.reqId}, {QStringLiteral("otp"), v.otp}}));
        EXPECT_EQ(reply.value(QLatin1String("type")).toString(), QLatin1String(v.type)) << v.name;
    }
}

TEST_F(DevCloudOtp, RetryKnowsOnlyIssuedRequests) {
    const QString requestId =
        call("sendOtpMobile", otpBody({{QStringLiteral("identifier"), QStringLiteral("+919000000001")}}))
            .value(QLatin1String("message"))
            .toString();
    // Retry succeeds only for an id this cloud issued; an id it never issued gets type "error".
    EXPECT_EQ(call("retryOtp",
                   otpBody({{QStringLiteral("reqId"), requestId}, {QStringLiteral("retryChannel"), 11}}))
                  .value(QLatin1String("type")),
              QStringLiteral("success"));
    EXPECT_EQ(call("retryOtp", otpBody({{QStringLiteral("reqId"), QStringLiteral("nope")},
                                        {QStringLiteral("retryChannel"), 11}}))
                  .value(QLatin1String("type")),
              QStringLiteral("error"));
}

TEST_F(DevCloudOtp, WrongCredentialsAndBadBodies) {
    QJsonObject wrongToken = otpBody({{QStringLiteral("identifier"), QStringLiteral("+919876543210")}});
    // insert replaces the configured token, so only the credential is wrong.
    wrongToken.insert(QStringLiteral("tokenAuth"), QStringLiteral("other"));
    EXPECT_EQ(call("sendOtpMobile", wrongToken).value(QLatin1String("type")), QStringLiteral("error"));

    // A JSON array where an object is required is refused at the HTTP level with 400, and the
    // error body is still a JSON object.
    const HttpResponse notJson =
        send("POST", cloud->baseUrl() + QStringLiteral("/api/v5/widget/sendOtpMobile"), "[1,2]");
    EXPECT_EQ(notJson.status, 400);
    EXPECT_TRUE(parse(notJson).isObject());
}

using DevCloudUpload = DevCloudTest;

TEST_F(DevCloudUpload, MultipartUploadAnswersUrlThatServesTheSameBytes) {
    // The explicit length of 26 keeps the embedded zero byte and everything after it, so the bytes
    // served back must match exactly, including the NUL.
    QByteArray picture("\xFF\xD8\xFF\xE0 not really a jpeg \x00\x01\x02", 26);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("picture.jpg"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(picture);
    file.close();
    // The program's own body: the file streamed as the one part, the boundary quoted.
    auto* body = new MultipartFileBody(path, QStringLiteral("file"), QStringLiteral("ss_1764014400000.jpg"),
                                       "application/octet-stream");
    HttpRequest request;
    request.method = "POST";
    request.url = QUrl(cloud->uploadEndpoint());
    // The Content-Type comes from the body object, so it carries the same boundary the streamed
    // parts use.
    request.headers = {{"User-Agent", "Pelmora/1.0"}, {"Content-Type", body->contentType()}};
    request.bodyDevice = body;
    const HttpResponse uploaded = testing_support::run(HttpClient::send(request));

    ASSERT_EQ(uploaded.status, 200) << uploaded.body.toStdString();
    EXPECT_TRUE(uploaded.header("Content-Type").startsWith("text/plain"));
    const QString url = cloud->baseUrl() + QStringLiteral("/uploads/files/ss_1764014400000.jpg");
    // The reply is plain text: the file's public URL followed by a single newline.
    EXPECT_EQ(uploaded.body, (url + QLatin1Char('\n')).toUtf8());
    // The request log shows the boundary arrived quoted, so the server parses quoted boundaries as
    // well as the bare ones the hand-built tests send.
    EXPECT_TRUE(cloud->requests().last().header("Content-Type").contains("boundary=\""));

    const HttpResponse served = send("GET", url);
    EXPECT_EQ(served.status, 200);
    EXPECT_EQ(served.header("Content-Type"), QByteArray("image/jpeg"));
    EXPECT_EQ(served.body, picture);
    // Exactly one file is stored, under its own name, directly in the uploads folder.
    EXPECT_EQ(cloud->uploadedFiles(),
              QStringList{QDir(cloud->uploadsDir()).filePath("ss_1764014400000.jpg")});
}

TEST_F(DevCloudUpload, ClientFileNamesNeverLeaveTheUploadsFolder) {
    // The cases run in order, and the last depends on the fourth. "a b$c.jpg" loses the space and
    // "$" to become "abc.jpg", so the next "abc.jpg" finds that name taken and is stored as
    // "abc-2.jpg". "..", which leaves no usable name, falls back to "upload".
    const struct {
        QByteArray fileName;
        QString stored;
    } cases[] = {
        {"../../etc/passwd", QStringLiteral("passwd")},
        {"..\\..\\evil.jpg", QStringLiteral("evil.jpg")},
        {"..", QStringLiteral("upload")},
        {"a b$c.jpg", QStringLiteral("abc.jpg")},
        {"abc.jpg", QStringLiteral("abc-2.jpg")}, // taken: a new name, the first file stays
    };
    for (const auto& c : cases) {
        const HttpResponse r =
            send("POST", cloud->uploadEndpoint(), handBuiltMultipart("XyZ", "file", c.fileName, "data"),
                 {{"Content-Type", "multipart/form-data; boundary=XyZ"}}); // unquoted boundary
        ASSERT_EQ(r.status, 200) << c.fileName.toStdString();
        // trimmed() drops the reply's trailing newline before the suffix check.
        EXPECT_TRUE(r.body.trimmed().endsWith("/uploads/files/" + c.stored.toUtf8())) << r.body.toStdString();
    }
    // Whatever name a client sent, every stored file must sit directly in the uploads folder.
    for (const QString& file : cloud->uploadedFiles())
        EXPECT_EQ(QFileInfo(file).absolutePath(), QDir(cloud->uploadsDir()).absolutePath());

    // An encoded slash, a dot-file name and a name never uploaded are all answered 404.
    for (const QString& path :
         {QStringLiteral("/uploads/files/..%2Fsecret"), QStringLiteral("/uploads/files/.hidden"),
          QStringLiteral("/uploads/files/missing.jpg")})
        EXPECT_EQ(send("GET", cloud->baseUrl() + path).status, 404) << path.toStdString();
}

TEST_F(DevCloudUpload, MalformedUploadsAreRefusedWithText) {
    // Each body breaks one rule of the upload format, and the name is printed if that case is not
    // refused.
    const struct {
        const char* name;
        QByteArray contentType;
        QByteArray body;
    } cases[] = {
        {"wrong field name", "multipart/form-data; boundary=B",
         handBuiltMultipart("B", "picture", "a.jpg", "x")},
        {"two parts", "multipart/form-data; boundary=B",
         handBuiltMultipart("B", "file", "a.jpg", "x")
             .replace("--B--", "--B\r\nContent-Disposition: form-data; "
                               "name=\"extra\"\r\n\r\ny\r\n--B--")},
        {"no boundary", "multipart/form-data", handBuiltMultipart("B", "file", "a.jpg", "x")},
        {"not multipart", "application/json", "{}"},
        {"unterminated", "multipart/form-data; boundary=B",
         "--B\r\nContent-Disposition: form-data; name=\"file\""},
    };
    for (const auto& c : cases) {
        const HttpResponse r =
            send("POST", cloud->uploadEndpoint(), c.body, {{"Content-Type", c.contentType}});
        EXPECT_EQ(r.status, 400) << c.name;
        EXPECT_TRUE(r.header("Content-Type").startsWith("text/plain")) << c.name;
    }
    // No refused upload may leave a file behind.
    EXPECT_TRUE(cloud->uploadedFiles().isEmpty());
}
