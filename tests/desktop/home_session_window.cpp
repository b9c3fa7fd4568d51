// The main screen in the real window on an X display: the host's window, the real platform services and
// the dev cloud with the demo data. An employee on the bypass list signs in, picks an activity, starts a
// session at home, sees the clock run, cannot close the window, stops, and then can.
#include "host_window.h"
#include "x11_close_request.h"

#include "devcloud/dev_cloud.h"
#include "main.h"
#include "navigator.h"
#include "platform/cloud/cloud_app_core.h"
#include "platform/cloud/firestore_kit.h"
#include "platform/platform_services.h"
#include "screens/auth_screens/login_screen.h"
#include "screens/auth_screens/phone_input.h"
#include "screens/home_screen/activity_picker.h"
#include "screens/home_screen/home_screen.h"
#include "screens/home_screen/session_card.h"
#include "screens/home_screen/start_stop_bar.h"
#include "screens/home_screen/stat_tile.h"
#include "settings.h"
#include "widgets/build_toast.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace std::chrono_literals;

namespace {

const QString bypassNumber = QStringLiteral("9000000001");

QJsonObject everyDay() {
    QJsonArray days;
    for (const char* d : {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"})
        days.append(QJsonObject{{QStringLiteral("stringValue"), QString::fromLatin1(d)}});
    return {{QStringLiteral("arrayValue"), QJsonObject{{QStringLiteral("values"), days}}}};
}

template <typename T> T* currentScreen() {
    Navigator* navigator = navigatorKey();
    return navigator ? qobject_cast<T*>(navigator->currentScreen()) : nullptr;
}

bool hasToast(QWidget* window, const QString& message) {
    for (QWidget* t : BuildToast::openToasts(window)) {
        auto* label = t->findChild<QLabel*>(QStringLiteral("toastMessage"));
        if (label && label->text() == message) return true;
    }
    return false;
}

} // namespace

class HomeSessionWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        DevCloud::Options o;
        o.apiKey = Settings::instance().apiKey();
        o.otpWidgetId = Settings::instance().otpWidgetId();
        o.otpAccessToken = Settings::instance().otpAccessToken();
        cloud = std::make_unique<DevCloud>(o);
        QVERIFY(cloud->listen(0) != 0);
        QString error;
        QVERIFY2(cloud->loadSeed(QStringLiteral(PELMORA_DEMO_SEED), &error), qPrintable(error));
        // Home must be allowed today, whatever day the test runs.
        const QString userPath = QStringLiteral("users/") + bypassNumber;
        std::optional<QJsonObject> user = cloud->documentFields(userPath);
        QVERIFY(user);
        user->insert(QStringLiteral("workType"),
                     QJsonObject{{QStringLiteral("stringValue"), QStringLiteral("Hybrid")}});
        user->insert(QStringLiteral("hybridWfhDays"), everyDay());
        cloud->putDocument(userPath, *user);

        Settings::instance().set(QStringLiteral("documentRestBase"), cloud->documentRestBase());
        Settings::instance().set(QStringLiteral("uploadEndpoint"), cloud->uploadEndpoint());
        Settings::instance().set(QStringLiteral("otpVendorHost"), cloud->baseUrl());

        // As the host does it.
        window = std::make_unique<HostWindow>();
        services = createPlatformServices(window.get());
        HostPlugins plugins = services.plugins();
        plugins.documentDatabase = &database;
        plugins.cloudAppCore = &cloudCore;
        QCOMPARE(appMain(plugins, window.get(), {}), 0);
        QTimer::singleShot(0, window.get(), [this] {
            if (!window->isVisible()) window->show();
        });
        QVERIFY(QTest::qWaitForWindowExposed(window.get(), 10000));
    }

