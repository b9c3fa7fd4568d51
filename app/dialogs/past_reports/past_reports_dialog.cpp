/*
 * Shows the daily work report stored for one date, with a date picker to switch days and a retry
 * after a failed read. open sizes the widget, wraps it in an OverlayDialog and starts on today.
 * showDate sets the title, shows the spinner page and starts read, which fetches the document and
 * switches the stacked body to the report, no-report or failure page. m_generation ties each read
 * to the latest showDate, so an earlier read that finishes late is dropped. Both coroutines hold
 * the dialog through a QPointer, because it may be destroyed while they wait.
 */
#include "dialogs/past_reports/past_reports_dialog.h"

#include "core/async.h"
#include "core/clock.h"
#include "core/log.h"
#include "dialogs/past_reports/past_report_view.h"
#include "models/daily_report.h"
#include "platform/cloud/firestore_kit.h"
#include "platform/text_excerpt.h"
#include "widgets/dialog_parts.h"
#include "widgets/elided_label.h"
#include "widgets/load_failure_page.h"
#include "widgets/long_text_view.h"
#include "widgets/overlay_dialog.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

const QColor teal = QColor::fromRgb(0x00897B);
const QColor green = QColor::fromRgb(0x2E7D32);
const QColor grey = QColor::fromRgb(0x9E9E9E);
constexpr int maxSide = 540;

} // namespace

PastReportsDialog* PastReportsDialog::open(QWidget* context, FirestoreKit* database,
                                           const QString& mobileNumber, DatePicker datePicker) {
    // Without a window or a database nothing is created, and the caller gets null.
    if (!context || !database) return nullptr;
    auto* dialog = new PastReportsDialog(database, mobileNumber, std::move(datePicker));
    // At most 540 × 540, and inside the window.
    const int windowHeight = context->window()->height();
    // The height is the window height minus 80, capped at 540, then minus 30, with a floor of 200.
    // A 500 px window gives min(540, 420) − 30 = 390, a 1000 px window gives 510, and a 200 px
    // window gives 200.
    dialog->setFixedHeight(qMax(200, qMin(maxSide, windowHeight - 80) - 30));
    OverlayDialog::Options o;
    o.content = dialog;
    o.barrierDismissible = true;
    o.objectName = QStringLiteral("pastReportsDialog");
    o.accessibleName = QStringLiteral("Work Reports");
    o.maxWidth = maxSide;
    o.cardMargins = QMargins(18, 14, 12, 16);
    // The overlay is kept so the close button can finish it, and it is checked for null before
    // that use.
    dialog->m_overlay = OverlayDialog::open(context, o);
    // The first read starts at once, for today's date as given by Clock.
    dialog->showDate(Clock::now().date());
    return dialog;
}

