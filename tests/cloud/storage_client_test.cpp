/*
 * Tests StorageClient against the dev cloud's storage emulation. It covers object naming,
 * multipart upload, token-gated download URLs, the wording of failures, and objects surviving a
 * dev cloud restart. The fixture points the storageRestBase and storageBucket settings at the
 * running cloud for each test. The tests rely on run() passing a failed operation's StorageError
 * up to its caller, which is what the try blocks catch. Raw send() calls check what the service
 * itself does with and without a client.
 */
#include "cloud/devcloud_fixture.h"

#include "cloud/storage_client.h"
#include "settings.h"

#include <QTemporaryDir>

using namespace devcloud_testing;
using namespace testing_support;

namespace {

// Appears literally in the expected request paths and URLs below.
const QString bucket = QStringLiteral("pelmora-test.appspot.com");

class StorageClientTest : public DevCloudTest {
protected:
    void SetUp() override {
        DevCloudTest::SetUp();
        base.emplace(QStringLiteral("storageRestBase"), cloud->storageRestBase());
        bucketSetting.emplace(QStringLiteral("storageBucket"), bucket);
    }

    // Optional so both settings can be created in SetUp, only after DevCloudTest has started the
    // cloud.
    std::optional<ScopedSetting> base, bucketSetting;
};

} // namespace

TEST_F(StorageClientTest, UploadThenDownloadUrlServesTheSameBytes) {
    const QString name = StorageClient::profileImageObjectName(QStringLiteral("9876543210"), 1709610000123);
    // The name is "profile_images/<id>_<millis>.jpg", the id and timestamp joined by an
    // underscore.
    EXPECT_EQ(name, QStringLiteral("profile_images/9876543210_1709610000123.jpg"));
    // The bytes begin like a PNG but are uploaded as image/jpeg. The checks below confirm they are
    // stored and served exactly as given.
    const QByteArray bytes("\x89PNG\r\n\x1a\n not re-encoded", 24);

    const StorageClient::ObjectMetadata uploaded =
        run(StorageClient::uploadObject(name, bytes, QStringLiteral("image/jpeg"), std::chrono::seconds(5)));
    EXPECT_EQ(uploaded.name, name);
    EXPECT_EQ(uploaded.bucket, bucket);
    EXPECT_EQ(uploaded.contentType, QStringLiteral("image/jpeg"));
    EXPECT_EQ(uploaded.size, bytes.size());
    // One upload yields exactly one download token, and that token is used for every read below.
    ASSERT_EQ(uploaded.downloadTokens.size(), 1);

    // The request as it went out: one segment for the name, the protocol header, metadata then media.
    const auto posts = cloud->requests("POST", QStringLiteral("^/v0/b/"));
    ASSERT_EQ(posts.size(), 1);
    // The bucket is part of the path, but the object name is not; it goes in the query.
    EXPECT_EQ(posts[0].path, QStringLiteral("/v0/b/pelmora-test.appspot.com/o"));
    // The slash inside the object name is sent as %2F, so the whole name stays one query value.
    EXPECT_EQ(posts[0].query.toString(QUrl::FullyEncoded),
              QStringLiteral("name=profile_images%2F9876543210_1709610000123.jpg"));
    EXPECT_EQ(posts[0].header("X-Goog-Upload-Protocol"), QByteArray("multipart"));
    EXPECT_TRUE(posts[0].header("Content-Type").startsWith("multipart/related; boundary="));
    const qsizetype json = posts[0].body.indexOf(
        R"({"name":"profile_images/9876543210_1709610000123.jpg","contentType":"image/jpeg"})");
    // The metadata JSON must appear in the multipart body before the media bytes. The next check
    // compares their offsets.
    EXPECT_GE(json, 0);
    EXPECT_GT(posts[0].body.indexOf(bytes), json);

    // Reads the cloud's own copy, bypassing HTTP, to check the bytes and content type as stored.
    const auto stored = cloud->storageObject(bucket, name);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->bytes, bytes);
    EXPECT_EQ(stored->contentType, QStringLiteral("image/jpeg"));

    const QString url =
        run(StorageClient::getDownloadUrl(name, uploaded.downloadTokens.first(), std::chrono::seconds(5)));
    // The metadata was asked for with the object's token: the object is private.
    const auto metadataReads = cloud->requests("GET", QStringLiteral("^/v0/b/.*/o/"));
    // getDownloadUrl makes a single metadata read and passes the token as a query item. Without
    // the token that read would not be allowed.
    ASSERT_EQ(metadataReads.size(), 1);
    EXPECT_EQ(metadataReads[0].query.queryItemValue(QStringLiteral("token")),
              uploaded.downloadTokens.first());
    // The URL is storageRestBase + "b/<bucket>/o/<percent-encoded name>?alt=media&token=<token>".
    // The token comes from the stored object.
    EXPECT_EQ(url,
              cloud->storageRestBase() +
                  QStringLiteral("b/pelmora-test.appspot.com/o/profile_images%2F9876543210_1709610000123.jpg"
                                 "?alt=media&token=") +
                  stored->downloadToken);
    // Fetched with a plain request outside StorageClient, as any holder of the URL would fetch it.
    const HttpResponse media = send("GET", url);
    EXPECT_EQ(media.status, 200);
    EXPECT_EQ(media.body, bytes);
    EXPECT_EQ(media.header("Content-Type"), QByteArray("image/jpeg"));

    // Without the right token the bytes stay private.
    EXPECT_EQ(send("GET", QString(url).replace(stored->downloadToken, QStringLiteral("guess"))).status, 403);
}

