#pragma once

#include "dialogs/report/report_rules.h"

#include <QCoroTask>
#include <QDate>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class BusySpinner;
class CompanyProvider;
class LoadFailurePage;
class LongTextView;
class FirestoreKit;
class OverlayDialog;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimer;

// The daily work report dialog: the employee writes, or changes within the company's edit window,
// the report for one day. It sits in an overlay over the window; with `canClose` false it is
// mandatory: no Close button, no dismissal, only a successful write closes it.
//
// The report's day is fixed when the dialog opens, so a dialog opened before midnight and submitted
// after it writes the day it showed. A write outlives the dialog: it completes even when the dialog
// has gone, and only its changes to the dialog are dropped.
class ReportDialog : public QWidget {
    Q_OBJECT
public:
    struct Services {
        FirestoreKit* database = nullptr;
        CompanyProvider* company = nullptr; // its `reportEditLimitMinutes`; none: 60 minutes
    };

    // Opens the dialog over the top-level window of `context`; null without a context or database.
    // A closable dialog also closes on a click outside it or Escape.
    static ReportDialog* open(QWidget* context, Services services, const QString& userId, bool canClose,
                              std::optional<QDate> reportDate = std::nullopt);

    // True after a write, false after "Close", none when dismissed otherwise. Safe if the dialog is
    // deleted meanwhile.
    static QCoro::Task<std::optional<bool>> result(QPointer<ReportDialog> dialog);

    OverlayDialog* overlay() const { return m_overlay; }
    const QString& userId() const { return m_userId; }
    bool canClose() const { return m_canClose; }
    QDate reportDate() const { return m_reportDate; }

    bool isLoading() const { return m_isLoading; }
    bool isSubmitting() const { return m_isSubmitting; }
    bool isEditable() const { return m_isEditable; }
    std::optional<qint64> submittedAt() const { return m_submittedAt; }
    std::optional<qint64> remaining() const { return m_remaining; }
    QTimer* editTimer() const { return m_editTimer; }
    // Why the stored report could not be read; while set, nothing can be written over it.
    const std::optional<QString>& loadError() const { return m_loadError; }

    QLabel* titleLabel() const { return m_title; }
    QLabel* subtitleLabel() const { return m_subtitle; }
    QPlainTextEdit* textField() const { return m_text; }
    QPushButton* closeButton() const { return m_close; }
    QPushButton* submitButton() const { return m_submit; }
    LoadFailurePage* failurePage() const { return m_failure; }
    QLabel* saveErrorLabel() const { return m_saveError; }
    QLabel* lengthLabel() const { return m_length; }
    // A stored report with paragraphs too long for the text field, shown whole and read-only in its
    // place until the employee goes on to edit it (while its edit window lasts).
    LongTextView* storedLongText() const { return m_storedLong; }
    bool isViewingStored() const { return m_viewingStored; }
    QPushButton* editStoredButton() const { return m_editStored; }
    QLabel* storedNoticeLabel() const { return m_storedNotice; }

private:
    ReportDialog(Services services, const QString& userId, bool canClose, const QDate& reportDate);

    QCoro::Task<> loadExistingReport();
    void startCountdownIfNeeded();
    void onEditTick();
    void onTextChanged();
    void editStored();
    QCoro::Task<> submitReport();
    void build(); // shows the state
    void fitTextField();
    qint64 limitMinutes() const;
    ReportLook look() const;

    FirestoreKit* m_database; // outlives every dialog: the root's
    QPointer<CompanyProvider> m_company;
    QString m_userId;
    bool m_canClose;
    QDate m_reportDate;
    QPointer<OverlayDialog> m_overlay;

    // State.
    bool m_isSubmitting = false;
    bool m_isLoading = true;
    bool m_isEditable = true;
    std::optional<qint64> m_submittedAt; // ms since the epoch
    QTimer* m_editTimer = nullptr;
    std::optional<qint64> m_remaining; // ms
    std::optional<QString> m_loadError;
    bool m_viewingStored = false; // the stored text is in the read-only view, not in the field
    qsizetype m_savedLength = 0;  // what a save would write of the shown text, in characters
    bool m_pasteCut = false;      // the last change was a paste cut to the bound
    bool m_pasteCutting = false;  // a cut paste is going in

    // View.
    QLabel* m_title = nullptr;
    QLabel* m_subtitle = nullptr;
    QWidget* m_loading = nullptr;
    QWidget* m_body = nullptr;
    QPlainTextEdit* m_text = nullptr;
    QPushButton* m_close = nullptr;
    QPushButton* m_submit = nullptr;
    BusySpinner* m_submitSpinner = nullptr;
    LoadFailurePage* m_failure = nullptr;
    QLabel* m_saveError = nullptr;
    QLabel* m_length = nullptr;
    LongTextView* m_storedLong = nullptr;
    QLabel* m_storedNotice = nullptr;
    QPushButton* m_editStored = nullptr;
};
