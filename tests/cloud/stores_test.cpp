/*
 * Tests the user, company and admin providers against the dev cloud. A lookup goes over REST first
 * and, for users, may fall back to the kit. The tests check how often changed fires, what state is
 * kept after success and after failure, which requests go out, and what is logged. Faults injected
 * into the dev cloud simulate slowness, errors and malformed records. The last two tests delete
 * providers while their requests are still out.
 */
#include "core/async.h"
#include "providers/admin_provider.h"
#include "providers/company_provider.h"
#include "providers/my_auth_provider.h"
#include "support/cloud_app_fixture.h"

#include <QSignalSpy>

using namespace testing_support;
using namespace std::chrono_literals;

namespace {

// Includes a companyEmail, which the user record needs in order to decode on either road.
QJsonObject userFields(const QString& name) {
    return {{QStringLiteral("name"), str(name)},
            {QStringLiteral("companyEmail"), str(QStringLiteral("a@x.test"))}};
}

QJsonObject companyFields(const QString& mail, const QString& name) {
    return {{QStringLiteral("companyMail"), str(mail)}, {QStringLiteral("companyName"), str(name)}};
}

// The timestamp is a plain integer. The activity tests change it to a double to make a record
// malformed.
QJsonObject activityFields(const QString& mail, const QString& name) {
    return {{QStringLiteral("companyMail"), str(mail)},
            {QStringLiteral("activityName"), str(name)},
            {QStringLiteral("timestamp"), integer(1764014400000)}};
}

} // namespace

class StoresTest : public CloudAppTest {
protected:
    // Each test gets fresh providers built on the fixture's kit, so no state carries over between
    // tests.
    MyAuthProvider auth{kit};
    CompanyProvider company{kit};
    AdminProvider admin{kit};
};

TEST_F(StoresTest, UserFoundOverRestNeedsNoKitRead) {
    cloud->putDocument(QStringLiteral("users/9876543210"), userFields(QStringLiteral("Asha")));
    QSignalSpy changed(&auth, &MyAuthProvider::changed);
    run(auth.mGetUser(QStringLiteral("9876543210")));

    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(auth.userFound(), true);
    ASSERT_TRUE(auth.user());
    EXPECT_EQ(auth.user()->name, QStringLiteral("Asha"));
    // One GET means the REST answer was enough and the kit was never asked.
    EXPECT_EQ(requestCount("GET", QStringLiteral("documents/users/9876543210$")), 1);
}

TEST_F(StoresTest, MissingUserClearsTheRecordSilently) {
    cloud->putDocument(QStringLiteral("users/1"), userFields(QStringLiteral("Old")));
    run(auth.mGetUser(QStringLiteral("1")));
    ASSERT_TRUE(auth.user());
    // Cleared so the check below sees only the lookup of the missing user.
    log.clear();

    QSignalSpy changed(&auth, &MyAuthProvider::changed);
    run(auth.mGetUser(QStringLiteral("2")));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(auth.userFound(), false);
    EXPECT_FALSE(auth.user());
    // A missing document is read twice, once over REST and once through the kit.
    EXPECT_EQ(requestCount("GET", QStringLiteral("documents/users/2$")), 2); // REST, then the kit
    // Absence is not an error, so nothing mentioning mGetUser is logged.
    EXPECT_FALSE(log.contains(QStringLiteral("mGetUser")));
}

TEST_F(StoresTest, KitFailureKeepsTheEarlierUser) {
    cloud->putDocument(QStringLiteral("users/1"), userFields(QStringLiteral("Asha")));
    run(auth.mGetUser(QStringLiteral("1")));
    DevCloud::Fault fault;
    fault.status = 500;
    fault.body = R"({"error":{"code":500,"message":"boom","status":"INTERNAL"}})";
    // Two failures cover both the REST read and the kit read of the same lookup.
    fault.times = 2;
    cloud->injectFault("GET", QStringLiteral("documents/users/1$"), fault);

    QSignalSpy changed(&auth, &MyAuthProvider::changed);
    run(auth.mGetUser(QStringLiteral("1")));
    EXPECT_EQ(changed.count(), 1);
    // changed still fires and userFound is false, but the earlier record is kept.
    EXPECT_EQ(auth.userFound(), false);
    ASSERT_TRUE(auth.user());
    EXPECT_EQ(auth.user()->name, QStringLiteral("Asha"));
}

