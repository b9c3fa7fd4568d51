/*
 * Builds the diagnostics overlay: a header, a status banner, one DiagnosticStepRow per step of the
 * DiagnosticState, and copy and re-run buttons. The state object runs the checks; its changed
 * signal drives refresh, which copies each step into its row and derives the banner's colours,
 * text and the buttons' enabled state. The first paint schedules the first run, and the re-run
 * button spawns later ones. open wraps the view in an OverlayDialog, and show awaits that
 * overlay's result. StatusIndicator draws a pending ring, a filled disc with a check or a cross,
 * or a spinner while running.
 */
#include "dialogs/diagnostics/diagnostic_dialog.h"

#include "constant.h"
#include "core/async.h"
#include "widgets/busy_spinner.h"
#include "widgets/dialog_parts.h"
#include "widgets/overlay_dialog.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

using namespace std::chrono_literals;

namespace {

// Step and banner palette; focusBlue has the same value as blue but is used only for the buttons'
// focus border.
const QColor green = QColor::fromRgb(0x2E7D32);
const QColor lightGreen = QColor::fromRgb(0x43A047);
const QColor blue = QColor::fromRgb(0x1E88E5);
const QColor darkBlue = QColor::fromRgb(0x0D47A1);
const QColor red = QColor::fromRgb(0xE53935);
const QColor darkRed = QColor::fromRgb(0xB71C1C);
const QColor grey = QColor::fromRgb(0x9E9E9E);
const QColor textGrey = QColor::fromRgb(0x616161);
const QColor darkGrey = QColor::fromRgb(0x424242);
const QColor focusBlue = QColor::fromRgb(0x1E88E5);

// How long the "copied" notice stays after each copy.
constexpr auto snackDuration = 2s;

// Pending falls through to grey after the switch, as would any value not listed.
QColor statusColor(TestStatus status) {
    switch (status) {
    case TestStatus::running:
        return blue;
    case TestStatus::success:
        return lightGreen;
    case TestStatus::failed:
        return red;
    case TestStatus::pending:
        break;
    }
    return grey;
}

// Text used for the accessible names and descriptions; pending also falls through to its default.
QString statusWord(TestStatus status) {
    switch (status) {
    case TestStatus::running:
        return QStringLiteral("Running");
    case TestStatus::success:
        return QStringLiteral("Passed");
    case TestStatus::failed:
        return QStringLiteral("Failed");
    case TestStatus::pending:
        break;
    }
    return QStringLiteral("Pending");
}

// Wrapping text under the dialog's own name for it.
QLabel* wrappedLabel(const QString& text, int pixelSize, bool bold, const QColor& color, const char* name) {
    return textLabel(text, pixelSize, bold, color, QString::fromLatin1(name), true);
}

QFrame* thinDivider() {
    // A 1-pixel line at alpha 30 of 255.
    QFrame* line = divider(QColor(0, 0, 0, 30));
    line->setFixedHeight(1);
    return line;
}

} // namespace

// ---- StatusIndicator -----------------------------------------------------------------------------

StatusIndicator::StatusIndicator(int diameter, QWidget* parent)
    : QWidget(parent)
    , m_diameter(diameter)
    , m_spinner(new BusySpinner(blue, diameter - 2, this)) {
    // The spinner is 2 pixels smaller and sits at (1, 1), centred inside the indicator with a
    // 1-pixel margin.
    setFixedSize(diameter, diameter);
    m_spinner->move(1, 1);
    m_spinner->hide();
    // Starts from whatever m_status holds initially, so screen readers have a name before the
    // first setStatus.
    setAccessibleName(statusWord(m_status));
}

void StatusIndicator::setStatus(TestStatus status) {
    // Setting the same status again changes nothing and causes no repaint.
    if (status == m_status) return;
    m_status = status;
    m_spinner->setVisible(status == TestStatus::running);
    setAccessibleName(statusWord(status));
    update();
}

