#include "core/clock.h"
#include "providers/my_auth_provider.h"
#include "support/cloud_app_fixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>

#include <ctime>

using namespace testing_support;
using namespace std::chrono_literals;

namespace {

const QString user = QStringLiteral("9876543210");

qint64 localMs(int y, int m, int d, int h, int min, int s = 0) {
    return QDateTime(QDate(y, m, d), QTime(h, min, s)).toMSecsSinceEpoch();
}

} // namespace

class TodayStatsTest : public CloudAppTest {
protected:
    void screenshotAt(qint64 ms, bool asInteger = false) {
        const QString id = QString::number(ms);
        cloud->putDocument(QStringLiteral("users/%1/screenshots/%2").arg(user, id),
                           {{QStringLiteral("timestamp"), asInteger ? integer(ms) : str(id)},
                            {QStringLiteral("url"), str(QStringLiteral("http://x/") + id)}});
    }

    MyAuthProvider auth{kit};
};

TEST_F(TodayStatsTest, CountsTodaysScreenshotsAgainstTheLastCountedOne) {
    const qint64 nine = localMs(2026, 12, 14, 9, 0);
    ScopedClock clock(localMs(2026, 12, 14, 12, 0));
    for (const qint64 offset : {0, 60000, 110000, 200000, 230000})
        screenshotAt(nine + offset);
    screenshotAt(nine + 500000, true);               // stored as an integer: the text filter skips it
    screenshotAt(localMs(2026, 12, 13, 23, 59, 59)); // yesterday

    QSignalSpy changed(&auth, &MyAuthProvider::changed);
    run(auth.refreshStats(user));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(auth.todayDuration(), 6min);
    ASSERT_TRUE(auth.lastSyncedAt());
    EXPECT_EQ(auth.lastSyncedAt()->toMSecsSinceEpoch(), nine + 230000);
    EXPECT_TRUE(log.contains(QStringLiteral("Stats Sync: Received 5 records for today")));
    EXPECT_TRUE(
        log.contains(QStringLiteral("Stats Updated: Today: 00:06, Last Synced: 2026-12-14 09:03:50.000")));
}

TEST_F(TodayStatsTest, RequestShape) {
    ScopedClock clock(localMs(2026, 12, 14, 12, 0));
    run(auth.refreshStats(user));
    const auto requests = cloud->requests("POST", QStringLiteral("documents/users/9876543210:runQuery$"));
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests.first().query.queryItemValue(QStringLiteral("key")), Settings::instance().apiKey());
    EXPECT_EQ(requests.first().header("Content-Type"), QByteArray("application/json"));
    const QByteArray expected =
        R"({"structuredQuery":{"from":[{"collectionId":"screenshots"}],)"
        R"("where":{"fieldFilter":{"field":{"fieldPath":"timestamp"},"op":"GREATER_THAN_OR_EQUAL",)"
        R"("value":{"stringValue":")" +
        QByteArray::number(localMs(2026, 12, 14, 0, 0)) +
        R"("}}},"orderBy":[{"field":{"fieldPath":"timestamp"},"direction":"DESCENDING"}],)"
        R"("limit":500}})";
    EXPECT_EQ(requests.first().body, expected);
}

TEST_F(TodayStatsTest, NothingTodayCountsZeroAndStillNotifies) {
    ScopedClock clock(localMs(2026, 12, 14, 12, 0));
    screenshotAt(localMs(2026, 12, 14, 9, 0));
    run(auth.refreshStats(user));
    ASSERT_TRUE(auth.lastSyncedAt());

    cloud->clearDocuments();
    QSignalSpy changed(&auth, &MyAuthProvider::changed);
    run(auth.refreshStats(user));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(auth.todayDuration(), 0min);
    EXPECT_FALSE(auth.lastSyncedAt());
    EXPECT_TRUE(log.contains(QStringLiteral("Stats Sync: Received 1 records for today")));
    EXPECT_TRUE(log.contains(QStringLiteral("Last Synced: null")));
}

