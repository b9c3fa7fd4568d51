/*
 * Builds and runs the daily report dialog's content. The constructor lays out a header, a loading
 * page, a failure page and a body holding the text field, the read-only long-text view, notices
 * and buttons. open() puts it in an OverlayDialog and starts the first read. All state lives in
 * member flags, and build() alone maps them onto the widgets, so each handler changes flags and
 * then calls build(). A successful read fills the field or the long view and the submission time,
 * then starts the edit-window countdown; submitReport writes the trimmed text and finishes the
 * overlay, which result() turns into true.
 */
#include "dialogs/report/report_dialog.h"

#include "constant.h"
#include "core/async.h"
#include "core/clock.h"
#include "core/log.h"
#include "core/timings.h"
#include "models/daily_report.h"
#include "platform/cloud/firestore_kit.h"
#include "platform/cloud/plain_value.h"
#include "providers/company_provider.h"
#include "widgets/busy_spinner.h"
#include "widgets/dialog_parts.h"
#include "widgets/load_failure_page.h"
#include "widgets/long_text_view.h"
#include "widgets/overlay_dialog.h"

#include <QAbstractTextDocumentLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>
#include <functional>
#include <stdexcept>

namespace {

// The overlay's finish strings: result() maps this one to true and the next to false, and any
// other value, or none, to none.
const QString submittedResult = QStringLiteral("submitted");
const QString closedResult = QStringLiteral("closed");

// The text field takes no more than a report may hold: a paste goes in up to the bound.
class BoundedTextEdit : public QPlainTextEdit {
public:
    // Set by the dialog to raise m_pasteCutting, so the textChanged that follows a shortened
    // insert can report the cut.
    std::function<void()> onCut; // before a cut paste goes in

protected:
    // Drops without text go to the base class unchanged. For text, pastedUnitsThatFit weighs the
    // paste against the current text and the selection it will replace; when the whole paste fits,
    // the base class inserts it as usual, otherwise only its leading `fit` units go in.
    void insertFromMimeData(const QMimeData* source) override {
        if (!source || !source->hasText()) return QPlainTextEdit::insertFromMimeData(source);
        const QString pasted = source->text();
        const QTextCursor cursor = textCursor();
        const qsizetype fit =
            pastedUnitsThatFit(toPlainText(), cursor.selectionStart(), cursor.selectionEnd(), pasted);
        if (fit == pasted.size()) return QPlainTextEdit::insertFromMimeData(source);
        // Must come before the insert: insertPlainText emits textChanged, and onTextChanged reads
        // the flag at that moment and clears it.
        if (onCut) onCut();
        insertPlainText(pasted.left(fit));
    }
};

} // namespace

ReportDialog* ReportDialog::open(QWidget* context, Services services, const QString& userId, bool canClose,
                                 std::optional<QDate> reportDate) {
    // The day is fixed here, today by Clock unless given, so every later read and write uses the
    // same document path.
    if (!context || !services.database) return nullptr;
    const QDate day = reportDate ? *reportDate : Clock::now().date();
    auto* dialog = new ReportDialog(services, userId, canClose, day);
    OverlayDialog::Options o;
    o.content = dialog;
    // A mandatory dialog (canClose false) also ignores clicks outside it.
    o.barrierDismissible = canClose;
    o.objectName = QStringLiteral("reportDialog");
    o.accessibleName = QStringLiteral("Daily Work Report");
    o.maxWidth = 460;
    o.cardMargins = QMargins(22, 20, 22, 18);
    dialog->m_overlay = OverlayDialog::open(context, o);
    // The read runs detached; it keeps its own QPointer to the dialog, so it survives the dialog
    // closing first.
    spawn(dialog->loadExistingReport(), "ReportDialog._loadExistingReport");
    return dialog;
}