void StatusIndicator::paintEvent(QPaintEvent*) {
    // While running, the visible spinner child covers the widget, so nothing is painted beneath
    // it.
    if (m_status == TestStatus::running) return; // the spinner shows it
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The 1.5-pixel inset keeps the ring's stroke inside the widget.
    const QRectF box = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    const QColor color = statusColor(m_status);
    if (m_status == TestStatus::pending) {
        p.setPen(QPen(color, 1.8));
        p.drawEllipse(box);
        return;
    }
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawEllipse(box);
    // The pen width is also scaled by the transform below, so at 20 pixels it is 20/9 × 20/24,
    // about 1.85 pixels.
    p.setPen(QPen(Qt::white, width() / 9.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // Maps a 24-unit grid onto the widget, so the check and cross points below are in that grid.
    p.scale(width() / 24.0, height() / 24.0);
    if (m_status == TestStatus::success) {
        p.drawPolyline(QPolygonF({{7, 12.5}, {10.5, 16}, {17, 8.5}}));
    } else {
        p.drawLine(QPointF(8, 8), QPointF(16, 16));
        p.drawLine(QPointF(16, 8), QPointF(8, 16));
    }
}

// ---- DiagnosticStepRow ---------------------------------------------------------------------------

DiagnosticStepRow::DiagnosticStepRow(QWidget* parent)
    : QWidget(parent)
    , m_indicator(new StatusIndicator(20, this))
    , m_title(wrappedLabel(QString(), 13, true, QColor(0x21, 0x21, 0x21), "stepTitle"))
    , m_latency(wrappedLabel(QString(), 11, true, Qt::white, "stepLatency"))
    , m_description(wrappedLabel(QString(), 11, false, textGrey, "stepDescription"))
    , m_message(wrappedLabel(QString(), 12, false, darkGrey, "stepMessage"))
    , m_tint(statusColor(TestStatus::pending)) {
    setObjectName(QStringLiteral("diagnosticStep"));
    // The latency pill stays on one line, with white text on a rounded green ground.
    m_latency->setWordWrap(false);
    m_latency->setStyleSheet(
        QStringLiteral("QLabel { background: %1; border-radius: 8px; padding: 1px 7px; }").arg(green.name()));
    m_message->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 8, 10, 8);
    column->setSpacing(2);
    auto* first = new QHBoxLayout;
    first->setSpacing(8);
    first->addWidget(m_indicator, 0, Qt::AlignVCenter);
    first->addWidget(m_title, 1, Qt::AlignVCenter);
    first->addWidget(m_latency, 0, Qt::AlignVCenter);
    column->addLayout(first);
    // Indented to start under the title.
    const int indent = 20 + first->spacing();
    for (QLabel* l : {m_description, m_message}) {
        auto* line = new QHBoxLayout;
        line->setContentsMargins(indent, 0, 0, 0);
        line->addWidget(l);
        column->addLayout(line);
    }
    m_latency->hide();
    m_message->hide();
}

void DiagnosticStepRow::showStep(const DiagnosticStep& step) {
    m_indicator->setStatus(step.status);
    m_title->setText(step.title);
    m_description->setText(step.description);
    // The latency text is updated only when a value exists; visibility alone hides a stale one.
    if (step.latencyMs) m_latency->setText(QString::number(*step.latencyMs) + QStringLiteral(" ms"));
    m_latency->setVisible(step.latencyMs.has_value());
    m_message->setText(step.message.value_or(QString()));
    // A failed step's message turns dark red; any other step's message is dark grey.
    setTextColor(m_message, step.status == TestStatus::failed ? darkRed : darkGrey);
    m_message->setVisible(step.message.has_value());
    setAccessibleName(step.title);
    setAccessibleDescription(statusWord(step.status));
    const QColor tint = statusColor(step.status);
    // Repaints only when the status colour actually changes, since the card tint is the only
    // painted state.
    if (tint != m_tint) {
        m_tint = tint;
        update();
    }
}

void DiagnosticStepRow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QColor fill = m_tint;
    // The card uses the status colour at 7% for the fill and 45% for the border.
    fill.setAlphaF(0.07f);
    QColor border = m_tint;
    border.setAlphaF(0.45f);
    paintCard(p, QRectF(rect()), fill, border, 10);
}

// ---- DiagnosticDialog ----------------------------------------------------------------------------

// The status banner's ground: a tint and a border in the state's colour.
class DiagnosticDialog::Banner : public QWidget {
public:
    using QWidget::QWidget;

    void setColors(const QColor& fill, const QColor& border) {
        // Identical colours skip the repaint, because refresh calls this on every state change.
        if (fill == m_fill && border == m_border) return;
        m_fill = fill;
        m_border = border;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        paintCard(p, QRectF(rect()), m_fill, m_border, 10);
    }

private:
    QColor m_fill, m_border;
};

