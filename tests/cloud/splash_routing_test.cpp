/*
 * Checks which screen replaces the splash screen, using a local dev cloud. Each test seeds
 * documents and maybe a stored mobile number, starts MyApp, then checks the screen it lands on,
 * the document paths requested before that, and the STEP log lines. SetUp seeds the admin
 * configuration and one company for every test. route() hooks Navigator::screenChanged to record
 * the screen name, elapsed time and request log at each change. requestPaths() turns the recorded
 * requests into paths relative to the documents root.
 */
#include "main.h"
#include "navigator.h"
#include "screens/screen.h"
#include "support/cloud_app_fixture.h"
#include "widgets/build_toast.h"
#include "widgets/shared_preferance.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLabel>

using namespace testing_support;
using namespace std::chrono_literals;

namespace {

// Ten digits, so it passes the app's number check. It is used both as the stored preference and as
// the users/ document id.
const QString number = QStringLiteral("9876543210");

// A nullopt leaves companyEmail out of the record, while an empty QString stores it as an empty
// string. The tests expect these two cases to route differently: Home with the fallback e-mail, or
// sign-in.
QJsonObject user(std::optional<QString> companyEmail) {
    QJsonObject f{{QStringLiteral("name"), str(QStringLiteral("Asha"))}};
    if (companyEmail) f.insert(QStringLiteral("companyEmail"), str(*companyEmail));
    return f;
}

} // namespace

class SplashRoutingTest : public CloudAppTest {
protected:
    void SetUp() override {
        CloudAppTest::SetUp();
        // Every routing reads admin/vostrel. The company's companyMail matches user("a@x"), so the
        // employee path can load a company.
        cloud->putDocument(QStringLiteral("admin/vostrel"),
                           {{QStringLiteral("version"), str(QStringLiteral("1.0.8"))}});
        cloud->putDocument(QStringLiteral("company/c"),
                           {{QStringLiteral("companyMail"), str(QStringLiteral("a@x"))}});
    }

    // The app is destroyed and the event loop spun briefly before the base teardown, so events
    // queued by the app's destruction are handled while the base fixture still exists.
    void TearDown() override {
        app.reset();
        spin(50ms);
        CloudAppTest::TearDown();
    }

    // Writes through its own PreferenceStore handle before any app exists, so the splash finds the
    // number as if an earlier run had saved it.
    void storeNumber(const QString& value) {
        auto store = PreferenceStore::open();
        store->setString(mobileNumberKey, value);
    }

    // Starts the root with its splash screen; records the requests made until the splash is replaced.
    QString route() {
        // Started before MyApp is built, so routedAfterMs counts construction too. The first test
        // relies on this for its lower bound of 500 ms.
        QElapsedTimer clock;
        clock.start();
        app = std::make_unique<MyApp>(plugins());
        // Fires for every screen change, including the splash itself, and overwrites all three
        // fields each time. The request log is copied at the change, so requests made after
        // routing are not counted.
        QObject::connect(&app->navigator(), &Navigator::screenChanged, [&](Screen* s) {
            routedTo = s->objectName();
            routedAfterMs = clock.elapsed();
            requestsBefore = cloud->requests();
        });
        // This is EXPECT rather than ASSERT: on an 8 s timeout route() still returns whatever was
        // recorded (empty or SplashScreen), and the caller's comparison reports it.
        EXPECT_TRUE(
            waitUntil([&] { return !routedTo.isEmpty() && routedTo != QLatin1String("SplashScreen"); }, 8s));
        return routedTo;
    }

    // Starts the root with a cloud client that still has to initialise itself (as at a real start) and
    // waits for the sign-in screen.
    bool startsAtSignInWith(CloudAppCore& core) {
        // Swaps the caller's core into the plugins, so the app must initialise that client itself.
        HostPlugins p = plugins();
        p.cloudAppCore = &core;
        app = std::make_unique<MyApp>(p);
        return waitUntil(
            [&] {
                // Reads the screen through the global navigatorKey() rather than a signal. It
                // returns false if the sign-in screen is not current within 8 s.
                return navigatorKey() && navigatorKey()->currentScreen() &&
                       navigatorKey()->currentScreen()->objectName() == QLatin1String("LoginScreen");
            },
            8s);
    }

    // section() keeps everything after the first "/documents". For example, a decoded path ending
    // in /documents/admin/vostrel gives "/admin/vostrel", and a listing of /documents/company
    // gives "/company".
    QStringList requestPaths() const {
        QStringList paths;
        for (const auto& r : requestsBefore)
            paths << r.decodedPath().section(QStringLiteral("/documents"), 1);
        return paths;
    }

