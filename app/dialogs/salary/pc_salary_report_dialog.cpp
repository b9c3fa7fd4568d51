/*
 * Shows one employee's attendance and salary for a chosen month and year, with totals, a PDF
 * download and a breakdown of how pay is worked out. The constructor picks today's month and year,
 * build creates the widgets and connects them, and redraw derives every control's state from the
 * fields. The first load starts on the first show, and each month or year change redraws and loads
 * again. Each load takes a generation number, so only the latest one writes rows, totals and the
 * loaded month, and a widget destroyed during the await is never touched.
 */
#include "dialogs/salary/pc_salary_report_dialog.h"

#include "constant.h"
#include "core/async.h"
#include "core/clock.h"
#include "core/log.h"
#include "dialogs/salary/salary_breakdown.h"
#include "dialogs/salary/salary_row_card.h"
#include "providers/company_provider.h"
#include "providers/my_auth_provider.h"
#include "widgets/dialog_parts.h"
#include "widgets/elided_label.h"
#include "widgets/flow_layout.h"
#include "widgets/load_failure_page.h"
#include "widgets/overlay_dialog.h"
#include "widgets/shared_preferance.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QColor green(0x2E, 0x7D, 0x32);
const QColor grey(0x75, 0x75, 0x75);
const QColor darkRed(0xD3, 0x2F, 0x2F);
const QColor blue(0x19, 0x76, 0xD2);
const QColor purple(0x7B, 0x1F, 0xA2);
const QColor darkOrange(0xE6, 0x51, 0x00);
const QColor teal(0x00, 0x89, 0x7B);
const QColor infoBlue(0x15, 0x65, 0xC0);

// These indices must match the order in which build adds the pages to m_listArea.
enum ListPage { SpinnerPage = 0, EmptyPage = 1, RowsPage = 2, FailurePage = 3 };

// In a weight of its own and coloured by a style sheet with a clear ground: the rows and panels are
// style-sheet cards.
QLabel* salaryText(const QString& text, int pixelSize, QFont::Weight weight, const QColor& color) {
    auto* l = new QLabel(text);
    // Plain text keeps any markup-like characters in a value shown literally instead of read as
    // rich text.
    l->setTextFormat(Qt::PlainText);
    QFont f = l->font();
    f.setPixelSize(pixelSize);
    f.setWeight(weight);
    l->setFont(f);
    // HexArgb keeps the colour's alpha in the style sheet.
    l->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(color.name(QColor::HexArgb)));
    return l;
}

QPushButton* actionButton(const QString& text, LineIcon icon, const QColor& background, const QString& name) {
    // The hover colour is the background darkened by 12%, the focus border is a fixed dark blue,
    // and a disabled button turns grey; the accessible name repeats the visible text.
    auto* b = new QPushButton(lineIcon(icon, Qt::white), text);
    b->setObjectName(name);
    b->setAccessibleName(text);
    b->setCursor(Qt::PointingHandCursor);
    b->setMinimumHeight(36);
    b->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: 2px solid %1;"
                                    " border-radius: 8px; padding: 4px 14px; font-weight: bold; }"
                                    "QPushButton:hover { background: %2; border-color: %2; }"
                                    "QPushButton:focus { border: 2px solid #1A237E; }"
                                    "QPushButton:disabled { background: #BDBDBD; border-color: #BDBDBD; }")
                         .arg(background.name(), background.darker(112).name()));
    return b;
}

// The style's own box (it draws the arrow), with a ring in the accent colour while it has keyboard focus.
class FocusRingComboBox : public QComboBox {
protected:
    void paintEvent(QPaintEvent* event) override {
        QComboBox::paintEvent(event);
        if (!hasFocus()) return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(primaryColor, 2));
        // The rectangle is inset by one pixel so the two-pixel pen, centred on the outline, is not
        // clipped at the widget's edges.
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 4, 4);
    }
};

QComboBox* choice(const QString& name, const QString& objectName) {
    auto* c = new FocusRingComboBox;
    c->setObjectName(objectName);
    c->setAccessibleName(name);
    c->setMinimumHeight(34);
    return c;
}

