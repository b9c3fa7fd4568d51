/*
 * Runs the login screen against the DevCloud fixture, which serves both the document store and the
 * OTP endpoints, and checks each path from phone entry to the home screen. SetUp points
 * preferences at a temporary file, sets the endpoint settings, seeds an admin document holding a
 * bypass list, user documents (two with a fixed code) and one activity, then builds the app on
 * those stores and shows a fresh LoginScreen with the request log cleared. A screenChanged hook
 * counts home screens and records how many activity fetches preceded each one. Helpers type, press
 * and wait for an outcome, read toasts through their labels and filter the logged OTP requests.
 */
#include "screens/auth_screens/login_screen.h"

#include "cloud/devcloud_fixture.h"
#include "core/clock.h"
#include "core/log.h"
#include "core/timings.h"
#include "main.h"
#include "navigator.h"
#include "platform/cloud/cloud_app_core.h"
#include "platform/cloud/firestore_kit.h"
#include "providers/my_auth_provider.h"
#include "screens/auth_screens/code_input.h"
#include "screens/auth_screens/phone_input.h"
#include "screens/auth_screens/resend_control.h"
#include "screens/home_screen/home_screen.h"
#include "settings.h"
#include "support/fake_platform.h"
#include "widgets/build_toast.h"
#include "widgets/busy_spinner.h"
#include "widgets/shared_preferance.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

using namespace devcloud_testing;
using namespace std::chrono_literals;
using testing_support::spin;
using testing_support::waitUntil;

namespace {

// Shared by every seeded user document and by the activity document.
const QString companyEmail = QStringLiteral("demo@pelmora.test");
const QString smsUser = QStringLiteral("9876543210");
const QString fixedUser = QStringLiteral("9123456789"); // fixed code 246810
const QString bypassUser = QStringLiteral("9000000001");
const QString bypassFixedUser = QStringLiteral("9000000002"); // fixed code 135790
// Listed as a bypass number, but SetUp writes no user document for it.
const QString bypassWithoutDocument = QStringLiteral("9000000003");

// fixedOtp is added only when non-empty, so users created without it have no fixed code and go
// through the SMS service.
QJsonObject userFields(const QString& number, const QString& fixedOtp = {}) {
    QJsonObject f{{QStringLiteral("name"), str(QStringLiteral("Employee ") + number)},
                  {QStringLiteral("mobileNumber"), str(number)},
                  {QStringLiteral("companyEmail"), str(companyEmail)}};
    if (!fixedOtp.isEmpty()) f.insert(QStringLiteral("fixedOtp"), str(fixedOtp));
    return f;
}

// Wraps strings in the document store's arrayValue form, the shape bypassNumbers is stored in.
QJsonObject textList(const QStringList& items) {
    QJsonArray values;
    for (const QString& item : items)
        values.append(str(item));
    return QJsonObject{{QStringLiteral("arrayValue"), QJsonObject{{QStringLiteral("values"), values}}}};
}

// accent is the colour of the toast's title text, which is how blue and red toasts are told apart.
struct Toast {
    QString title;
    QString message;
    QColor accent;
};

} // namespace

