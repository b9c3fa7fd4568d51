// Pelmora: opens the window, loads the application library from data/ and runs the event loop.
#include "host_application.h"
#include "host_window.h"
#include "startup_warm_up.h"

#include "platform/cloud/cloud_app_core.h"
#include "platform/cloud/firestore_kit.h"
#include "platform/command_line.h"
#include "platform/host_plugins.h"
#include "platform/platform_services.h"

#include <QLibrary>
#include <QScopeGuard>
#include <QTimer>

#include <cstdio>
#include <memory>

#ifdef Q_OS_WIN
#include <io.h>
#include <objbase.h>
#include <windows.h>
#endif

using AppEntry = int (*)(const HostPlugins*, QWidget*, const std::vector<std::string>*);

namespace {

#ifdef Q_OS_WIN
// Output goes to the console of whoever started us; under a debugger without one, to a new console.
void attachConsole() {
    if (AttachConsole(ATTACH_PARENT_PROCESS) || !IsDebuggerPresent()) return;
    if (!AllocConsole()) return;
    FILE* unused = nullptr;
    if (freopen_s(&unused, "CONOUT$", "w", stdout) != 0) _dup2(_fileno(stdout), 1);
    if (freopen_s(&unused, "CONOUT$", "w", stderr) != 0) _dup2(_fileno(stdout), 2);
}
#endif

int run(int argc, char** argv) {
    // Copied first: QApplication removes its own options from argv.
#ifdef Q_OS_WIN
    const std::vector<std::string> arguments = windowsCommandLineArguments();
#else
    const std::vector<std::string> arguments = argumentsAfterProgramName(argc, argv);
#endif

#ifdef Q_OS_LINUX
    // The clock repaints two small values each second. With the shared-memory backing store Qt waits
    // for the X server (a round trip) before it paints a place it flushed last time; over the socket
    // the pixels are copied and nothing waits.
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM")) qputenv("QT_XCB_NO_MITSHM", "1");
#endif
    HostApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Pelmora"));
    app.setQuitOnLastWindowClosed(false); // the tray and mini window do not decide when we quit
    const StartupWarmUp warmUp;

    auto window = std::make_unique<HostWindow>();

    QLibrary library(QCoreApplication::applicationDirPath() + QStringLiteral("/data/app"));
    if (!library.load()) {
        std::fprintf(stderr, "Pelmora: cannot load the application library: %s\n",
                     qPrintable(library.errorString()));
        return 1;
    }
    // Never unloaded: the application's widgets live in our window until the process ends.
    const auto entry = reinterpret_cast<AppEntry>(library.resolve("pelmoraAppMain"));
    if (!entry) {
        std::fprintf(stderr, "Pelmora: the application library has no entry point\n");
        return 1;
    }

    // The plug-ins, registered in their fixed order.
    PlatformServices services = createPlatformServices(window.get());
    FirestoreKit documentDatabase;
    CloudAppCore cloudAppCore(&documentDatabase);
    // The application's widgets live in the window and use the services: they go first.
    const auto windowFirst = qScopeGuard([&window] { window.reset(); });
    HostPlugins plugins = services.plugins();
    plugins.documentDatabase = &documentDatabase;
    plugins.cloudAppCore = &cloudAppCore;

    if (entry(&plugins, window.get(), &arguments) != 0) {
        std::fprintf(stderr, "Pelmora: the application could not start\n");
        return 1;
    }
    // Shown once the application has built its first frame.
    QTimer::singleShot(0, window.get(), [w = window.get()] {
        if (!w->isVisible()) w->show();
    });
    return app.exec();
}

} // namespace

int main(int argc, char** argv) {
#ifdef Q_OS_WIN
    attachConsole();
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
#endif
    const int code = run(argc, argv);
#ifdef Q_OS_WIN
    if (code == 0) CoUninitialize();
#endif
    return code;
}