// A choice under its caption.
QWidget* labelled(const QString& caption, QComboBox* box) {
    auto* holder = new QWidget;
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    QLabel* label = salaryText(caption, 11, QFont::Normal, grey);
    // As the caption's buddy, the box takes focus when a shortcut in the caption, if it has one,
    // is used.
    label->setBuddy(box);
    column->addWidget(label);
    column->addWidget(box);
    return holder;
}

// Walks up the parents to the nearest OverlayDialog; null when the widget sits in none, in which
// case the Close button does nothing.
OverlayDialog* enclosingDialog(QWidget* widget) {
    for (QWidget* w = widget; w; w = w->parentWidget())
        if (auto* d = qobject_cast<OverlayDialog*>(w)) return d;
    return nullptr;
}

} // namespace

// Index i holds month number i + 1; the same strings fill the month box and m_selectedMonth, and
// setSelectedMonth ignores any other text.
const QStringList PcSalaryReportDialogWidget::months = {
    QStringLiteral("January"), QStringLiteral("February"), QStringLiteral("March"),
    QStringLiteral("April"),   QStringLiteral("May"),      QStringLiteral("June"),
    QStringLiteral("July"),    QStringLiteral("August"),   QStringLiteral("September"),
    QStringLiteral("October"), QStringLiteral("November"), QStringLiteral("December")};

PcSalaryReportDialogWidget::PcSalaryReportDialogWidget(SalaryPdfServices services, QWidget* parent)
    : QWidget(parent)
    , m_services(services) {
    // The selection is set before build and redraw so the boxes open on the current month and
    // year.
    const QDate today = Clock::now().date();
    m_selectedYear = today.year();
    m_selectedMonth = months.at(today.month() - 1);
    setObjectName(QStringLiteral("pcSalaryReportDialog"));
    build();
    redraw();
}

OverlayDialog* PcSalaryReportDialogWidget::show(QWidget* context, SalaryPdfServices services) {
    // Without a context no dialog opens and null is returned; otherwise the result is whatever
    // OverlayDialog::open gives.
    if (!context) return nullptr;
    OverlayDialog::Options o;
    o.content = new PcSalaryReportDialogWidget(services);
    o.barrierDismissible = true;
    o.maxWidth = 750;
    o.maxHeightFactor = 0.85;
    o.fillHeight = true;
    o.cardMargins = QMargins(0, 0, 0, 0);
    o.objectName = QStringLiteral("salaryReportDialog");
    o.accessibleName = QStringLiteral("My Salary & Attendance Report");
    return OverlayDialog::open(context, o);
}