QCoro::Task<std::optional<bool>> ReportDialog::result(QPointer<ReportDialog> dialog) {
    // The overlay pointer is taken before awaiting, so the outcome still comes through if the
    // dialog is deleted while the overlay lives on.
    QPointer<OverlayDialog> overlay = dialog ? dialog->m_overlay : nullptr;
    const std::optional<QString> r = co_await OverlayDialog::result(overlay);
    if (r == submittedResult) co_return true;
    if (r == closedResult) co_return false;
    co_return std::nullopt;
}

ReportDialog::ReportDialog(Services services, const QString& userId, bool canClose, const QDate& reportDate)
    : m_database(services.database)
    , m_company(services.company)
    , m_userId(userId)
    , m_canClose(canClose)
    , m_reportDate(reportDate) {
    setObjectName(QStringLiteral("reportDialogContent"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);

    // Header: symbol, title, subtitle.
    auto* header = new QHBoxLayout;
    header->setSpacing(12);
    auto* symbol = new LineIconView(LineIcon::Clipboard, primaryColor, 44);
    symbol->setRoundGround(true);
    header->addWidget(symbol, 0, Qt::AlignTop);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(3);
    m_title = textLabel(QString(), 18, true, QColor(), QStringLiteral("reportTitle"), true);
    m_subtitle = textLabel(QString(), 12, false, QColor(), QStringLiteral("reportSubtitle"), true);
    titles->addWidget(m_title);
    titles->addWidget(m_subtitle);
    header->addLayout(titles, 1);
    column->addLayout(header);

    column->addWidget(divider(QColor(0xE6, 0xE6, 0xE6)));

    // Visible first: m_isLoading starts true, and build() switches between this page, the failure
    // page and the body.
    m_loading = busyPage(primaryColor, 30, QStringLiteral("Loading report"));
    m_loading->layout()->setContentsMargins(0, 30, 0, 30);
    column->addWidget(m_loading);

    m_failure = new LoadFailurePage(QStringLiteral("reportLoadFailure"));
    m_failure->hide();
    // Retry reruns the whole read, which clears the error and shows the spinner again.
    connect(m_failure, &LoadFailurePage::retryRequested, this,
            [this] { spawn(loadExistingReport(), "ReportDialog._loadExistingReport"); });
    column->addWidget(m_failure);

    m_body = new QWidget;
    auto* body = new QVBoxLayout(m_body);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(8);
    QLabel* caption = textLabel(QStringLiteral("Tasks & Summary"), 13, true, QColor(),
                                QStringLiteral("reportCaption"), true);
    body->addWidget(caption);

    auto* field = new BoundedTextEdit;
    // Only raises a flag; the cut is reported by onTextChanged when the shortened text arrives.
    field->onCut = [this] { m_pasteCutting = true; };
    m_text = field;
    m_text->setObjectName(QStringLiteral("reportText"));
    m_text->setAccessibleName(QStringLiteral("Tasks & Summary"));
    m_text->setTabChangesFocus(true);
    QFont textFont = m_text->font();
    textFont.setPixelSize(14);
    m_text->setFont(textFont);
    m_text->setStyleSheet(QStringLiteral("QPlainTextEdit { background: white; border: 1px solid #D6D6D6;"
                                         " border-radius: 10px; padding: 6px; color: #212121; }"
                                         "QPlainTextEdit:focus { border: 2px solid %1; }"
                                         "QPlainTextEdit:disabled { background: #EEEEEE; color: #757575; }")
                              .arg(primaryColor.name()));
    body->addWidget(m_text);

    m_storedLong = new LongTextView;
    m_storedLong->setObjectName(QStringLiteral("reportLongText"));
    m_storedLong->setAccessibleName(QStringLiteral("Tasks & Summary"));
    m_storedLong->setFont(textFont);
    m_storedLong->setStyleSheet(
        QStringLiteral("QPlainTextEdit { background: #EEEEEE; border: 1px solid #D6D6D6;"
                       " border-radius: 10px; padding: 6px; color: #424242; }"
                       "QPlainTextEdit:focus { border: 2px solid %1; }")
            .arg(primaryColor.name()));
    // Five line spacings plus room for padding and border, so the long view matches the field at
    // its tallest.
    m_storedLong->setFixedHeight(5 * QFontMetrics(textFont).lineSpacing() + 30);
    m_storedLong->hide();
    body->addWidget(m_storedLong);

    m_length = textLabel(QString(), 11, false, QColor(), QStringLiteral("reportLength"), true);
    m_length->setAlignment(Qt::AlignRight);
    body->addWidget(m_length);
    // The run length is written with US English digit grouping.
    m_storedNotice = textLabel(
        QStringLiteral(
            "Paragraphs this long cannot be edited as they are. Edit Report breaks them into lines "
            "of about %1 characters; what you then see is what Update Report saves.")
            .arg(QLocale(QLocale::English, QLocale::UnitedStates).toString(LongTextView::displayRun)),
        12, false, QColor::fromRgb(0x61, 0x61, 0x61), QStringLiteral("reportStoredNotice"), true);
    m_storedNotice->hide();
    body->addWidget(m_storedNotice);
    m_saveError = textLabel(QString(), 12, false, QColor::fromRgb(0xC6, 0x28, 0x28),
                            QStringLiteral("reportSaveError"), true);
    m_saveError->hide();
    body->addWidget(m_saveError);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    m_editStored = new QPushButton(QStringLiteral("Edit Report"));
    m_editStored->setObjectName(QStringLiteral("reportEditStoredButton"));
    m_editStored->setAccessibleName(QStringLiteral("Edit Report"));
    m_editStored->setCursor(Qt::PointingHandCursor);
    m_editStored->setMinimumHeight(36);
    m_editStored->setStyleSheet(
        QStringLiteral("QPushButton { background: transparent; color: %1; border: 2px solid #D6D6D6;"
                       " border-radius: 8px; padding: 4px 14px; font-weight: bold; }"
                       "QPushButton:hover { background: #FFF3E0; }"
                       "QPushButton:focus { border-color: %1; }")
            .arg(primaryColor.name()));
    m_editStored->hide();
    connect(m_editStored, &QPushButton::clicked, this, &ReportDialog::editStored);
    buttons->addWidget(m_editStored);
    buttons->addStretch(1);
    // Only a closable dialog has a Close button; otherwise m_close stays null.
    if (m_canClose) {
        m_close = new QPushButton(QStringLiteral("Close"));
        m_close->setObjectName(QStringLiteral("reportCloseButton"));
        m_close->setAccessibleName(QStringLiteral("Close"));
        m_close->setCursor(Qt::PointingHandCursor);
        m_close->setMinimumHeight(36);
        m_close->setStyleSheet(
            QStringLiteral(
                "QPushButton { background: transparent; color: #616161; border: 2px solid transparent;"
                " border-radius: 8px; padding: 4px 14px; font-weight: bold; }"
                "QPushButton:hover { background: #F2F2F2; }"
                "QPushButton:focus { border-color: %1; }")
                .arg(primaryColor.name()));
        connect(m_close, &QPushButton::clicked, this, [this] {
            // The overlay may already be gone; then the click does nothing.
            if (m_overlay) m_overlay->finish(closedResult);
        });
        buttons->addWidget(m_close);
    }
    m_submit = new QPushButton;
    m_submit->setObjectName(QStringLiteral("reportSubmitButton"));
    m_submit->setCursor(Qt::PointingHandCursor);
    m_submit->setMinimumSize(136, 36);
    m_submit->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: white; border: 2px solid %1; border-radius: 8px;"
                       " padding: 4px 16px; font-weight: bold; }"
                       "QPushButton:focus { border-color: #7A3600; }"
                       "QPushButton:disabled { background: #E0E0E0; border-color: #E0E0E0; color: #9E9E9E; }")
            .arg(primaryColor.name()));
    // The spinner sits inside the button; build() empties the button text while submitting, so the
    // spinner shows alone.
    m_submitSpinner = new BusySpinner(Qt::white, 16);
    auto* inButton = new QHBoxLayout(m_submit);
    inButton->setContentsMargins(0, 0, 0, 0);
    inButton->addWidget(m_submitSpinner, 0, Qt::AlignCenter);
    m_submitSpinner->hide();
    // Each click spawns a submit; submitReport returns at once while one is already running or the
    // state forbids it.
    connect(m_submit, &QPushButton::clicked, this,
            [this] { spawn(submitReport(), "ReportDialog._submitReport"); });
    buttons->addWidget(m_submit);
    body->addLayout(buttons);
    column->addWidget(m_body);

    connect(m_text, &QPlainTextEdit::textChanged, this, &ReportDialog::onTextChanged);
    // The field is resized whenever its laid-out text changes height.
    connect(m_text->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            &ReportDialog::fitTextField);
    // The expired text names the company's current limit.
    if (m_company) connect(m_company, &CompanyProvider::changed, this, &ReportDialog::build);

    // Sized and drawn once before the read, so the loading state shows immediately.
    fitTextField();
    build();
}

