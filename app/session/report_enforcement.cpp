// The company's daily report rules: a start needs yesterday's report (when yesterday was worked) and,
// once the report time has passed, today's; and a reminder that raises the window with the report
// dialog during the report time's minute.
#include "session/home_screen_state.h"

#include "constant.h"
#include "core/async.h"
#include "core/clock.h"
#include "core/log.h"
#include "core/timings.h"
#include "models/daily_report.h"
#include "models/day_window.h"
#include "platform/cloud/firestore_kit.h"
#include "platform/window_manager.h"
#include "providers/company_provider.h"
#include "providers/my_auth_provider.h"
#include "session/report_time.h"

#include <QTimer>

namespace {

// The two bounds of a day window on `timestamp`.
QList<KitFilter> timestampWithin(const QVariant& start, const QVariant& end) {
    const QString field = QStringLiteral("timestamp");
    return {KitFilter{field, QStringLiteral("GREATER_THAN_OR_EQUAL"), start},
            KitFilter{field, QStringLiteral("LESS_THAN_OR_EQUAL"), end}};
}

QStringList userCollection(const QString& mobileNumber, const QString& collection) {
    return {QStringLiteral("users"), mobileNumber, collection};
}

} // namespace

void HomeScreenState::startReportReminderTimer() {
    cancelTimer(m_reportReminderTimer);
    m_reportReminderTimer = startPeriodic(Timings::current().reportReminder, [this] {
        spawn(reportReminderTick(), "HomeScreen._reportReminder");
    });
}

QCoro::Task<std::optional<OrganizationModel>> HomeScreenState::reportCompany() {
    // The store may go with the root while the company is fetched.
    const QPointer<CompanyProvider> company = m_services.company;
    if (!company) co_return std::nullopt;
    if (!company->organization() && m_services.auth) {
        const std::optional<UserModel>& user = m_services.auth->user();
        if (user && !user->companyEmail.isEmpty()) co_await company->mGetCompanyByEmail(user->companyEmail);
        if (!company) co_return std::nullopt;
    }
    co_return company->organization();
}

QCoro::Task<bool> HomeScreenState::didEmployeeWorkOnDate(QString mobileNumber, QDate date) {
    try {
        if (!m_services.auth) co_return false;
        // The kit belongs to the host and outlives every screen.
        FirestoreKit& database = m_services.auth->database();
        const DayWindow day = dayWindow(date);
        // Screenshot times are stored as text: the bounds are text too, or nothing would match.
        const QList<KitDocument> found = co_await database.query(
            userCollection(mobileNumber, QStringLiteral("screenshots")),
            timestampWithin(QString::number(day.startMs), QString::number(day.endMs)), std::nullopt, 1);
        co_return !found.isEmpty();
    } catch (const std::exception&) {
        co_return false; // a day that cannot be read counts as a day without work
    }
}

QCoro::Task<bool> HomeScreenState::didEmployeeSubmitReport(QString mobileNumber, QDate date) {
    if (!m_services.auth) throw std::runtime_error("the employee store is gone");
    // The kit belongs to the host and outlives every screen.
    FirestoreKit& database = m_services.auth->database();
    const DayWindow day = dayWindow(date);
    // A report written during the day, whatever day it is for...
    const QList<KitDocument> written = co_await database.query(
        userCollection(mobileNumber, QStringLiteral("reports")),
        timestampWithin(QVariant::fromValue(day.startMs), QVariant::fromValue(day.endMs)), std::nullopt, 1);
    if (!written.isEmpty()) co_return true;
    // ...or the report for that day, whenever it was written.
    const std::optional<QVariantMap> report = co_await database.get(reportDocumentPath(mobileNumber, date));
    co_return report.has_value();
}

QCoro::Task<bool> HomeScreenState::checkReportCompulsion() {
    QPointer<HomeScreenState> self(this);
    const std::optional<OrganizationModel> company = co_await reportCompany();
    if (!self) co_return false;
    if (!company || !company->isReportCompulsory) co_return true;

    const QTime reportTime = reportTimeOf(company->dailyReportSubmitTime);
    const QDateTime now = Clock::now();
    const QString number = storedNumberOrEmpty();
    if (number.isEmpty()) co_return false;

    const QDate yesterday = yesterdayOf(now);
    const bool worked = co_await didEmployeeWorkOnDate(number, yesterday);
    if (!self) co_return false;
    if (worked) {
        const bool reported = co_await didEmployeeSubmitReport(number, yesterday);
        if (!self) co_return false;
        if (!reported) {
            toast(QStringLiteral("Please submit yesterday's report to start working."),
                  QStringLiteral("Report Required"), toastRed);
            co_await showReportDialogAndWait(number, false, yesterday);
            if (!self) co_return false;
            const bool reportedNow = co_await didEmployeeSubmitReport(number, yesterday);
            if (!self || !reportedNow) co_return false;
        }
    }

    if (reportTimePassed(now.time(), reportTime)) {
        const bool reported = co_await didEmployeeSubmitReport(number, now.date());
        if (!self) co_return false;
        if (!reported) {
            toast(QStringLiteral("Please submit today's report."), QStringLiteral("Report Required"),
                  toastRed);
            co_await showReportDialogAndWait(number, false, now.date());
            if (!self) co_return false;
            const bool reportedNow = co_await didEmployeeSubmitReport(number, now.date());
            if (!self || !reportedNow) co_return false;
        }
    }
    co_return true;
}

QCoro::Task<> HomeScreenState::reportReminderTick() {
    QPointer<HomeScreenState> self(this);
    if (!m_mounted) co_return;
    const std::optional<OrganizationModel> company = co_await reportCompany();
    if (!self || !company || !company->isShowReportDialogue) co_return;

    const QDateTime now = Clock::now();
    if (!isReportMinute(now.time(), reportTimeOf(company->dailyReportSubmitTime))) co_return;
    const QString number = storedNumberOrEmpty();
    if (number.isEmpty()) co_return;
    const bool reported = co_await didEmployeeSubmitReport(number, now.date());
    if (!self || reported) co_return;

    // Tested and set with nothing awaited in between: overlapping ticks open one dialog.
    if (!m_mounted || m_isReportDialogShown) co_return;
    m_isReportDialogShown = true;
    const bool closable = !company->isReportCompulsory;
    co_await bringAppToFront();
    if (!self) co_return;
    co_await showReportDialogAndWait(number, closable, now.date());
    if (!self) co_return;
    m_isReportDialogShown = false;
    windowCall("setAlwaysOnTop", [pinned = m_isPinned](WindowManager& w) { w.setAlwaysOnTop(pinned); });
}

QCoro::Task<> HomeScreenState::bringAppToFront() {
    QPointer<HomeScreenState> self(this);
    try {
        if (m_isPipMode) {
            co_await exitPipMode();
            if (!self) co_return;
        }
        WindowManager* wm = m_services.windowManager;
        if (!wm) throw WindowManagerError("no window manager");
        wm->show();
        wm->focus();
        wm->setAlwaysOnTop(true);
    } catch (const std::exception& e) {
        logLine(QStringLiteral("Error bringing app to front: ") + errorText(e));
    }
}