void PcSalaryReportDialogWidget::build() {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 16);
    column->setSpacing(12);

    auto* header = new DialogHeader(LineIcon::Receipt, green, 24, 18);
    header->titleLabel()->setText(QStringLiteral("My Salary & Attendance Report"));
    header->titleLabel()->setObjectName(QStringLiteral("salaryTitle"));
    // The window's 420 pixels hold no line of it beside the buttons: it wraps rather than being cut.
    header->titleLabel()->setWrapping(QString());
    m_info = header->addButton(LineIcon::Info, QStringLiteral("Salary Calculation Breakdown"), infoBlue);
    m_info->setObjectName(QStringLiteral("salaryInfoButton"));
    m_close = header->addButton(LineIcon::Close, QStringLiteral("Close"), grey);
    m_close->setObjectName(QStringLiteral("salaryCloseButton"));
    column->addWidget(header);

    m_month = choice(QStringLiteral("Month"), QStringLiteral("monthChoice"));
    m_month->addItems(months);
    m_year = choice(QStringLiteral("Year"), QStringLiteral("yearChoice"));
    m_refresh = actionButton(QStringLiteral("Refresh"), LineIcon::Refresh, primaryColor,
                             QStringLiteral("refreshButton"));
    m_download =
        actionButton(QStringLiteral("Download"), LineIcon::Pdf, darkRed, QStringLiteral("downloadButton"));
    m_controls = new QWidget;
    m_controls->setObjectName(QStringLiteral("salaryControls"));
    // arrangeControls takes the items back out in the order they are added here (month, year,
    // Refresh, Download) and indexes them that way, so this order must stay.
    m_controlsGrid = new QGridLayout(m_controls);
    m_controlsGrid->setContentsMargins(0, 0, 0, 0);
    m_controlsGrid->setHorizontalSpacing(8);
    m_controlsGrid->setVerticalSpacing(8);
    m_controlsGrid->addWidget(labelled(QStringLiteral("Month"), m_month), 0, 0);
    m_controlsGrid->addWidget(labelled(QStringLiteral("Year"), m_year), 0, 1);
    m_controlsGrid->addWidget(m_refresh, 1, 0);
    m_controlsGrid->addWidget(m_download, 1, 1);
    column->addWidget(m_controls);

    m_totalsPanel = new QFrame;
    styleAsCard(m_totalsPanel, QStringLiteral("salaryTotals"), QColor(0xFA, 0xFA, 0xFA),
                QColor(0xEE, 0xEE, 0xEE));
    m_totalsFlow = new FlowLayout(m_totalsPanel, 18, 8);
    m_totalsFlow->setContentsMargins(12, 10, 12, 10);
    column->addWidget(m_totalsPanel);

    // Pages are added in ListPage order: spinner, empty text, rows, failure.
    m_listArea = new QStackedWidget;
    m_listArea->setObjectName(QStringLiteral("salaryList"));
    m_listArea->addWidget(busyPage(primaryColor, 32, QStringLiteral("Loading")));
    QLabel* empty =
        salaryText(QStringLiteral("No attendance/salary records for this period"), 13, QFont::Normal, grey);
    empty->setObjectName(QStringLiteral("salaryEmptyText"));
    empty->setAlignment(Qt::AlignCenter);
    empty->setWordWrap(true);
    m_listArea->addWidget(empty);
    m_rowsScroll = dialogScrollArea(QStringLiteral("salaryRowsScroll"), QStringLiteral("Days of the month"));
    m_rowsHolder = new QWidget;
    m_rowsHolder->setObjectName(QStringLiteral("salaryRows"));
    m_rowsHolder->setAutoFillBackground(false);
    m_rowsColumn = new QVBoxLayout(m_rowsHolder);
    m_rowsColumn->setContentsMargins(0, 0, 4, 0);
    m_rowsColumn->setSpacing(8);
    m_rowsScroll->setWidget(m_rowsHolder);
    m_listArea->addWidget(m_rowsScroll);
    m_failure = new LoadFailurePage(QStringLiteral("salaryLoadFailure"));
    m_listArea->addWidget(m_failure);
    column->addWidget(m_listArea, 1);

    // redraw and refreshYearChoices set the boxes with signals blocked, so only the employee's own
    // choices reach these handlers.
    connect(m_month, &QComboBox::currentTextChanged, this, &PcSalaryReportDialogWidget::setSelectedMonth);
    connect(m_year, &QComboBox::currentIndexChanged, this, [this](int index) {
        // An index of −1 means no item is current, and it would not map to a year.
        if (index >= 0) setSelectedYear(m_year->itemData(index).toInt());
    });
    // Refresh and retry each start a new load that supersedes any one still running.
    connect(m_refresh, &QPushButton::clicked, this,
            [this] { spawn(fetchSalaryData(), "PcSalaryReportDialog.fetchSalaryData"); });
    connect(m_failure, &LoadFailurePage::retryRequested, this,
            [this] { spawn(fetchSalaryData(), "PcSalaryReportDialog.fetchSalaryData"); });
    connect(m_download, &QPushButton::clicked, this,
            &PcSalaryReportDialogWidget::generateAndDownloadSalaryPdf);
    connect(m_info, &QAbstractButton::clicked, this,
            [this] { spawn(_showSalaryInfoDialog(), "PcSalaryReportDialog._showSalaryInfoDialog"); });
    connect(m_close, &QAbstractButton::clicked, this, [this] {
        // Closes the overlay this widget sits in rather than the widget itself.
        if (OverlayDialog* dialog = enclosingDialog(this)) dialog->finish();
    });
}

void PcSalaryReportDialogWidget::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The year list is rebuilt on every show, so a dialog kept open across a new year still offers
    // the years around it.
    refreshYearChoices();
    // The first frame shows the empty list; the first load starts right after it.
    if (!m_firstLoadStarted) {
        // The flag keeps later shows from loading again; only the first show starts a load.
        m_firstLoadStarted = true;
        QTimer::singleShot(0, this,
                           [this] { spawn(fetchSalaryData(), "PcSalaryReportDialog.fetchSalaryData"); });
    }
}

void PcSalaryReportDialogWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    arrangeControls();
}

void PcSalaryReportDialogWidget::arrangeControls() {
    const QMargins m = layout()->contentsMargins();
    // One row needs at least 500 pixels inside the margins. Example: the 750-pixel maximum less 32
    // pixels of margins gives 718, one row; a 420-pixel window gives 388, two rows.
    const bool oneLine = width() - m.left() - m.right() >= 500;
    // m_arranged makes the first call always lay out; after that the grid changes only when the
    // mode flips.
    if (m_arranged && oneLine == m_oneLine) return;
    m_oneLine = oneLine;
    m_arranged = true;
    QList<QWidget*> items;
    // takeAt removes only the layout items; the widgets stay children of m_controls and are placed
    // again below.
    while (QLayoutItem* item = m_controlsGrid->takeAt(0)) {
        items << item->widget();
        delete item;
    }
    // All four columns are reset because the one-row form uses four and the two-row form only two.
    for (int c = 0; c < 4; ++c)
        m_controlsGrid->setColumnStretch(c, 0);
    if (oneLine) {
        m_controlsGrid->addWidget(items[0], 0, 0);
        m_controlsGrid->addWidget(items[1], 0, 1);
        // Bottom alignment lines the buttons up with the boxes, which sit under their captions.
        m_controlsGrid->addWidget(items[2], 0, 2, Qt::AlignBottom);
        m_controlsGrid->addWidget(items[3], 0, 3, Qt::AlignBottom);
    } else {
        m_controlsGrid->addWidget(items[0], 0, 0);
        m_controlsGrid->addWidget(items[1], 0, 1);
        m_controlsGrid->addWidget(items[2], 1, 0);
        m_controlsGrid->addWidget(items[3], 1, 1);
    }
    // Only the first two columns stretch, so in one row the buttons keep their own width.
    m_controlsGrid->setColumnStretch(0, 1);
    m_controlsGrid->setColumnStretch(1, 1);
}

// Example: for current year Y the list is Y−2 through Y+2, plus the selected year in sorted place
// when it lies outside them.
QList<int> PcSalaryReportDialogWidget::yearChoices() const {
    const int now = Clock::now().date().year();
    QList<int> years;
    for (int y = now - 2; y <= now + 2; ++y)
        years << y;
    // Open across a new year: the year on screen stays choosable.
    if (!years.contains(m_selectedYear)) {
        years << m_selectedYear;
        std::sort(years.begin(), years.end());
    }
    return years;
}

void PcSalaryReportDialogWidget::refreshYearChoices() {
    const QList<int> years = yearChoices();
    QList<int> shown;
    for (int i = 0; i < m_year->count(); ++i)
        shown << m_year->itemData(i).toInt();
    // Blocked so that clearing, refilling and selecting do not call setSelectedYear and start a
    // load.
    const QSignalBlocker quiet(m_year);
    // The box is rebuilt only when its years differ, so an unchanged list keeps its items.
    if (shown != years) {
        m_year->clear();
        for (const int y : years)
            m_year->addItem(QString::number(y), y);
    }
    // The selected year is always in the list, as yearChoices adds it when it lies outside the
    // range.
    m_year->setCurrentIndex(int(years.indexOf(m_selectedYear)));
}

void PcSalaryReportDialogWidget::setSelectedMonth(const QString& month) {
    // Unknown names and repeats of the current month start no load.
    if (!months.contains(month) || month == m_selectedMonth) return;
    m_selectedMonth = month;
    redraw();
    spawn(fetchSalaryData(), "PcSalaryReportDialog.fetchSalaryData");
}

void PcSalaryReportDialogWidget::setSelectedYear(int year) {
    if (year == m_selectedYear) return;
    m_selectedYear = year;
    redraw();
    spawn(fetchSalaryData(), "PcSalaryReportDialog.fetchSalaryData");
}

