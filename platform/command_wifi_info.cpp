#include "platform/command_wifi_info.h"

#include "platform/wifi_report_parsers.h"

#include <QCoroSignal>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

WifiCommand nmcliWifiCommand() {
    // "--rescan no": the cached list answers at once; a rescan can take seconds.
    return {QStringLiteral("nmcli"),
            {QStringLiteral("-t"), QStringLiteral("-f"), QStringLiteral("ACTIVE,SSID"),
             QStringLiteral("device"), QStringLiteral("wifi"), QStringLiteral("list"),
             QStringLiteral("--rescan"), QStringLiteral("no")},
            parseNmcliActiveSsids,
            QStringLiteral("C.UTF-8")};
}

WifiCommand netshWifiCommand() {
    return {QStringLiteral("netsh"),
            {QStringLiteral("wlan"), QStringLiteral("show"), QStringLiteral("interfaces")},
            parseNetshSsids,
            QString()};
}

CommandWifiInfo::CommandWifiInfo(WifiCommand command, std::chrono::milliseconds deadline)
    : m_command(std::move(command))
    , m_deadline(deadline) {}

QCoro::Task<WifiNames> CommandWifiInfo::connectedNetworks() {
    // Everything this run needs is copied first: the object may go away while the tool runs.
    const WifiCommand command = m_command;
    const QDeadlineTimer deadline(m_deadline);
    const QString tool = QFileInfo(command.program).fileName();
    const qint64 deadlineMs = m_deadline.count();

    QProcess process;
    if (!command.localeOverride.isEmpty()) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("LC_ALL"), command.localeOverride);
        process.setProcessEnvironment(environment);
    }
    process.start(command.program, command.arguments, QIODevice::ReadOnly);
    // Waits on state changes rather than on started(): a program that cannot be executed never
    // emits started() and would hold the caller until the deadline.
    while (process.state() != QProcess::NotRunning) {
        const auto changed =
            co_await qCoro(&process, &QProcess::stateChanged,
                           std::chrono::milliseconds(std::max<qint64>(deadline.remainingTime(), 0)));
        if (!changed && process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(1000);
            co_return WifiNames{{}, QStringLiteral("%1 timed out after %2 ms").arg(tool).arg(deadlineMs)};
        }
    }

    if (process.error() == QProcess::FailedToStart)
        co_return WifiNames{{},
                            QStringLiteral("%1 could not be started: %2").arg(tool, process.errorString())};
    if (process.exitStatus() != QProcess::NormalExit)
        co_return WifiNames{{}, QStringLiteral("%1 crashed").arg(tool)};
    if (process.exitCode() != 0) {
        const QString detail =
            QString::fromLocal8Bit(process.readAllStandardError()).trimmed().section(QLatin1Char('\n'), 0, 0);
        QString error = QStringLiteral("%1 exited with code %2").arg(tool).arg(process.exitCode());
        if (!detail.isEmpty()) error += QStringLiteral(": ") + detail;
        co_return WifiNames{{}, error};
    }
    const QByteArray output = process.readAllStandardOutput();
#ifdef Q_OS_WIN
    const QString text = QString::fromLocal8Bit(output);
#else
    const QString text = QString::fromUtf8(output);
#endif
    co_return WifiNames{command.parse(text), QString()};
}