class LoginScreenTest : public DevCloudTest {
protected:
    void SetUp() override {
        DevCloudTest::SetUp();
        ASSERT_TRUE(prefsDir.isValid());
        // Set before PreferenceStore::open, so the store each test uses lives in its own temporary
        // directory and starts empty.
        qputenv("PELMORA_PREFERENCES", prefsDir.filePath(QStringLiteral("preferences.ini")).toUtf8());
        setPreferenceStore(PreferenceStore::open());

        const std::pair<const char*, QString> values[] = {
            {"documentRestBase", cloud->documentRestBase()}, {"apiKey", QString::fromLatin1(apiKey)},
            {"projectId", cloud->options().projectId},       {"otpVendorHost", cloud->baseUrl()},
            {"otpWidgetId", QStringLiteral("widget-1")},     {"otpAccessToken", QStringLiteral("token-1")},
        };
        // Each ScopedSetting is kept in the vector so its value holds for the whole test.
        for (const auto& [key, value] : values)
            settings.push_back(std::make_unique<ScopedSetting>(QString::fromLatin1(key), value));

        // Three bypass numbers: one with a plain user document, one with a fixed code and one with
        // no document at all; fixedUser and smsUser are not listed.
        cloud->putDocument(QStringLiteral("admin/vostrel"),
                           {{QStringLiteral("version"), str(QStringLiteral("1.0.8"))},
                            {QStringLiteral("bypassNumbers"),
                             textList({bypassUser, bypassFixedUser, bypassWithoutDocument})}});
        cloud->putDocument(QStringLiteral("users/") + smsUser, userFields(smsUser));
        cloud->putDocument(QStringLiteral("users/") + fixedUser,
                           userFields(fixedUser, QStringLiteral("246810")));
        cloud->putDocument(QStringLiteral("users/") + bypassUser, userFields(bypassUser));
        cloud->putDocument(QStringLiteral("users/") + bypassFixedUser,
                           userFields(bypassFixedUser, QStringLiteral("135790")));
        cloud->putDocument(QStringLiteral("activities/a1"),
                           {{QStringLiteral("id"), str(QStringLiteral("a1"))},
                            {QStringLiteral("companyMail"), str(companyEmail)},
                            {QStringLiteral("activityName"), str(QStringLiteral("Development"))}});

        // The app's core uses the same key, project and document base as the fixture, so its reads
        // reach the documents seeded above.
        CloudOptions options;
        options.apiKey = QString::fromLatin1(apiKey);
        options.projectId = cloud->options().projectId;
        options.documentRestBase = cloud->documentRestBase();
        core.initializeApp(options);

        // The platform's plugins are kept except the document database and app core, which become
        // the kit and core bound to the fixture.
        HostPlugins plugins = platform.plugins();
        plugins.documentDatabase = &kit;
        plugins.cloudAppCore = &core;
        app = std::make_unique<MyApp>(plugins, nullptr, false);
        app->resize(420, 700);
        app->show();
        // Counting home screens lets tests prove exactly one opened; the activity count taken at
        // that moment shows whether activities were fetched before navigation.
        QObject::connect(&app->navigator(), &Navigator::screenChanged, app.get(), [this](Screen* s) {
            if (!qobject_cast<HomeScreen*>(s)) return;
            ++homeShown;
            activitiesBeforeHome =
                int(cloud->requests("GET", QStringLiteral("documents/activities$")).size());
        });
        screen = new LoginScreen;
        app->navigator().replaceAll(screen);
        // Requests made while the app was built are dropped, so a test's checks cover only what it
        // caused, such as an empty request list when no lookup should happen.
        cloud->clearRequests();
    }

    void TearDown() override {
        // The main screen starts its own fetches; the stores they run on die with the root, so let
        // them finish first: leave the main screen, then wait until the cloud has been quiet a while.
        if (homeShown > 0) {
            // Replacing the home screen stops it from starting more fetches; the loop then ends
            // once the request count is unchanged across a 150 ms spin.
            app->navigator().replaceAll(new LoginScreen);
            qsizetype seen = -1;
            waitUntil([&] {
                const qsizetype now = cloud->requests().size();
                if (now == seen) return true;
                seen = now;
                spin(150ms);
                return false;
            });
        }
        app.reset();
        // Runs deleteLater deletions now, so those objects are gone before the preference store is
        // unset.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        setPreferenceStore(nullptr);
        qunsetenv("PELMORA_PREFERENCES");
    }

    // The number field belongs to the phone input; the screen is read through the QPointer, so a
    // deleted screen must not be used here.
    QLineEdit* numberField() const { return screen->phoneInput()->numberField(); }