void PcSalaryReportDialogWidget::redraw() {
    refreshYearChoices();
    {
        const QSignalBlocker quiet(m_month);
        m_month->setCurrentIndex(int(months.indexOf(m_selectedMonth)));
    }
    // Refresh is off during a load; Download and the totals need a finished load with rows.
    m_refresh->setEnabled(!m_isLoading);
    m_download->setEnabled(!m_isLoading && !m_salaryData.isEmpty());
    m_totalsPanel->setVisible(!m_isLoading && !m_salaryData.isEmpty());
    // Loading wins over an error, and an error wins over an empty result, so a failed read never
    // shows as a month without records.
    m_listArea->setCurrentIndex(m_isLoading              ? SpinnerPage
                                : m_loadError            ? FailurePage
                                : m_salaryData.isEmpty() ? EmptyPage
                                                         : RowsPage);
}

QWidget* PcSalaryReportDialogWidget::emptyText() const {
    return m_listArea->widget(EmptyPage);
}

QWidget* PcSalaryReportDialogWidget::shownListPage() const {
    return m_listArea->currentWidget();
}

QCoro::Task<> PcSalaryReportDialogWidget::fetchSalaryData() {
    // The widget can be destroyed while the request is awaited, and self tells whether it still
    // exists afterwards.
    const QPointer<PcSalaryReportDialogWidget> self(this);
    // Each call takes a new number; a load compares it with m_loadGeneration after the await and
    // writes state only while they match.
    const quint64 load = ++m_loadGeneration;
    m_isLoading = true;
    redraw();

    QString number;
    try {
        // A failure to read the stored number is logged and treated as no number, which sends no
        // request.
        number = storedMobileNumber();
    } catch (const std::exception& e) {
        logLine(QStringLiteral("fetchSalaryData: ") + errorText(e));
    }
    // Without a number or a service no request runs: loading simply ends and the previous rows,
    // totals and error stay as they were.
    if (!number.isEmpty() && m_services.auth && m_services.company) {
        // Month and year are taken before the await, so the recorded loaded month is the one
        // requested even if the selection changes meanwhile.
        const int month = monthNumber();
        const int year = m_selectedYear;
        try {
            QList<SalaryDayRow> rows =
                co_await m_services.auth->getMonthlySalaryTable(*m_services.company, number, month, year);
            // The widget was destroyed during the await; no member may be touched.
            if (!self) co_return;
            if (load == m_loadGeneration) {
                m_salaryData = std::move(rows);
                m_totals = salaryTotalsOf(m_salaryData);
                m_loadedMonth = month;
                m_loadedYear = year;
                m_loadError.reset();
                // Cards and totals are rebuilt here; the page switch follows in redraw once
                // loading ends.
                showRows();
                showTotals();
            }
        } catch (const std::exception& e) {
            reportAsyncError(errorText(e), "PcSalaryReportDialog.fetchSalaryData");
            if (!self) co_return;
            if (load == m_loadGeneration) {
                // Never leave another month's figures under this month's name, and never call a month
                // that could not be read one without records.
                m_salaryData.clear();
                m_totals = SalaryTotals();
                m_loadedMonth.reset();
                m_loadedYear.reset();
                m_loadError = errorText(e);
                m_failure->showFailure(
                    QStringLiteral("The attendance and salary records could not be loaded."),
                    failureWordsOf(e));
                // The old cards are removed so none of them survives under the failure page.
                showRows();
            }
        }
    }
    if (!self || load != m_loadGeneration) co_return; // a newer load owns the state now
    // Only the latest load clears the flag, so the spinner stays while a newer one runs.
    m_isLoading = false;
    redraw();
}

void PcSalaryReportDialogWidget::showRows() {
    // Each old card is deleted along with its layout item before the new ones are added.
    while (QLayoutItem* item = m_rowsColumn->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const SalaryDayRow& row : m_salaryData)
        m_rowsColumn->addWidget(new SalaryRowCard(row));
    // The trailing stretch keeps the cards packed at the top of the scroll area.
    m_rowsColumn->addStretch(1);
}

QWidget* PcSalaryReportDialogWidget::_salaryStatItem(const QString& label, const QString& value,
                                                     const QColor& color, const QString& objectName) {
    auto* item = new QWidget;
    item->setObjectName(objectName);
    auto* column = new QVBoxLayout(item);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(salaryText(label, 11, QFont::Normal, grey));
    QLabel* shown = salaryText(value, 14, QFont::Bold, color);
    shown->setObjectName(QStringLiteral("statValue"));
    column->addWidget(shown);
    // The caption and value are spoken together as "caption: value" for screen readers.
    item->setAccessibleName(label + QStringLiteral(": ") + value);
    return item;
}

