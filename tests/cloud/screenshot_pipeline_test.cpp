#include "core/clock.h"
#include "providers/my_auth_provider.h"
#include "session/screenshot_pipeline.h"
#include "support/cloud_app_fixture.h"
#include "widgets/shared_preferance.h"

#include <QDir>
#include <QFile>
#include <QImageReader>

#include <functional>

using namespace testing_support;
using namespace std::chrono_literals;

namespace {

const QString number = QStringLiteral("9876543210");

class FakeScreenshotHost final : public ScreenshotHost {
public:
    bool isMounted() const override { return mounted; }
    bool isWorking() const override { return working; }
    bool isUploading() const override { return uploading; }
    void setUploading(bool value) override {
        uploading = value;
        uploadingChanges.append(value);
    }
    QString sessionText() const override { return session; }
    std::optional<QString> selectedActivity() const override { return activity; }
    QString workLocation() const override { return location; }

    bool mounted = true;
    bool working = true;
    bool uploading = false;
    QList<bool> uploadingChanges;
    QString session = QStringLiteral("00:02:00");
    std::optional<QString> activity = QStringLiteral("Development");
    QString location = QStringLiteral("home");
};

// A desktop that answers a picture (or nothing) and runs a hook while it is being grabbed.
class ScriptedDesktop final : public DesktopScreenshot {
public:
    std::optional<QImage> capture() override {
        ++captureCount;
        if (duringCapture) duringCapture();
        return picture;
    }
    std::optional<QImage> picture = QImage(1920, 1080, QImage::Format_RGB32);
    std::function<void()> duringCapture;
    int captureCount = 0;
};

// Runs one tick to its end, then marks it done (a lambda coroutine would outlive its captures).
QCoro::Task<> tickThenMark(ScreenshotPipeline* pipeline, bool* done) {
    co_await pipeline->screenshotTick();
    *done = true;
}

qint64 localMs(int h, int m) {
    return QDateTime(QDate(2026, 3, 10), QTime(h, m)).toMSecsSinceEpoch();
}

} // namespace

class ScreenshotPipelineTest : public CloudAppTest {
protected:
    void SetUp() override {
        CloudAppTest::SetUp();
        setPreferenceStore(PreferenceStore::open());
        preferenceStore()->setString(mobileNumberKey, number);
        ASSERT_TRUE(documents.isValid());
        desktop.picture->fill(QColor(30, 60, 90));
        timings->screenshotDeleteDelay = 150ms;
        timings->uploadRetryGap = 20ms;
        // Bounds a loaded machine keeps: only the row about a time-out shortens one.
        timings->uploadDeadline = timings->uploadBodyIdle = timings->screenshotRecord = 10s;
        pipeline = std::make_unique<ScreenshotPipeline>(host, &desktop, &auth);
        pipeline->setDocumentsFolder(documents.filePath(QStringLiteral("Documents"))); // not there yet
    }
    void TearDown() override {
        pipeline.reset();
        setPreferenceStore(nullptr);
        CloudAppTest::TearDown();
    }