TEST_F(StorageClientTest, FailuresCarryTheServiceMessageAndUnsafeIdsNameNothing) {
    try {
        run(StorageClient::getDownloadUrl(QStringLiteral("profile_images/missing.jpg"),
                                          QStringLiteral("any-token"), std::chrono::seconds(5)));
        // Reached only if run() returned normally.
        ADD_FAILURE() << "no error for a missing object";
    } catch (const StorageError& e) {
        // A token does not learn whether an object exists.
        EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("download URL: HTTP 403: Permission denied."));
    }

    DevCloud::Fault busy;
    busy.status = 503;
    // The service message comes from error.message in the JSON body, here "Busy.".
    busy.body = R"({"error":{"code":503,"message":"Busy."}})";
    cloud->injectFault("POST", QStringLiteral("^/v0/b/"), busy);
    try {
        run(StorageClient::uploadObject(QStringLiteral("profile_images/a_1.jpg"), "x",
                                        QStringLiteral("image/jpeg"), std::chrono::seconds(5)));
        ADD_FAILURE() << "no error for a refused upload";
    } catch (const StorageError& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("upload: HTTP 503: Busy."));
    }

    // A 200 from something else on the way (a captive portal, a proxy) stored nothing.
    for (const QByteArray& body : {QByteArray("<html>Sign in to the guest network</html>"),
                                   QByteArray(R"({"name":"profile_images/another_1.jpg","bucket":"b"})")}) {
        DevCloud::Fault portal;
        portal.status = 200;
        portal.body = body;
        cloud->injectFault("POST", QStringLiteral("^/v0/b/"), portal);
        try {
            run(StorageClient::uploadObject(QStringLiteral("profile_images/a_1.jpg"), "x",
                                            QStringLiteral("image/jpeg"), std::chrono::seconds(5)));
            ADD_FAILURE() << "taken as stored: " << body.toStdString();
        } catch (const StorageError& e) {
            EXPECT_EQ(QString::fromUtf8(e.what()),
                      QStringLiteral("upload: the reply is not the object's metadata"));
        }
    }

    // Empty, "." and "..", ids containing a slash, and ids with a control character all throw
    // instead of producing a name.
    for (const char* id : {"", ".", "..", "a/b", "tab\there"})
        EXPECT_THROW(StorageClient::profileImageObjectName(QString::fromLatin1(id), 1), StorageError) << id;
    // Anything else is one segment, percent-encoded whole.
    EXPECT_EQ(StorageClient::objectUrl(StorageClient::profileImageObjectName(QStringLiteral("a b?#"), 7))
                  .toString(QUrl::FullyEncoded),
              cloud->storageRestBase() +
                  QStringLiteral("b/pelmora-test.appspot.com/o/profile_images%2Fa%20b%3F%23_7.jpg"));
}

TEST_F(StorageClientTest, TheDevCloudChecksTheUploadShapeAndKeepsObjectsAcrossRestarts) {
    // Not a multipart upload: refused.
    const QString objects =
        cloud->storageRestBase() + QStringLiteral("b/") + bucket + QStringLiteral("/o?name=x.jpg");
    // A raw POST without the multipart protocol gets a 400 from the emulator.
    EXPECT_EQ(send("POST", objects, "raw", {{"Content-Type", "image/jpeg"}}).status, 400);

    QTemporaryDir folder;
    QString token;
    // Both clouds share these options, including the uploads folder, so the second cloud loads
    // what the first one wrote.
    DevCloud::Options o = options();
    o.uploadsDir = folder.path();
    {
        DevCloud first(o);
        ASSERT_NE(first.listen(0), 0);
        // Lives only inside the block, so the client targets the first cloud only while that cloud
        // listens.
        ScopedSetting at(QStringLiteral("storageRestBase"), first.storageRestBase());
        // value(0) gives an empty token rather than failing if the upload returned no tokens.
        token = run(StorageClient::uploadObject(QStringLiteral("profile_images/kept_1.jpg"), "kept bytes",
                                                QStringLiteral("image/jpeg"), std::chrono::seconds(5)))
                    .downloadTokens.value(0);
    }
    DevCloud second(o);
    ASSERT_NE(second.listen(0), 0);
    ScopedSetting at(QStringLiteral("storageRestBase"), second.storageRestBase());
    // The object written before the restart is the only one listed.
    EXPECT_EQ(second.storageObjectNames(bucket), QStringList{QStringLiteral("profile_images/kept_1.jpg")});
    // The token issued by the first cloud is still accepted by the second.
    const QString url = run(StorageClient::getDownloadUrl(QStringLiteral("profile_images/kept_1.jpg"), token,
                                                          std::chrono::seconds(5)));
    EXPECT_EQ(send("GET", url).body, QByteArray("kept bytes"));
}