DiagnosticDialog* DiagnosticDialog::open(QWidget* context, DiagnosticServices services,
                                         DiagnosticOptions options) {
    // Without a context, no view is created and callers get nullptr.
    if (!context) return nullptr;
    // Created without a parent; it becomes the overlay's content.
    auto* view = new DiagnosticDialog(services, std::move(options));
    OverlayDialog::Options o;
    o.content = view;
    o.objectName = QStringLiteral("diagnosticDialog");
    o.accessibleName = QStringLiteral("System Speed & Health Diagnostics");
    o.barrierDismissible = false;
    o.escapeDismissible = true; // as the close button, which works also during a run
    o.maxWidth = 480;
    o.maxHeightFactor = 0.92;
    o.cardMargins = QMargins(0, 0, 0, 0);
    // m_overlay is set only after the constructor has run, which is why the close handler checks
    // it for null.
    view->m_overlay = OverlayDialog::open(context, o);
    // Takes focus at once, so keyboard input reaches the dialog.
    view->setFocus();
    return view;
}

QCoro::Task<> DiagnosticDialog::show(QWidget* context, DiagnosticServices services,
                                     DiagnosticOptions options) {
    DiagnosticDialog* view = open(context, services, std::move(options));
    // A failed open ends the task at once without awaiting anything.
    if (!view) co_return;
    co_await OverlayDialog::result(view->m_overlay);
}

DiagnosticDialog::DiagnosticDialog(DiagnosticServices services, DiagnosticOptions options)
    : m_state(new DiagnosticState(services, std::move(options), this)) {
    setObjectName(QStringLiteral("diagnosticView"));
    // Appended after the "QPushButton" selector in each sheet below, it forms a
    // "QPushButton:focus" rule.
    const QString buttonFocus = QStringLiteral(":focus { border: 2px solid %1; }").arg(focusBlue.name());

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 12);
    column->setSpacing(10);

    // Header.
    auto* header = new QHBoxLayout;
    header->setSpacing(10);
    // A speed symbol in a light blue circle.
    auto* symbol = new LineIconView(LineIcon::Speedometer, blue, 40, this);
    symbol->setRoundGround(true);
    symbol->setAccessibleName(QStringLiteral("Speed"));
    header->addWidget(symbol, 0, Qt::AlignTop);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(wrappedLabel(QStringLiteral("System Speed & Health Diagnostics"), 16, true,
                                   QColor(0x21, 0x21, 0x21), "diagnosticTitle"));
    titles->addWidget(
        wrappedLabel(QStringLiteral("Tests connection, screenshot engine, Hostinger upload & Firestore"), 11,
                     false, textGrey, "diagnosticSubtitle"));
    header->addLayout(titles, 1);
    m_close = new LineIconButton(LineIcon::Close, QStringLiteral("Close"), darkGrey, 32, this);
    m_close->setObjectName(QStringLiteral("diagnosticClose"));
    header->addWidget(m_close, 0, Qt::AlignTop);
    column->addLayout(header);
    column->addWidget(thinDivider());

    // Banner.
    m_banner = new Banner(this);
    m_banner->setObjectName(QStringLiteral("diagnosticBanner"));
    auto* bannerRow = new QHBoxLayout(m_banner);
    bannerRow->setContentsMargins(12, 10, 12, 10);
    bannerRow->setSpacing(10);
    m_bannerIndicator = new StatusIndicator(20, m_banner);
    bannerRow->addWidget(m_bannerIndicator, 0, Qt::AlignVCenter);
    m_bannerText = wrappedLabel(QString(), 13, true, darkBlue, "diagnosticBannerText");
    bannerRow->addWidget(m_bannerText, 1);
    column->addWidget(m_banner);

    // The five rows, scrolling when the window is short.
    auto* list = new QWidget;
    list->setObjectName(QStringLiteral("diagnosticSteps"));
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(8);
    // Rows are created once, one per step known at construction; refresh pairs rows and steps by
    // index up to the shorter count.
    for (int i = 0; i < m_state->steps().size(); ++i) {
        auto* row = new DiagnosticStepRow(list);
        m_rows << row;
        rows->addWidget(row);
    }
    rows->addStretch(1);
    QScrollArea* scroll =
        dialogScrollArea(QStringLiteral("diagnosticScroll"), QStringLiteral("Diagnostic steps"));
    list->setAutoFillBackground(false);
    scroll->setWidget(list);
    column->addWidget(scroll, 1);
    column->addWidget(thinDivider());

    // Buttons of equal width.
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    m_copy = new QPushButton(QStringLiteral("Copy Report"), this);
    m_copy->setObjectName(QStringLiteral("diagnosticCopy"));
    m_copy->setIcon(lineIcon(LineIcon::Copy, primaryColor));
    m_copy->setStyleSheet(
        QStringLiteral("QPushButton { background: white; color: %1; border: 1px solid %1; border-radius: 8px;"
                       " padding: 8px; font-weight: bold; }"
                       "QPushButton:disabled { color: #9E9E9E; border-color: #BDBDBD; }")
            .arg(primaryColor.name()) +
        QStringLiteral("QPushButton") + buttonFocus);
    m_rerun = new QPushButton(QStringLiteral("Re-Run Diagnosis"), this);
    m_rerun->setObjectName(QStringLiteral("diagnosticRerun"));
    m_rerun->setIcon(lineIcon(LineIcon::Refresh, Qt::white));
    m_rerun->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 8px;"
                       " padding: 9px; font-weight: bold; }"
                       "QPushButton:disabled { background: #E0A070; }")
            .arg(primaryColor.name()) +
        QStringLiteral("QPushButton") + buttonFocus);
    for (QPushButton* b : {m_copy, m_rerun}) {
        b->setCursor(Qt::PointingHandCursor);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        buttons->addWidget(b, 1);
    }
    column->addLayout(buttons);

    // The in-dialog notice after a copy.
    m_snack = wrappedLabel(QStringLiteral("Diagnostic report copied to clipboard!"), 12, false, Qt::white,
                           "diagnosticSnack");
    m_snack->setStyleSheet(
        QStringLiteral("QLabel { background: #323232; border-radius: 6px; padding: 8px 12px; }"));
    m_snack->hide();
    column->addWidget(m_snack);
    m_snackTimer = new QTimer(this);
    m_snackTimer->setSingleShot(true);
    // Hides the notice when the single-shot timer runs out.
    connect(m_snackTimer, &QTimer::timeout, m_snack, &QWidget::hide);

    connect(m_close, &QAbstractButton::clicked, this, [this] {
        // Before open assigns the overlay there is nothing to finish, so the click does nothing.
        if (m_overlay) m_overlay->finish();
    });
    connect(m_copy, &QPushButton::clicked, m_state, &DiagnosticState::copyReportToClipboard);
    connect(m_rerun, &QPushButton::clicked, this,
            [this] { spawn(m_state->runDiagnostics(), "DiagnosticDialog._runDiagnostics"); });
    connect(m_state, &DiagnosticState::changed, this, &DiagnosticDialog::refresh);
    connect(m_state, &DiagnosticState::reportCopied, this, &DiagnosticDialog::showSnack);
    // The first refresh shows the ready state before any run, so the first paint draws it.
    refresh();
}

