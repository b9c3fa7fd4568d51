// The main screen's report dialogs: "Submit Daily Report", "My Reports", and the report dialog the
// start check and the reminder wait for.
#include "session/home_screen_state.h"

#include "dialogs/past_reports/past_reports_dialog.h"
#include "dialogs/report/report_dialog.h"
#include "providers/company_provider.h"
#include "providers/my_auth_provider.h"
#include "widgets/overlay_dialog.h"

ReportDialog* HomeScreenState::openReportDialog(const QString& userId, bool canClose,
                                                std::optional<QDate> reportDate) {
    QWidget* where = m_context ? m_context.data() : rootContext();
    if (!m_mounted || !where || !m_services.auth) return nullptr;
    ReportDialog* dialog = ReportDialog::open(where, {&m_services.auth->database(), m_services.company},
                                              userId, canClose, reportDate);
    if (!dialog) return nullptr;
    trackDialog(dialog->overlay());
    return dialog;
}

QCoro::Task<std::optional<bool>> HomeScreenState::showReportDialogAndWait(QString userId, bool canClose,
                                                                          QDate reportDate) {
    QPointer<ReportDialog> dialog = openReportDialog(userId, canClose, reportDate);
    co_return co_await ReportDialog::result(dialog);
}

void HomeScreenState::showReportDialog() {
    const QString number = storedNumberOrEmpty();
    if (number.isEmpty()) return;
    openReportDialog(number, true, std::nullopt); // the result is not used
}

void HomeScreenState::showPcPastReportsDialog() {
    const QString number = storedNumberOrEmpty();
    QWidget* where = m_context ? m_context.data() : rootContext();
    if (number.isEmpty() || !m_mounted || !where || !m_services.auth) return;
    PastReportsDialog* dialog = PastReportsDialog::open(where, &m_services.auth->database(), number);
    if (dialog) trackDialog(dialog->overlay());
}
