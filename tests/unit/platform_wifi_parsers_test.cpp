/*
 * Feeds text shaped like nmcli's terse output and netsh's interface report to the two parsers and
 * compares the network names they return. netshInterface builds one interface block. Its SSID,
 * BSSID and profile lines appear only when an SSID is given, and the BSSID line takes one of two
 * spellings. netshReport wraps the blocks in the report's header and trailer. The case tables
 * cover escaping, duplicates, line ends, translated values and interfaces in mixed states.
 */
#include "platform/wifi_report_parsers.h"

#include <gtest/gtest.h>

namespace {
// name labels a failing case; output is fed to the parser, and expected is the exact list it must
// return.
struct ParserCase {
    const char* name;
    QString output;
    QStringList expected;
};

// What `netsh wlan show interfaces` prints for one interface (CRLF line ends, aligned columns).
QString netshInterface(const QString& name, const QString& state, const QString& ssid = {},
                       bool apBssid = false) {
    // Header lines for one interface: %1 is the interface name, %2 its state.
    QString text = QStringLiteral("    Name                   : %1\r\n"
                                  "    Description            : Intel(R) Wi-Fi 6 AX201 160MHz\r\n"
                                  "    GUID                   : 0a1b2c3d-4e5f-6789-abcd-ef0123456789\r\n"
                                  "    Physical address       : aa:bb:cc:dd:ee:ff\r\n"
                                  "    State                  : %2\r\n")
                       .arg(name, state);
    // The default null ssid leaves out every network line, as for a disconnected interface; an
    // empty but non-null string would still write them.
    if (!ssid.isNull()) {
        text += QStringLiteral("    SSID                   : %1\r\n").arg(ssid);
        // apBssid picks between the two BSSID spellings, so the parser is shown to skip both.
        text += apBssid ? QStringLiteral("    AP BSSID               : 11:22:33:44:55:66\r\n")
                        : QStringLiteral("    BSSID                  : 11:22:33:44:55:66\r\n");
        text += QStringLiteral("    Network type           : Infrastructure\r\n"
                               "    Radio type             : 802.11ax\r\n"
                               "    Authentication         : WPA2-Personal\r\n"
                               "    Signal                 : 92%\r\n"
                               "    Profile                : %1\r\n")
                    .arg(ssid);
    }
    // A blank line ends each block.
    return text + QStringLiteral("\r\n");
}

// The header's count is the number of blocks given, and the hosted-network line always comes last.
QString netshReport(const QStringList& interfaces) {
    return QStringLiteral("\r\nThere are %1 interfaces on the system:\r\n\r\n").arg(interfaces.size()) +
           interfaces.join(QString()) + QStringLiteral("    Hosted network status  : Not available\r\n");
}
} // namespace

// A line counts only when the field before the first unescaped colon is exactly "yes". In the
// SSID, a backslash escapes a colon or a backslash. Spaces and quotes are kept, a trailing CR is
// dropped, and a name seen twice is returned once, in first-seen order.
TEST(WifiReportParsers, NmcliTakesTheActiveLinesAndUnescapes) {
    const ParserCase cases[] = {
        {"escaped colon", QStringLiteral("no:Other\nyes:Office\\:Net\n"), {QStringLiteral("Office:Net")}},
        {"active after inactive", QStringLiteral("no:Other\nyes:Home\n"), {QStringLiteral("Home")}},
        {"no active line", QStringLiteral("no:A\nno:B\n"), {}},
        {"empty output", QString(), {}},
        {"escaped backslash", QStringLiteral("yes:back\\\\slash\n"), {QStringLiteral("back\\slash")}},
        {"two radios",
         QStringLiteral("yes:Net A\nno:Net B\nyes:Net C\n"),
         {QStringLiteral("Net A"), QStringLiteral("Net C")}},
        {"same network twice", QStringLiteral("yes:Same\nyes:Same\n"), {QStringLiteral("Same")}},
        {"spaces and quotes kept",
         QStringLiteral("yes: \"Office Net\" \n"),
         {QStringLiteral(" \"Office Net\" ")}},
        {"CRLF", QStringLiteral("yes:Home\r\n"), {QStringLiteral("Home")}},
        {"translated column is not active", QStringLiteral("ja:Home\n"), {}},
        {"ACTIVE must be the whole field", QStringLiteral("yesno:Home\n"), {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseNmcliActiveSsids(c.output), c.expected) << c.name;
}

// The value after the SSID label is taken whole, so a colon inside the name stays, while BSSID and
// AP BSSID lines do not count. Names come in report order. A report with no SSID line, a service
// error or empty output yields none.
TEST(WifiReportParsers, NetshTakesEverySsidLineButNotBssid) {
    const ParserCase cases[] = {
        {"one connected",
         netshReport({netshInterface(QStringLiteral("Wi-Fi"), QStringLiteral("connected"),
                                     QStringLiteral("Office Net"))}),
         {QStringLiteral("Office Net")}},
        {"disconnected: no SSID line",
         netshReport({netshInterface(QStringLiteral("Wi-Fi"), QStringLiteral("disconnected"))}),
         {}},
        {"first of two disconnected",
         netshReport({netshInterface(QStringLiteral("Wi-Fi"), QStringLiteral("disconnected")),
                      netshInterface(QStringLiteral("Wi-Fi 2"), QStringLiteral("connected"),
                                     QStringLiteral("Guest"))}),
         {QStringLiteral("Guest")}},
        {"both connected, report order",
         netshReport({netshInterface(QStringLiteral("Wi-Fi"), QStringLiteral("connected"),
                                     QStringLiteral("Office Net")),
                      netshInterface(QStringLiteral("Wi-Fi 2"), QStringLiteral("connected"),
                                     QStringLiteral("Guest"), true)}),
         {QStringLiteral("Office Net"), QStringLiteral("Guest")}},
        {"colon inside the name",
         netshReport({netshInterface(QStringLiteral("Wi-Fi"), QStringLiteral("connected"),
                                     QStringLiteral("Cafe: Guest"))}),
         {QStringLiteral("Cafe: Guest")}},
        {"quotes kept for the caller to normalise",
         netshReport({netshInterface(QStringLiteral("Wi-Fi"), QStringLiteral("connected"),
                                     QStringLiteral("\"Office\""))}),
         {QStringLiteral("\"Office\"")}},
        {"wlan service not running",
         QStringLiteral("The Wireless AutoConfig Service (wlansvc) is not running.\r\n"),
         {}},
        {"empty output", QString(), {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseNetshSsids(c.output), c.expected) << c.name;
}