    void enterPhone(const QString& typed) {
        // Cleared first so each call replaces the number rather than appending to it.
        numberField()->clear();
        QTest::keyClicks(numberField(), typed);
    }
    // Presses "Send OTP" and waits until the send has finished (or the screen has gone).
    void send() {
        screen->sendButton()->click();
        // screen is a QPointer that becomes null if the send navigates away, as a bypass number
        // does, so the wait also ends then.
        ASSERT_TRUE(waitUntil([&] { return !screen || !screen->isSendingCode(); }));
    }
    void typeCode(const QString& code) {
        screen->codeInput()->clear();
        // Each digit is clicked into its own cell, so the result does not depend on focus moving
        // on.
        for (int i = 0; i < code.size(); ++i)
            QTest::keyClicks(screen->codeInput()->cell(i), QString(code.at(i)));
    }
    // Presses "Login" and waits for the outcome: a new toast or the main screen.
    void login() {
        const qsizetype before = toastCount();
        screen->loginButton()->click();
        // A rejected code adds a toast and an accepted one opens the home screen; either ends the
        // wait.
        ASSERT_TRUE(waitUntil([&] { return homeShown > 0 || toastCount() > before; }));
    }

    qsizetype toastCount() const { return BuildToast::openToasts(app.get()).size(); }
    Toast lastToast() const {
        const QList<QWidget*> toasts = BuildToast::openToasts(app.get());
        // An empty Toast when none is open, so the comparisons in expectToast fail instead of
        // crashing.
        if (toasts.isEmpty()) return {};
        auto* title = toasts.last()->findChild<QLabel*>(QStringLiteral("toastTitle"));
        auto* message = toasts.last()->findChild<QLabel*>(QStringLiteral("toastMessage"));
        return {title->text(), message->text(), title->palette().color(QPalette::WindowText)};
    }
    QStringList toastMessages() const {
        QStringList messages;
        for (QWidget* t : BuildToast::openToasts(app.get()))
            messages << t->findChild<QLabel*>(QStringLiteral("toastMessage"))->text();
        return messages;
    }
    // The action is appended to the path pattern; with no action every POST to the OTP widget API
    // matches.
    QList<DevCloud::LoggedRequest> otpRequests(const QString& action = {}) const {
        return cloud->requests("POST", QStringLiteral("^/api/v5/widget/") + action);
    }
    // Empty when no number has been stored.
    QString storedNumber() const { return preferenceStore()->getString(mobileNumberKey).value_or(QString()); }

    void expectToast(const QString& message, const QString& title, const QColor& accent) {
        const Toast t = lastToast();
        EXPECT_EQ(t.message, message);
        EXPECT_EQ(t.title, title);
        // rgb() drops the alpha channel, so only the colour itself is compared.
        EXPECT_EQ(t.accent.rgb(), accent.rgb()) << message.toStdString();
    }

    QTemporaryDir prefsDir;
    std::vector<std::unique_ptr<ScopedSetting>> settings;
    ScopedTimings timings;
    FakePlatform platform;
    // Declared before core, which is built from its address.
    FirestoreKit kit;
    CloudAppCore core{&kit};
    std::unique_ptr<MyApp> app;
    // A QPointer so a screen deleted by navigation reads as null.
    QPointer<LoginScreen> screen;
    int homeShown = 0;
    // Stays -1 until a home screen has been shown.
    int activitiesBeforeHome = -1;
};

// A user with a fixed code gets a blue toast and the code step at once, and signs in with no
// request to the OTP service.
TEST_F(LoginScreenTest, FixedCodeSignsInWithoutTheSmsService) {
    enterPhone(fixedUser);
    send();
    expectToast(QStringLiteral("Enter your fixed OTP"), QStringLiteral("OTP"), toastBlue);
    ASSERT_TRUE(screen->codeSent());
    EXPECT_TRUE(screen->codeInput()->isVisible());
    EXPECT_FALSE(screen->sendButton()->isVisible());

    typeCode(QStringLiteral("111111"));
    login();
    // A wrong code is refused locally with the fixed-code error.
    expectToast(QStringLiteral("Invalid Fixed OTP"), QStringLiteral("Error"), toastRed);

    // The code kept by the send counts, not whatever the store holds when "Login" is pressed.
    cloud->putDocument(QStringLiteral("users/") + fixedUser, userFields(fixedUser, QStringLiteral("999999")));
    // The lookup is run again so the provider has seen the changed document before the next login.
    testing_support::run(app->myAuthProvider().mGetUser(fixedUser));
    typeCode(QStringLiteral("246810"));
    login();
    EXPECT_EQ(homeShown, 1);
    EXPECT_EQ(storedNumber(), fixedUser);
    // Neither the send nor the login reached the OTP endpoints.
    EXPECT_TRUE(otpRequests().isEmpty());
}

