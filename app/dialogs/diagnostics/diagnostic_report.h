#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// The state of one diagnostic step.
enum class TestStatus { pending, running, success, failed };

// "TestStatus." followed by the value's name.
QString testStatusName(TestStatus status);

// One row of the diagnostics.
struct DiagnosticStep {
    QString title;
    QString description;
    TestStatus status = TestStatus::pending;
    std::optional<QString> message;
    std::optional<qint64> latencyMs; // set only when the step succeeds

    bool operator==(const DiagnosticStep&) const = default;
};

// The five steps as a run starts them: all pending, without message or latency.
QList<DiagnosticStep> freshDiagnosticSteps(const QString& uploadEndpoint);

// Local time without a zone: "2026-12-14T10:00:05.123" (Qt keeps no microseconds, so none follow).
QString diagnosticIsoTime(const QDateTime& localTime);

// The text that "Copy Report" puts on the clipboard.
QString diagnosticReportText(const QList<DiagnosticStep>& steps, const QString& overallMessage,
                             const QString& isoTime, const QString& appVersion, const QString& platform);

// The running platform as the report names it: "windows" or "linux".
QString diagnosticPlatformName();

// `text` with every "key=" value (also "apiKey=", "api_key=") and every occurrence of `secret` (8
// characters or more) replaced, so error texts can be shown and copied without the API key.
QString redactSecrets(QString text, const QString& secret = {});

// An outside text (a reply body) as a row quotes it: its printable characters, the secrets taken out of
// the whole of it, and only then cut to a quote's length, so no part of a secret is left at the cut.
QString quotedWithoutSecrets(QStringView text, const QString& secret);
QString quotedWithoutSecrets(const QByteArray& utf8, const QString& secret);