    // Owned here so TearDown controls when the app goes away. The three fields below are written
    // only by route()'s signal handler.
    std::unique_ptr<MyApp> app;
    QString routedTo;
    qint64 routedAfterMs = 0;
    QList<DevCloud::LoggedRequest> requestsBefore;
};

TEST_F(SplashRoutingTest, NoStoredNumberFetchesTheConfigurationThenSignIn) {
    EXPECT_EQ(route(), QStringLiteral("LoginScreen"));
    // The splash holds for at least half a second even when there is nothing to look up.
    EXPECT_GE(routedAfterMs, 500);
    EXPECT_EQ(requestPaths(), QStringList{QStringLiteral("/admin/vostrel")});
    EXPECT_TRUE(log.contains(QStringLiteral("STEP 4: Mobile = ")));
    // No stored number means no user fetch at all: STEP 4 logs the empty number and STEP 13 never
    // runs.
    EXPECT_FALSE(log.contains(QStringLiteral("STEP 13")));
}

TEST_F(SplashRoutingTest, StoredEmployeeLoadsUserConfigurationActivitiesCompanyThenHome) {
    storeNumber(number);
    cloud->putDocument(QStringLiteral("users/") + number, user(QStringLiteral("a@x")));
    EXPECT_EQ(route(), QStringLiteral("HomeScreen"));
    // The order is fixed: the user first, then the configuration, then activities, then the
    // company.
    EXPECT_EQ(requestPaths(),
              (QStringList{QStringLiteral("/users/9876543210"), QStringLiteral("/admin/vostrel"),
                           QStringLiteral("/activities"), QStringLiteral("/company")}));
    for (const char* line : {"STEP 12: Providers Ready. Settle delay...", "STEP 13: Fetching User...",
                             "STEP 14: Fetching Admin...", "STEP 15: Initial Data Check",
                             "STEP 17: Loading Company Data...", "STEP 18: All Data Loaded"})
        EXPECT_TRUE(log.contains(QString::fromLatin1(line))) << line;
}

TEST_F(SplashRoutingTest, MissingEmployeeGoesToSignInAndKeepsTheNumber) {
    storeNumber(number);
    EXPECT_EQ(route(), QStringLiteral("LoginScreen"));
    EXPECT_TRUE(log.contains(QStringLiteral("STEP 23: User or Email Null. Going to Login.")));
    // A number with no user record is kept for the next sign-in rather than cleared.
    EXPECT_EQ(PreferenceStore::open()->getString(mobileNumberKey), number);
}

TEST_F(SplashRoutingTest, CompanyEmailRules) {
    // Without one the record takes the fallback e-mail and routing goes on with it.
    storeNumber(number);
    cloud->putDocument(QStringLiteral("users/") + number, user(std::nullopt));
    EXPECT_EQ(route(), QStringLiteral("HomeScreen"));
    // A missing companyEmail is replaced by Settings' fallback address, which the activities fetch
    // then uses.
    EXPECT_TRUE(log.contains(QStringLiteral("mGetActivities: Fetching activities for ") +
                             Settings::instance().fallbackCompanyEmail()));
}

TEST_F(SplashRoutingTest, AnEmptyCompanyEmailCountsAsNone) {
    storeNumber(number);
    cloud->putDocument(QStringLiteral("users/") + number, user(QString()));
    // Unlike a missing field, an empty string is treated as no e-mail and sends the user to
    // sign-in.
    EXPECT_EQ(route(), QStringLiteral("LoginScreen"));
    EXPECT_TRUE(log.contains(QStringLiteral("STEP 23: User or Email Null. Going to Login.")));
    // Because routing stops at sign-in, no company listing is requested.
    EXPECT_FALSE(requestPaths().contains(QStringLiteral("/company")));
}

TEST_F(SplashRoutingTest, AStoredValueThatIsNotANumberIsNeverRequested) {
    storeNumber(QStringLiteral("1/../admin/vostrel"));
    EXPECT_EQ(route(), QStringLiteral("LoginScreen"));
    // Only the configuration read goes out. The stored value never becomes part of a request path.
    EXPECT_EQ(requestPaths(), QStringList{QStringLiteral("/admin/vostrel")});
}