qint64 ReportDialog::limitMinutes() const {
    // The default applies with no provider, with one already destroyed (m_company is a QPointer),
    // or with no organization.
    if (!m_company || !m_company->organization()) return defaultReportEditLimitMinutes;
    return m_company->organization()->reportEditLimitMinutes;
}

ReportLook ReportDialog::look() const {
    // A snapshot of the flags the rule functions take, so title, subtitle, placeholder and button
    // text all read the same state.
    ReportLook l;
    l.canClose = m_canClose;
    l.isEditable = m_isEditable;
    l.isSubmitting = m_isSubmitting;
    l.hasSubmittedAt = m_submittedAt.has_value();
    l.remainingMs = m_remaining;
    l.limitMinutes = limitMinutes();
    return l;
}

void ReportDialog::build() {
    const ReportLook l = look();
    m_title->setText(reportDialogTitle(l));
    const Subtitle subtitle = reportSubtitle(l);
    m_subtitle->setText(subtitle.text);
    setTextColor(m_subtitle, subtitleColor(subtitle.tone));

    // Exactly one page shows: loading wins, then failure, then the body.
    const bool failed = m_loadError.has_value();
    m_loading->setVisible(m_isLoading);
    m_failure->setVisible(!m_isLoading && failed);
    m_body->setVisible(!m_isLoading && !failed);

    m_text->setEnabled(m_isEditable);
    // What is being saved is what the employee sees: nothing typed meanwhile can be lost.
    m_text->setReadOnly(m_isSubmitting);
    m_text->setPlaceholderText(reportPlaceholder(l));
    // The field and the long view swap places: only one of them ever shows.
    m_text->setVisible(!m_viewingStored);
    m_storedLong->setVisible(m_viewingStored);
    const bool offerEdit = m_viewingStored && m_isEditable;
    // The window ended while the button had the focus: it stays with the text.
    if (m_viewingStored && !offerEdit && m_editStored->hasFocus()) m_storedLong->setFocus();
    m_editStored->setVisible(offerEdit);
    m_editStored->setEnabled(!m_isSubmitting);
    m_storedNotice->setVisible(offerEdit);
    // Over the bound shows red only while editable; a locked report's length is just information.
    const bool over = m_savedLength > reportTextLimit;
    QString counted = reportLengthText(m_savedLength, m_isEditable);
    if (m_pasteCut) counted += QStringLiteral(" - the rest of the pasted text did not fit");
    m_length->setText(counted);
    setTextColor(m_length, m_pasteCut || (over && m_isEditable) ? QColor::fromRgb(0xC6, 0x28, 0x28)
                                                                : QColor::fromRgb(0x75, 0x75, 0x75));
    const QString label = submitButtonText(l);
    m_submit->setAccessibleName(label);
    // The accessible name keeps the label while the visible text gives way to the spinner.
    m_submit->setText(m_isSubmitting ? QString() : label);
    // A stored long report cannot be submitted directly: editStored must first move its text into
    // the field.
    m_submit->setEnabled(!failed && !m_isLoading && !m_viewingStored && canSubmitReport(l, m_savedLength));
    m_submitSpinner->setVisible(m_isSubmitting);
}

