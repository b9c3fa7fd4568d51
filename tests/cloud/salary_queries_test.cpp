#include "core/clock.h"
#include "providers/company_provider.h"
#include "providers/my_auth_provider.h"
#include "support/cloud_app_fixture.h"
#include "support/salary_example.h"

#include <QDateTime>
#include <QJsonDocument>

using namespace testing_support;

namespace {

const QString employee = salary_example::employee;
const QString demoCompanyMail = QStringLiteral("demo@pelmora.test");

} // namespace

// The worked March 2024 example as the demo data holds it, read through the stores.
class SalaryQueriesTest : public CloudAppTest {
protected:
    void SetUp() override {
        CloudAppTest::SetUp();
        QString error;
        ASSERT_TRUE(cloud->loadSeed(QStringLiteral(PELMORA_DEMO_SEED), &error)) << error.toStdString();
    }

    void signIn() {
        run(auth.mGetUser(employee));
        run(company.mGetCompanyByEmail(demoCompanyMail));
        ASSERT_TRUE(auth.user());
        ASSERT_TRUE(company.organization());
        cloud->clearRequests();
    }

    QList<SalaryDayRow> march2024() { return run(auth.getMonthlySalaryTable(company, employee, 3, 2024)); }

    // The runQuery bodies sent for the user's collection `collectionId`.
    QList<QByteArray> userQueries(const QString& collectionId) const {
        QList<QByteArray> bodies;
        for (const auto& r : cloud->requests("POST", QStringLiteral("documents/users/9876543210:runQuery$")))
            if (r.body.contains("\"collectionId\":\"" + collectionId.toUtf8() + "\"")) bodies << r.body;
        return bodies;
    }

    void expectWorkedExample(const QList<SalaryDayRow>& rows) {
        const QList<SalaryDayRow> expected = salary_example::expectedRows();
        ASSERT_EQ(rows.size(), expected.size());
        for (qsizetype i = 0; i < rows.size(); ++i)
            EXPECT_EQ(rows[i], expected[i]) << "row " << i;
    }

    // The demo's March 2024 screenshots with their timestamps stored as numbers.
    void storeMarchTimestampsAsNumbers() {
        const QString collection = QStringLiteral("users/") + employee + QStringLiteral("/screenshots");
        for (const QString& id : cloud->documentIds(collection)) {
            if (QDateTime::fromMSecsSinceEpoch(id.toLongLong()).date().year() != 2024) continue;
            QJsonObject fields = *cloud->documentFields(collection + QLatin1Char('/') + id);
            fields.insert(QStringLiteral("timestamp"), integer(id.toLongLong()));
            cloud->putDocument(collection + QLatin1Char('/') + id, fields);
        }
    }

    ScopedClock clock{QDateTime(QDate(2026, 12, 14), QTime(10, 0)).toMSecsSinceEpoch()};
    MyAuthProvider auth{kit};
    CompanyProvider company{kit};
};

TEST_F(SalaryQueriesTest, MonthFromTheDemoDataInThreeReads) {
    signIn();
    expectWorkedExample(march2024());

    EXPECT_EQ(requestCount("POST", QStringLiteral("documents:runQuery$")), 1); // the holidays
    const QList<QByteArray> screenshots = userQueries(QStringLiteral("screenshots"));
    ASSERT_EQ(screenshots.size(), 1); // the range found the month: no whole read
    const QString start = QString::number(QDate(2024, 3, 1).startOfDay().toMSecsSinceEpoch());
    const QString end = QString::number(QDate(2024, 3, 31).endOfDay().toMSecsSinceEpoch());
    EXPECT_EQ(
        screenshots.first(),
        R"({"structuredQuery":{"select":{"fields":[{"fieldPath":"timestamp"},{"fieldPath":"workingFrom"}]},)"
        R"("from":[{"collectionId":"screenshots"}],"where":{"compositeFilter":)"
        R"({"op":"AND","filters":[{"fieldFilter":{"field":{"fieldPath":"timestamp"},)"
        R"("op":"GREATER_THAN_OR_EQUAL","value":{"stringValue":")" +
            start.toUtf8() +
            R"("}}},{"fieldFilter":{"field":{"fieldPath":"timestamp"},"op":"LESS_THAN_OR_EQUAL",)"
            R"("value":{"stringValue":")" +
            end.toUtf8() +
            R"("}}}]}},"orderBy":[{"field":{"fieldPath":"timestamp"},"direction":"ASCENDING"}]}})");
    const QList<QByteArray> reports = userQueries(QStringLiteral("reports"));
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports.first().contains(R"("value":{"integerValue":")" + start.toUtf8() + "\""));
    EXPECT_TRUE(reports.first().contains(R"("value":{"integerValue":")" + end.toUtf8() + "\""));
    EXPECT_EQ(cloud->requests().size(), 3);
}