TEST_F(LoginScreenTest, BypassListAndItsLimits) {
    LogCapture log;
    enterPhone(bypassUser);
    send();
    // A bypass number signs in from the send alone, with no code step.
    EXPECT_EQ(homeShown, 1);
    // Exactly one activity fetch happened before the home screen appeared.
    EXPECT_EQ(activitiesBeforeHome, 1);
    EXPECT_EQ(storedNumber(), bypassUser);
    EXPECT_TRUE(otpRequests().isEmpty());
    // Only the size of the bypass list is logged; its contents are replaced by a marker.
    EXPECT_TRUE(log.contains(QStringLiteral("DEBUG: Checking Bypass List (Size: 3): [redacted]")));
    EXPECT_TRUE(log.contains(QStringLiteral("DEBUG: Phone Number: ") + bypassUser));
    EXPECT_FALSE(log.contains(bypassFixedUser)) << "the bypass list reached the log";
}

TEST_F(LoginScreenTest, FixedCodeWinsOverTheBypassListAndUnknownNumbersStop) {
    enterPhone(bypassFixedUser);
    send();
    // bypassFixedUser is on the bypass list, yet the fixed code is asked for instead of signing
    // in.
    expectToast(QStringLiteral("Enter your fixed OTP"), QStringLiteral("OTP"), toastBlue);
    EXPECT_TRUE(screen->codeSent());

    enterPhone(bypassWithoutDocument);
    // Changing the number drops the sent state at once.
    EXPECT_FALSE(screen->codeSent());
    send();
    // A bypass number with no user document is stopped with an error and the phone step stays
    // usable.
    expectToast(QStringLiteral("User not found"), QStringLiteral("Error"), toastRed);
    EXPECT_FALSE(screen->codeSent());
    EXPECT_TRUE(screen->sendButton()->isEnabled());
    EXPECT_EQ(homeShown, 0);
    EXPECT_TRUE(otpRequests().isEmpty());
    EXPECT_TRUE(storedNumber().isEmpty());
}

TEST_F(LoginScreenTest, NumbersThatAreNotNationalNumbersAreNotLookedUp) {
    // Empty input, a lone + and a lone 0 leave no national number after the prefix is removed, so
    // each is refused before any request.
    for (const QString& typed : {QString(), QStringLiteral("+"), QStringLiteral("0")}) {
        enterPhone(typed);
        send();
        expectToast(QStringLiteral("Enter valid mobile number"), QStringLiteral("Error"), toastRed);
    }
    EXPECT_TRUE(cloud->requests().isEmpty());
}

