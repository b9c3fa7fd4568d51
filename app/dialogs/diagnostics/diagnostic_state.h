#pragma once

#include "dialogs/diagnostics/diagnostic_report.h"

#include <QByteArray>
#include <QCoroTask>
#include <QHostInfo>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

class Clipboard;
class DesktopScreenshot;

// The platform services a diagnostic run uses; both live as long as the process.
struct DiagnosticServices {
    DesktopScreenshot* capturer = nullptr;
    Clipboard* clipboard = nullptr;
};

// The run's own deadlines and the parts tests replace.
struct DiagnosticOptions {
    using ms = std::chrono::milliseconds;

    ms lookupDeadline{5000};  // step 1: the name lookup
    ms uploadDeadline{25000}; // step 3: from sending until the reply status; the body has none
    ms fetchDeadline{15000};  // step 4: the whole exchange
    ms writeDeadline{15000};  // step 5: the whole exchange

    // Runs on a worker thread; by default the system resolver, asked afresh every time.
    std::function<QHostInfo(const QString& host)> resolver;
    // The encoded picture of the desktop, or nothing; by default the capturer's picture.
    std::function<std::optional<QByteArray>()> capture;
    // Where the test picture is written; by default the user's documents folder.
    QString documentsFolder;
};

// The diagnostics' state and the five-step run, without widgets: the dialog shows it and lives
// exactly as long as it. A run goes on after the state is gone (the test upload, its deletion, the
// fetch and the test document still happen); only its changes to the state are dropped.
class DiagnosticState : public QObject {
    Q_OBJECT
public:
    explicit DiagnosticState(DiagnosticServices services, DiagnosticOptions options = {},
                             QObject* parent = nullptr);

    const QList<DiagnosticStep>& steps() const { return m_steps; }
    bool isRunning() const { return m_isRunning; }
    const QString& overallMessage() const { return m_overallMessage; }
    bool allPassed() const { return m_allPassed; }

    // Five fresh rows, the ready banner, allPassed false; isRunning untouched; no redraw.
    void resetSteps();
    // Nothing while a run is going on. The task completes when the run ends.
    QCoro::Task<> runDiagnostics();

    void updateStep(int index, const QString& message, TestStatus status,
                    std::optional<qint64> latency = std::nullopt);
    void failOverall(const QString& message);

    QString reportText() const; // dated now
    void copyReportToClipboard();

Q_SIGNALS:
    void changed();
    void reportCopied();

private:
    static QCoro::Task<> runSteps(QPointer<DiagnosticState> state, DiagnosticServices services,
                                  DiagnosticOptions options);
    void endRun(std::optional<QString> overallMessage = std::nullopt, bool passed = false);

    DiagnosticServices m_services;
    DiagnosticOptions m_options;
    bool m_isRunning = false;
    QString m_overallMessage;
    bool m_allPassed = false;
    QList<DiagnosticStep> m_steps;
};