TEST_F(StoresTest, RestTimeoutIsLoggedWithoutTheKeyAndTheKitAnswers) {
    // The REST read times out after 200 ms, well before the reply's 1500 ms delay.
    timings->restRead = 200ms;
    cloud->putDocument(QStringLiteral("users/1"), userFields(QStringLiteral("Asha")));
    DevCloud::Fault slow;
    slow.delayMs = 1500;
    cloud->injectFault("GET", QStringLiteral("documents/users/1$"), slow);

    run(auth.mGetUser(QStringLiteral("1")));
    ASSERT_TRUE(log.contains(QStringLiteral("mGetUser REST Error: ")));
    for (const QString& line : log.lines())
        EXPECT_FALSE(line.contains(Settings::instance().apiKey())) << line.toStdString();
    // The REST read has failed, but the kit's read still answers, so the user is found.
    EXPECT_EQ(auth.userFound(), true);
}

TEST_F(StoresTest, UndecodableUserFallsBackAndKitDecodesItTooStrictly) {
    // A flag stored as text breaks the record on both roads.
    QJsonObject fields = userFields(QStringLiteral("Asha"));
    // The flag is stored as text, which neither the REST decoder nor the kit accepts.
    fields.insert(QStringLiteral("isEmployeeDisabled"), str(QStringLiteral("false")));
    cloud->putDocument(QStringLiteral("users/1"), fields);
    run(auth.mGetUser(QStringLiteral("1")));
    EXPECT_TRUE(log.contains(QStringLiteral("mGetUser REST Error: ")));
    EXPECT_EQ(auth.userFound(), false);
}

TEST_F(StoresTest, NumbersThatWouldLeaveTheUserPathAreNeverRequested) {
    // Seeded so that a request escaping the users path would find a real document.
    cloud->putDocument(QStringLiteral("admin/vostrel"),
                       {{QStringLiteral("version"), str(QStringLiteral("9"))}});
    QSignalSpy changed(&auth, &MyAuthProvider::changed);
    run(auth.mGetUser(QStringLiteral("1/../../admin/vostrel")));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(auth.userFound(), false);
    // No request is sent, yet changed still fires once, reporting that no user was found.
    EXPECT_EQ(cloud->requests().size(), 0);
}

TEST_F(StoresTest, OnePollPerStoreFollowsTheLatestNumber) {
    // Short enough that at least two polls happen within waitUntil's time limit.
    timings->userPoll = 100ms;
    auth.listenToUser(QStringLiteral("111"));
    auth.listenToUser(QStringLiteral("222"));
    // Each call logs its own start, but only the latest number is polled.
    EXPECT_EQ(log.count(QStringLiteral("listenToUser: Polling enabled for Windows...")), 2);
    ASSERT_TRUE(waitUntil([&] { return requestCount("GET", QStringLiteral("users/222$")) >= 2; }));
    EXPECT_EQ(requestCount("GET", QStringLiteral("users/111$")), 0);

    auth.stopListening();
    // A poll sent just before the stop may still arrive (late on a slow machine): wait for quiet.
    int before = -1;
    ASSERT_TRUE(waitUntil(
        [&] {
            const int now = int(cloud->requests().size());
            if (now == before) return true;
            before = now;
            spin(250ms);
            return false;
        },
        10s));
    // After quiet is reached, a further 300 ms with no new request shows that polling has stopped.
    spin(300ms);
    EXPECT_EQ(int(cloud->requests().size()), before);
}