void ReportDialog::fitTextField() {
    // Grows with its text up to five lines, then scrolls.
    const qreal lines = m_text->document()->documentLayout()->documentSize().height();
    // One line still shows three rows, four lines show four, and nine are capped at five and
    // scroll.
    const int shown = qBound(3, int(std::ceil(lines)), 5);
    const QFontMetrics fm(m_text->font());
    const int margins =
        int(2 * m_text->document()->documentMargin()) + 2 * 6 + 2 * 2 + 8; // padding, border, slack
    // With, say, 17-pixel line spacing and 32 pixels of margins, three rows come to 3 * 17 + 32 =
    // 83 pixels.
    m_text->setFixedHeight(shown * fm.lineSpacing() + margins);
}

void ReportDialog::onTextChanged() {
    // The cut notice lasts only for the change that carried the cut paste; the next edit clears
    // it.
    m_pasteCut = m_pasteCutting;
    m_pasteCutting = false;
    // Counts what a save would write, not the raw field text.
    m_savedLength = savedReportLength(m_text->toPlainText());
    build();
}

void ReportDialog::editStored() {
    // Stale clicks do nothing once the view is closed, the window has ended or a submit is
    // running.
    if (!m_viewingStored || !m_isEditable || m_isSubmitting) return;
    // The field takes the text as the view shows it: what it then holds is what a save writes.
    const QString shown = LongTextView::withDisplayBreaks(m_storedLong->text());
    m_viewingStored = false;
    // The view is emptied: from here on, only the field holds the report.
    m_storedLong->setText(QString());
    m_text->setPlainText(shown);
    m_text->moveCursor(QTextCursor::Start);
    build();
    m_text->setFocus();
}