    void signsInWithABypassNumber() {
        QVERIFY(QTest::qWaitFor([] { return currentScreen<LoginScreen>() != nullptr; }, 10000));
        LoginScreen* login = currentScreen<LoginScreen>();
        QLineEdit* number = login->phoneInput()->numberField();
        number->setFocus();
        QTest::keyClicks(number, bypassNumber);
        QTest::mouseClick(login->sendButton(), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([] { return currentScreen<HomeScreen>() != nullptr; }, 10000));
        HomeScreen* home = currentScreen<HomeScreen>();
        QVERIFY(QTest::qWaitFor([home] { return home->activityPicker()->combo()->count() > 0; }, 10000));
    }

    void startsASessionAtHomeAndTheClockRuns() {
        HomeScreen* home = currentScreen<HomeScreen>();
        QVERIFY(home);
        ActivityCombo* combo = home->activityPicker()->combo();
        combo->setFocus();
        QTest::keyClick(combo, Qt::Key_Down);
        QVERIFY(home->state().selectedActivity());

        StartStopBar* bar = home->sessionCard()->startStopBar();
        QTest::mouseClick(bar, Qt::LeftButton);
        QPushButton* homeChoice = nullptr;
        QVERIFY(QTest::qWaitFor(
            [&] {
                return (homeChoice = window->findChild<QPushButton*>(QStringLiteral("homeChoice"))) !=
                       nullptr;
            },
            5000));
        QTest::mouseClick(homeChoice, Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return hasToast(window.get(), QStringLiteral("Started from home")); },
                                5000));
        QVERIFY(QTest::qWaitFor([&] { return bar->text() == QStringLiteral("STOP WORKING"); }, 5000));

        StatTile* session = home->sessionCard()->sessionTile();
        QVERIFY(
            QTest::qWaitFor([&] { return session->data().valueText == QStringLiteral("00:00:02"); }, 5000));
    }

    void refusesToCloseWhileWorking() {
        QVERIFY(sendWindowManagerClose(window.get()));
        QTest::qWait(300);
        QVERIFY(window->isVisible());
        HomeScreen* home = currentScreen<HomeScreen>();
        QVERIFY(home);
        QVERIFY(home->state().isWorking());
    }

    void closesAfterTheStop() {
        HomeScreen* home = currentScreen<HomeScreen>();
        StartStopBar* bar = home->sessionCard()->startStopBar();
        QTest::mouseClick(bar, Qt::LeftButton);
        QCOMPARE(bar->text(), QStringLiteral("START WORKING"));
        QCOMPARE(home->sessionCard()->sessionTile()->data().valueText, QStringLiteral("00:00"));
        QVERIFY(sendWindowManagerClose(window.get()));
        QVERIFY(QTest::qWaitFor([&] { return !window->isVisible(); }, 5000));
    }

    void cleanupTestCase() {
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

private:
    std::unique_ptr<DevCloud> cloud;
    FirestoreKit database;
    CloudAppCore cloudCore{&database};
    PlatformServices services;
    std::unique_ptr<HostWindow> window;
};

int main(int argc, char** argv) {
    // Everything the program writes goes to a private folder.
    QTemporaryDir home;
    if (!home.isValid()) return 2;
    for (const char* dir : {"config", "data", "documents", "runtime"})
        QDir(home.path()).mkpath(QString::fromLatin1(dir));
    QFile::setPermissions(home.filePath(QStringLiteral("runtime")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
    qputenv("XDG_DOCUMENTS_DIR", home.filePath(QStringLiteral("documents")).toUtf8());
    qputenv("XDG_RUNTIME_DIR", home.filePath(QStringLiteral("runtime")).toUtf8());
    qputenv("PELMORA_CONFIG", home.filePath(QStringLiteral("config/settings.ini")).toUtf8());
    qputenv("PELMORA_PREFERENCES", home.filePath(QStringLiteral("config/preferences.ini")).toUtf8());

    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Pelmora"));
    app.setQuitOnLastWindowClosed(false);
    HomeSessionWindow test;
    return QTest::qExec(&test, argc, argv);
}

#include "home_session_window.moc"
