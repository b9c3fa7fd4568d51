#include "devcloud_fixture.h"

#include "app/core/clock.h"

#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <chrono>

using namespace devcloud_testing;
using namespace std::chrono_literals;

using DevCloudFaults = DevCloudTest;

TEST_F(DevCloudFaults, InjectedStatusAndBodyReplaceTheNextMatchingRequests) {
    cloud->putDocument(QStringLiteral("users/1"), {{QStringLiteral("n"), integer(1)}});
    DevCloud::Fault fault;
    fault.status = 500;
    fault.body = "\xC3\x28 boom"; // raw bytes, invalid UTF-8 included
    fault.times = 2;
    cloud->injectFault("GET", QStringLiteral("users/1$"), fault);

    EXPECT_EQ(send("POST", QStringLiteral("users/1:runQuery"), "{}").status, 400); // other method: normal
    for (int i = 0; i < 2; ++i) {
        const HttpResponse r = send("GET", QStringLiteral("users/1"));
        EXPECT_EQ(r.status, 500);
        EXPECT_EQ(r.body, fault.body);
        EXPECT_TRUE(r.header("Content-Type").startsWith("text/plain"));
    }
    EXPECT_EQ(send("GET", QStringLiteral("users/1")).status, 200);

    fault.times = -1;
    fault.status = 401;
    fault.body = R"({"message":"unauthorised"})";
    cloud->injectFault("", QStringLiteral("^/api/v5/widget/"), fault);
    for (int i = 0; i < 3; ++i) {
        const HttpResponse r =
            send("POST", cloud->baseUrl() + QStringLiteral("/api/v5/widget/verifyOtp"), "{}");
        EXPECT_EQ(r.status, 401);
        EXPECT_TRUE(r.header("Content-Type").startsWith("application/json"));
    }
    cloud->clearFaults();
    EXPECT_EQ(send("POST", cloud->baseUrl() + QStringLiteral("/api/v5/widget/verifyOtp"), "{}").status, 200);
}

TEST_F(DevCloudFaults, RedirectCarriesLocation) {
    DevCloud::Fault redirect;
    redirect.status = 302;
    redirect.location = (cloud->baseUrl() + QStringLiteral("/elsewhere")).toUtf8();
    cloud->injectFault("POST", QStringLiteral("sendOtpMobile"), redirect);
    const HttpResponse r =
        send("POST", cloud->baseUrl() + QStringLiteral("/api/v5/widget/sendOtpMobile"), "{}", {},
             /*followRedirects=*/false);
    EXPECT_EQ(r.status, 302);
    EXPECT_EQ(r.header("Location"), redirect.location);
}

TEST_F(DevCloudFaults, DelayedStalledAndDroppedReplies) {
    cloud->putDocument(QStringLiteral("users/1"), {});
    DevCloud::Fault late;
    late.delayMs = 3000;
    cloud->injectFault("GET", QStringLiteral("users/1$"), late);
    HttpRequest request;
    request.url = QUrl(cloud->documentRestBase() + QStringLiteral("users/1"));
    request.deadline = 200ms;
    const HttpResponse timedOut = testing_support::run(HttpClient::send(request));
    EXPECT_TRUE(timedOut.timedOut);

    late.delayMs = 20; // a short delay still answers normally
    cloud->injectFault("GET", QStringLiteral("users/1$"), late);
    request.deadline = 10s;
    EXPECT_EQ(testing_support::run(HttpClient::send(request)).status, 200);

    DevCloud::Fault stalled;
    stalled.status = 200;
    stalled.body = "http://never.example/x.jpg";
    stalled.stallAfterStatus = true;
    cloud->injectFault("POST", QStringLiteral("upload\\.php"), stalled);
    HttpRequest upload;
    upload.method = "POST";
    upload.url = QUrl(cloud->uploadEndpoint());
    upload.body = "x";
    upload.deadlineKind = HttpRequest::Deadline::UntilStatus;
    upload.bodyIdleLimit = 300ms;
    const HttpResponse stalledReply = testing_support::run(HttpClient::send(upload));
    EXPECT_FALSE(stalledReply.hasStatus);
    EXPECT_EQ(stalledReply.status, 200); // the status arrived, the body never did
    EXPECT_FALSE(stalledReply.error.isEmpty());

    DevCloud::Fault dropped;
    dropped.closeWithoutReply = true;
    dropped.times = 2; // Qt resends once on a dropped keep-alive connection
    cloud->injectFault("GET", QStringLiteral("users/1$"), dropped);
    const HttpResponse none = testing_support::run(HttpClient::send(request));
    EXPECT_FALSE(none.hasStatus);
    EXPECT_FALSE(none.timedOut);
    cloud->clearFaults();

    EXPECT_EQ(testing_support::run(HttpClient::send(request)).status, 200); // the server carries on
}

