// The employee dialogs the main screen opens: the screenshot gallery, the company and ID card, the
// weekly schedule and the system diagnostics. Their views live in app/dialogs/.

#include "constant.h"
#include "core/async.h"
#include "dialogs/diagnostics/diagnostic_dialog.h"
#include "dialogs/gallery/gallery_dialog.h"
#include "dialogs/id_card/id_card_dialog.h"
#include "dialogs/id_card/profile_picture_update.h"
#include "dialogs/schedule/schedule_dialog.h"
#include "navigator.h"
#include "providers/company_provider.h"
#include "providers/my_auth_provider.h"
#include "session/home_screen_state.h"
#include "widgets/overlay_dialog.h"
#include "widgets/shared_preferance.h"

namespace {
QCoro::Task<double> noEarnings() {
    co_return 0.0;
}
} // namespace

// The day's earnings shown in the gallery's banner.
QCoro::Task<double> HomeScreenState::dayEarnings(QDate date, QString mobileNumber) {
    // Only the stores are used; the computation checks them after each of its waits.
    if (!m_services.auth || !m_services.company) return noEarnings();
    return m_services.auth->calculateTodaySalary(*m_services.company, date, std::move(mobileNumber));
}

void HomeScreenState::showPcScreenshotsDialog() {
    if (!m_mounted || !m_services.auth || !m_services.company) return;
    QString number;
    try {
        number = storedMobileNumber();
    } catch (const std::exception&) {
        return; // nobody signed in: nothing opens
    }
    if (number.isEmpty()) return;

    const std::optional<OrganizationModel>& company = m_services.company->organization();
    if (company && !company->isShowScreenshotsToEmployee) {
        openDialog(QStringLiteral("Screenshots Disabled"),
                   QStringLiteral("Your administrator has disabled screenshot viewing for employees."),
                   {QStringLiteral("Okay")}, true, QStringLiteral("screenshotsDisabledDialog"));
        return;
    }

    GallerySources sources;
    sources.database = &m_services.auth->database();
    sources.mobileNumber = number;
    sources.dayEarnings = [self = QPointer<HomeScreenState>(this)](QDate date, QString mobile) {
        return self ? self->dayEarnings(date, mobile) : noEarnings();
    };
    trackDialog(openScreenshotGallery(m_context ? m_context.data() : rootContext(), std::move(sources)));
}

void HomeScreenState::showPcCompanyAndIdCardDialog() {
    if (!m_mounted || !m_services.auth || !m_services.company) return;
    IdCardSnapshot snapshot{m_services.company->organization(), m_services.auth->user()};
    ProfilePictureServices services;
    services.filePicker = m_services.filePicker;
    services.database = &m_services.auth->database();
    services.auth = m_services.auth;
    trackDialog(openCompanyAndIdCard(m_context ? m_context.data() : rootContext(), snapshot,
                                     [services, user = snapshot.user](IdCardView* card) {
                                         spawn(pickAndUpdateProfileImage(card, services, user),
                                               "pickAndUpdateProfileImage");
                                     }));
}

void HomeScreenState::showWorkCalendar() {
    if (!m_mounted || !m_services.auth) return;
    const std::optional<UserModel>& user = m_services.auth->user();
    if (!user) {
        toast(QStringLiteral("User data not loaded"), QStringLiteral("Error"), toastRed);
        return;
    }
    const ScheduleLists lists{user->workType, user->officeDays, user->wfhDays, user->hybridOfficeDays,
                              user->hybridWfhDays};
    trackDialog(openWeeklySchedule(m_context ? m_context.data() : rootContext(), lists, todayName()));
}

void HomeScreenState::showSystemDiagnostics() {
    if (!m_mounted) return;
    // The dialog goes with the screen; a run it started goes on without it.
    DiagnosticDialog* view = DiagnosticDialog::open(m_context ? m_context.data() : rootContext(),
                                                    {m_services.desktopScreenshot, m_services.clipboard});
    if (view) trackDialog(view->overlay());
}
