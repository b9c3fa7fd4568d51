// pelmora-devcloud [--port N] [--seed FILE] [--data FILE]
// Serves the demo data on 127.0.0.1; the first line on standard output says where.

#include "app/settings.h"
#include "devcloud/demo_pictures.h"
#include "devcloud/dev_cloud.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QUrl>

#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int signalPipe[2] = {-1, -1};

void onSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(signalPipe[1], &byte, 1);
}

void printError(const QString& text) {
    std::fprintf(stderr, "pelmora-devcloud: %s\n", text.toUtf8().constData());
    std::fflush(stderr);
}

// The settings name the dev cloud's port in their default endpoints; follow it.
quint16 defaultPort() {
    const QUrl base(Settings::instance().documentRestBase());
    if (base.host() == QLatin1String("127.0.0.1") && base.port() > 0) return quint16(base.port());
    return 8790;
}

QString defaultSeed() {
    const QString appDir = QCoreApplication::applicationDirPath();
    for (const QString& candidate :
         {appDir + QStringLiteral("/assets/seed/demo.json"),
          appDir + QStringLiteral("/../assets/seed/demo.json"), QStringLiteral(PELMORA_DEVCLOUD_SEED)})
        if (QFileInfo::exists(candidate)) return QFileInfo(candidate).absoluteFilePath();
    return QStringLiteral(PELMORA_DEVCLOUD_SEED);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("pelmora-devcloud"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Local stand-in for Pelmora's cloud services."));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"),
                                        QStringLiteral("Port on 127.0.0.1 (0: any free port)."),
                                        QStringLiteral("N"), QString::number(defaultPort()));
    const QCommandLineOption seedOption(QStringLiteral("seed"), QStringLiteral("Seed data file."),
                                        QStringLiteral("FILE"), defaultSeed());
    const QCommandLineOption dataOption(
        QStringLiteral("data"),
        QStringLiteral("Data file: loaded when present, saved after changes and at exit."),
        QStringLiteral("FILE"));
    parser.addOptions({portOption, seedOption, dataOption});
    parser.process(app);

    bool portOk = false;
    const uint port = parser.value(portOption).toUInt(&portOk);
    if (!portOk || port > 65535) {
        printError(QStringLiteral("invalid --port %1").arg(parser.value(portOption)));
        return 2;
    }
    const QString seedPath = parser.value(seedOption);
    const QString dataPath =
        parser.isSet(dataOption) ? QFileInfo(parser.value(dataOption)).absoluteFilePath() : QString();

    const Settings& settings = Settings::instance();
    DevCloud::Options options;
    options.projectId = settings.projectId();
    options.apiKey = settings.apiKey();
    options.otpWidgetId = settings.otpWidgetId();
    options.otpAccessToken = settings.otpAccessToken();
    options.otpCode = qEnvironmentVariable("PELMORA_DEVCLOUD_OTP_CODE", QStringLiteral("123456"));
    options.printOtpCodes = true;
    options.logRequests = true;
    options.requestLogLimit = 0;
    options.dataFile = dataPath; // each write is saved before it is answered
    const QString storageLimit = qEnvironmentVariable("PELMORA_DEVCLOUD_STORAGE_MB");
    if (!storageLimit.isEmpty()) {
        bool limitOk = false;
        const qint64 megabytes = storageLimit.toLongLong(&limitOk);
        if (!limitOk || megabytes < 0 || megabytes > qint64(1) << 30) {
            printError(QStringLiteral("invalid PELMORA_DEVCLOUD_STORAGE_MB %1").arg(storageLimit));
            return 2;
        }
        options.storageLimitBytes = megabytes * 1024 * 1024;
    }
    if (!dataPath.isEmpty()) {
        // Uploaded pictures live next to the data file, so the demo keeps them too.
        const QFileInfo data(dataPath);
        options.uploadsDir =
            data.absolutePath() + QLatin1Char('/') + data.completeBaseName() + QStringLiteral("-uploads");
    }
    DevCloud cloud(options);

    const quint16 listening = cloud.listen(quint16(port));
    if (listening == 0) {
        printError(QStringLiteral("cannot listen on 127.0.0.1:%1").arg(port));
        return 1;
    }

    QString error;
    if (!dataPath.isEmpty() && QFileInfo::exists(dataPath)) {
        // What the demo recorded stays; the seed only adds what is missing (a new day's entries, for one),
        // and no screenshots into a day that holds some.
        // A data file that cannot be read stops the program: serving without it would save over it.
        if (!cloud.loadSeed(dataPath, &error)) {
            printError(
                QStringLiteral("cannot load the data file: %1 (the file is left as it is)").arg(error));
            return 1;
        }
        if (!cloud.loadSeed(seedPath, &error, DevCloud::SeedMerge::KeepExisting)) {
            printError(error);
            return 1;
        }
    } else if (!cloud.loadSeed(seedPath, &error)) {
        printError(error);
        return 1;
    }
    devcloud::writeDemoScreenshot(cloud.uploadsDir());

    std::printf("listening on %s\n", cloud.baseUrl().toUtf8().constData());
    std::fflush(stdout);

    // SIGINT/SIGTERM: leave the event loop, save, exit 0.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0) {
        printError(QStringLiteral("cannot set up signal handling"));
        return 1;
    }
    QSocketNotifier notifier(signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, &app, [&] {
        char byte = 0;
        [[maybe_unused]] const auto n = ::read(signalPipe[0], &byte, 1);
        QCoreApplication::quit();
    });
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);

    app.exec();
    // What the seed added to a loaded data file is kept too.
    QString saveError;
    if (!dataPath.isEmpty() && !cloud.saveData(dataPath, &saveError)) printError(saveError);
    return 0;
}
