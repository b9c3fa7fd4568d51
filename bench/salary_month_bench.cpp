// The month's salary table end to end against the in-process dev cloud: 31 days × 240 screenshots,
// holidays refreshed, range queries on screenshots and reports, the table built. Reports the time per
// table and the requests each table needs.
#include "devcloud/dev_cloud.h"
#include "platform/cloud/firestore_kit.h"
#include "providers/company_provider.h"
#include "providers/my_auth_provider.h"
#include "settings.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QDateTime>
#include <QJsonArray>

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

void BM_MonthSalaryTable(benchmark::State& state) {
    DevCloud::Options options;
    options.requestLogLimit = 100;
    DevCloud cloud(options);
    if (cloud.listen(0) == 0) {
        state.SkipWithError("dev cloud did not start");
        return;
    }
    const QDate first(2025, 12, 1);
    seedMonth(cloud, first);
    ScopedSetting rest(QStringLiteral("documentRestBase"), cloud.documentRestBase());
    FirestoreKit kit;
    kit.configure({cloud.documentRestBase(), QString(), std::chrono::milliseconds(30000)});
    MyAuthProvider auth(kit);
    CompanyProvider company(kit);
    QCoro::waitFor(auth.mGetUser(employee));
    QCoro::waitFor(company.mGetCompanyByEmail(companyMail));
    if (!auth.user() || !company.organization()) {
        state.SkipWithError("the employee or the company did not load");
        return;
    }

    qsizetype rows = 0;
    cloud.clearRequests();
    for (auto _ : state) {
        const QList<SalaryDayRow> table =
            QCoro::waitFor(auth.getMonthlySalaryTable(company, employee, first.month(), first.year()));
        rows = table.size();
    }
    state.counters["rows"] = double(rows);
    state.counters["requestsPerTable"] = double(cloud.requests().size()) / double(state.iterations());
    state.counters["screenshots"] = 31 * 240;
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