TEST_F(DevCloudFaults, RequestLogRecordsWhatArrived) {
    send("POST", QStringLiteral("users/9876543210:runQuery?key=test-api-key"), R"({"structuredQuery":{}})");
    send("GET", cloud->baseUrl() +
                    QStringLiteral("/v1/projects/pelmora-dev/databases/%28default%29/documents/users/1%2F2"));

    const QList<DevCloud::LoggedRequest> log = cloud->requests();
    ASSERT_EQ(log.size(), 2);
    EXPECT_EQ(log[0].method, QByteArray("POST"));
    EXPECT_TRUE(log[0].path.endsWith(QLatin1String("/documents/users/9876543210:runQuery")));
    EXPECT_EQ(log[0].query.queryItemValue(QStringLiteral("key")), QStringLiteral("test-api-key"));
    EXPECT_EQ(log[0].body, QByteArray(R"({"structuredQuery":{}})"));
    EXPECT_EQ(log[0].header("content-type"), QByteArray("application/json"));
    // The path is kept as sent, so tests can see how a client encoded it.
    EXPECT_TRUE(log[1].path.endsWith(QLatin1String("users/1%2F2")));
    EXPECT_TRUE(log[1].decodedPath().endsWith(QLatin1String("(default)/documents/users/1/2")));

    EXPECT_EQ(cloud->requests("GET", QStringLiteral("users/1")).size(), 1);
    cloud->clearRequests();
    EXPECT_TRUE(cloud->requests().isEmpty());
}

TEST(DevCloudData, SaveThenLoadKeepsEveryDocumentAsWritten) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("data.json"));
    const QJsonObject odd{
        {QStringLiteral("big"), integer(1764014400000)},
        {QStringLiteral("nan"), QJsonObject{{QStringLiteral("doubleValue"), QStringLiteral("NaN")}}},
        {QStringLiteral("map"), QJsonObject{{QStringLiteral("mapValue"),
                                             QJsonObject{{QStringLiteral("fields"),
                                                          QJsonObject{{QStringLiteral("x"), str("y")}}}}}}},
    };
    {
        DevCloud first;
        first.putDocument(QStringLiteral("users/1"), odd);
        first.putDocument(QStringLiteral("users/1/screenshots/17"),
                          {{QStringLiteral("timestamp"), str("17")}});
        QString error;
        ASSERT_TRUE(first.saveData(file, &error)) << error.toStdString();
    }
    DevCloud second;
    second.putDocument(QStringLiteral("users/1/screenshots/17"),
                       {{QStringLiteral("timestamp"), str("changed")}});
    second.putDocument(QStringLiteral("users/2"), {});
    QString error;
    ASSERT_TRUE(second.loadSeed(file, &error, DevCloud::SeedMerge::KeepExisting)) << error.toStdString();
    EXPECT_EQ(*second.documentFields(QStringLiteral("users/1")), odd);
    EXPECT_EQ(
        second.documentFields(QStringLiteral("users/1/screenshots/17"))->value(QLatin1String("timestamp")),
        str("changed")); // kept
    ASSERT_TRUE(second.loadSeed(file, &error));
    EXPECT_EQ(
        second.documentFields(QStringLiteral("users/1/screenshots/17"))->value(QLatin1String("timestamp")),
        str("17")); // overwritten
    EXPECT_TRUE(second.documentFields(QStringLiteral("users/2")));

    EXPECT_FALSE(second.loadSeed(dir.filePath(QStringLiteral("missing.json")), &error));
    EXPECT_FALSE(error.isEmpty());
}