    void tick() { run(pipeline->screenshotTick()); }
    QStringList localFiles() const {
        return QDir(pipeline->documentsFolder()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    }
    QStringList recordIds() const {
        return cloud->documentIds(QStringLiteral("users/") + number + "/screenshots");
    }
    int uploads() const { return requestCount("POST", QStringLiteral("^/uploads/upload\\.php$")); }
    void onRecordPost(DevCloud::Fault fault) {
        cloud->injectFault("POST", QStringLiteral("/screenshots$"), fault);
    }

    QTemporaryDir documents;
    FakeScreenshotHost host;
    ScriptedDesktop desktop;
    MyAuthProvider auth{kit};
    std::unique_ptr<ScreenshotPipeline> pipeline;
};

TEST_F(ScreenshotPipelineTest, RecordsTheUploadedPictureThenDeletesTheFile) {
    ScopedClock clock(localMs(10, 0));
    desktop.duringCapture = [&] { clock.advance(700); }; // grabbing takes a while
    bool fileThereWhenRecorded = false;
    QString path;
    QObject::connect(cloud.get(), &DevCloud::documentsChanged, [&] {
        const QStringList files = localFiles();
        fileThereWhenRecorded = files.size() == 1;
        if (fileThereWhenRecorded) path = QDir(pipeline->documentsFolder()).filePath(files.first());
    });

    tick();

    EXPECT_EQ(host.uploadingChanges, (QList<bool>{true, false}));
    EXPECT_TRUE(fileThereWhenRecorded);
    EXPECT_EQ(path, pipeline->documentsFolder() + QStringLiteral("/ss_%1.jpg").arg(localMs(10, 0)));
    EXPECT_TRUE(localFiles().isEmpty());

    // The id is taken after the capture, not from the file name.
    const QString id = QString::number(localMs(10, 0) + 700);
    ASSERT_EQ(recordIds(), QStringList{id});
    const QJsonObject fields =
        *cloud->documentFields(QStringLiteral("users/%1/screenshots/%2").arg(number, id));
    const QString servedUrl =
        cloud->baseUrl() + QStringLiteral("/uploads/files/ss_%1.jpg").arg(localMs(10, 0));
    const QList<QPair<QString, QString>> expected{
        {"url", servedUrl},       {"task", "Development"}, {"sessionTime", "00:02:00"}, {"device", "Linux"},
        {"mobileNumber", number}, {"workingFrom", "home"}, {"localPath", path},         {"timestamp", id},
    };
    EXPECT_EQ(fields.size(), expected.size());
    for (const auto& [key, value] : expected)
        EXPECT_EQ(fields.value(key).toObject(), str(value)) << key.toStdString();

    ASSERT_EQ(cloud->uploadedFiles().size(), 1);
    QImageReader served(cloud->uploadedFiles().first());
    EXPECT_EQ(served.format(), QByteArray("jpeg"));
    EXPECT_EQ(served.size(), QSize(1280, 720));

    EXPECT_TRUE(waitUntil(
        [&] { return requestCount("POST", QStringLiteral("users/") + number + ":runQuery$") == 1; }));
    const QStringList order{QStringLiteral("✅ Hostinger upload success: ") + servedUrl,
                            QStringLiteral("Firestore REST Response: 200 - "),
                            QStringLiteral("✅ screenshot uploaded"),
                            QStringLiteral("🗑️ Local screenshot deleted")};
    int at = -1;
    for (const QString& line : order) {
        int found = -1;
        for (int i = at + 1; i < log.lines().size() && found < 0; ++i)
            if (log.lines().at(i).startsWith(line)) found = i;
        EXPECT_GT(found, at) << line.toStdString();
        at = std::max(at, found);
    }
}

TEST_F(ScreenshotPipelineTest, EachFailureLeavesTheFileAndLogsItsLine) {
    DevCloud::Fault uploadDown;
    uploadDown.status = 500;
    uploadDown.body = "down";
    uploadDown.times = 2;
    DevCloud::Fault refused;
    refused.status = 400;
    refused.body = R"({"error":{"code":400}})";
    // The record's reply: the created document, or a page from something on the way.
    int minute = 0;
    const auto recordReply = [&](int status, bool theDocument) {
        DevCloud::Fault reply;
        reply.status = status;
        reply.body = theDocument
                         ? QStringLiteral(R"({"name":"projects/p/databases/(default)/documents/users/%1/)"
                                          R"(screenshots/%2"})")
                               .arg(number)
                               .arg(localMs(11, minute))
                               .toUtf8()
                         : QByteArray("<html><body>Sign in to the guest network</body></html>");
        return reply;
    };
    DevCloud::Fault late;
    late.delayMs = 1500; // beyond the short deadline

    const struct {
        const char* name;
        std::function<void()> arrange;
        QStringList lines;
        int filesLeft;
        int uploadRequests;
        bool recorded = false;
    } cases[] = {
        {"both upload attempts fail",
         [&] { cloud->injectFault("POST", QStringLiteral("upload\\.php$"), uploadDown); },
         {QStringLiteral("❌ Hostinger Upload HTTP 500: down"), QStringLiteral("❌ Hostinger upload failed")},
         1,
         2},
        {"record refused",
         [&] { onRecordPost(refused); },
         {QStringLiteral("Firestore REST Response: 400 - ")},
         1,
         1},
        {"record answers 201 with the document",
         [&] { onRecordPost(recordReply(201, true)); },
         {QStringLiteral("🗑️ Local screenshot deleted")},
         0,
         1,
         true},
        {"record answers 200 with a page that is not the document",
         [&] { onRecordPost(recordReply(200, false)); },
         {QStringLiteral("Firestore REST Response: 200 - <html>"),
          QStringLiteral("❌ Screenshot record not confirmed: the reply is not the created document")},
         1,
         1},
        {"record answers 201 with an empty object",
         [&] {
             DevCloud::Fault empty = recordReply(201, true);
             empty.body = "{}";
             onRecordPost(empty);
         },
         {QStringLiteral("Firestore REST Response: 201 - {}")},
         1,
         1},
        {"record times out",
         [&] {
             timings->screenshotRecord = 600ms;
             onRecordPost(late);
         },
         {QStringLiteral("Upload Error: Request timed out")},
         1,
         1},
        {"picture cannot be processed",
         [&] { desktop.picture = QImage(); },
         {QStringLiteral("Hostinger Upload Attempt 1 Error: cannot open "),
          QStringLiteral("Hostinger Upload Attempt 2 Error: cannot open "),
          QStringLiteral("❌ Hostinger upload failed")},
         0,
         0},
        {"deletion fails",
         [&] {
             // The file's place is taken by a folder between the record and the deletion.
             QObject::connect(cloud.get(), &DevCloud::documentsChanged, pipeline.get(), [&] {
                 for (const QString& f : localFiles()) {
                     const QString p = QDir(pipeline->documentsFolder()).filePath(f);
                     QFile::remove(p);
                     QDir().mkpath(p + QStringLiteral("/inside"));
                 }
             });
         },
         {QStringLiteral("❌ Delete Error: ")},
         1,
         1,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedClock clock(localMs(11, ++minute));
        QDir(pipeline->documentsFolder()).removeRecursively();
        cloud->clearRequests();
        cloud->clearFaults();
        log.clear();
        host.uploadingChanges.clear();
        desktop.picture = QImage(1920, 1080, QImage::Format_RGB32);
        timings->screenshotRecord = 10s;
        c.arrange();

        tick();

        for (const QString& line : c.lines)
            EXPECT_TRUE(log.contains(line)) << line.toStdString();
        EXPECT_EQ(log.contains(QStringLiteral("✅ screenshot uploaded")), c.recorded);
        EXPECT_EQ(localFiles().size(), c.filesLeft) << localFiles().join(',').toStdString();
        EXPECT_EQ(uploads(), c.uploadRequests);
        EXPECT_EQ(host.uploadingChanges, (QList<bool>{true, false}));
        EXPECT_FALSE(host.uploading);
        QObject::disconnect(cloud.get(), &DevCloud::documentsChanged, pipeline.get(), nullptr);
    }
}

