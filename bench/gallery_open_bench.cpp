// The screenshot gallery opened over a large collection: 52,700 screenshot records, 1,613 of them on
// the day shown. For each open: the longest time the UI thread went without an event-loop turn until
// the day and its earnings were shown, and the process's memory before the open, at its peak and once
// the gallery has closed. The dev cloud runs in a child process, so only the client is measured.
//   gallery_open_bench [OPENS]   (default 3)
#include "core/memory_release.h"
#include "devcloud/dev_cloud.h"
#include "dialogs/gallery/gallery_dialog.h"
#include "platform/cloud/firestore_kit.h"
#include "providers/company_provider.h"
#include "providers/my_auth_provider.h"
#include "settings.h"
#include "widgets/overlay_dialog.h"

#include <QApplication>
#include <QCoroTask>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Used as the user document id and inside every screenshot path.
const QString employee = QStringLiteral("9876543210");
const QString companyMail = QStringLiteral("hr@acme.test");
constexpr int records = 52700;
// The other 51,087 records fall on earlier days.
constexpr int onTheDay = 1613;

// A string-typed field value in the document REST form.
QJsonObject text(const QString& s) {
    return {{QStringLiteral("stringValue"), s}};
}

// The document id and the timestamp are both the millisecond value as text; workingFrom is "home"
// when n is divisible by 3 (n = 0, 3, …), otherwise "office".
void putScreenshot(DevCloud& cloud, qint64 ms, int n) {
    const QString id = QString::number(ms);
    cloud.putDocument(
        QStringLiteral("users/%1/screenshots/%2").arg(employee, id),
        {{QStringLiteral("timestamp"), text(id)},
         {QStringLiteral("mobileNumber"), text(employee)},
         {QStringLiteral("url"), text(QStringLiteral("http://127.0.0.1:9/uploads/ss_") + id + ".jpg")},
         {QStringLiteral("task"), text(QStringLiteral("Development"))},
         {QStringLiteral("sessionTime"), text(QStringLiteral("01:02:03"))},
         {QStringLiteral("device"), text(QStringLiteral("Linux"))},
         {QStringLiteral("workingFrom"), text(n % 3 ? QStringLiteral("office") : QStringLiteral("home"))}});
}

// The child: the dev cloud with the collection, until it is killed. Writes its REST root to `out`.
[[noreturn]] void serveCloud(int argc, char** argv, int out) {
    QCoreApplication app(argc, argv);
    DevCloud::Options options;
    options.requestLogLimit = 0;
    DevCloud cloud(options);
    // Port 0 lets the system pick a free port; a 0 result makes the child send an empty line,
    // which the parent reports as failure.
    const quint16 port = cloud.listen(0);
    cloud.putDocument(QStringLiteral("users/") + employee,
                      {{QStringLiteral("name"), text(QStringLiteral("Asha Rao"))},
                       {QStringLiteral("salary"), text(QStringLiteral("29000"))},
                       {QStringLiteral("companyEmail"), text(companyMail)}});
    cloud.putDocument(QStringLiteral("company/acme"), {{QStringLiteral("companyMail"), text(companyMail)}});
    const QDate today = QDate::currentDate();
    // Today's shots start at 00:05 and run 30 s apart: 1,612 × 30 s after that puts the last one
    // at 13:31.
    const qint64 start = today.startOfDay().toMSecsSinceEpoch() + 5 * 60000;
    for (int n = 0; n < onTheDay; ++n)
        putScreenshot(cloud, start + n * 30000LL, n);
    // The rest: 247 a working day, going back from yesterday.
    for (int n = 0; n < records - onTheDay; ++n) {
        // n/247 picks the day back from yesterday, n%247 the two-minute slot from nine: 51,087
        // records reach 207 days back, a full day ending at 17:12.
        const qint64 nine = QDateTime(today.addDays(-1 - n / 247), QTime(9, 0)).toMSecsSinceEpoch();
        putScreenshot(cloud, nine + (n % 247) * 120000LL, n);
    }
    const QByteArray line = port ? cloud.documentRestBase().toUtf8() + '\n' : QByteArray("\n");
    // A short write ends the child with status 1, and the parent then sees no line.
    if (write(out, line.constData(), size_t(line.size())) != line.size()) _exit(1);
    ::close(out);
    // The child serves until the parent's SIGTERM; _exit skips destructors.
    app.exec();
    _exit(0);
}

// kB from /proc/self/status.
qint64 statusKb(const char* key) {
    // A line such as "VmRSS:   123456 kB" yields 123456; an unreadable file or a missing key
    // yields −1.
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qsizetype(strlen(key))).trimmed().split(' ').first().toLongLong();
    return -1;
}

void resetPeak() {
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    // Writing 5 resets the kernel's peak RSS (VmHWM), so each open's peak is its own.
    if (f.open(QIODevice::WriteOnly)) f.write("5");
}