TEST_F(StoresTest, CompanyLookupTable) {
    struct Case {
        const char* name;
        QList<QPair<QString, QString>> companies; // mail, name (in listing order)
        QString email;
        std::optional<QString> expectedName;
    };
    // The first match in listing order wins. E-mails must match exactly, with no case folding and
    // no trimming. An empty collection finds nothing.
    const Case cases[] = {
        {"first match wins", {{"z@x", "Other"}, {"a@x", "First"}, {"a@x", "Second"}}, "a@x", "First"},
        {"letter case must match", {{"A@x", "Upper"}}, "a@x", std::nullopt},
        {"trailing blank must match", {{"a@x ", "Blank"}}, "a@x", std::nullopt},
        {"no company", {}, "a@x", std::nullopt},
    };
    for (const Case& c : cases) {
        // Each case starts from an empty cloud and a new store, so earlier cases cannot match.
        cloud->clearDocuments();
        int i = 0;
        for (const auto& [mail, name] : c.companies)
            cloud->putDocument(QStringLiteral("company/c%1").arg(i++), companyFields(mail, name));
        CompanyProvider store(kit);
        QSignalSpy changed(&store, &CompanyProvider::changed);
        log.clear();
        run(store.mGetCompanyByEmail(c.email));
        if (c.expectedName) {
            ASSERT_TRUE(store.organization()) << c.name;
            EXPECT_EQ(store.organization()->companyName, *c.expectedName) << c.name;
            EXPECT_EQ(changed.count(), 1) << c.name;
            EXPECT_TRUE(log.contains(QStringLiteral("mGetCompanyByEmail: Company found via REST"))) << c.name;
        } else {
            EXPECT_FALSE(store.organization()) << c.name;
            // When nothing matches, changed does not fire and the kit is not called.
            EXPECT_EQ(changed.count(), 0) << c.name;
            EXPECT_TRUE(log.contains(QStringLiteral(
                "mGetCompanyByEmail: REST failed or not found, skipping native call to avoid crash.")))
                << c.name;
        }
        // One listing read per lookup.
        EXPECT_EQ(requestCount("GET", QStringLiteral("documents/company$")), 1) << c.name;
        // The company listing goes out without a key query item. The admin read at the end of the
        // file does carry one.
        EXPECT_FALSE(cloud->requests().constLast().query.hasQueryItem(QStringLiteral("key"))) << c.name;
        cloud->clearRequests();
    }
}

TEST_F(StoresTest, CompanyOnALaterListingPageIsFound) {
    DevCloud::Options o = cloud->options();
    // With a page size of 2, five companies span three pages, and m4@x is on the last one.
    o.defaultPageSize = 2;
    // Replaced because the page size is fixed when a DevCloud is built. The documents base setting
    // must then follow the new port.
    cloud = std::make_unique<DevCloud>(o);
    ASSERT_NE(cloud->listen(0), 0);
    restBase.emplace(QStringLiteral("documentRestBase"), cloud->documentRestBase());
    for (int i = 0; i < 5; ++i)
        cloud->putDocument(QStringLiteral("company/c%1").arg(i),
                           companyFields(QStringLiteral("m%1@x").arg(i), QStringLiteral("C%1").arg(i)));
    run(company.mGetCompanyByEmail(QStringLiteral("m4@x")));
    ASSERT_TRUE(company.organization());
    EXPECT_EQ(company.organization()->companyName, QStringLiteral("C4"));
    // One listing read per page.
    EXPECT_EQ(requestCount("GET", QStringLiteral("documents/company$")), 3);
}

TEST_F(StoresTest, CompanyKeepsTheEarlierOneWhenALaterLookupFails) {
    cloud->putDocument(QStringLiteral("company/c"),
                       companyFields(QStringLiteral("a@x"), QStringLiteral("Acme")));
    run(company.mGetCompanyByEmail(QStringLiteral("a@x")));
    DevCloud::Fault fault;
    fault.status = 503;
    // The listing fails. The earlier company is kept and changed does not fire.
    cloud->injectFault("GET", QStringLiteral("documents/company$"), fault);
    QSignalSpy changed(&company, &CompanyProvider::changed);
    run(company.mGetCompanyByEmail(QStringLiteral("a@x")));
    EXPECT_EQ(changed.count(), 0);
    ASSERT_TRUE(company.organization());
    EXPECT_EQ(company.organization()->companyName, QStringLiteral("Acme"));

    // An empty e-mail never looks anything up.
    cloud->clearRequests();
    run(company.mGetCompanyByEmail(QString()));
    run(company.mGetActivitiesByCompanyMail(QString()));
    // An empty e-mail returns before any request, for both the company lookup and the activities
    // lookup.
    EXPECT_EQ(cloud->requests().size(), 0);
}