namespace {

const QString demoUser = QStringLiteral("9876543210");

// The ids of the demo user's screenshots taken on `day`, by their timestamps.
QStringList screenshotsOn(const DevCloud& cloud, const QDate& day) {
    const QString collection = QStringLiteral("users/") + demoUser + QStringLiteral("/screenshots");
    QStringList ids;
    for (const QString& id : cloud.documentIds(collection)) {
        const QJsonObject t = cloud.documentFields(collection + QLatin1Char('/') + id)
                                  ->value(QLatin1String("timestamp"))
                                  .toObject();
        const QString ms = t.contains(QLatin1String("stringValue"))
                               ? t.value(QLatin1String("stringValue")).toString()
                               : t.value(QLatin1String("integerValue")).toString();
        if (QDateTime::fromMSecsSinceEpoch(ms.toLongLong()).date() == day) ids.append(id);
    }
    return ids;
}

// Starts as the program does: from its data file when there is one, the demo adding what is missing.
void startFrom(DevCloud& cloud, const QString& data) {
    QString error;
    if (QFile::exists(data)) {
        ASSERT_TRUE(cloud.loadSeed(data, &error)) << error.toStdString();
        ASSERT_TRUE(
            cloud.loadSeed(QStringLiteral(PELMORA_DEMO_SEED), &error, DevCloud::SeedMerge::KeepExisting))
            << error.toStdString();
    } else {
        ASSERT_TRUE(cloud.loadSeed(QStringLiteral(PELMORA_DEMO_SEED), &error)) << error.toStdString();
    }
}

} // namespace

TEST(DevCloudData, ARestartKeepsEachDayAsItWasAndTheDemoFillsOnlyDaysWithoutScreenshots) {
    // Monday 14 December 2026; the demo records from 08:00 today, and on the days before but Sundays.
    const QDate monday(2026, 12, 14);
    ScopedClock clock(QDateTime(monday, QTime(12, 0)).toMSecsSinceEpoch());
    QTemporaryDir dir;
    const QString data = dir.filePath(QStringLiteral("data.json"));
    const auto save = [&](const DevCloud& cloud) {
        QString error;
        ASSERT_TRUE(cloud.saveData(data, &error)) << error.toStdString();
    };

    // A new data file: today and the days before take the demo's screenshots.
    QStringList demoMonday;
    {
        DevCloud cloud;
        startFrom(cloud, data);
        demoMonday = screenshotsOn(cloud, monday);
        EXPECT_GT(demoMonday.size(), 40);
        EXPECT_FALSE(screenshotsOn(cloud, monday.addDays(-2)).isEmpty());
        save(cloud);
    }
    // Three hours later the day holds what it held: none of the demo's later ones is added.
    clock.advance(3 * 3600 * 1000);
    {
        DevCloud cloud;
        startFrom(cloud, data);
        EXPECT_EQ(screenshotsOn(cloud, monday), demoMonday);
    }
    // A new day is seeded; the day before stays as it was.
    clock.advance(24 * 3600 * 1000);
    {
        DevCloud cloud;
        startFrom(cloud, data);
        EXPECT_EQ(screenshotsOn(cloud, monday), demoMonday);
        EXPECT_FALSE(screenshotsOn(cloud, monday.addDays(1)).isEmpty());
    }

    // An employee's own screenshot today, in a data file without the demo's: the day keeps just it.
    ASSERT_TRUE(QFile::remove(data));
    const qint64 ownMs = QDateTime(monday.addDays(1), QTime(11, 0)).toMSecsSinceEpoch();
    const QString own = QString::number(ownMs);
    {
        DevCloud cloud;
        cloud.putDocument(
            QStringLiteral("users/") + demoUser + QStringLiteral("/screenshots/") + own,
            {{QStringLiteral("timestamp"), str(own)}, {QStringLiteral("workingFrom"), str("home")}});
        save(cloud);
    }
    DevCloud cloud;
    startFrom(cloud, data);
    EXPECT_EQ(screenshotsOn(cloud, monday.addDays(1)), QStringList{own});
    EXPECT_FALSE(screenshotsOn(cloud, monday).isEmpty()); // a day without any takes the demo's
}