void settle(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // Deferred deletions are flushed each pass, so widgets released with deleteLater are freed
        // before memory is read.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace

int main(int argc, char** argv) {
    // At least one open; a non-numeric argument makes atoi return 0, which becomes 1.
    const int opens = argc > 1 ? qMax(1, atoi(argv[1])) : 3;
    int ports[2];
    if (pipe(ports) != 0) return 1;
    // Forked before any Qt application object exists, so the child builds its own.
    const pid_t child = fork();
    if (child == 0) {
        ::close(ports[0]);
        serveCloud(argc, argv, ports[1]);
    }
    ::close(ports[1]);
    QByteArray line;
    char c = 0;
    // Read one byte at a time up to the newline; if the child ends first, the partial or empty
    // text is checked below.
    while (read(ports[0], &c, 1) == 1 && c != '\n')
        line.append(c);
    ::close(ports[0]);
    const QString restBase = QString::fromUtf8(line);
    if (restBase.isEmpty()) {
        std::fprintf(stderr, "gallery_open_bench: the dev cloud did not start\n");
        return 1;
    }

    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("PELMORA_CONFIG", "/nonexistent/pelmora-bench-settings.ini");
    QApplication app(argc, argv);
    releaseFreedMemoryEarly(); // as the program does at start
    ScopedSetting rest(QStringLiteral("documentRestBase"), restBase);
    FirestoreKit kit;
    kit.configure({restBase, QString(), std::chrono::milliseconds(60000)});
    MyAuthProvider auth(kit);
    CompanyProvider company(kit);
    // waitFor runs the event loop until the coroutine completes; the earnings callback below needs
    // both the user and the company loaded.
    QCoro::waitFor(auth.mGetUser(employee));
    QCoro::waitFor(company.mGetCompanyByEmail(companyMail));
    if (!auth.user() || !company.organization()) {
        std::fprintf(stderr, "gallery_open_bench: the employee or the company did not load (%s)\n",
                     qPrintable(restBase));
        kill(child, SIGTERM);
        return 1;
    }

    QWidget window;
    window.resize(420, 700);
    window.show();
    // Lets the window's own start-up work finish before the first open is timed.
    settle(300);

    std::printf("%d records, %d on the day; %d opens\n", records, onTheDay, opens);
    std::printf("open  longest_gap_ms  shown_ms  rss_before_MB  rss_peak_MB  rss_after_close_MB\n");
    for (int i = 0; i < opens; ++i) {
        const qint64 before = statusKb("VmRSS:");
        resetPeak();
        qint64 longest = 0;
        QElapsedTimer sinceTurn;
        QTimer heartbeat;
        heartbeat.setTimerType(Qt::PreciseTimer);
        heartbeat.setInterval(1);
        // A 1 ms precise timer; each tick records the time since the previous one, so a 40 ms
        // blocking step shows as about 40.
        QObject::connect(&heartbeat, &QTimer::timeout, [&] { longest = qMax(longest, sinceTurn.restart()); });
        bool earned = false;
        GallerySources sources;
        sources.database = &kit;
        sources.mobileNumber = employee;
        // earned is set only when the salary coroutine completes, and the wait below needs it.
        sources.dayEarnings = [&](QDate date, QString mobile) -> QCoro::Task<double> {
            const double amount = co_await auth.calculateTodaySalary(company, date, mobile);
            earned = true;
            co_return amount;
        };
        QElapsedTimer shown;
        shown.start();
        sinceTurn.start();
        heartbeat.start();
        QPointer<OverlayDialog> dialog = openScreenshotGallery(&window, std::move(sources));
        GalleryView* view = dialog ? dialog->findChild<GalleryView*>() : nullptr;
        // Waits until the view has left Reading and the earnings have arrived, giving up after 60
        // s; with no dialog or view there is no wait.
        while (view && !(view->content() != GalleryView::Content::Reading && earned) &&
               shown.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
        const qint64 shownMs = shown.elapsed();
        heartbeat.stop();
        // Peak read as soon as the day is shown, before closing.
        const qint64 peak = statusKb("VmHWM:");
        // −1 when no view was found.
        const int shots = view ? int(view->day().shots.size()) : -1;
        if (dialog) dialog->finish();
        // 1.5 s for the close and its deferred deletions before the after-close RSS is read.
        settle(1500);
        const qint64 after = statusKb("VmRSS:");
        std::printf("%4d  %14lld  %8lld  %13.1f  %11.1f  %18.1f   (%d shots shown)\n", i + 1,
                    (long long)longest, (long long)shownMs, before / 1024.0, peak / 1024.0, after / 1024.0,
                    shots);
        std::fflush(stdout);
    }
    kill(child, SIGTERM);
    // Reaps the child so it does not stay behind as a zombie.
    waitpid(child, nullptr, 0);
    return 0;
}
