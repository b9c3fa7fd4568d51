// The month's salary table end to end against the in-process dev cloud: 31 days × 240 screenshots,
// holidays refreshed, range queries on screenshots and reports, the table built. Reports the time per
// table and the CPU time it took, split into the dev cloud's part (the CPU time of its own thread) and
// the client's (every other thread of the process: the table's, Qt's network thread, decoding
// workers), and the requests each table needs. CPU times stay meaningful on a loaded machine, where
// the wall time mostly measures the wait for a core. Compare runs with medians: --benchmark_repetitions=9
// --benchmark_report_aggregates_only=true.
#include "devcloud/dev_cloud.h"
#include "platform/cloud/firestore_kit.h"
#include "providers/company_provider.h"
#include "providers/my_auth_provider.h"
#include "settings.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QDateTime>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QThread>

#include <pthread.h>
#include <time.h>

#include <benchmark/benchmark.h>

namespace {

const QString employee = QStringLiteral("9876543210");
const QString companyMail = QStringLiteral("hr@acme.test");

QJsonObject text(const QString& s) {
    return {{QStringLiteral("stringValue"), s}};
}
QJsonObject integer(qint64 n) {
    return {{QStringLiteral("integerValue"), QString::number(n)}};
}

void seedMonth(DevCloud& cloud, const QDate& first) {
    cloud.putDocument(QStringLiteral("users/") + employee,
                      {{QStringLiteral("name"), text(QStringLiteral("Asha Rao"))},
                       {QStringLiteral("salary"), text(QStringLiteral("29000"))},
                       {QStringLiteral("workType"), text(QStringLiteral("Hybrid"))},
                       {QStringLiteral("companyEmail"), text(companyMail)}});
    cloud.putDocument(QStringLiteral("company/acme"),
                      {{QStringLiteral("companyMail"), text(companyMail)},
                       {QStringLiteral("paidHoliday"), integer(2)},
                       {QStringLiteral("wfhSalaryDeductionPercentage"), integer(20)},
                       {QStringLiteral("isSalaryDeductIfReportNotSubmit"),
                        QJsonObject{{QStringLiteral("booleanValue"), true}}},
                       {QStringLiteral("salaryDeductIfReportNotSubmitPercentage"), integer(50)}});
    for (const int day : {8, 25})
        cloud.putDocument(
            QStringLiteral("holidays/h%1").arg(day),
            {{QStringLiteral("id"), text(QStringLiteral("h%1").arg(day))},
             {QStringLiteral("companyMail"), text(companyMail)},
             {QStringLiteral("date"), integer(first.addDays(day - 1).startOfDay().toMSecsSinceEpoch())}});
    for (int day = 0; day < first.daysInMonth(); ++day) {
        const qint64 nine = QDateTime(first.addDays(day), QTime(9, 0)).toMSecsSinceEpoch();
        for (int shot = 0; shot < 240; ++shot) {
            const qint64 ms = nine + shot * 120000LL;
            const QString id = QString::number(ms);
            cloud.putDocument(QStringLiteral("users/%1/screenshots/%2").arg(employee, id),
                              {{QStringLiteral("timestamp"), text(id)},
                               {QStringLiteral("url"), text(QStringLiteral("https://example.com/ss_") + id)},
                               {QStringLiteral("task"), text(QStringLiteral("Development"))},
                               {QStringLiteral("sessionTime"), text(QStringLiteral("01:02:03"))},
                               {QStringLiteral("device"), text(QStringLiteral("Linux"))},
                               {QStringLiteral("workingFrom"),
                                text(shot % 3 ? QStringLiteral("office") : QStringLiteral("home"))}});
        }
        if (day % 2)
            cloud.putDocument(QStringLiteral("users/%1/reports/%2").arg(employee).arg(day),
                              {{QStringLiteral("timestamp"), integer(nine + 9 * 3600000LL)}});
    }
}

double cpuMs(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The dev cloud on a thread of its own, so that its work can be told apart from the client's.
class CloudThread {
public:
    CloudThread() {
        m_thread.start();
        m_anchor.moveToThread(&m_thread);
        QMetaObject::invokeMethod(
            &m_anchor,
            [this] {
                DevCloud::Options options;
                options.requestLogLimit = 1000000;
                m_cloud = new DevCloud(options);
                if (m_cloud->listen(0) == 0) return;
                seedMonth(*m_cloud, first);
                m_restBase = m_cloud->documentRestBase();
                pthread_getcpuclockid(pthread_self(), &m_clock);
            },
            Qt::BlockingQueuedConnection);
    }
    ~CloudThread() {
        QMetaObject::invokeMethod(
            &m_anchor, [this] { delete m_cloud; }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }
    const QString& restBase() const { return m_restBase; }
    double cpuMs() const { return ::cpuMs(m_clock); }
    qsizetype requestCount() {
        qsizetype n = 0;
        QMetaObject::invokeMethod(
            &m_anchor, [&] { n = m_cloud->requests().size(); }, Qt::BlockingQueuedConnection);
        return n;
    }
    void clearRequests() {
        QMetaObject::invokeMethod(
            &m_anchor, [this] { m_cloud->clearRequests(); }, Qt::BlockingQueuedConnection);
    }

    static inline const QDate first{2025, 12, 1};

private:
    QThread m_thread;
    QObject m_anchor;
    DevCloud* m_cloud = nullptr;
    QString m_restBase;
    clockid_t m_clock{};
};

void BM_MonthSalaryTable(benchmark::State& state) {
    CloudThread cloud;
    if (cloud.restBase().isEmpty()) {
        state.SkipWithError("dev cloud did not start");
        return;
    }
    const QDate first = CloudThread::first;
    ScopedSetting rest(QStringLiteral("documentRestBase"), cloud.restBase());
    FirestoreKit kit;
    kit.configure({cloud.restBase(), QString(), std::chrono::milliseconds(30000)});
    MyAuthProvider auth(kit);
    CompanyProvider company(kit);
    QCoro::waitFor(auth.mGetUser(employee));
    QCoro::waitFor(company.mGetCompanyByEmail(companyMail));
    if (!auth.user() || !company.organization()) {
        state.SkipWithError("the employee or the company did not load");
        return;
    }

    qsizetype rows = 0;
    double wallMs = 0;
    double cloudMs = 0;
    double processMs = 0;
    cloud.clearRequests();
    for (auto _ : state) {
        QElapsedTimer wall;
        wall.start();
        const double cloudBefore = cloud.cpuMs();
        const double processBefore = cpuMs(CLOCK_PROCESS_CPUTIME_ID);
        const QList<SalaryDayRow> table =
            QCoro::waitFor(auth.getMonthlySalaryTable(company, employee, first.month(), first.year()));
        processMs += cpuMs(CLOCK_PROCESS_CPUTIME_ID) - processBefore;
        cloudMs += cloud.cpuMs() - cloudBefore;
        wallMs += double(wall.nsecsElapsed()) / 1e6;
        rows = table.size();
    }
    const double n = double(state.iterations());
    state.counters["rows"] = double(rows);
    state.counters["requestsPerTable"] = double(cloud.requestCount()) / n;
    state.counters["screenshots"] = 31 * 240;
    state.counters["devcloud_ms"] = cloudMs / n;
    state.counters["client_ms"] = (processMs - cloudMs) / n;
    state.counters["wall_ms"] = wallMs / n;
}
BENCHMARK(BM_MonthSalaryTable)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
