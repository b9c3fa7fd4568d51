#pragma once

#include "widgets/date_picker.h"

#include <QCoroTask>
#include <QDate>
#include <QPointer>
#include <QString>
#include <QWidget>

class ElidedLabel;
class FirestoreKit;
class OverlayDialog;
class QLabel;
class LongTextView;
class QStackedWidget;
class LineIconButton;
class LoadFailurePage;

// The past reports viewer: the daily report stored for one day, today when it opens, any day from
// 1 January 2020 up to today through its calendar button. Read-only; closes on a click outside it.
// Every shown day is read afresh and only the newest read is shown.
class PastReportsDialog : public QWidget {
    Q_OBJECT
public:
    // Opens over the top-level window of `context`; null without a context or database.
    static PastReportsDialog* open(QWidget* context, FirestoreKit* database, const QString& mobileNumber,
                                   DatePicker datePicker = showDatePicker);

    OverlayDialog* overlay() const { return m_overlay; }
    QDate selectedDate() const { return m_selectedDate; }
    bool isReading() const;

    ElidedLabel* titleLabel() const { return m_title; }
    LineIconButton* calendarButton() const { return m_calendar; }
    LineIconButton* closeButton() const { return m_close; }
    QLabel* submittedLine() const { return m_submittedLine; }
    QLabel* headingLabel() const { return m_heading; }
    LongTextView* descriptionView() const { return m_description; }
    QLabel* noReportLabel() const { return m_noReport; }
    QWidget* reportPage() const { return m_reportPage; }
    QWidget* noReportPage() const { return m_noReportPage; }
    LoadFailurePage* failurePage() const { return m_failurePage; }
    QWidget* shownPage() const;

    // Shows `date` and reads its report (the calendar button's pick).
    void showDate(const QDate& date);

private:
    PastReportsDialog(FirestoreKit* database, const QString& mobileNumber, DatePicker datePicker);

    QCoro::Task<> read(QDate date, quint64 generation);
    QCoro::Task<> pickDate();

    FirestoreKit* m_database;
    QString m_mobileNumber;
    DatePicker m_datePicker;
    QPointer<OverlayDialog> m_overlay;
    QDate m_selectedDate;
    quint64 m_generation = 0; // the newest read; older results are dropped

    ElidedLabel* m_title = nullptr;
    LineIconButton* m_calendar = nullptr;
    LineIconButton* m_close = nullptr;
    QStackedWidget* m_body = nullptr;
    QWidget* m_spinnerPage = nullptr;
    QWidget* m_reportPage = nullptr;
    QWidget* m_noReportPage = nullptr;
    QLabel* m_submittedLine = nullptr;
    QLabel* m_heading = nullptr;
    LongTextView* m_description = nullptr;
    QLabel* m_noReport = nullptr;
    LoadFailurePage* m_failurePage = nullptr;
};
