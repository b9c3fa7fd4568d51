// The dev cloud keeps only what it acknowledges, within bounds, and shows a private object to no one
// without its token.
#include "cloud/devcloud_fixture.h"
#include "devcloud/save_failure.h"
#include "devcloud/storage_service.h"
#include "devcloud/upload_service.h"
#include "platform/cloud/reply_limits.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace devcloud_testing;

namespace {

const QString bucket = QStringLiteral("pelmora-test.appspot.com");

// A multipart/related upload body as the storage client writes it.
QByteArray relatedBody(const QString& name, const QByteArray& bytes) {
    return "--b\r\nContent-Type: application/json\r\n\r\n{\"name\":\"" + name.toUtf8() +
           "\",\"contentType\":\"image/jpeg\"}\r\n--b\r\nContent-Type: image/jpeg\r\n\r\n" + bytes +
           "\r\n--b--\r\n";
}

// Takes the folder's place with a regular file: nothing can be written under that path any more,
// whoever runs the test (root included).
void blockFolder(const QString& path) {
    ASSERT_TRUE(QDir(path).removeRecursively());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

class DevCloudStorage : public DevCloudTest {
protected:
    DevCloud::Options options() const override {
        DevCloud::Options o = DevCloudTest::options();
        o.uploadsDir = folder.filePath(QStringLiteral("uploads"));
        o.storageLimitBytes = storageLimit;
        o.storageBearerToken = QStringLiteral("tool-token");
        return o;
    }

    QString objects() const {
        return cloud->storageRestBase() + QStringLiteral("b/") + bucket + QStringLiteral("/o");
    }
    QString objectUrl(const QString& name) const {
        return objects() + QLatin1Char('/') + QString::fromLatin1(QUrl::toPercentEncoding(name));
    }
    HttpResponse upload(const QString& name, const QByteArray& bytes,
                        QList<QPair<QByteArray, QByteArray>> extraHeaders = {}) {
        QList<QPair<QByteArray, QByteArray>> headers{{"X-Goog-Upload-Protocol", "multipart"},
                                                     {"Content-Type", "multipart/related; boundary=b"}};
        headers += extraHeaders;
        return send("POST", objects() + QStringLiteral("?name=") + QUrl::toPercentEncoding(name),
                    relatedBody(name, bytes), headers);
    }

    QTemporaryDir folder;
    qint64 storageLimit = 1000;
};

} // namespace

TEST_F(DevCloudStorage, AnObjectIsReadOnlyWithItsTokenOrTheBearerToken) {
    const QString name = QStringLiteral("profile_images/9876543210_1.jpg");
    const HttpResponse uploaded = upload(name, "picture");
    ASSERT_EQ(uploaded.status, 200) << uploaded.body.toStdString();
    const QString token = parse(uploaded)[QLatin1String("downloadTokens")].toString();
    ASSERT_FALSE(token.isEmpty());

    const struct {
        const char* name;
        QString query;
        QByteArray authorization;
        int status;
    } reads[] = {
        {"metadata without a credential", {}, {}, 403},
        {"metadata with another token", QStringLiteral("?token=guess"), {}, 403},
        {"metadata with its token", QStringLiteral("?token=") + token, {}, 200},
        {"metadata with the bearer token", {}, "Bearer tool-token", 200},
        {"metadata with another bearer token", {}, "Bearer guess", 401},
        {"metadata with a malformed credential", {}, "tool-token", 401},
        {"bytes without a credential", QStringLiteral("?alt=media"), {}, 403},
        {"bytes with its token", QStringLiteral("?alt=media&token=") + token, {}, 200},
        {"a missing object without a credential", QStringLiteral("-missing"), {}, 403},
        // A token tells nothing of which objects exist: a missing object answers as a wrong token.
        {"a missing object with a token", QStringLiteral("-missing?token=guess"), {}, 403},
        {"a missing object's bytes with another's token",
         QStringLiteral("-missing?alt=media&token=") + token,
         {},
         403},
        {"a missing object with the bearer token", QStringLiteral("-missing"), "Bearer tool-token", 404},
    };
    for (const auto& r : reads) {
        SCOPED_TRACE(r.name);
        QList<QPair<QByteArray, QByteArray>> headers;
        if (!r.authorization.isEmpty()) headers.append({"Authorization", r.authorization});
        const HttpResponse read = send("GET", objectUrl(name) + r.query, {}, headers);
        EXPECT_EQ(read.status, r.status);
        // Only a reader of the metadata with a credential learns the token.
        EXPECT_EQ(read.body.contains(token.toUtf8()),
                  r.status == 200 && !r.query.contains(QLatin1String("alt")));
    }
    // A credential that is sent must be good, on an upload too; none is needed for one.
    EXPECT_EQ(
        upload(QStringLiteral("profile_images/9876543210_2.jpg"), "x", {{"Authorization", "Bearer guess"}})
            .status,
        401);
    EXPECT_EQ(upload(QStringLiteral("profile_images/9876543210_3.jpg"), "x",
                     {{"Authorization", "Bearer tool-token"}})
                  .status,
              200);
    EXPECT_EQ(cloud->storageObjectNames(bucket),
              (QStringList{name, QStringLiteral("profile_images/9876543210_3.jpg")}));
}

TEST_F(DevCloudStorage, AnObjectPastItsBoundIsRefusedAndNotKept) {
    // One object, or one file on the upload endpoint: what the program fetches of a picture, and not
    // a byte more. Asked of the services themselves: 20 MiB over HTTP is slow on a loaded machine.
    ASSERT_EQ(DevCloud::maxObjectBytes(), reply_limits::picture);
    const qint64 bound = DevCloud::maxObjectBytes();
    devcloud::StorageService storage(
        {folder.filePath(QStringLiteral("storage")), bound, 3 * bound, QString()});
    devcloud::IncomingRequest request;
    request.method = "POST";
    request.rawPath = "/v0/b/" + bucket.toUtf8() + "/o";
    request.headers = {{"X-Goog-Upload-Protocol", "multipart"},
                       {"Content-Type", "multipart/related; boundary=b"}};
    request.body = relatedBody(QStringLiteral("largest.jpg"), QByteArray(bound, 'x'));
    EXPECT_EQ(storage.handle(request).status, 200);
    request.body = relatedBody(QStringLiteral("too-large.jpg"), QByteArray(bound + 1, 'x'));
    const devcloud::OutgoingReply tooLarge = storage.handle(request);
    EXPECT_EQ(tooLarge.status, 413);
    EXPECT_TRUE(tooLarge.body.contains(QByteArray::number(bound))) << tooLarge.body.toStdString();
    EXPECT_EQ(storage.objectNames(bucket), QStringList{QStringLiteral("largest.jpg")});

    devcloud::UploadService uploads(folder.filePath(QStringLiteral("files")), bound);
    devcloud::IncomingRequest file;
    file.method = "POST";
    file.rawPath = "/uploads/upload.php";
    file.headers = {{"Content-Type", "multipart/form-data; boundary=b"}};
    const QByteArray head =
        "--b\r\nContent-Disposition: form-data; name=\"file\"; filename=\"ss_1.jpg\"\r\n\r\n";
    file.body = head + QByteArray(bound + 1, 'x') + "\r\n--b--\r\n";
    EXPECT_EQ(uploads.upload(file, cloud->baseUrl(), nullptr).status, 413);
    EXPECT_TRUE(uploads.files().isEmpty());
    file.body = head + QByteArray(bound, 'x') + "\r\n--b--\r\n";
    EXPECT_EQ(uploads.upload(file, cloud->baseUrl(), nullptr).status, 200);
}

TEST_F(DevCloudStorage, AnUploadPastTheStoresBoundIsRefusedAndNotKept) {
    EXPECT_EQ(upload(QStringLiteral("a.jpg"), QByteArray(600, 'a')).status, 200);
    const HttpResponse full = upload(QStringLiteral("b.jpg"), QByteArray(600, 'b'));
    EXPECT_EQ(full.status, 507);
    EXPECT_TRUE(full.body.contains("1000")) << full.body.toStdString();
    // A replaced object counts once.
    EXPECT_EQ(upload(QStringLiteral("a.jpg"), QByteArray(1000, 'c')).status, 200);
    EXPECT_EQ(cloud->storageObjectNames(bucket), QStringList{QStringLiteral("a.jpg")});
    EXPECT_EQ(cloud->storageObject(bucket, QStringLiteral("a.jpg"))->bytes, QByteArray(1000, 'c'));

    // What is kept from before counts after a restart.
    storageLimit = 500;
    cloud = std::make_unique<DevCloud>(options());
    ASSERT_NE(cloud->listen(0), 0);
    EXPECT_EQ(cloud->storageObjectNames(bucket), QStringList{QStringLiteral("a.jpg")});
    EXPECT_EQ(upload(QStringLiteral("d.jpg"), "d").status, 507);
}

TEST_F(DevCloudStorage, AnUploadThatCannotBeSavedIsRefusedAndNotKept) {
    ASSERT_EQ(upload(QStringLiteral("kept.jpg"), "kept").status, 200);
    const QString uploads = folder.filePath(QStringLiteral("uploads"));
    blockFolder(uploads);

    const HttpResponse stored = upload(QStringLiteral("lost.jpg"), "lost");
    EXPECT_EQ(stored.status, 500);
    EXPECT_TRUE(parse(stored)[QLatin1String("error")][QLatin1String("message")].toString().contains(
        QStringLiteral("cannot write")))
        << stored.body.toStdString();
    EXPECT_EQ(send("GET", objectUrl(QStringLiteral("lost.jpg")), {}, {{"Authorization", "Bearer tool-token"}})
                  .status,
              404);
    EXPECT_EQ(cloud->storageObjectNames(bucket), QStringList{QStringLiteral("kept.jpg")});

    const HttpResponse file = send("POST", cloud->uploadEndpoint(),
                                   "--b\r\nContent-Disposition: form-data; name=\"file\"; "
                                   "filename=\"ss_2.jpg\"\r\n\r\nbytes\r\n--b--\r\n",
                                   {{"Content-Type", "multipart/form-data; boundary=b"}});
    EXPECT_EQ(file.status, 500);
    EXPECT_TRUE(file.body.startsWith("Could not store the file: cannot write ")) << file.body.toStdString();
}

TEST_F(DevCloudStorage, ADocumentWriteThatCannotBeSavedIsRefusedAndUndone) {
    QFile blocker(folder.filePath(QStringLiteral("not-a-folder")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    DevCloud::Options o = options();
    o.dataFile = folder.filePath(QStringLiteral("not-a-folder/data.json"));
    cloud = std::make_unique<DevCloud>(o);
    ASSERT_NE(cloud->listen(0), 0);
    const QJsonObject before{{QStringLiteral("reportTitle"), str(QStringLiteral("Daily Report"))}};
    cloud->putDocument(QStringLiteral("users/1/reports/2024-3-5"), before);
    const QByteArray changed = R"({"fields":{"reportTitle":{"stringValue":"Changed"}}})";

    const struct {
        const char* name;
        QByteArray method;
        QString path;
        QByteArray body;
    } writes[] = {
        {"new document", "PATCH", QStringLiteral("users/1/reports/2024-3-6"), changed},
        {"changed document", "PATCH", QStringLiteral("users/1/reports/2024-3-5"), changed},
        {"created in a collection", "POST", QStringLiteral("users/1/screenshots?documentId=17"), changed},
        {"removed document", "DELETE", QStringLiteral("users/1/reports/2024-3-5"), {}},
    };
    for (const auto& w : writes) {
        SCOPED_TRACE(w.name);
        const HttpResponse r = send(w.method, w.path, w.body);
        EXPECT_EQ(r.status, 500);
        EXPECT_TRUE(parse(r)[QLatin1String("error")][QLatin1String("message")].toString().contains(
            QStringLiteral("cannot write ") + o.dataFile))
            << r.body.toStdString();
    }
    EXPECT_EQ(cloud->documentIds(QStringLiteral("users/1/reports")), QStringList{QStringLiteral("2024-3-5")});
    EXPECT_EQ(cloud->documentFields(QStringLiteral("users/1/reports/2024-3-5")), before);
    EXPECT_TRUE(cloud->documentIds(QStringLiteral("users/1/screenshots")).isEmpty());

    // Where it can be saved, a write is on disk once answered.
    o.dataFile = folder.filePath(QStringLiteral("data.json"));
    cloud = std::make_unique<DevCloud>(o);
    ASSERT_NE(cloud->listen(0), 0);
    ASSERT_EQ(send("PATCH", QStringLiteral("users/1/reports/2024-3-6"), changed).status, 200);
    QFile saved(o.dataFile);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(saved.readAll().contains("users/1/reports/2024-3-6"));
}

TEST(DevCloudSaveFailure, AFullDiskAnswers507WithTheSystemsReason) {
    QFile full(QStringLiteral("/dev/full"));
    if (!full.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) GTEST_SKIP() << "no /dev/full here";
    EXPECT_FALSE(devcloud::writeWhole(full, QByteArray(100000, 'x')));
    const devcloud::SaveFailure failure = devcloud::saveFailureOf(full);
    EXPECT_EQ(failure.status, 507);
    EXPECT_TRUE(failure.reason.startsWith(QStringLiteral("cannot write /dev/full: ")))
        << failure.reason.toStdString();
}
