#pragma once

#include "dialogs/salary/salary_totals.h"
#include "dialogs/salary_pdf/salary_pdf_export.h"
#include "providers/salary_table.h"

#include <QCoroTask>
#include <QStringList>
#include <QWidget>

#include <optional>

class CompanyProvider;
class FlowLayout;
class MyAuthProvider;
class OverlayDialog;
class QComboBox;
class QGridLayout;
class QLabel;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;
class LineIconButton;
class LoadFailurePage;

// The employee's salary and attendance for one month: month and year choices, the totals and one line
// per day, the calculation breakdown and the PDF export. It lives in an overlay dialog of the main
// window and reads the stores only when it loads.
class PcSalaryReportDialogWidget : public QWidget {
    Q_OBJECT
public:
    explicit PcSalaryReportDialogWidget(SalaryPdfServices services, QWidget* parent = nullptr);

    // Opens the dialog over the window of `context` (at most 750 px wide, 85 % of the window's height);
    // a tap outside or the close button closes it.
    static OverlayDialog* show(QWidget* context, SalaryPdfServices services);
    using QWidget::show;

    // Loads and adds up the table of the selected month. Only the latest load shows its result; one
    // that fails leaves the list empty rather than another month's figures under this month's name.
    QCoro::Task<> fetchSalaryData();
    // Exports the month on screen (as loaded) to PDF.
    void generateAndDownloadSalaryPdf();

    // State, as the view shows it.
    static const QStringList months;
    int selectedYear() const { return m_selectedYear; }
    const QString& selectedMonth() const { return m_selectedMonth; }
    bool isLoading() const { return m_isLoading; }
    const QList<SalaryDayRow>& salaryData() const { return m_salaryData; }
    const SalaryTotals& totals() const { return m_totals; }
    std::optional<int> loadedMonth() const { return m_loadedMonth; } // 1..12
    std::optional<int> loadedYear() const { return m_loadedYear; }
    // Why the latest load failed; none after a load that completed.
    const std::optional<QString>& loadError() const { return m_loadError; }

    void setSelectedMonth(const QString& month); // and load
    void setSelectedYear(int year);              // and load

    // The years offered: this year − 2 … this year + 2, and the selected one if it lies outside.
    QList<int> yearChoices() const;

    // Controls.
    QComboBox* monthChoice() const { return m_month; }
    QComboBox* yearChoice() const { return m_year; }
    QPushButton* refreshButton() const { return m_refresh; }
    QPushButton* downloadButton() const { return m_download; }
    LineIconButton* infoButton() const { return m_info; }
    LineIconButton* closeButton() const { return m_close; }
    bool controlsInOneLine() const { return m_oneLine; }
    QWidget* emptyText() const;
    LoadFailurePage* failurePage() const { return m_failure; }
    QWidget* shownListPage() const; // the spinner, the empty text, the failure or the rows

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QCoro::Task<> _showSalaryInfoDialog();
    QWidget* _salaryStatItem(const QString& label, const QString& value, const QColor& color,
                             const QString& objectName);
    static QString _formatMinsToHm(qint64 minutes) { return formatMinsToHm(minutes); }
    static QWidget* _infoCalcRow(const QString& label, const QString& value,
                                 const QColor& color = QColor(0, 0, 0, 222), bool isBold = false);

    void build();
    void redraw();
    void arrangeControls();
    void refreshYearChoices();
    void showTotals();
    void showRows();
    int monthNumber() const { return int(months.indexOf(m_selectedMonth)) + 1; }

    SalaryPdfServices m_services;

    QString m_selectedMonth;
    int m_selectedYear = 0;
    bool m_isLoading = false;
    QList<SalaryDayRow> m_salaryData;
    SalaryTotals m_totals;
    std::optional<int> m_loadedMonth;
    std::optional<int> m_loadedYear;
    std::optional<QString> m_loadError;
    quint64 m_loadGeneration = 0; // the latest load; an earlier one that finishes later changes nothing
    bool m_firstLoadStarted = false;
    bool m_oneLine = false;
    bool m_arranged = false;

    QComboBox* m_month = nullptr;
    QComboBox* m_year = nullptr;
    QPushButton* m_refresh = nullptr;
    QPushButton* m_download = nullptr;
    LineIconButton* m_info = nullptr;
    LineIconButton* m_close = nullptr;
    QWidget* m_controls = nullptr;
    QGridLayout* m_controlsGrid = nullptr;
    QWidget* m_totalsPanel = nullptr;
    FlowLayout* m_totalsFlow = nullptr;
    QStackedWidget* m_listArea = nullptr;
    QWidget* m_rowsHolder = nullptr;
    QVBoxLayout* m_rowsColumn = nullptr;
    QScrollArea* m_rowsScroll = nullptr;
    LoadFailurePage* m_failure = nullptr;
};
