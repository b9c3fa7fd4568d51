#pragma once

#include "platform/wifi_info.h"

#include <QStringList>

#include <chrono>
#include <functional>

// A system tool that reports the connected Wi-Fi networks, and how to read its output.
struct WifiCommand {
    QString program;
    QStringList arguments;
    std::function<QStringList(const QString& output)> parse;
    QString localeOverride; // LC_ALL for the tool, so its yes/no columns are not translated
};

PLATFORM_EXPORT WifiCommand nmcliWifiCommand();
PLATFORM_EXPORT WifiCommand netshWifiCommand();

// Runs the tool directly (no shell) and parses what it prints. A tool that cannot be started, fails, or
// runs past the deadline gives an error text instead of names.
class PLATFORM_EXPORT CommandWifiInfo final : public WifiInfo {
public:
    static constexpr std::chrono::milliseconds kDefaultDeadline{10000};

    explicit CommandWifiInfo(WifiCommand command, std::chrono::milliseconds deadline = kDefaultDeadline);

    QCoro::Task<WifiNames> connectedNetworks() override;

private:
    WifiCommand m_command;
    std::chrono::milliseconds m_deadline;
};
