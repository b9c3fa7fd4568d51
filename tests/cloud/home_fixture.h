#pragma once

// A signed-in employee's main screen over the in-process dev cloud, with fake platform services and a
// fixed Monday morning.

#include "core/clock.h"
#include "main.h"
#include "navigator.h"
#include "platform/cloud/http_client.h"
#include "providers/admin_provider.h"
#include "providers/company_provider.h"
#include "providers/my_auth_provider.h"
#include "screens/auth_screens/login_screen.h"
#include "screens/home_screen/home_screen.h"
#include "screens/screen.h"
#include "session/home_screen_state.h"
#include "support/cloud_app_fixture.h"
#include "widgets/build_toast.h"
#include "widgets/overlay_dialog.h"
#include "widgets/shared_preferance.h"

#include <QDateTime>
#include <QJsonArray>
#include <QLabel>
#include <QNetworkReply>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <optional>

namespace home_testing {

using namespace testing_support;
using namespace std::chrono_literals;

inline const QString employee = QStringLiteral("9876543210");
inline const QString companyMail = QStringLiteral("demo@pelmora.test");

// Monday 14 December 2026, 10:00 local time.
inline qint64 mondayMorning() {
    return QDateTime(QDate(2026, 12, 14), QTime(10, 0)).toMSecsSinceEpoch();
}

inline QJsonObject strings(const QStringList& values) {
    QJsonArray array;
    for (const QString& v : values)
        array.append(str(v));
    return {{QStringLiteral("arrayValue"), QJsonObject{{QStringLiteral("values"), array}}}};
}

// A hybrid employee who may work from the office and from home on Mondays.
inline QJsonObject userDocument() {
    return {
        {QStringLiteral("name"), str(QStringLiteral("asha verma"))},
        {QStringLiteral("designation"), str(QStringLiteral("software engineer"))},
        {QStringLiteral("mobileNumber"), str(employee)},
        {QStringLiteral("companyEmail"), str(companyMail)},
        {QStringLiteral("isEmployeeDisabled"), boolean(false)},
        {QStringLiteral("idleTime"), integer(2)},
        {QStringLiteral("workType"), str(QStringLiteral("Hybrid"))},
        {QStringLiteral("hybridOfficeDays"), strings({QStringLiteral("Monday")})},
        {QStringLiteral("hybridWfhDays"), strings({QStringLiteral("Monday"), QStringLiteral("Tuesday")})}};
}

inline QJsonObject companyDocument() {
    return {{QStringLiteral("companyMail"), str(companyMail)},
            {QStringLiteral("companyName"), str(QStringLiteral("pelmora demo"))},
            {QStringLiteral("systemMessage"), str(QStringLiteral("Submit your daily report before 6 PM."))},
            {QStringLiteral("officeWifi"),
             strings({QStringLiteral("PelmoraOffice"), QStringLiteral("Pelmora-5G")})}};
}

inline QJsonObject activityDocument(const QString& name, qint64 timestamp) {
    return {{QStringLiteral("companyMail"), str(companyMail)},
            {QStringLiteral("activityName"), str(name)},
            {QStringLiteral("timestamp"), integer(timestamp)}};
}

struct SeenToast {
    QString title;
    QString message;
    QColor accent;
};

class HomeTest : public CloudAppTest {
protected:
    void SetUp() override {
        CloudAppTest::SetUp();
        fixedClock.emplace(mondayMorning());
        // Quiet unless a test shortens them.
        timings->connectivityCheck = 1h;
        timings->statsRefresh = 1h;
        timings->userPoll = 1h;
        timings->screenshotTick = 1h;
        timings->sessionClock = 1h;
        timings->homeListenerDelay = 1ms;

        setPreferenceStore(PreferenceStore::open());
        cloud->putDocument(QStringLiteral("users/") + employee, userDocument());
        cloud->putDocument(QStringLiteral("company/demo"), companyDocument());
        cloud->putDocument(QStringLiteral("activities/dev"),
                           activityDocument(QStringLiteral("Development"), 1764014400000));
        cloud->putDocument(QStringLiteral("activities/design"),
                           activityDocument(QStringLiteral("Design"), 1764014500000));
        cloud->putDocument(
            QStringLiteral("admin/vostrel"),
            {{QStringLiteral("version"), str(QStringLiteral("1.0.8"))},
             {QStringLiteral("windowsUrl"), str(QStringLiteral("https://example.com/download"))}});

        app = std::make_unique<MyApp>(plugins(), nullptr, false);
        app->resize(420, 700);
        app->show();
    }