TEST_F(LoginScreenTest, SmsCodeSignsInOnceEvenWhenLoginIsPressedTwice) {
    LogCapture log;
    // The leading 0 is removed, and the send goes out with the +91 form of the number.
    enterPhone(QStringLiteral("0") + smsUser);
    send();
    expectToast(QStringLiteral("OTP Sent on ") + smsUser, QStringLiteral("OTP"), toastBlue);
    ASSERT_TRUE(screen->codeSent());
    const QList<DevCloud::LoggedRequest> sends = otpRequests(QStringLiteral("sendOtpMobile"));
    ASSERT_EQ(sends.size(), 1);
    EXPECT_TRUE(sends[0].body.contains("\"identifier\":\"+919876543210\""));
    ASSERT_TRUE(screen->requestId().has_value());
    EXPECT_TRUE(log.contains(QStringLiteral("MSG91 SEND OTP: ")));
    // The logged reference id is the one the screen now holds.
    EXPECT_TRUE(log.contains(QStringLiteral("otpReferanceId: ") + *screen->requestId()));

    typeCode(QStringLiteral("000000"));
    login();
    // The wrong code makes the first verify request and is refused.
    expectToast(QStringLiteral("Invalid OTP"), QStringLiteral("Error"), toastRed);

    typeCode(QStringLiteral("123456"));
    screen->loginButton()->click();
    screen->loginButton()->click();
    ASSERT_TRUE(
        waitUntil([&] { return otpRequests(QStringLiteral("verifyOtp")).size() == 3 && homeShown > 0; }));
    spin(200ms); // the second reply arrives after the first has signed in
    EXPECT_EQ(homeShown, 1);
    EXPECT_EQ(storedNumber(), smsUser);
    // The two presses went out on connections of their own: either reply may come first. A refusal
    // that comes after the sign-in is dropped; one that comes before it is shown, as for any press.
    QStringList replies;
    for (const QString& line : log.lines())
        if (line.startsWith(QLatin1String("MSG91 VERIFY OTP: "))) replies << line;
    ASSERT_EQ(replies.size(), 3);
    // The fixture accepts the right code once; if the last logged reply is the success, the second
    // press's refusal arrived before the sign-in and was shown, giving two Invalid OTP toasts
    // instead of one.
    const bool refusalCameFirst = replies.last().contains(QLatin1String("success"));
    EXPECT_EQ(toastMessages().count(QStringLiteral("Invalid OTP")), refusalCameFirst ? 2 : 1);
}

TEST_F(LoginScreenTest, ANewNumbersSendForgetsTheEarlierRequest) {
    enterPhone(smsUser);
    send();
    ASSERT_TRUE(screen->codeSent());
    // The SMS send leaves a request id behind.
    ASSERT_FALSE(screen->requestId().value_or(QString()).isEmpty());

    enterPhone(fixedUser);
    EXPECT_FALSE(screen->codeSent());
    EXPECT_FALSE(screen->requestId().value_or(QString()).isEmpty()) << "kept until the next send";
    send();
    ASSERT_TRUE(screen->codeSent());

    // The second number has a fixed code, so the code is checked against 246810 locally and the
    // earlier id is not used.
    typeCode(QStringLiteral("123456")); // the SMS code of the first number
    login();
    expectToast(QStringLiteral("Invalid Fixed OTP"), QStringLiteral("Error"), toastRed);
    // No verify request goes out, so the first number's SMS code cannot sign the second number in.
    EXPECT_TRUE(otpRequests(QStringLiteral("verifyOtp")).isEmpty());
    EXPECT_EQ(homeShown, 0);
}

// A five-digit code is refused on the screen and the code step stays open.
TEST_F(LoginScreenTest, ACodeOfFiveDigitsIsNotSent) {
    enterPhone(smsUser);
    send();
    typeCode(QStringLiteral("12345"));
    EXPECT_EQ(screen->enteredCode(), QStringLiteral("12345"));
    login();
    expectToast(QStringLiteral("Enter valid OTP"), QStringLiteral("Error"), toastRed);
    EXPECT_TRUE(otpRequests(QStringLiteral("verifyOtp")).isEmpty());
    EXPECT_TRUE(screen->codeSent());
}

// A refused request, a reply that is not JSON and a JSON reply that is not a success each end the
// send with a red toast and the phone step usable again.
TEST_F(LoginScreenTest, FailedSendsReturnToPhoneEntry) {
    const struct {
        const char* name;
        int status;
        QByteArray body;
        QString message;
    } cases[] = {
        {"refused", 401, "Unauthorized",
         QStringLiteral(
             "Exception: Error exception OTP: Exception: Error sending OTP: Exception: Failed to post "
             "data: 401, Unauthorized")},
        {"not JSON", 200, "<html>",
         QStringLiteral("Exception: Error exception OTP: Exception: Error sending OTP: "
                        "Reply is not a JSON object")},
        {"not a success", 200, R"({"type":"error","message":"quota"})", QStringLiteral("Failed to send OTP")},
    };
    // The fault is injected before each send so every case meets its own reply.
    for (const auto& c : cases) {
        DevCloud::Fault fault;
        fault.status = c.status;
        fault.body = c.body;
        cloud->injectFault("POST", QStringLiteral("sendOtpMobile$"), fault);
        enterPhone(smsUser);
        send();
        expectToast(c.message, QStringLiteral("Error"), toastRed);
        EXPECT_FALSE(screen->codeSent()) << c.name;
        EXPECT_TRUE(screen->sendButton()->isEnabled()) << c.name;
        EXPECT_EQ(screen->sendButton()->text(), QStringLiteral("Send OTP")) << c.name;
        EXPECT_FALSE(screen->phoneInput()->isFrozen()) << c.name;
    }
    EXPECT_EQ(screen->requestId(), std::optional<QString>(QStringLiteral("quota")))
        << "the last reply's message is kept";
}