TEST_F(StoresTest, ActivityListingOutcomes) {
    // An empty collection answers without `documents`: the list stays.
    run(company.mGetActivitiesByCompanyMail(QStringLiteral("a@x")));
    // An empty collection's reply has no documents field, and the list stays empty.
    EXPECT_TRUE(company.activityList().isEmpty());

    cloud->putDocument(QStringLiteral("activities/1"),
                       activityFields(QStringLiteral("a@x"), QStringLiteral("Dev")));
    cloud->putDocument(QStringLiteral("activities/2"),
                       activityFields(QStringLiteral("b@x"), QStringLiteral("Ops")));
    // A malformed activity of another company does not break this company's list.
    QJsonObject broken = activityFields(QStringLiteral("b@x"), QStringLiteral("Bad"));
    // A double where an integer timestamp is expected makes this record fail to decode.
    broken.insert(QStringLiteral("timestamp"), QJsonObject{{QStringLiteral("doubleValue"), 1.5}});
    cloud->putDocument(QStringLiteral("activities/3"), broken);

    QSignalSpy changed(&company, &CompanyProvider::changed);
    run(company.mGetActivitiesByCompanyMail(QStringLiteral("a@x")));
    // Only a@x's activity is listed. The malformed b@x record does not spoil the fetch.
    ASSERT_EQ(company.activityList().size(), 1);
    EXPECT_EQ(company.activityList().first().activityName, QStringLiteral("Dev"));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(log.contains(QStringLiteral("mGetActivities: Loaded 1 via REST")));

    // Documents of other companies only: the list becomes empty and listeners hear of it.
    run(company.mGetActivitiesByCompanyMail(QStringLiteral("c@x")));
    EXPECT_TRUE(company.activityList().isEmpty());
    // An empty result still replaces the list and fires changed.
    EXPECT_EQ(changed.count(), 2);

    // A malformed activity of this company fails the fetch: the list stays, nobody is told.
    run(company.mGetActivitiesByCompanyMail(QStringLiteral("a@x")));
    broken.insert(QStringLiteral("companyMail"), str(QStringLiteral("a@x")));
    cloud->putDocument(QStringLiteral("activities/3"), broken);
    const int before = int(changed.count());
    run(company.mGetActivitiesByCompanyMail(QStringLiteral("a@x")));
    EXPECT_EQ(company.activityList().size(), 1);
    // One bad record of this company fails the whole fetch. The list from the earlier fetch is
    // kept and no signal fires.
    EXPECT_EQ(changed.count(), before);
    EXPECT_TRUE(log.contains(QStringLiteral("mGetActivities: REST Fallback Error: ")));
}

TEST_F(StoresTest, HolidaysNeedACompanyAndNotifyAfterFailureToo) {
    QSignalSpy changed(&company, &CompanyProvider::changed);
    run(company.mGetHolidays());
    // Without a company loaded, holidays make no request and fire no signal.
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(cloud->requests().size(), 0);

    cloud->putDocument(QStringLiteral("company/c"),
                       companyFields(QStringLiteral("a@x"), QStringLiteral("Acme")));
    cloud->putDocument(QStringLiteral("holidays/h1"),
                       {{QStringLiteral("companyMail"), str(QStringLiteral("a@x"))},
                        {QStringLiteral("occassion"), str(QStringLiteral("Diwali"))},
                        {QStringLiteral("date"), integer(1762300800000)}});
    cloud->putDocument(QStringLiteral("holidays/h2"),
                       {{QStringLiteral("companyMail"), str(QStringLiteral("b@x"))},
                        {QStringLiteral("occassion"), str(QStringLiteral("Other"))}});
    run(company.mGetCompanyByEmail(QStringLiteral("a@x")));
    run(company.mGetHolidays());
    // The query filters by the company's mail, so h2 of b@x is left out.
    ASSERT_EQ(company.holidayList().size(), 1);
    EXPECT_EQ(company.holidayList().first().occassion, QStringLiteral("Diwali"));
    EXPECT_EQ(company.holidayList().first().date, 1762300800000);
    // Holidays come from one runQuery POST, not from a listing.
    EXPECT_EQ(requestCount("POST", QStringLiteral("documents:runQuery$")), 1);

    DevCloud::Fault fault;
    fault.status = 500;
    cloud->injectFault("POST", QStringLiteral("documents:runQuery$"), fault);
    changed.clear();
    run(company.mGetHolidays());
    // Unlike the other failures, a failed holiday query still fires changed, and the earlier list
    // is kept.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(company.holidayList().size(), 1);
    EXPECT_TRUE(log.contains(QStringLiteral("Error fetching holidays: ")));
}