TEST(DevCloudSeed, FilesOfAnotherShapeOrAbsurdAmountsAreRefusedWhole) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("seed.json"));
    const QByteArray screenshots = R"({"kind":"screenshots","user":"1","start":"09:00",)";
    const struct {
        QByteArray content;
        const char* reason; // a fragment of the error
    } cases[] = {
        {R"({"documents":[]})", R"("documents" must be an object)"},
        {R"({"documents":{},"relative":{}})", R"("relative" must be a list)"},
        {R"({"document":{"users/1":{}}})", R"(unknown member "document")"},
        {R"({"relative":[1]})", R"(each "relative" entry must be an object)"},
        {R"({"relative":[)" + screenshots + R"("user":"1/x","days":[0]}]})",
         R"("user" must be one path segment)"},
        {R"({"relative":[{"kind":"reports","user":"..","days":[0],"time":"18:00","description":"d"}]})",
         R"("user" must be one path segment)"},
        {R"({"relative":[)" + screenshots + R"("count":5e7,"days":[0]}]})",
         R"("count" must be a whole number from 0 to 2000)"},
        {R"({"relative":[)" + screenshots + R"("count":1.5,"days":[0]}]})",
         R"("count" must be a whole number)"},
        {R"({"relative":[)" + screenshots + R"("days":{"from":-2000000000,"to":2000000000}}]})",
         R"("from" must be a whole number from -3660 to 3660)"},
        {R"({"relative":[)" + screenshots + R"("days":[0,"x"]}]})", R"("days" must hold whole numbers)"},
        {R"({"relative":[)" + screenshots + R"("intervalSeconds":0,"days":[0]}]})",
         R"("intervalSeconds" must be a whole number from 1 to 86400)"},
        {R"({"relative":[)" + screenshots + R"("count":2000,"days":{"from":-3660,"to":3660}}]})",
         "the seed makes more than 200000 documents"},
    };
    for (const auto& c : cases) {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(c.content);
        out.close();
        DevCloud cloud;
        QString error;
        EXPECT_FALSE(cloud.loadSeed(file, &error)) << c.content.constData();
        EXPECT_TRUE(error.contains(QLatin1String(c.reason))) << error.toStdString();
        EXPECT_TRUE(error.startsWith(file)) << error.toStdString();
        EXPECT_TRUE(cloud.documentIds(QStringLiteral("users/1/screenshots")).isEmpty());
    }
}