void DiagnosticDialog::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    // The flag lets only the first paint start an automatic run.
    if (m_firstFrameSeen) return;
    m_firstFrameSeen = true;
    // The run starts once the ready state has been drawn.
    QTimer::singleShot(0, this,
                       [this] { spawn(m_state->runDiagnostics(), "DiagnosticDialog._runDiagnostics"); });
}

void DiagnosticDialog::refresh() {
    const DiagnosticState& s = *m_state;
    const QList<DiagnosticStep>& steps = s.steps();
    for (int i = 0; i < m_rows.size() && i < steps.size(); ++i)
        m_rows[i]->showStep(steps[i]);

    // For example, a run in progress shows blue, a finished run with all steps passed shows green,
    // and anything else stays red.
    TestStatus bannerStatus = TestStatus::failed; // a failed run, and the ready state before the first one
    if (s.isRunning())
        bannerStatus = TestStatus::running;
    else if (s.allPassed())
        bannerStatus = TestStatus::success;
    m_bannerIndicator->setStatus(bannerStatus);
    m_bannerText->setText(s.overallMessage());
    QColor tint = red, text = darkRed;
    if (bannerStatus == TestStatus::running) {
        tint = blue;
        text = darkBlue;
    } else if (bannerStatus == TestStatus::success) {
        tint = lightGreen;
        text = green;
    }
    setTextColor(m_bannerText, text);
    QColor fill = tint, border = tint;
    fill.setAlphaF(0.1f);
    // The border is stronger while running (60%) than at rest (35%).
    border.setAlphaF(bannerStatus == TestStatus::running ? 0.6f : 0.35f);
    m_banner->setColors(fill, border);

    // Copy and re-run are both unavailable during a run, and the re-run label shows progress
    // instead.
    m_copy->setEnabled(!s.isRunning());
    m_rerun->setEnabled(!s.isRunning());
    m_rerun->setText(s.isRunning() ? QStringLiteral("Testing...") : QStringLiteral("Re-Run Diagnosis"));
}

void DiagnosticDialog::showSnack() {
    m_snack->show();
    // Restarting the timer means a second copy within 2 s keeps the notice up for another full 2
    // s.
    m_snackTimer->start(snackDuration);
}