void PcSalaryReportDialogWidget::showTotals() {
    // The totals are rebuilt from m_totals on each successful load; the flow layout wraps them
    // when the panel is narrow.
    while (QLayoutItem* item = m_totalsFlow->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_totalsFlow->addWidget(_salaryStatItem(QStringLiteral("WFH Hours"),
                                            _formatMinsToHm(m_totals.totalWfhMinutes), blue,
                                            QStringLiteral("wfhHoursStat")));
    m_totalsFlow->addWidget(_salaryStatItem(QStringLiteral("WFO Hours"),
                                            _formatMinsToHm(m_totals.totalWfoMinutes), purple,
                                            QStringLiteral("wfoHoursStat")));
    m_totalsFlow->addWidget(_salaryStatItem(QStringLiteral("Total Hours"),
                                            _formatMinsToHm(m_totals.totalMinutes), darkOrange,
                                            QStringLiteral("totalHoursStat")));

    auto* payable = new QWidget;
    payable->setObjectName(QStringLiteral("payableStat"));
    auto* column = new QVBoxLayout(payable);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(1);
    column->addWidget(salaryText(QStringLiteral("TOTAL PAYABLE"), 11, QFont::Normal, grey));
    QStringList spoken{QStringLiteral("TOTAL PAYABLE")};
    // The paid-holiday tag shows only when that part of the pay is above zero, and it is then
    // spoken too.
    if (m_totals.paidHolidaySalary > 0) {
        QLabel* including = salaryText(QStringLiteral("(incl. Paid Holiday)"), 9, QFont::Bold, teal);
        including->setObjectName(QStringLiteral("includesPaidHoliday"));
        column->addWidget(including);
        spoken << including->text();
    }
    QLabel* amount = salaryText(rupees(m_totals.totalPayable), 15, QFont::Bold, green);
    amount->setObjectName(QStringLiteral("payableAmount"));
    column->addWidget(amount);
    spoken << amount->text();
    // Spoken as one phrase, e.g. "TOTAL PAYABLE (incl. Paid Holiday)" followed by the amount.
    payable->setAccessibleName(spoken.join(QLatin1Char(' ')));
    m_totalsFlow->addWidget(payable);
}

void PcSalaryReportDialogWidget::generateAndDownloadSalaryPdf() {
    // The month as loaded, taken whole now: a load that completes meanwhile cannot relabel it.
    SalarySnapshot snapshot;
    snapshot.rows = m_salaryData;
    snapshot.totals = m_totals;
    // The month fields are filled only when a load has recorded its month; m_loadedMonth is
    // 1-based, hence the −1 into months.
    if (m_loadedMonth && m_loadedYear) {
        snapshot.month = *m_loadedMonth;
        snapshot.monthName = months.at(*m_loadedMonth - 1);
        snapshot.year = *m_loadedYear;
    }
    spawn(generateSalaryPdf(std::move(snapshot), m_services, QPointer<QWidget>(this)),
          "PcSalaryReportDialog.generateAndDownloadSalaryPdf");
}

QWidget* PcSalaryReportDialogWidget::_infoCalcRow(const QString& label, const QString& value,
                                                  const QColor& color, bool isBold) {
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 3, 0, 3);
    line->setSpacing(12);
    // The label takes the spare width and wraps; the value keeps its width at the right edge.
    QLabel* left = salaryText(label, 12, isBold ? QFont::Bold : QFont::Normal, color);
    left->setWordWrap(true);
    line->addWidget(left, 1);
    // Values are DemiBold unless the row is emphasised, in which case both sides are bold.
    QLabel* right = salaryText(value, 12, isBold ? QFont::Bold : QFont::DemiBold, color);
    right->setObjectName(QStringLiteral("infoValue"));
    right->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    line->addWidget(right);
    row->setAccessibleName(label + QStringLiteral(": ") + value);
    return row;
}