TEST_F(SalaryQueriesTest, NumericTimestampsAreFoundByTheWholeRead) {
    storeMarchTimestampsAsNumbers();
    signIn();
    expectWorkedExample(march2024());
    const QList<QByteArray> screenshots = userQueries(QStringLiteral("screenshots"));
    ASSERT_EQ(screenshots.size(), 2);
    EXPECT_FALSE(screenshots[1].contains("\"where\"")); // the whole subcollection, filtered here
}

TEST_F(SalaryQueriesTest, AFailedRangeQueryFallsBackToTheWholeRead) {
    signIn();
    DevCloud::Fault fault;
    fault.status = 500;
    cloud->injectFault("POST", QStringLiteral("users/9876543210:runQuery$"), fault); // the first: the range
    expectWorkedExample(march2024());
    EXPECT_EQ(userQueries(QStringLiteral("screenshots")).size(), 2);
}

TEST_F(SalaryQueriesTest, AFailedReadAfterTheRangeQueryFailsTheMonth) {
    signIn();
    DevCloud::Fault fault;
    fault.status = 503;
    fault.times = -1;
    cloud->injectFault("POST", QStringLiteral("users/9876543210:runQuery$"), fault);
    EXPECT_THROW(march2024(), KitError);
}

TEST_F(SalaryQueriesTest, OnlyAnAnsweredRangeLeadsToTheWholeReadAndASilentServerIsMetOnce) {
    // A server that takes the connection and never answers costs a whole deadline per read: the month
    // meets it once and ends with that failure. An answer (an error status, or no records) leads on
    // to the whole read, which is what it is there for.
    signIn();
    kit.configure(
        {cloud->documentRestBase(), Settings::instance().apiKey(), std::chrono::milliseconds(2000)});
    DevCloud::Fault answered; // the normal reply, once
    DevCloud::Fault silent;
    silent.delayMs = 600'000;
    silent.times = -1;
    DevCloud::Fault dropped;
    dropped.closeWithoutReply = true;
    dropped.times = -1;
    DevCloud::Fault unavailable;
    unavailable.status = 503;
    const QString anyQuery = QStringLiteral(":runQuery$");
    const QString userQuery = QStringLiteral("users/9876543210:runQuery$");
    const struct {
        const char* what;
        bool numberTimestamps; // the range finds nothing: the month is only found by the whole read
        QString path;          // where the faults apply, first to last
        QList<DevCloud::Fault> faults;
        bool fails;
        int screenshotReads, reportReads;
    } cases[] = {
        {"the holidays read waits in vain", false, anyQuery, {silent}, true, 0, 0},
        {"the range query waits in vain", false, userQuery, {silent}, true, 1, 0},
        {"the range query's connection drops", false, userQuery, {dropped}, true, 1, 0},
        {"the range query answers 503", false, userQuery, {unavailable}, false, 2, 1},
        {"the whole read after a 503 waits in vain", false, userQuery, {unavailable, silent}, true, 2, 0},
        {"the range finds nothing", true, userQuery, {}, false, 2, 1},
        {"the whole read after nothing waits in vain", true, userQuery, {answered, silent}, true, 2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QString error;
        ASSERT_TRUE(cloud->loadSeed(QStringLiteral(PELMORA_DEMO_SEED), &error)) << error.toStdString();
        if (c.numberTimestamps) storeMarchTimestampsAsNumbers();
        cloud->clearFaults();
        for (const DevCloud::Fault& fault : c.faults)
            cloud->injectFault("POST", c.path, fault);
        cloud->clearRequests();
        if (c.fails) {
            try {
                march2024();
                ADD_FAILURE() << "the month did not fail";
            } catch (const KitError& e) {
                EXPECT_TRUE(e.gotNoWholeReply()) << e.what();
            }
        } else {
            expectWorkedExample(march2024());
        }
        EXPECT_EQ(requestCount("POST", QStringLiteral("documents:runQuery$")), 1); // the holidays
        EXPECT_EQ(userQueries(QStringLiteral("screenshots")).size(), c.screenshotReads);
        EXPECT_EQ(userQueries(QStringLiteral("reports")).size(), c.reportReads);
    }
}

TEST_F(SalaryQueriesTest, AReportWithoutAWholeNumberTimestampIsSkipped) {
    cloud->putDocument(QStringLiteral("users/9876543210/reports/2024-3-12"),
                       {{QStringLiteral("timestamp"), real(1710234000000.5)}}); // 12 Mar, as a real
    cloud->putDocument(QStringLiteral("users/9876543210/reports/2024-3-13"),
                       {{QStringLiteral("timestamp"), integer(1710320400000)}}); // 13 Mar 14:30
    signIn();
    const QList<SalaryDayRow> rows = march2024();
    ASSERT_EQ(rows.size(), 32);
    EXPECT_EQ(rows[11].report, QStringLiteral("No"));
    EXPECT_EQ(rows[12].report, QStringLiteral("Yes"));
    EXPECT_EQ(rows[4].salary, QStringLiteral("162.50"));
    EXPECT_TRUE(log.contains(QStringLiteral("getMonthlySalaryTable: skipped report 2024-3-12")));
}

TEST_F(SalaryQueriesTest, NoUserOrNoCompanyGivesAnEmptyTable) {
    EXPECT_TRUE(march2024().isEmpty()); // nobody signed in: no holidays to refresh either
    run(auth.mGetUser(employee));
    EXPECT_TRUE(march2024().isEmpty()); // the month table never fetches a missing company
    EXPECT_EQ(requestCount("GET", QStringLiteral("documents/company$")), 0);
}

TEST_F(SalaryQueriesTest, DailyEarnings) {
    run(auth.mGetUser(employee));
    // A monthly salary: rate 125 × payable hours, unrounded; the company is loaded on the way.
    const struct {
        int day;
        double earnings;
    } days[] = {{5, 162.5}, {6, 500.0}, {7, 0.0}, {8, 250.0}, {9, 0.0}};
    for (const auto& d : days)
        EXPECT_DOUBLE_EQ(run(auth.calculateTodaySalary(company, QDate(2024, 3, d.day), employee)), d.earnings)
            << d.day;
    EXPECT_EQ(requestCount("GET", QStringLiteral("documents/company$")), 1);

    // Paid by the hour: salary × credited hours, no cuts and no report lookup.
    QJsonObject user = *cloud->documentFields(QStringLiteral("users/") + employee);
    user.insert(QStringLiteral("salary"), integer(150));
    user.insert(QStringLiteral("isMonthlySalary"), boolean(false));
    cloud->putDocument(QStringLiteral("users/") + employee, user);
    run(auth.mGetUser(employee));
    cloud->clearRequests();
    EXPECT_DOUBLE_EQ(run(auth.calculateTodaySalary(company, QDate(2024, 3, 5), employee)), 225.0);
    EXPECT_TRUE(userQueries(QStringLiteral("reports")).isEmpty());
}

TEST_F(SalaryQueriesTest, DailyEarningsFailWithTheReadAndMeetASilentServerOnce) {
    signIn();
    kit.configure(
        {cloud->documentRestBase(), Settings::instance().apiKey(), std::chrono::milliseconds(2000)});
    DevCloud::Fault silent;
    silent.delayMs = 600'000;
    silent.times = -1;
    DevCloud::Fault failing;
    failing.status = 500;
    failing.times = -1;
    DevCloud::Fault unavailable; // once: the holidays read answers 503, the list is kept
    unavailable.status = 503;
    const QString holidaysQuery = QStringLiteral("documents:runQuery$");
    const QString userQuery = QStringLiteral("users/9876543210:runQuery$");
    const struct {
        const char* what;
        QString path;
        DevCloud::Fault fault;
        bool fails, noReply;
        int screenshotReads;
    } cases[] = {
        {"the screenshot read fails", userQuery, failing, true, false, 1},
        {"the screenshot read waits in vain", userQuery, silent, true, true, 1},
        {"the holidays read waits in vain", holidaysQuery, silent, true, true, 0},
        {"the holidays read answers 503", holidaysQuery, unavailable, false, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        cloud->clearFaults();
        cloud->injectFault("POST", c.path, c.fault);
        cloud->clearRequests();
        if (c.fails) {
            try {
                run(auth.calculateTodaySalary(company, QDate(2024, 3, 5), employee));
                ADD_FAILURE() << "the day did not fail";
            } catch (const KitError& e) {
                EXPECT_EQ(e.gotNoWholeReply(), c.noReply) << e.what();
            }
        } else {
            EXPECT_DOUBLE_EQ(run(auth.calculateTodaySalary(company, QDate(2024, 3, 5), employee)), 162.5);
        }
        EXPECT_EQ(requestCount("POST", holidaysQuery), 1);
        EXPECT_EQ(userQueries(QStringLiteral("screenshots")).size(), c.screenshotReads);
    }
}

TEST_F(SalaryQueriesTest, TheMonthAndTheDayCountAReportAlike) {
    // Wednesday 6 March is worked (1000.00 with a report, 500.00 without). Each case adds one more
    // report written during it, at 14:30 local time.
    const qint64 at = QDateTime(QDate(2024, 3, 6), QTime(14, 30)).toMSecsSinceEpoch();
    const QString reports = QStringLiteral("users/") + employee + QStringLiteral("/reports/");
    const struct {
        const char* name;
        const char* id;
        QJsonObject timestamp;
        const char* row;
        double day;
    } cases[] = {
        {"a text", "a", str(QString::number(at)), "500.00", 500.0},
        {"a fraction is no submission time", "b", real(double(at) + 0.5), "500.00", 500.0},
        {"a whole real is a whole number", "c", real(double(at)), "1000.00", 1000.0},
        {"an integer beside them counts", "d", integer(at + 1), "1000.00", 1000.0},
    };
    signIn();
    for (const auto& c : cases) {
        cloud->putDocument(reports + QLatin1String(c.id), {{QStringLiteral("timestamp"), c.timestamp}});
        const QList<SalaryDayRow> rows = march2024();
        ASSERT_EQ(rows.size(), 32) << c.name;
        EXPECT_EQ(rows[5].salary, QString::fromLatin1(c.row)) << c.name;
        EXPECT_EQ(rows[5].report, QString::fromLatin1(c.day > 600 ? "Yes" : "No")) << c.name;
        EXPECT_DOUBLE_EQ(run(auth.calculateTodaySalary(company, QDate(2024, 3, 6), employee)), c.day)
            << c.name;
    }
}

// The demo's times are wall-clock times of the zone it runs in: the worked month reads the same in Berlin.
class SalaryQueriesInBerlin : public SalaryQueriesTest {};

TEST_F(SalaryQueriesInBerlin, TheWorkedMonthKeepsItsFigures) {
    signIn();
    expectWorkedExample(march2024());
}