// A fresh screen is shown while the empty widget setting is in force; the send then fails with no
// request at all.
TEST_F(LoginScreenTest, WithoutAWidgetIdNothingReachesTheService) {
    ScopedSetting noWidget(QStringLiteral("otpWidgetId"), QString());
    app->navigator().replaceAll(new LoginScreen);
    screen = qobject_cast<LoginScreen*>(app->navigator().currentScreen());
    LogCapture log;
    enterPhone(smsUser);
    send();
    expectToast(QStringLiteral("Failed to send OTP"), QStringLiteral("Error"), toastRed);
    EXPECT_FALSE(screen->requestId().has_value());
    // The send result is logged as null when nothing was sent.
    EXPECT_TRUE(log.contains(QStringLiteral("MSG91 SEND OTP: null")));
    EXPECT_TRUE(otpRequests().isEmpty());
}

TEST_F(LoginScreenTest, InputIsFrozenWhileSending) {
    DevCloud::Fault slow;
    slow.delayMs = 400;
    // The user lookup is delayed 400 ms so the send is still running while the test acts.
    cloud->injectFault("GET", QStringLiteral("users/") + smsUser + QLatin1Char('$'), slow);
    enterPhone(smsUser);
    screen->sendButton()->click();
    ASSERT_TRUE(screen->isSendingCode());
    EXPECT_FALSE(screen->sendButton()->isEnabled());
    EXPECT_TRUE(screen->sendButton()->findChild<BusySpinner*>()->isVisible());
    EXPECT_TRUE(screen->sendButton()->text().isEmpty());

    // Typing and a second click while the send runs change nothing: the number, country and field
    // stay as they were.
    QTest::keyClicks(numberField(), QStringLiteral("5"));
    QTest::keyClick(numberField(), Qt::Key_Backspace);
    screen->sendButton()->click();
    EXPECT_EQ(numberField()->text(), smsUser);
    EXPECT_EQ(screen->enteredPhone()->number, smsUser);
    EXPECT_EQ(screen->enteredPhone()->country, india());
    EXPECT_FALSE(screen->phoneInput()->countrySelector()->isEnabled());

    ASSERT_TRUE(waitUntil([&] { return !screen->isSendingCode(); }));
    EXPECT_TRUE(screen->codeSent());
    // Only one send went out despite the second click.
    EXPECT_EQ(otpRequests(QStringLiteral("sendOtpMobile")).size(), 1);
    EXPECT_FALSE(screen->phoneInput()->isFrozen());
}

TEST_F(LoginScreenTest, ThePhoneFieldTakesDigitsOnly) {
    // The field keeps digits only, and the entered number has its dialling prefix removed, so
    // every row becomes smsUser.
    const struct {
        const char* typed;
        const char* shown;
    } cases[] = {
        {"+919876543210", "919876543210"},
        {"98 765-43210", "9876543210"},
        {"abc9876543210", "9876543210"},
    };
    for (const auto& c : cases) {
        enterPhone(QString::fromLatin1(c.typed));
        EXPECT_EQ(numberField()->text(), QString::fromLatin1(c.shown)) << c.typed;
        EXPECT_EQ(screen->enteredPhone()->number, smsUser) << c.typed;
    }
}