QCoro::Task<> PcSalaryReportDialogWidget::_showSalaryInfoDialog() {
    const QPointer<PcSalaryReportDialogWidget> self(this);
    // Without both services no breakdown is shown.
    MyAuthProvider* auth = m_services.auth;
    CompanyProvider* company = m_services.company;
    if (!auth || !company) co_return;
    const std::optional<UserModel>& user = auth->user();
    // A missing user counts as base 0 on a monthly salary, and a missing organisation as 8 working
    // hours a day.
    const double base = user ? salaryValueOf(user->salary) : 0;
    const bool monthly = user ? user->isMonthlySalary : true;
    const qint64 daily = company->organization() ? company->organization()->workingHours : 8;
    // Month and year are taken before the await, so the breakdown matches the selection at the
    // moment of the click.
    const int month = monthNumber();
    const int year = m_selectedYear;
    const QString monthName = m_selectedMonth;

    // The company provider is used after the await, so it is guarded like the widget itself.
    const QPointer<CompanyProvider> companyStore(company);
    co_await company->mGetHolidays();
    // A hidden widget counts as closed too.
    if (!self || !companyStore || !isVisible()) co_return; // closed meanwhile: no breakdown
    const SalaryBreakdown b = salaryBreakdown(base, daily, monthName, month, year,
                                              holidaysInMonth(company->holidayList(), year, month), monthly);

    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("salaryBreakdown"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    // The title wraps rather than being cut: the dialog is narrow in the normal window.
    auto* header = new QHBoxLayout;
    header->addWidget(new LineIconView(LineIcon::Info, infoBlue, 22));
    QLabel* title =
        salaryText(QStringLiteral("Salary Calculation Breakdown"), 18, QFont::Bold, QColor(0x21, 0x21, 0x21));
    title->setWordWrap(true);
    header->addWidget(title, 1);
    auto* close = new LineIconButton(LineIcon::Close, QStringLiteral("Close"), grey);
    close->setObjectName(QStringLiteral("breakdownCloseButton"));
    header->addWidget(close);
    column->addLayout(header);
    column->addWidget(divider());

    auto* panel = new QFrame;
    styleAsCard(panel, QStringLiteral("breakdownPanel"), QColor(0xE3, 0xF2, 0xFD), QColor(0x90, 0xCA, 0xF9));
    auto* rows = new QVBoxLayout(panel);
    rows->setContentsMargins(12, 8, 12, 8);
    rows->setSpacing(0);
    // A line may open with a rule, and emphasised lines are bold in their own colour.
    for (const SalaryBreakdown::Line& line : b.lines) {
        if (line.dividerBefore) rows->addWidget(divider());
        rows->addWidget(line.emphasised ? _infoCalcRow(line.label, line.value, line.color, true)
                                        : _infoCalcRow(line.label, line.value));
    }
    column->addWidget(panel);
    QLabel* heading = salaryText(QStringLiteral("💡 How Your Daily Earnings Are Calculated:"), 13, QFont::Bold,
                                 QColor(0x21, 0x21, 0x21));
    heading->setWordWrap(true);
    column->addWidget(heading);
    QLabel* explanation =
        salaryText(b.explanation.join(QLatin1Char('\n')), 12, QFont::Normal, QColor(0x42, 0x42, 0x42));
    explanation->setObjectName(QStringLiteral("breakdownExplanation"));
    explanation->setWordWrap(true);
    column->addWidget(explanation);

    OverlayDialog::Options o;
    o.content = content;
    o.buttons = {QStringLiteral("Got It")};
    o.barrierDismissible = true;
    o.maxWidth = 540;
    o.maxHeightFactor = 0.9;
    o.scrollContent = true;
    o.objectName = QStringLiteral("salaryInfoDialog");
    o.accessibleName = QStringLiteral("Salary Calculation Breakdown");
    // The breakdown opens over this widget, and null means no dialog was opened.
    OverlayDialog* dialog = OverlayDialog::open(this, o);
    if (!dialog) co_return;
    if (QPushButton* gotIt = dialog->button(QStringLiteral("Got It")))
        gotIt->setAccessibleName(gotIt->text());
    // With the dialog as context, the connection goes away with the dialog.
    QObject::connect(close, &QAbstractButton::clicked, dialog, [dialog] { dialog->finish(); });
}