    void TearDown() override {
        // Let the requests the screen started come back before the root goes: a test ends with
        // nothing in flight (tests of a root that goes mid-request make that happen themselves).
        if (app) app->navigator().replaceAll(new Screen);
        settle();
        app.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        CloudAppTest::TearDown();
    }

    // Runs the event loop until the dev cloud has seen no request for a moment and no reply is still
    // on its way back (a slow machine may take longer than the moment to answer one).
    void settle() {
        qsizetype seen = -1;
        for (int i = 0; i < 100 && cloud && (cloud->requests().size() != seen || repliesOut()); ++i) {
            seen = cloud->requests().size();
            spin(30ms);
        }
    }
    static bool repliesOut() {
        const auto replies = HttpClient::manager().findChildren<QNetworkReply*>();
        return std::any_of(replies.begin(), replies.end(), [](QNetworkReply* r) { return !r->isFinished(); });
    }

    MyAuthProvider& auth() { return app->myAuthProvider(); }
    CompanyProvider& company() { return app->companyProvider(); }
    AdminProvider& admin() { return app->adminProvider(); }

    // Opens the main screen as the sign-in does (activities already loaded) and waits for its start-up,
    // listener included. `probe` replaces the fake connectivity probe.
    HomeScreen* openHome(const QString& number = employee, ConnectivityProbe* probe = nullptr) {
        if (!number.isEmpty()) preferenceStore()->setString(mobileNumberKey, number);
        run(company().mGetActivitiesByCompanyMail(companyMail));
        HomeServices services = HomeServices::fromApp(*app);
        if (probe) services.connectivityProbe = probe;
        auto* screen = new HomeScreen(services);
        app->navigator().replaceAll(screen);
        const bool ready = waitUntil([this] {
            return log.contains(QStringLiteral("HomeScreen: Setting up listeners...")) ||
                   log.contains(QStringLiteral("HomeScreen Init Error: "));
        });
        EXPECT_TRUE(ready) << "the main screen did not finish starting";
        return screen;
    }

    static HomeScreenState& state(HomeScreen* screen) { return screen->state(); }

    QList<SeenToast> toasts() const {
        QList<SeenToast> seen;
        for (QWidget* t : BuildToast::openToasts(app.get())) {
            auto* title = t->findChild<QLabel*>(QStringLiteral("toastTitle"));
            auto* message = t->findChild<QLabel*>(QStringLiteral("toastMessage"));
            seen.append({title ? title->text() : QString(), message ? message->text() : QString(),
                         title ? title->palette().color(QPalette::WindowText) : QColor()});
        }
        return seen;
    }

    OverlayDialog* dialog(const QString& objectName) const {
        for (OverlayDialog* d : OverlayDialog::openDialogs(app.get()))
            if (d->objectName() == objectName) return d;
        return nullptr;
    }

    int openDialogCount(const QString& objectName) const {
        int n = 0;
        for (OverlayDialog* d : OverlayDialog::openDialogs(app.get()))
            if (d->objectName() == objectName) ++n;
        return n;
    }

    static QString dialogText(OverlayDialog* d) {
        auto* text = d ? d->findChild<QLabel*>(QStringLiteral("overlayText")) : nullptr;
        return text ? text->text() : QString();
    }

    static QString dialogTitle(OverlayDialog* d) {
        auto* title = d ? d->findChild<QLabel*>(QStringLiteral("overlayTitle")) : nullptr;
        return title ? title->text() : QString();
    }

    // Presses the start bar and picks `location` in the location dialog.
    void pressStartAndChoose(HomeScreen* screen, const QString& location) {
        state(screen).pressStartStop();
        ASSERT_TRUE(waitUntil([this] { return dialog(QStringLiteral("workLocationDialog")) != nullptr; }));
        auto* choice = dialog(QStringLiteral("workLocationDialog"))
                           ->findChild<QPushButton*>(location + QStringLiteral("Choice"));
        ASSERT_NE(choice, nullptr) << location.toStdString();
        choice->click();
    }

    // A session started at home through the bar, its timers running.
    void startAtHome(HomeScreen* screen) {
        state(screen).setSelectedActivity(QStringLiteral("Development"));
        pressStartAndChoose(screen, QStringLiteral("home"));
        ASSERT_TRUE(waitUntil([&] { return state(screen).clockTimer() != nullptr; }));
    }

    // A new user document and a fetch, as the 30-second poll does it.
    void pollUser(const QJsonObject& document) {
        cloud->putDocument(QStringLiteral("users/") + employee, document);
        run(auth().mGetUser(employee));
    }

    std::optional<ScopedClock> fixedClock;
    std::unique_ptr<MyApp> app;
};

} // namespace home_testing