TEST(DevCloudSeed, DemoSeedHasEveryKindAndTodayWhateverTheDate) {
    // 5 March 2031, 11:00 in Kolkata (tests run with TZ=Asia/Kolkata).
    const QDate today(2031, 3, 5);
    ScopedClock clock(QDateTime(today, QTime(11, 0)).toMSecsSinceEpoch());
    DevCloud cloud;
    ASSERT_NE(cloud.listen(0), 0);
    QString error;
    ASSERT_TRUE(cloud.loadSeed(QStringLiteral(PELMORA_DEMO_SEED), &error)) << error.toStdString();

    EXPECT_EQ(cloud.documentFields(QStringLiteral("admin/vostrel"))->value(QLatin1String("version")),
              str("1.0.8"));
    for (const char* user : {"9876543210", "9000000001", "9000000002", "9000000003", "9000000004",
                             "9123456789", "9000000005", "9000000006"})
        EXPECT_TRUE(cloud.documentFields(QStringLiteral("users/") + QLatin1String(user))) << user;
    EXPECT_EQ(cloud.documentIds(QStringLiteral("activities")).size(), 5);
    EXPECT_EQ(cloud.documentIds(QStringLiteral("company")).size(), 2);

    const qint64 midnight = today.startOfDay().toMSecsSinceEpoch();
    const qint64 tomorrow = today.addDays(1).startOfDay().toMSecsSinceEpoch();
    int todayText = 0, todayInteger = 0, earlierThisMonth = 0;
    for (const QString& id : cloud.documentIds(QStringLiteral("users/9876543210/screenshots"))) {
        const QJsonObject ts = cloud.documentFields(QStringLiteral("users/9876543210/screenshots/") + id)
                                   ->value(QLatin1String("timestamp"))
                                   .toObject();
        const qint64 ms = id.toLongLong();
        if (ms >= midnight && ms < tomorrow) {
            (ts.contains(QLatin1String("integerValue")) ? todayInteger : todayText)++;
            if (ts.contains(QLatin1String("stringValue"))) {
                EXPECT_EQ(ts.value(QLatin1String("stringValue")).toString(), id);
            }
        } else if (const QDate day = QDateTime::fromMSecsSinceEpoch(ms).date();
                   ms < midnight && day.year() == today.year() && day.month() == today.month()) {
            ++earlierThisMonth;
        }
    }
    EXPECT_GT(todayText, 10);
    EXPECT_EQ(todayInteger, 1);
    EXPECT_GT(earlierThisMonth, 0);
    EXPECT_TRUE(cloud.documentFields(QStringLiteral("users/9876543210/reports/2031-3-4")));

    // Today's query (text bound at local midnight) sees the text-stored screenshots only.
    HttpRequest request;
    request.method = "POST";
    request.url = QUrl(cloud.documentRestBase() + QStringLiteral("users/9876543210:runQuery"));
    request.headers = {{"Content-Type", "application/json"}};
    request.body =
        QStringLiteral(R"({"structuredQuery":{"from":[{"collectionId":"screenshots"}],)"
                       R"("where":{"fieldFilter":{"field":{"fieldPath":"timestamp"},)"
                       R"("op":"GREATER_THAN_OR_EQUAL","value":{"stringValue":"%1"}}},)"
                       R"("orderBy":[{"field":{"fieldPath":"timestamp"},"direction":"DESCENDING"}],)"
                       R"("limit":500}})")
            .arg(midnight)
            .toUtf8();
    const HttpResponse r = testing_support::run(HttpClient::send(request));
    ASSERT_EQ(r.status, 200);
    EXPECT_EQ(parse(r).toArray().size(), todayText);
}

namespace {

// Starts the built program and reads the first line it prints.
struct RunningProgram {
    QProcess process;
    QString firstLine;

    bool start(const QStringList& arguments) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PELMORA_CONFIG"), QStringLiteral("/nonexistent/pelmora-settings.ini"));
        env.insert(QStringLiteral("PELMORA_API_KEY"), QStringLiteral("program-key"));
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(PELMORA_DEVCLOUD_BIN), arguments);
        if (!process.waitForStarted(5000)) return false;
        // Generous: a sanitized build on a busy machine starts slowly.
        testing_support::waitUntil(
            [&] { return process.canReadLine() || process.state() == QProcess::NotRunning; }, 30s);
        firstLine = QString::fromUtf8(process.readLine()).trimmed();
        return process.state() == QProcess::Running;
    }
    QString baseUrl() const { return firstLine.mid(QStringLiteral("listening on ").size()); }
    int stop() {
        process.terminate(); // SIGTERM: saves and exits cleanly
        testing_support::waitUntil([&] { return process.state() == QProcess::NotRunning; }, 10s);
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }
};

HttpResponse call(const QByteArray& method, const QString& url, const QByteArray& body = {}) {
    HttpRequest request;
    request.method = method;
    request.url = QUrl(url);
    request.body = body;
    return testing_support::run(HttpClient::send(request));
}

} // namespace