QCoro::Task<> ReportDialog::loadExistingReport() {
    // Everything needed after the await is captured first; the dialog may be deleted while the
    // read is pending.
    QPointer<ReportDialog> self(this);
    FirestoreKit* database = m_database;
    const QStringList path = reportDocumentPath(m_userId, m_reportDate);
    m_isLoading = true;
    // Clearing the error and showing the spinner before reading lets a retry start from a clean
    // state.
    m_loadError.reset();
    build();
    std::optional<QVariantMap> data;
    std::optional<QString> failure;
    std::optional<FailureWords> failureWords;
    try {
        data = co_await database->get(path);
    } catch (const std::exception& e) {
        failure = errorText(e);
        failureWords = failureWordsOf(e);
        logLine(QStringLiteral("Error loading existing report: ") + *failure);
    }
    // A deleted dialog drops the result; nothing below may touch members.
    if (!self) co_return;
    m_isLoading = false;
    if (failure) {
        // Only a missing document is a new report: one that could not be read may exist, and writing
        // a new one would replace it. Nothing can be written until a read succeeds.
        m_loadError = failure;
        m_failure->showFailure(QStringLiteral("The stored report could not be loaded."), *failureWords);
        build();
        m_failure->retryButton()->setFocus();
        co_return;
    }
    // A missing or empty document leaves the field empty and m_submittedAt unset, so the dialog
    // opens as a new, editable report.
    if (data && !data->isEmpty()) {
        const QVariant description = data->value(QStringLiteral("description"));
        // Only a text description is taken; an absent one empties the field, and any other kind
        // leaves it untouched.
        if (kindOf(description) == ValueKind::Text) {
            const QString stored = description.toString();
            const QString saved = stored.trimmed();
            // Paragraphs longer than the field lays out at once (written by another client): shown
            // whole, never cut, and changed only once the employee asks for the field.
            m_viewingStored = !fitsReportField(saved);
            if (m_viewingStored) {
                m_storedLong->setText(stored);
                // Set directly here: the view emits no textChanged, so onTextChanged never counts
                // this text.
                m_savedLength = savedReportLength(saved);
            } else {
                // White space at the ends is never saved: the field need not lay out a run of it.
                m_text->setPlainText(fitsReportField(stored) ? stored : saved);
            }
        } else if (kindOf(description) == ValueKind::None) {
            m_text->setPlainText(QString());
        }
        const QVariant timestamp = data->value(QStringLiteral("timestamp"));
        // Any present timestamp marks the report as submitted, even one that cannot be read as a
        // time.
        if (kindOf(timestamp) != ValueKind::None) {
            qint64 ms = reportTimestampMs(timestamp);
            if (!isRepresentableMs(ms)) {
                // A time no clock can name counts like an unreadable one: the report opens locked
                // rather than as a new one that would replace it.
                logLine(QStringLiteral("Error loading existing report: timestamp ") + QString::number(ms) +
                        QStringLiteral(" is not a representable date"));
                ms = 0;
            }
            m_submittedAt = ms;
        }
    }
    build();
    // The countdown needs m_submittedAt, so it runs only after the document has been read.
    startCountdownIfNeeded();
    // Focus goes to whichever of the view or the field is shown, and to neither when a locked
    // report is in the field.
    if (m_viewingStored)
        m_storedLong->setFocus();
    else if (m_isEditable)
        m_text->setFocus();
}