TEST_F(StoresTest, AdminConfiguration) {
    QSignalSpy changed(&admin, &AdminProvider::changed);
    run(admin.mGetAdmin());
    // With no admin document, no configuration is stored and no signal fires.
    EXPECT_EQ(changed.count(), 0);
    EXPECT_FALSE(admin.adminConfig());
    EXPECT_TRUE(log.contains(
        QStringLiteral("mGetAdmin: REST failed, skipping native call on Windows to prevent crash.")));

    // bypassNumbers uses the typed-value encoding for arrays: an arrayValue wrapping values.
    cloud->putDocument(QStringLiteral("admin/vostrel"),
                       {{QStringLiteral("version"), str(QStringLiteral("1.0.9"))},
                        {QStringLiteral("bypassNumbers"),
                         QJsonObject{{QStringLiteral("arrayValue"),
                                      QJsonObject{{QStringLiteral("values"),
                                                   QJsonArray{str(QStringLiteral("9000000001"))}}}}}}});
    run(admin.mGetAdmin());
    EXPECT_EQ(changed.count(), 1);
    ASSERT_TRUE(admin.adminConfig());
    EXPECT_EQ(admin.adminConfig()->bypassNumbers, QStringList{QStringLiteral("9000000001")});
    EXPECT_TRUE(log.contains(QStringLiteral("mGetAdmin: Admin loaded via REST - 1.0.9")));
    // The admin read, unlike the company listing, carries a key query item.
    EXPECT_TRUE(cloud->requests().constLast().query.hasQueryItem(QStringLiteral("key")));
}

TEST_F(StoresTest, AStoreDeletedWhileItsRequestsAreOutIsLeftAlone) {
    cloud->putDocument(QStringLiteral("users/1"), userFields(QStringLiteral("Asha")));
    DevCloud::Fault slow;
    slow.delayMs = 200;
    // A value of -1 applies the 200 ms delay to every matching request until the faults are
    // cleared.
    slow.times = -1;
    cloud->injectFault("*", QStringLiteral("documents"), slow);
    auto* lateAuth = new MyAuthProvider(kit);
    auto* lateCompany = new CompanyProvider(kit);
    auto* lateAdmin = new AdminProvider(kit);
    spawn(lateAuth->mGetUser(QStringLiteral("1")), "test");
    spawn(lateAuth->refreshStats(QStringLiteral("1")), "test");
    spawn(lateCompany->mGetCompanyByEmail(QStringLiteral("a@x")), "test");
    spawn(lateAdmin->mGetAdmin(), "test");
    // The providers are deleted while all four requests are still delayed.
    delete lateAuth;
    delete lateCompany;
    delete lateAdmin;
    spin(500ms); // the replies arrive and must find nobody to write to
    // At least four requests went out before deletion. Their replies arrive afterwards and must
    // not touch the deleted providers.
    EXPECT_GE(cloud->requests().size(), 4);
}

TEST_F(StoresTest, SalaryReadsOfStoresDeletedMidwayAreLeftAlone) {
    cloud->putDocument(QStringLiteral("users/1"), userFields(QStringLiteral("Asha")));
    cloud->putDocument(QStringLiteral("company/c"),
                       companyFields(QStringLiteral("a@x.test"), QStringLiteral("Acme")));
    // Each case deletes the stores at a different wait of the computations.
    for (const int deleteAfterMs : {0, 120, 260}) {
        SCOPED_TRACE(deleteAfterMs);
        // Cleared so each case's setup reads run undelayed.
        cloud->clearFaults();
        auto* lateAuth = new MyAuthProvider(kit);
        auto* lateCompany = new CompanyProvider(kit);
        run(lateAuth->mGetUser(QStringLiteral("1")));
        run(lateCompany->mGetCompanyByEmail(QStringLiteral("a@x.test")));
        ASSERT_TRUE(lateAuth->user() && lateCompany->organization());
        DevCloud::Fault slow;
        slow.delayMs = 100;
        slow.times = -1;
        cloud->injectFault("*", QStringLiteral("documents"), slow);
        spawn(
            [](MyAuthProvider* a, CompanyProvider* c) -> QCoro::Task<> {
                co_await a->getMonthlySalaryTable(*c, QStringLiteral("1"), 12, 2026);
            }(lateAuth, lateCompany),
            "test");
        spawn(
            [](MyAuthProvider* a, CompanyProvider* c) -> QCoro::Task<> {
                co_await a->calculateTodaySalary(*c, QDate(2026, 12, 14), QStringLiteral("1"));
            }(lateAuth, lateCompany),
            "test");
        spin(std::chrono::milliseconds(deleteAfterMs));
        delete lateAuth;
        delete lateCompany;
        spin(700ms); // the replies arrive and must find nobody to write to
    }
    // No spawned computation may report an error after its stores have gone.
    EXPECT_FALSE(log.contains(QStringLiteral("ASYNC ERROR")));
}
