#pragma once

#include "dialogs/diagnostics/diagnostic_state.h"
#include "widgets/overlay_dialog.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QWidget>

class BusySpinner;
class DiagnosticStepRow;
class LineIconButton;
class QLabel;
class QPushButton;
class QTimer;
class StatusIndicator;

// The system diagnostics: a header with its close button, the status banner, the five step rows and
// the "Copy Report" and "Re-Run Diagnosis" buttons, in an overlay at most 480 pixels wide that an
// outside click does not close. A run starts once the dialog has been drawn.
class DiagnosticDialog : public QWidget {
    Q_OBJECT
public:
    // Opens the dialog over the window of `context`.
    static DiagnosticDialog* open(QWidget* context, DiagnosticServices services,
                                  DiagnosticOptions options = {});
    // The same, completing when the dialog has been closed.
    static QCoro::Task<> show(QWidget* context, DiagnosticServices services, DiagnosticOptions options = {});

    DiagnosticState& state() const { return *m_state; }
    OverlayDialog* overlay() const { return m_overlay; }

    LineIconButton* closeButton() const { return m_close; }
    QPushButton* copyButton() const { return m_copy; }
    QPushButton* rerunButton() const { return m_rerun; }
    QLabel* bannerText() const { return m_bannerText; }
    StatusIndicator* bannerIndicator() const { return m_bannerIndicator; }
    const QList<DiagnosticStepRow*>& rows() const { return m_rows; }
    QLabel* snack() const { return m_snack; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    DiagnosticDialog(DiagnosticServices services, DiagnosticOptions options);

    void refresh();
    void showSnack();

    DiagnosticState* m_state;
    QPointer<OverlayDialog> m_overlay;
    bool m_firstFrameSeen = false;

    LineIconButton* m_close = nullptr;
    class Banner;
    Banner* m_banner = nullptr;
    StatusIndicator* m_bannerIndicator = nullptr;
    QLabel* m_bannerText = nullptr;
    QList<DiagnosticStepRow*> m_rows;
    QPushButton* m_copy = nullptr;
    QPushButton* m_rerun = nullptr;
    QLabel* m_snack = nullptr;
    QTimer* m_snackTimer = nullptr;
};

// The state symbol of a row or the banner: an empty grey circle, a turning blue arc, a green check or
// a red cross.
class StatusIndicator : public QWidget {
public:
    StatusIndicator(int diameter, QWidget* parent = nullptr);

    void setStatus(TestStatus status);
    TestStatus status() const { return m_status; }
    QSize sizeHint() const override { return {m_diameter, m_diameter}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_diameter;
    TestStatus m_status = TestStatus::pending;
    BusySpinner* m_spinner;
};

// One step: tinted by its status, with the indicator, the title, the latency badge, the description
// and the message.
class DiagnosticStepRow : public QWidget {
public:
    explicit DiagnosticStepRow(QWidget* parent = nullptr);

    void showStep(const DiagnosticStep& step);

    StatusIndicator* indicator() const { return m_indicator; }
    QLabel* titleLabel() const { return m_title; }
    QLabel* latencyBadge() const { return m_latency; }
    QLabel* descriptionLabel() const { return m_description; }
    QLabel* messageLabel() const { return m_message; }
    QColor tint() const { return m_tint; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    StatusIndicator* m_indicator;
    QLabel* m_title;
    QLabel* m_latency;
    QLabel* m_description;
    QLabel* m_message;
    QColor m_tint;
};