TEST_F(ScreenshotPipelineTest, TicksThatTakeNoPicture) {
    const struct {
        const char* name;
        std::function<void()> arrange;
        int captures;
    } cases[] = {
        {"another picture is uploading", [&] { host.uploading = true; }, 0},
        {"no session runs", [&] { host.working = false; }, 0},
        {"the desktop cannot be grabbed", [&] { desktop.picture.reset(); }, 1},
        {"the screen went away during the capture",
         [&] { desktop.duringCapture = [&] { host.mounted = false; }; }, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host = FakeScreenshotHost();
        desktop.captureCount = 0;
        desktop.duringCapture = nullptr;
        desktop.picture = QImage(640, 480, QImage::Format_RGB32);
        log.clear();
        c.arrange();
        const bool uploadingBefore = host.uploading;

        tick();

        EXPECT_EQ(desktop.captureCount, c.captures);
        EXPECT_EQ(uploads(), 0);
        EXPECT_TRUE(host.uploadingChanges.isEmpty());
        EXPECT_EQ(host.uploading, uploadingBefore);
        EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join('|').toStdString();
    }
    // Only the screen that went away left its file behind.
    EXPECT_EQ(localFiles().size(), 1);
}

TEST_F(ScreenshotPipelineTest, AStopDuringTheUploadKeepsWhatTheRecordStepTook) {
    DevCloud::Fault slow;
    slow.delayMs = 300;
    cloud->injectFault("POST", QStringLiteral("upload\\.php$"), slow);
    bool done = false;
    auto ticking = tickThenMark(pipeline.get(), &done);
    ASSERT_TRUE(waitUntil([&] { return host.uploading; }));
    // stopSession2 and the session fields a stop changes; the location is read after the upload.
    host.working = false;
    host.session = QStringLiteral("00:00");
    host.activity = QStringLiteral("Meeting");
    host.location = QStringLiteral("office");
    ASSERT_TRUE(waitUntil([&] { return done; }));

    ASSERT_EQ(recordIds().size(), 1);
    const QJsonObject fields =
        *cloud->documentFields(QStringLiteral("users/%1/screenshots/%2").arg(number, recordIds().first()));
    EXPECT_EQ(fields.value("sessionTime").toObject(), str(QStringLiteral("00:02:00")));
    EXPECT_EQ(fields.value("task").toObject(), str(QStringLiteral("Development")));
    EXPECT_EQ(fields.value("workingFrom").toObject(), str(QStringLiteral("office")));
    EXPECT_FALSE(host.uploading);
    EXPECT_TRUE(localFiles().isEmpty());
}

TEST_F(ScreenshotPipelineTest, WithoutANumberOrActivityTheRecordSaysUnknown) {
    preferenceStore()->clear();
    host.activity.reset();
    tick();
    const QStringList ids = cloud->documentIds(QStringLiteral("users/Unknown/screenshots"));
    ASSERT_EQ(ids.size(), 1);
    const QJsonObject fields =
        *cloud->documentFields(QStringLiteral("users/Unknown/screenshots/") + ids.first());
    EXPECT_EQ(fields.value("mobileNumber").toObject(), str(QStringLiteral("Unknown")));
    EXPECT_EQ(fields.value("task").toObject(), str(QStringLiteral("Unknown")));
    spin(50ms);
    EXPECT_EQ(requestCount("POST", QStringLiteral(":runQuery$")), 0); // no number: no statistics refresh
}

TEST_F(ScreenshotPipelineTest, AnUploadingTickKeepsTheNextOneFromTakingAPicture) {
    DevCloud::Fault slow;
    slow.delayMs = 300;
    cloud->injectFault("POST", QStringLiteral("upload\\.php$"), slow);
    bool firstDone = false;
    auto first = tickThenMark(pipeline.get(), &firstDone);
    ASSERT_TRUE(waitUntil([&] { return host.uploading; }));
    tick();
    EXPECT_EQ(desktop.captureCount, 1);
    ASSERT_TRUE(waitUntil([&] { return firstDone; }));
    EXPECT_FALSE(host.uploading);
    tick(); // afresh
    EXPECT_EQ(desktop.captureCount, 2);
    EXPECT_EQ(recordIds().size(), 2);
}

TEST_F(ScreenshotPipelineTest, TheTimerTakesTheFirstPictureOnePeriodAfterStart) {
    timings->screenshotTick = 300ms;
    // Ticks overlap while pictures are encoded; on a slow (sanitized, loaded) machine several
    // uploads run at once and must not run into the fixture's short deadlines (a failed upload
    // would keep its file).
    timings->uploadDeadline = timings->uploadBodyIdle = timings->screenshotRecord = 60s;
    pipeline->start();
    EXPECT_TRUE(pipeline->isRunning());
    EXPECT_EQ(desktop.captureCount, 0);
    ASSERT_TRUE(waitUntil([&] { return recordIds().size() >= 1; }, 60s));
    pipeline->stop();
    EXPECT_FALSE(pipeline->isRunning());
    ASSERT_TRUE(waitUntil([&] { return !host.uploading && localFiles().isEmpty(); }, 120s));
    const int captures = desktop.captureCount;
    spin(250ms);
    EXPECT_EQ(desktop.captureCount, captures);
}

TEST_F(ScreenshotPipelineTest, APipelineGoneDuringTheUploadStillRecordsWithoutTouchingIt) {
    DevCloud::Fault slow;
    slow.delayMs = 200;
    cloud->injectFault("POST", QStringLiteral("upload\\.php$"), slow);
    bool done = false;
    auto ticking = tickThenMark(pipeline.get(), &done);
    ASSERT_TRUE(waitUntil([&] { return host.uploading; }));
    pipeline.reset();
    host.uploadingChanges.clear();
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_TRUE(host.uploadingChanges.isEmpty());
    EXPECT_EQ(recordIds().size(), 1);
    EXPECT_TRUE(log.contains(QStringLiteral("🗑️ Local screenshot deleted")));
}