void ReportDialog::startCountdownIfNeeded() {
    // No submission time means a new report: it stays editable and no timer starts.
    if (!m_submittedAt) return;
    const EditWindow window = decideEditWindow(m_submittedAt, limitMinutes(), Clock::nowMs());
    m_isEditable = window.editable;
    m_remaining = window.remainingMs;
    // The timer is created only while the window is open, so m_submittedAt is always set when a
    // tick runs.
    if (window.editable) {
        m_editTimer = new QTimer(this);
        m_editTimer->setTimerType(Qt::PreciseTimer);
        connect(m_editTimer, &QTimer::timeout, this, &ReportDialog::onEditTick);
        m_editTimer->start(Timings::current().reportEditTick);
    }
    build();
}

void ReportDialog::onEditTick() {
    // Read from the clock each time: ticks missed while the machine slept do not stretch the window.
    const std::optional<qint64> left = remainingAtTick(*m_submittedAt, limitMinutes(), Clock::nowMs());
    // No time left: the timer stops for good and the report locks until the dialog is reopened.
    if (!left) {
        m_editTimer->stop();
        m_isEditable = false;
        m_remaining.reset();
    } else {
        m_remaining = left;
    }
    build();
}

QCoro::Task<> ReportDialog::submitReport() {
    // These guards repeat the button's enabled state, so a detached submit from a stale click
    // changes nothing.
    if (m_isSubmitting || !m_isEditable || m_isLoading || m_loadError || m_viewingStored) co_return;
    const QString description = m_text->toPlainText().trimmed();
    // Text that is empty after trimming or over the limit is never written.
    if (description.isEmpty() || reportTextLength(description) > reportTextLimit) co_return;
    m_isSubmitting = true;
    m_saveError->hide();
    build();

    // Captured before the await: the write completes even if the dialog goes, and only its effects
    // on the dialog are skipped.
    QPointer<ReportDialog> self(this);
    FirestoreKit* database = m_database;
    const QStringList path = reportDocumentPath(m_userId, m_reportDate);
    try {
        // The current clock time is written alongside the text as the new submission time.
        co_await database->setInOrder(path, reportFields(description, Clock::nowMs()));
        // Finishing with the submitted string makes result() yield true.
        if (self && m_overlay) m_overlay->finish(submittedResult);
    } catch (const std::exception& e) {
        logLine(QStringLiteral("Error submitting report: ") + errorText(e));
        if (self) {
            // A non-empty reason is added in parentheses; the typed text stays in the field for
            // another try.
            const QString reason = failureReasonText(errorText(e));
            m_saveError->setText(
                QStringLiteral("The report could not be saved") +
                (reason.isEmpty() ? QString() : QStringLiteral(" (") + reason + QLatin1Char(')')) +
                QStringLiteral(". Your text is kept: try again."));
            m_saveError->show();
        }
    }
    if (!self) co_return;
    // The flag clears after a failure, and also after a success when the dialog still exists.
    m_isSubmitting = false;
    build();
}