TEST_F(LoginScreenTest, TabReachesEveryControlOfThePhoneStep) {
    numberField()->setFocus(Qt::TabFocusReason);
    QList<QWidget*> reached;
    // Six Tab presses from the number field go round the focus chain twice over, collecting each
    // widget reached.
    for (int i = 0; i < 6; ++i) {
        QWidget* focused = app->focusWidget();
        ASSERT_NE(focused, nullptr);
        if (!reached.contains(focused)) reached << focused;
        QTest::keyClick(focused, Qt::Key_Tab);
    }
    EXPECT_TRUE(reached.contains(screen->phoneInput()->countrySelector()));
    EXPECT_TRUE(reached.contains(numberField()));
    EXPECT_TRUE(reached.contains(screen->sendButton()));
    // Only the country selector, number field and send button may take focus in the phone step.
    EXPECT_EQ(reached.size(), 3) << "a stop that shows nothing";
}

TEST_F(LoginScreenTest, ResendCountsDownThenResends) {
    // The countdown follows the clock, which only the test moves: the timer ticks on meanwhile, so every
    // value is seen however late a tick comes, and a tick alone changes nothing.
    ScopedClock clock(QDateTime(QDate(2026, 12, 14), QTime(10, 0)).toMSecsSinceEpoch());
    timings->resendTick = 20ms;
    // 60 ms in 20 ms steps shows the button as (3), (2), (1), (0) and then enabled.
    timings->resendCountdown = 60ms; // three steps
    enterPhone(smsUser);
    send();
    ResendControl* resend = screen->resendController();
    QPushButton* button = resend->button();
    const auto countsDown = [&] {
        EXPECT_EQ(button->text(), QStringLiteral("Resend OTP (3)"));
        spin(80ms);
        // The timer ticked four times, but without the clock moving the count stays at 3.
        EXPECT_EQ(button->text(), QStringLiteral("Resend OTP (3)")) << "ticks without the time passing";
        for (const char* next : {"Resend OTP (2)", "Resend OTP (1)", "Resend OTP (0)"}) {
            clock.advance(20);
            ASSERT_TRUE(waitUntil([&] { return button->text() == QLatin1String(next); })) << next;
            EXPECT_FALSE(button->isEnabled());
        }
        clock.advance(20);
        ASSERT_TRUE(waitUntil([&] { return button->isEnabled(); }));
        EXPECT_EQ(button->text(), QStringLiteral("Resend OTP"));
    };
    EXPECT_FALSE(button->isEnabled());
    countsDown();

    // Ticks that come late (the machine was busy) do not stretch the countdown.
    resend->startCountdown();
    // Four steps at once: the button is enabled after one late tick instead of counting down
    // through each value.
    clock.advance(4 * 20);
    ASSERT_TRUE(waitUntil([&] { return button->isEnabled(); }));

    DevCloud::Fault slow;
    slow.delayMs = 200;
    // The retry reply is delayed so the Loading state can be observed.
    cloud->injectFault("POST", QStringLiteral("retryOtp$"), slow);
    button->setFocus(Qt::TabFocusReason);
    button->click();
    EXPECT_EQ(resend->state(), ResendControl::State::Loading);
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(button->text(), QStringLiteral("Resend OTP"));
    ASSERT_TRUE(waitUntil([&] { return resend->state() != ResendControl::State::Loading; }));
    EXPECT_EQ(resend->state(), ResendControl::State::Countdown);
    EXPECT_EQ(button->text(), QStringLiteral("Resend OTP (3)"));
    // The resend toast shows the number with +91, unlike the send toast.
    expectToast(QStringLiteral("OTP resent on +91") + smsUser, QStringLiteral("OTP"), toastBlue);
    EXPECT_EQ(app->focusWidget(), screen->codeInput()->cell(0)) << "typed digits land in the code";
    const QList<DevCloud::LoggedRequest> retries = otpRequests(QStringLiteral("retryOtp"));
    ASSERT_EQ(retries.size(), 1);
    // The retry request ends with retryChannel 11.
    EXPECT_TRUE(retries[0].body.endsWith(",\"retryChannel\":11}"));

    // A refusal and a failed request both give the control back.
    countsDown();
    DevCloud::Fault refused;
    refused.status = 200;
    refused.body = R"({"type":"error","message":"too many"})";
    cloud->injectFault("POST", QStringLiteral("retryOtp$"), refused);
    button->click();
    ASSERT_TRUE(waitUntil([&] { return resend->state() != ResendControl::State::Loading; }));
    EXPECT_EQ(resend->state(), ResendControl::State::Enabled);
    expectToast(QStringLiteral("Failed to resend OTP"), QStringLiteral("Error"), toastRed);

    LogCapture log;
    DevCloud::Fault broken;
    broken.status = 500;
    broken.body = "down";
    cloud->injectFault("POST", QStringLiteral("retryOtp$"), broken);
    // A failed request is logged and shows no toast, unlike a refusal.
    const qsizetype toastsBefore = toastCount();
    button->click();
    ASSERT_TRUE(waitUntil([&] { return resend->state() != ResendControl::State::Loading; }));
    EXPECT_EQ(resend->state(), ResendControl::State::Enabled);
    EXPECT_TRUE(log.contains(QStringLiteral(
        "❌ ASYNC ERROR: Exception: Error retrying OTP: Exception: Failed to post data: 500, down")));
    EXPECT_EQ(toastCount(), toastsBefore);
}

