#include "screens/splash_screen/splash_screen.h"

#include "core/async.h"
#include "core/log.h"
#include "main.h"
#include "navigator.h"
#include "platform/cloud/cloud_app_core.h"
#include "platform/cloud/firestore_kit.h"
#include "platform/text_excerpt.h"
#include "providers/admin_provider.h"
#include "providers/company_provider.h"
#include "providers/my_auth_provider.h"
#include "screens/auth_screens/login_screen.h"
#include "screens/home_screen/home_screen.h"
#include "settings.h"
#include "widgets/branding.h"
#include "widgets/build_toast.h"
#include "widgets/shared_preferance.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

using namespace std::chrono_literals;

namespace {
CloudOptions cloudOptions() {
    const Settings& s = Settings::instance();
    CloudOptions o;
    o.apiKey = s.apiKey();
    o.appId = s.appId();
    o.messagingSenderId = s.messagingSenderId();
    o.projectId = s.projectId();
    o.authDomain = s.authDomain();
    o.storageBucket = s.storageBucket();
    o.measurementId = s.measurementId();
    o.documentRestBase = s.documentRestBase();
    o.databaseDeadline = std::chrono::milliseconds(s.kitDeadlineMs());
    return o;
}
} // namespace

SplashScreen::SplashScreen(QWidget* parent)
    : Screen(parent) {
    setObjectName(QStringLiteral("SplashScreen"));
    setAutoFillBackground(true);
    auto* column = new QVBoxLayout(this);
    column->addStretch(1);
    column->addWidget(branding::logo(120), 0, Qt::AlignHCenter);
    column->addSpacing(16);
    column->addWidget(branding::title(22), 0, Qt::AlignHCenter);
    column->addSpacing(4);
    column->addWidget(branding::versionLabel(), 0, Qt::AlignHCenter);
    column->addStretch(1);
    column->addWidget(branding::poweredBy(), 0, Qt::AlignHCenter);
    column->addSpacing(24);

    spawn(initializeApp(), "SplashScreen.initializeApp");
}

void SplashScreen::showEvent(QShowEvent* event) {
    logLine(QStringLiteral("DEBUG: SplashScreen Build Started"));
    Screen::showEvent(event);
}

QCoro::Task<> SplashScreen::initializeApp() {
    // Two separate steps: a preference file that cannot be used must not keep the cloud client
    // (and with it sign-in) from starting.
    try {
        logLine(QStringLiteral("Splash: Initializing Prefs..."));
        setPreferenceStore(PreferenceStore::open());
    } catch (const std::exception& e) {
        logLine(QStringLiteral("Splash Initialization Error: ") + errorText(e));
    }
    try {
        logLine(QStringLiteral("Splash: Initializing Firebase..."));
        CloudAppCore* cloud = MyApp::instance() ? MyApp::instance()->plugins().cloudAppCore : nullptr;
        if (!cloud) throw CloudInitError("no cloud client");
        cloud->initializeApp(cloudOptions());
        cloud->firestore().setPersistenceEnabled(false);
        cloud->firestore().setCacheSizeBytes(-1);
    } catch (const CloudInitError& e) {
        logLine(QStringLiteral("Splash Initialization Error: ") + errorText(e));
        // Nothing works without the cloud: name the setting to fix, once (the splash runs once). The
        // splash is still being built here, so the toast goes on the root's window.
        if (!e.option.isEmpty())
            BuildToast::show(navigatorKey(), QStringLiteral("The setting %1 %2.").arg(e.option, e.problem),
                             QStringLiteral("Settings error"), toastRed);
    } catch (const std::exception& e) {
        logLine(QStringLiteral("Splash Initialization Error: ") + errorText(e));
    }
    spawn(navigateNext(), "SplashScreen.navigateNext");
    co_return;
}

void SplashScreen::replaceBy(Screen* next) {
    if (MyApp* app = MyApp::instance()) app->navigator().replaceAll(next);
}

QCoro::Task<> SplashScreen::navigateNext() {
    QPointer<SplashScreen> self(this);
    const auto present = [&self] { return self && self->mounted(); };

    logLine(QStringLiteral("STEP 1: Navigate Start"));
    co_await pauseFor(500ms);
    if (!present()) co_return;

    QString mobile;
    try {
        mobile = storedMobileNumber();
        logLine(QStringLiteral("STEP 4: Mobile = ") + excerpt(mobile));
    } catch (const std::exception& e) {
        logLine(QStringLiteral("STEP 5: Pref Error = ") + errorText(e));
        mobile.clear();
    }

    if (mobile.isEmpty()) {
        if (present() && MyApp::instance()) {
            try {
                co_await MyApp::instance()->adminProvider().mGetAdmin();
            } catch (const std::exception& e) {
                logLine(QStringLiteral("Splash: Admin fetch error: ") + errorText(e));
            }
        }
        if (present()) self->replaceBy(new LoginScreen);
        co_return;
    }

    try {
        MyApp* app = MyApp::instance();
        if (!app) co_return;
        // The stores go with the root, which may come down during any wait below.
        const QPointer<MyAuthProvider> auth = &app->myAuthProvider();
        const QPointer<AdminProvider> admin = &app->adminProvider();
        const QPointer<CompanyProvider> company = &app->companyProvider();
        const auto ready = [&] { return present() && auth && admin && company; };
        logLine(QStringLiteral("STEP 12: Providers Ready. Settle delay..."));
        co_await pauseFor(1s);
        if (!ready()) co_return;

        logLine(QStringLiteral("STEP 13: Fetching User..."));
        co_await auth->mGetUser(mobile);
        if (!ready()) co_return;
        logLine(QStringLiteral("STEP 14: Fetching Admin..."));
        co_await admin->mGetAdmin();
        if (!ready()) co_return;

        logLine(QStringLiteral("STEP 15: Initial Data Check"));
        // An empty company e-mail counts as none: it would match companies without one.
        const QString email = auth->user() ? auth->user()->companyEmail : QString();
        if (email.isEmpty()) {
            logLine(QStringLiteral("STEP 23: User or Email Null. Going to Login."));
            if (present()) self->replaceBy(new LoginScreen);
            co_return;
        }
        logLine(QStringLiteral("STEP 17: Loading Company Data..."));
        co_await company->mGetActivitiesByCompanyMail(email);
        if (!ready()) co_return;
        co_await company->mGetCompanyByEmail(email);
        logLine(QStringLiteral("STEP 18: All Data Loaded"));
        if (present()) self->replaceBy(new HomeScreen);
    } catch (const std::exception& e) {
        logLine(QStringLiteral("STEP ERROR: ") + errorText(e));
        logLine(QStringLiteral("    at SplashScreen.navigateNext"));
        if (present()) self->replaceBy(new LoginScreen);
    }
}
