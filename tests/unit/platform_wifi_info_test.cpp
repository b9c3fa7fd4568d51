/*
 * Runs the command-based Wi-Fi reader against shell scripts that print tool-like output, so
 * process start, exit codes, timeouts, locale and parsing are checked without the real tool. A
 * WifiCommand bundles the program, its arguments, the parser for its output and a locale.
 * CommandWifiInfo runs it under a deadline, and connectedNetworks yields names or an error text.
 */
#include "platform/command_wifi_info.h"
#include "platform/wifi_report_parsers.h"

#include "support/event_loop.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using testing_support::run;

namespace {
// A stand-in for the Wi-Fi tool: a shell script that prints what the real one would.
WifiCommand script(const QString& body) {
    // The fourth member is the locale; the locale case below shows it reaches the tool as LC_ALL.
    return {QStringLiteral("/bin/sh"),
            {QStringLiteral("-c"), body},
            parseNmcliActiveSsids,
            QStringLiteral("C.UTF-8")};
}
} // namespace

// Error texts name the program by its file name ("nmcli" for /nonexistent/nmcli, "sh" for
// /bin/sh), give the exit code, and carry the tool's stderr; on any failure the name list must be
// empty.
TEST(WifiInfo, RunsTheToolAndReportsNamesOrTheFailure) {
    const struct {
        const char* name;
        WifiCommand command;
        QStringList names;
        const char* errorFragment; // empty: success
    } cases[] = {
        {"active network",
         script(QStringLiteral(R"(printf 'no:Other\nyes:Office\\:Net\n')")),
         {QStringLiteral("Office:Net")},
         ""},
        {"no active network", script(QStringLiteral(R"(printf 'no:Other\n')")), {}, ""},
        {"tool runs in an untranslated locale",
         script(QStringLiteral(R"(printf 'yes:%s\n' "$LC_ALL")")),
         {QStringLiteral("C.UTF-8")},
         ""},
        {"tool missing",
         {QStringLiteral("/nonexistent/nmcli"), {}, parseNmcliActiveSsids, QString()},
         {},
         "nmcli could not be started"},
        {"tool fails",
         script(QStringLiteral("echo 'Error: NetworkManager is not running.' >&2; exit 8")),
         {},
         "sh exited with code 8: Error: NetworkManager is not running."},
    };
    for (const auto& c : cases) {
        CommandWifiInfo wifi(c.command, 5000ms);
        const WifiNames result = run(wifi.connectedNetworks());
        EXPECT_EQ(result.names, c.names) << c.name;
        // errorFragment is a C string, so an empty fragment has a zero first byte and marks
        // success.
        if (*c.errorFragment) {
            EXPECT_FALSE(result.ok()) << c.name;
            EXPECT_TRUE(result.error.contains(QString::fromUtf8(c.errorFragment)))
                << c.name << ": " << result.error.toStdString();
        } else {
            EXPECT_TRUE(result.ok()) << c.name << ": " << result.error.toStdString();
        }
    }
}

TEST(WifiInfo, HangingToolIsStoppedAtTheDeadline) {
    // exec replaces the shell with sleep, so the process started is the one that hangs past the
    // 200 ms deadline.
    CommandWifiInfo wifi(script(QStringLiteral("exec sleep 30")), 200ms);
    const WifiNames result = run(wifi.connectedNetworks());
    EXPECT_TRUE(result.names.isEmpty());
    EXPECT_TRUE(result.error.contains(QStringLiteral("timed out"))) << result.error.toStdString();
}

TEST(WifiInfo, PlatformCommandsAskTheRightTool) {
    const WifiCommand nmcli = nmcliWifiCommand();
    // nmcli's arguments are compared joined by spaces, which fixes their order as well as their
    // values.
    EXPECT_EQ(nmcli.program, QStringLiteral("nmcli"));
    // Terse, two fields, no rescan (a rescan takes seconds).
    EXPECT_EQ(nmcli.arguments.join(QLatin1Char(' ')),
              QStringLiteral("-t -f ACTIVE,SSID device wifi list --rescan no"));
    const WifiCommand netsh = netshWifiCommand();
    EXPECT_EQ(netsh.program, QStringLiteral("netsh"));
    EXPECT_EQ(netsh.arguments,
              (QStringList{QStringLiteral("wlan"), QStringLiteral("show"), QStringLiteral("interfaces")}));
}