// A verify request that fails in transport is only logged; no toast appears and the code step
// stays open.
TEST_F(LoginScreenTest, AFailedVerifyRequestIsLoggedNotShown) {
    enterPhone(smsUser);
    send();
    DevCloud::Fault broken;
    broken.status = 502;
    broken.body = "bad gateway";
    cloud->injectFault("POST", QStringLiteral("verifyOtp$"), broken);
    LogCapture log;
    const qsizetype toastsBefore = toastCount();
    typeCode(QStringLiteral("123456"));
    screen->loginButton()->click();
    ASSERT_TRUE(waitUntil([&] { return log.contains(QStringLiteral("❌ ASYNC ERROR: ")); }));
    EXPECT_TRUE(log.contains(QStringLiteral(
        "❌ ASYNC ERROR: Exception: Error verifying OTP: Exception: Failed to post data: 502, bad gateway")));
    EXPECT_EQ(toastCount(), toastsBefore);
    EXPECT_TRUE(screen->codeSent());
    EXPECT_EQ(homeShown, 0);
}

TEST_F(LoginScreenTest, TwoSuccessfulVerifyRepliesOpenOneMainScreen) {
    enterPhone(smsUser);
    send();
    DevCloud::Fault confirmed;
    confirmed.status = 200;
    confirmed.body = R"({"type":"success","message":"verified"})";
    // Two delayed success replies arrive for the two presses; the first signs in and the second
    // must not open another home screen.
    confirmed.delayMs = 100;
    confirmed.times = 2;
    cloud->injectFault("POST", QStringLiteral("verifyOtp$"), confirmed);
    typeCode(QStringLiteral("123456"));
    screen->loginButton()->click();
    screen->loginButton()->click();
    ASSERT_TRUE(
        waitUntil([&] { return otpRequests(QStringLiteral("verifyOtp")).size() == 2 && homeShown > 0; }));
    // Gives the second reply time to arrive before counting home screens.
    spin(300ms);
    EXPECT_EQ(homeShown, 1);
    EXPECT_EQ(storedNumber(), smsUser);
}

// The user lookup is held for 300 ms while the app is destroyed; the 600 ms spin lets its reply
// arrive, and no activity fetch or OTP request follows.
TEST_F(LoginScreenTest, ARootGoneWhileTheSendLooksUpTheUserAsksNothingMore) {
    DevCloud::Fault slow;
    slow.delayMs = 300;
    cloud->injectFault("GET", QStringLiteral("users/") + smsUser + QLatin1Char('$'), slow);
    enterPhone(smsUser);
    screen->sendButton()->click();
    ASSERT_TRUE(
        waitUntil([&] { return !cloud->requests("GET", QStringLiteral("users/") + smsUser).isEmpty(); }));

    // The screen and the stores go while the user is on its way; its reply finds neither.
    app.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    spin(600ms);
    EXPECT_TRUE(cloud->requests("GET", QStringLiteral("documents/activities$")).isEmpty());
    EXPECT_TRUE(otpRequests().isEmpty());
}