TEST_F(SplashRoutingTest, ASplashGoneBeforeItsFirstWaitEndsRoutesNowhere) {
    storeNumber(number);
    app = std::make_unique<MyApp>(plugins());
    app.reset();
    // The app is destroyed right after construction. Spinning 800 ms shows that nothing resumes
    // afterwards: no request goes out and STEP 4 is never logged.
    spin(800ms);
    EXPECT_TRUE(cloud->requests().isEmpty());
    EXPECT_TRUE(log.contains(QStringLiteral("STEP 1: Navigate Start")));
    EXPECT_FALSE(log.contains(QStringLiteral("STEP 4")));
}

TEST_F(SplashRoutingTest, ARootGoneDuringTheSettleDelayAsksNothingMore) {
    // The stores go with the root: the routing must not reach for them when its wait ends.
    storeNumber(number);
    app = std::make_unique<MyApp>(plugins());
    // STEP 12 marks the start of the settle delay. The app is destroyed inside that delay.
    ASSERT_TRUE(waitUntil([&] { return log.contains(QStringLiteral("STEP 12: Providers Ready")); }));
    app.reset();
    spin(1300ms); // past the settle delay
    EXPECT_FALSE(log.contains(QStringLiteral("STEP 13")));
    // Once the delay would have ended, neither STEP 13 nor a users/ read happens.
    EXPECT_EQ(requestCount("GET", QStringLiteral("/users/")), 0);
}

TEST_F(SplashRoutingTest, WithoutTheCloudClientTheFirstLookupFailsToSignIn) {
    // An unusable documents base makes the uninitialised client fail its first lookup. Both error
    // lines are logged and the app still reaches sign-in.
    restBase.emplace(QStringLiteral("documentRestBase"), QStringLiteral("not a url"));
    storeNumber(number);
    CloudAppCore uninitialised{&kit};
    EXPECT_TRUE(startsAtSignInWith(uninitialised));
    EXPECT_TRUE(log.contains(QStringLiteral("Splash Initialization Error: ")));
    EXPECT_TRUE(log.contains(QStringLiteral("STEP ERROR: ")));
}

TEST_F(SplashRoutingTest, AnUnreadablePreferenceFileIsNoStoredNumberAndSignInStillWorks) {
    QFile file(PreferenceStore::filePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The section header is never closed, so the file cannot be parsed.
    file.write("[General\nmobileNumber=9876543210\n");
    file.close();
    CloudAppCore uninitialised{&kit};
    EXPECT_TRUE(startsAtSignInWith(uninitialised));
    // The cloud client came up: the configuration was fetched, nothing was refused.
    EXPECT_TRUE(uninitialised.isInitialized());
    // The $ anchors the pattern, so only the configuration document read itself is counted.
    EXPECT_EQ(cloud->requests("GET", QStringLiteral("/admin/vostrel$")).size(), 1);
    EXPECT_FALSE(log.contains(QStringLiteral("Splash Initialization Error")));
    // The unreadable file is reported exactly once and treated as having no stored number.
    EXPECT_EQ(log.count(QStringLiteral("cannot be read; no stored number")), 1);
    EXPECT_TRUE(log.contains(QStringLiteral("STEP 4: Mobile = ")));
    EXPECT_FALSE(log.contains(QStringLiteral("STEP 13")));
    // After such a start, the app's store still accepts a write, and a fresh store reads it back.
    ASSERT_TRUE(preferenceStore());
    preferenceStore()->setString(mobileNumberKey, number);
    EXPECT_EQ(PreferenceStore::open()->getString(mobileNumberKey), number);
}

TEST_F(SplashRoutingTest, ARefusedRestBaseIsNamedOnScreenOnce) {
    // The dev cloud's base with the trailing "documents/" removed is a valid URL but breaks the
    // required ending. The client refuses it even though a user record exists.
    restBase.emplace(QStringLiteral("documentRestBase"),
                     cloud->documentRestBase().chopped(QStringLiteral("documents/").size()));
    storeNumber(number);
    cloud->putDocument(QStringLiteral("users/") + number, user(QStringLiteral("a@x")));
    CloudAppCore uninitialised{&kit};
    EXPECT_TRUE(startsAtSignInWith(uninitialised));
    const QList<QWidget*> toasts = BuildToast::openToasts(app.get());
    // Exactly one toast is expected, so the refusal is reported once and not once per attempted
    // request.
    ASSERT_EQ(toasts.size(), 1);
    const auto* message = toasts.first()->findChild<QLabel*>(QStringLiteral("toastMessage"));
    ASSERT_TRUE(message);
    EXPECT_EQ(message->text(),
              QStringLiteral("The setting documentRestBase must be an http(s) URL ending in documents/."));
}