PastReportsDialog::PastReportsDialog(FirestoreKit* database, const QString& mobileNumber,
                                     DatePicker datePicker)
    : m_database(database)
    , m_mobileNumber(mobileNumber)
    , m_datePicker(std::move(datePicker)) {
    setObjectName(QStringLiteral("pastReportsContent"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    auto* header = new DialogHeader(LineIcon::Clipboard, teal, 26, 15);
    m_title = header->titleLabel();
    m_title->setObjectName(QStringLiteral("pastReportsTitle"));
    m_calendar = header->addButton(LineIcon::Calendar, QStringLiteral("Select Date"), teal);
    m_calendar->setObjectName(QStringLiteral("pastReportsCalendar"));
    m_close = header->addButton(LineIcon::Close, QStringLiteral("Close"), QColor::fromRgb(0x616161));
    m_close->setObjectName(QStringLiteral("pastReportsClose"));
    column->addWidget(header);
    column->addWidget(divider(QColor(0xE6, 0xE6, 0xE6)));

    // The stack holds four pages: spinner, report, no report and failure. isReading and shownPage
    // only look at which page is current.
    m_body = new QStackedWidget;
    m_spinnerPage = busyPage(teal, 30, QStringLiteral("Loading report"));
    m_body->addWidget(m_spinnerPage);

    // A found report: banner, heading, and the text in a box of its own that scrolls and lays out only
    // what it shows, so a long text costs no more to open than a short one.
    auto* reportContent = new QWidget;
    auto* reportLayout = new QVBoxLayout(reportContent);
    reportLayout->setContentsMargins(0, 4, 6, 4);
    reportLayout->setSpacing(12);
    auto* banner = new QFrame;
    styleAsCard(banner, QStringLiteral("pastReportBanner"), QColor(0xE8, 0xF5, 0xE9),
                QColor(0x81, 0xC7, 0x84));
    auto* bannerRow = new QHBoxLayout(banner);
    bannerRow->setContentsMargins(12, 10, 12, 10);
    bannerRow->setSpacing(10);
    bannerRow->addWidget(new LineIconView(LineIcon::CheckCircle, green, 24), 0, Qt::AlignVCenter);
    auto* bannerText = new QVBoxLayout;
    bannerText->setSpacing(2);
    QLabel* submitted = textLabel(QStringLiteral("Report Submitted"), 14, true, green,
                                  QStringLiteral("pastReportSubmitted"), true);
    bannerText->addWidget(submitted);
    // The line starts empty. read hides it when the report has no timestamp.
    m_submittedLine = textLabel(QString(), 12, false, green, QStringLiteral("pastReportSubmittedOn"), true);
    bannerText->addWidget(m_submittedLine);
    bannerRow->addLayout(bannerText, 1);
    reportLayout->addWidget(banner);
    m_heading =
        textLabel(QString(), 16, true, QColor::fromRgb(0x212121), QStringLiteral("pastReportHeading"), true);
    reportLayout->addWidget(m_heading);
    m_description = new LongTextView;
    m_description->setObjectName(QStringLiteral("pastReportDescription"));
    m_description->setAccessibleName(QStringLiteral("Report text"));
    QFont descriptionFont = m_description->font();
    descriptionFont.setPixelSize(14);
    m_description->setFont(descriptionFont);
    // The selector names this object, so the style reaches only this view, and focus draws a
    // thicker teal border.
    m_description->setStyleSheet(
        QStringLiteral("QPlainTextEdit#pastReportDescription { background: #F7F7F7; color: #424242;"
                       " border: 1px solid #E3E3E3; border-radius: 10px; padding: 8px; }"
                       "QPlainTextEdit#pastReportDescription:focus { border: 2px solid #00897B; }"));
    reportLayout->addWidget(m_description, 1);
    m_reportPage = reportContent;
    m_body->addWidget(m_reportPage);

    m_noReportPage = new QWidget;
    auto* noReportLayout = new QVBoxLayout(m_noReportPage);
    noReportLayout->addStretch(1);
    noReportLayout->addWidget(new LineIconView(LineIcon::ReportOff, grey, 56), 0, Qt::AlignHCenter);
    m_noReport =
        textLabel(QString(), 14, false, QColor::fromRgb(0x757575), QStringLiteral("pastReportNone"), true);
    m_noReport->setAlignment(Qt::AlignCenter);
    noReportLayout->addWidget(m_noReport);
    noReportLayout->addStretch(1);
    m_body->addWidget(m_noReportPage);

    m_failurePage = new LoadFailurePage(QStringLiteral("pastReportFailure"));
    // Retry reads the last chosen date again through showDate, so it counts as a new generation.
    connect(m_failurePage, &LoadFailurePage::retryRequested, this, [this] { showDate(m_selectedDate); });
    m_body->addWidget(m_failurePage);

    column->addWidget(m_body, 1);

    connect(m_close, &QAbstractButton::clicked, this, [this] {
        if (m_overlay) m_overlay->finish();
    });
    connect(m_calendar, &QAbstractButton::clicked, this,
            [this] { spawn(pickDate(), "PastReports.pickDate"); });
}

QWidget* PastReportsDialog::shownPage() const {
    return m_body->currentWidget();
}

bool PastReportsDialog::isReading() const {
    // A read is in progress exactly while the spinner page is current. Every showDate switches to
    // it, and every read that is not dropped switches away.
    return m_body->currentWidget() == m_spinnerPage;
}

void PastReportsDialog::showDate(const QDate& date) {
    // The date is stored before the read starts, so retry and the picker use it even while it is
    // still loading.
    m_selectedDate = date;
    const QString title = pastReportsTitle(date);
    m_title->setText(title);
    m_body->setCurrentWidget(m_spinnerPage);
    // Incrementing first gives this read the newest number. If dates A and then B are shown, the
    // reads carry 1 and 2. Should read 1 finish last, 1 ≠ 2 and its result is dropped.
    spawn(read(date, ++m_generation), "PastReports.read");
}

QCoro::Task<> PastReportsDialog::read(QDate date, quint64 generation) {
    QPointer<PastReportsDialog> self(this);
    FirestoreKit* database = m_database;
    std::optional<QVariantMap> fields;
    std::optional<FailureWords> failure;
    try {
        fields = co_await database->get(reportDocumentPath(m_mobileNumber, date));
    } catch (const std::exception& e) {
        logLine(QStringLiteral("Past report read failed: ") + errorText(e));
        // The failure is only kept here, so the staleness check below runs before anything is
        // shown.
        failure = failureWordsOf(e);
    }
    // self is tested before m_generation is read, because the dialog may have been destroyed
    // during the await.
    if (!self || generation != m_generation) co_return;
    if (failure) {
        // Not "no report": the day may well have one.
        m_failurePage->showFailure(reportReadFailedText(date), *failure);
        m_body->setCurrentWidget(m_failurePage);
        co_return;
    }

    const PastReportView view = pastReportView(fields);
    if (!view.found) {
        m_noReport->setText(noReportText(date));
        m_body->setCurrentWidget(m_noReportPage);
        co_return;
    }
    m_submittedLine->setText(view.submittedLine);
    m_submittedLine->setVisible(!view.submittedLine.isEmpty());
    // A long heading is cut to text_limits::shownName.
    m_heading->setText(excerpt(view.heading, text_limits::shownName));
    m_description->setText(view.description);
    m_body->setCurrentWidget(m_reportPage);
}

QCoro::Task<> PastReportsDialog::pickDate() {
    QPointer<PastReportsDialog> self(this);
    const DatePicker picker = m_datePicker;
    if (!picker) co_return;
    const std::optional<QDate> picked =
        co_await picker(this, m_selectedDate, firstPastReportDate, Clock::now().date());
    // A cancelled pick, or a dialog closed meanwhile, leaves the current date and page as they
    // are.
    if (!self || !picked) co_return;
    showDate(*picked);
}
