// The main screen's salary quick action.
#include "dialogs/salary/pc_salary_report_dialog.h"
#include "session/home_screen_state.h"
#include "widgets/overlay_dialog.h"

void HomeScreenState::_showPcSalaryReportDialog(QWidget* context) {
    if (!m_mounted) return;
    QWidget* where = context ? context : m_context ? m_context.data() : rootContext();
    trackDialog(PcSalaryReportDialogWidget::show(
        where, SalaryPdfServices{m_services.auth, m_services.company, m_services.savePicker}));
}