TEST(DevCloudProgram, PrintsWhereItListensAndKeepsItsDataAcrossRuns) {
    QTemporaryDir dir;
    const QString data = dir.filePath(QStringLiteral("data.json"));
    const QStringList arguments{QStringLiteral("--port"), QStringLiteral("0"),
                                QStringLiteral("--seed"), QStringLiteral(PELMORA_DEMO_SEED),
                                QStringLiteral("--data"), data};
    const QString document = QStringLiteral("/v1/projects/pelmora-dev/databases/(default)/documents/users/"
                                            "9876543210/diagnostic_test/ping");
    {
        RunningProgram program;
        ASSERT_TRUE(program.start(arguments)) << program.process.readAllStandardError().toStdString();
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^listening on http://127\\.0\\.0\\.1:\\d+$"))
                        .match(program.firstLine)
                        .hasMatch())
            << program.firstLine.toStdString();
        EXPECT_EQ(call("GET", program.baseUrl() + document.section('/', 0, -3) + "?key=wrong").status, 400);
        EXPECT_EQ(call("PATCH", program.baseUrl() + document + "?key=program-key",
                       R"({"fields":{"status":{"stringValue":"ok"}}})")
                      .status,
                  200);
        const HttpResponse sent =
            call("POST", program.baseUrl() + "/api/v5/widget/sendOtpMobile",
                 R"({"widgetId":"3a5e0c7f9b2d4e6f8a1c3b5d",)"
                 R"("tokenAuth":"PelmoraDevOtpToken0000001","identifier":"+919876543210"})");
        EXPECT_EQ(parse(sent)[QLatin1String("type")].toString(), QStringLiteral("success"));
        testing_support::waitUntil([&] { return program.process.canReadLine(); }, 20s);
        EXPECT_EQ(program.process.readLine().trimmed(), QByteArray("OTP for +919876543210: 123456"));
        EXPECT_EQ(program.stop(), 0);
    }
    ASSERT_TRUE(QFile::exists(data));
    RunningProgram again;
    ASSERT_TRUE(again.start(arguments));
    EXPECT_EQ(call("GET", again.baseUrl() + document).status, 200);
    EXPECT_EQ(again.stop(), 0);
}

TEST(DevCloudProgram, AnUnreadableDataFileStopsItAndIsLeftAsItIs) {
    QTemporaryDir dir;
    const QString data = dir.filePath(QStringLiteral("data.json"));
    for (const QByteArray& content :
         {QByteArray(R"({"documents":[{"users/1":{}}]})"), QByteArray("{\"documents\":")}) {
        QFile file(data);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
        file.close();
        RunningProgram program;
        EXPECT_FALSE(program.start({QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--seed"),
                                    QStringLiteral(PELMORA_DEMO_SEED), QStringLiteral("--data"), data}))
            << program.firstLine.toStdString();
        if (program.process.state() != QProcess::NotRunning) program.stop();
        EXPECT_EQ(program.process.exitCode(), 1);
        EXPECT_TRUE(program.firstLine.isEmpty());
        const QString stderrText = QString::fromUtf8(program.process.readAllStandardError());
        EXPECT_TRUE(stderrText.contains(QStringLiteral("cannot load the data file: ") + data))
            << stderrText.toStdString();
        EXPECT_TRUE(stderrText.contains(QStringLiteral("left as it is")));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), content);
    }
}

TEST(DevCloudProgram, LogsPathsAsSentAndRefusesWhatItCannotSave) {
    // The data file's folder is a regular file: nothing can be saved there, whoever runs the test.
    QTemporaryDir dir;
    QFile blocker(dir.filePath(QStringLiteral("blocker")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    RunningProgram program;
    ASSERT_TRUE(program.start({QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--seed"),
                               QStringLiteral(PELMORA_DEMO_SEED), QStringLiteral("--data"),
                               dir.filePath(QStringLiteral("blocker/data.json"))}))
        << program.process.readAllStandardError().toStdString();

    const QString object =
        QStringLiteral("/v0/b/pelmora-dev.appspot.com/o/profile_images%2F9876543210_1709610000123.jpg");
    EXPECT_EQ(call("GET", program.baseUrl() + object).status, 403);
    const QString document = QStringLiteral("/v1/projects/pelmora-dev/databases/(default)/documents/users/"
                                            "9876543210/diagnostic_test/ping");
    const HttpResponse written = call("PATCH", program.baseUrl() + document + "?key=program-key",
                                      R"({"fields":{"status":{"stringValue":"ok"}}})");
    EXPECT_EQ(written.status, 500);
    EXPECT_TRUE(written.body.contains("cannot write")) << written.body.toStdString();
    EXPECT_EQ(call("GET", program.baseUrl() + document).status, 404);
    program.stop();

    const QString log = QString::fromUtf8(program.process.readAllStandardError());
    EXPECT_TRUE(log.contains(QStringLiteral("GET ") + object + QStringLiteral(" -> 403\n")))
        << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("PATCH ") + document + QStringLiteral(" -> 500\n")))
        << log.toStdString();
}