TEST_F(TodayStatsTest, FailuresLeaveTheFieldsAndDoNotNotify) {
    ScopedClock clock(localMs(2026, 12, 14, 12, 0));
    screenshotAt(localMs(2026, 12, 14, 9, 0));
    run(auth.refreshStats(user));
    ASSERT_EQ(auth.todayDuration(), 2min);

    timings->statsQuery = 200ms;
    struct Case {
        const char* name;
        DevCloud::Fault fault;
        QString line;
    };
    DevCloud::Fault error;
    error.status = 500;
    error.body = "internal";
    DevCloud::Fault slow;
    slow.delayMs = 1000;
    DevCloud::Fault notAList;
    notAList.status = 200;
    notAList.body = R"({"document":{}})";
    DevCloud::Fault fieldsNotObject;
    fieldsNotObject.status = 200;
    fieldsNotObject.body = R"([{"document":{"fields":"x"}}])";
    const Case cases[] = {
        {"status 500", error, QStringLiteral("Stats Sync Error: HTTP 500 - internal")},
        {"deadline", slow, QStringLiteral("Stats Sync Exception: ")},
        {"not a list", notAList, QStringLiteral("Stats Sync Exception: ")},
        {"fields not an object", fieldsNotObject, QStringLiteral("Stats Sync Exception: ")},
    };
    for (const Case& c : cases) {
        cloud->injectFault("POST", QStringLiteral(":runQuery$"), c.fault);
        QSignalSpy changed(&auth, &MyAuthProvider::changed);
        log.clear();
        run(auth.refreshStats(user));
        EXPECT_EQ(changed.count(), 0) << c.name;
        EXPECT_EQ(auth.todayDuration(), 2min) << c.name;
        EXPECT_EQ(log.count(c.line), 1) << c.name;
        EXPECT_FALSE(log.contains(Settings::instance().apiKey())) << c.name;
    }
}

TEST_F(TodayStatsTest, SkipsRecordsWhoseTimestampIsUnusable) {
    ScopedClock clock(localMs(2026, 12, 14, 12, 0));
    DevCloud::Fault reply;
    reply.status = 200;
    reply.body = R"([{"document":{"fields":{"timestamp":{"stringValue":"abc"}}}},)"
                 R"({"document":{"fields":{"timestamp":{"booleanValue":true}}}},)"
                 R"({"document":{"fields":{"other":{"stringValue":"1"}}}},)"
                 R"({"document":{}},)"
                 R"({"document":{"fields":{"timestamp":{"integerValue":"1765699200000"}}}},)"
                 R"({"readTime":"2026-12-14T06:30:00Z"}])";
    cloud->injectFault("POST", QStringLiteral(":runQuery$"), reply);
    run(auth.refreshStats(user));
    EXPECT_EQ(auth.todayDuration(), 2min);
    EXPECT_TRUE(log.contains(QStringLiteral("Stats Sync: Received 6 records for today")));
}

TEST_F(TodayStatsTest, TimestampsNoScreenshotCanHaveAreSkippedWithOneLine) {
    ScopedClock clock(localMs(2026, 12, 14, 12, 0));
    const qint64 nine = localMs(2026, 12, 14, 9, 0);
    const qint64 tomorrow = localMs(2026, 12, 15, 9, 0); // later days still count
    DevCloud::Fault reply;
    reply.status = 200;
    for (const QByteArray& text :
         {QByteArray("-9223372036854775808"), QByteArray("9223372036854775807"), QByteArray::number(nine),
          QByteArray("1"), QByteArray::number(nine + 60000), QByteArray::number(tomorrow)})
        reply.body += QByteArray(reply.body.isEmpty() ? "[" : ",") +
                      R"({"document":{"fields":{"timestamp":{"stringValue":")" + text + R"("}}}})";
    reply.body += "]";
    cloud->injectFault("POST", QStringLiteral(":runQuery$"), reply);
    run(auth.refreshStats(user));
    EXPECT_EQ(auth.todayDuration(), 4min);
    ASSERT_TRUE(auth.lastSyncedAt());
    EXPECT_EQ(auth.lastSyncedAt()->toMSecsSinceEpoch(), tomorrow);
    EXPECT_EQ(log.count(QStringLiteral("Stats Sync: skipped 3 records whose timestamp is no real time")), 1);
}

// A day whose local midnight does not exist (clocks jumped from 00:00 to 01:00): the day starts at 01:00.
TEST_F(TodayStatsTest, DayWithoutMidnightStartsAtItsFirstInstant) {
    const QByteArray savedTz = qgetenv("TZ");
    qputenv("TZ", "America/Sao_Paulo");
    tzset();
    {
        ScopedClock clock(QDateTime(QDate(2018, 11, 4), QTime(12, 0)).toMSecsSinceEpoch());
        run(auth.refreshStats(user));
    }
    const qint64 oneAm = QDateTime(QDate(2018, 11, 4), QTime(1, 0)).toMSecsSinceEpoch();
    qputenv("TZ", savedTz);
    tzset();
    const auto requests = cloud->requests("POST", QStringLiteral(":runQuery$"));
    ASSERT_EQ(requests.size(), 1);
    EXPECT_TRUE(requests.first().body.contains(R"("stringValue":")" + QByteArray::number(oneAm) + '"'));
    EXPECT_EQ(oneAm, 1541300400000); // 03:00 UTC
}
