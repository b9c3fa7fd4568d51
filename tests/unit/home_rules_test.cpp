/*
 * Covers the home-screen rules. These are which work locations a user may choose on a weekday by
 * work type and day lists, English day names, and office Wi-Fi name matching. They also include
 * the ordered rules choosing the system status and its colours, and the name and designation lines
 * of the user card. Location cases run as a parameterised suite named after each case's name
 * field.
 */
#include "models/user_model.h"
#include "session/office_wifi.h"
#include "session/system_status.h"
#include "screens/home_screen/user_card_text.h"
#include "session/work_location_rules.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <functional>

namespace {

const QString monday = QStringLiteral("Monday");

// Starts from a default UserModel and applies one change, so each case states only what differs
// from the defaults.
UserModel userWith(const std::function<void(UserModel&)>& change) {
    UserModel u; // the record's defaults: Hybrid, both hybrid lists all seven days
    change(u);
    return u;
}

struct LocationCase {
    const char* name;
    UserModel user;
    QString day;
    QStringList allowed;
};

// gtest calls this to print a failing parameter by its name instead of as raw bytes.
void PrintTo(const LocationCase& c, std::ostream* os) {
    *os << c.name;
}

class LocationRules : public ::testing::TestWithParam<LocationCase> {};

TEST_P(LocationRules, AllowedPlacesByWorkTypeAndDay) {
    const LocationCase& c = GetParam();
    EXPECT_EQ(allowedLocations(c.user, c.day), c.allowed);
    for (const QString& location : {officeLocation, homeLocation})
        EXPECT_EQ(isLocationAllowed(location, c.user, c.day), c.allowed.contains(location))
            << location.toStdString();
    // Any place other than the two constants, such as a capitalised Office or cafe, is refused in
    // every case.
    EXPECT_FALSE(isLocationAllowed(QStringLiteral("Office"), c.user, c.day));
    EXPECT_FALSE(isLocationAllowed(QStringLiteral("cafe"), c.user, c.day));
}

const QStringList both = {officeLocation, homeLocation};
const QStringList officeOnly = {officeLocation};
const QStringList homeOnly = {homeLocation};

// From the cases, the Office type allows office on officeDays and home on wfhDays, and the Home
// type never allows office. Hybrid reads only the hybrid lists. Type and day names must match in
// exact case, and an unknown type or empty lists allow nothing.
INSTANTIATE_TEST_SUITE_P(
    WorkTypes, LocationRules,
    ::testing::Values(LocationCase{"HybridDefaultsAllowBoth", UserModel{}, monday, both},
                      LocationCase{"OfficeByOfficeDays", userWith([](UserModel& u) {
                                       u.workType = QStringLiteral("Office");
                                       u.officeDays = {monday};
                                       u.wfhDays = {QStringLiteral("Saturday")};
                                   }),
                                   monday, officeOnly},
                      LocationCase{"OfficeTypeHomeByWfhDays", userWith([](UserModel& u) {
                                       u.workType = QStringLiteral("Office");
                                       u.officeDays = {};
                                       u.wfhDays = {monday};
                                   }),
                                   monday, homeOnly},
                      LocationCase{"HomeTypeNeverOffice", userWith([](UserModel& u) {
                                       u.workType = QStringLiteral("Home");
                                       u.officeDays = {monday};
                                       u.wfhDays = {monday};
                                   }),
                                   monday, homeOnly},
                      LocationCase{"HybridLists", userWith([](UserModel& u) {
                                       u.hybridOfficeDays = {QStringLiteral("Tuesday")};
                                       u.hybridWfhDays = {monday};
                                       u.officeDays = {monday}; // the office type's lists do not count
                                   }),
                                   monday, homeOnly},
                      LocationCase{"LowerCaseTypeMatchesNothing",
                                   userWith([](UserModel& u) { u.workType = QStringLiteral("hybrid"); }),
                                   monday,
                                   {}},
                      LocationCase{"LowerCaseDayMatchesNothing",
                                   userWith([](UserModel& u) {
                                       u.hybridOfficeDays = {QStringLiteral("monday")};
                                       u.hybridWfhDays = {QStringLiteral("monday")};
                                   }),
                                   monday,
                                   {}},
                      LocationCase{"UnknownType",
                                   userWith([](UserModel& u) { u.workType = QStringLiteral("Remote"); }),
                                   monday,
                                   {}},
                      LocationCase{"EmptyLists",
                                   userWith([](UserModel& u) {
                                       u.hybridOfficeDays.clear();
                                       u.hybridWfhDays.clear();
                                   }),
                                   monday,
                                   {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DayNames, EnglishWhateverTheLocale) {
    // Weekdays must come back in English whatever the system locale, and an invalid QDate gives an
    // empty string.
    EXPECT_EQ(englishDayName(QDate(2026, 12, 14)), QStringLiteral("Monday"));
    EXPECT_EQ(englishDayName(QDate(2026, 12, 20)), QStringLiteral("Sunday"));
    EXPECT_EQ(englishDayName(QDate()), QString());
}

TEST(OfficeWifi, NamesMatchWithoutCaseSpacesAndQuotes) {
    const QString connected = QStringLiteral("  \"Office-Net\" ");
    const struct {
        QVariantList entries;
        bool match;
    } cases[] = {
        {{QStringLiteral("office-net")}, true},
        {{QStringLiteral(" OFFICE-NET ")}, true},
        {{QStringLiteral("\"Office-Net\"")}, true},
        {{}, false},
        {{QStringLiteral("office net")}, false},
        {{QStringLiteral("Guest"), QStringLiteral("OFFICE-net")}, true},
    };
    // The connected name and each entry are trimmed, stripped of surrounding quotes and compared
    // without case. One matching entry is enough, and an empty list never matches.
    for (const auto& c : cases)
        EXPECT_EQ(isOfficeNetwork(connected, c.entries), c.match) << c.entries.size();
    // Inner spaces belong to the name.
    EXPECT_TRUE(isOfficeNetwork(QStringLiteral(" \"Office Net\" "), {QStringLiteral("office net")}));
}

TEST(OfficeWifi, EntriesThatAreNotTextAreComparedAsText) {
    // Non-text entries become text first: a null becomes null, and a whole double keeps its .0. So
    // a connected name of NULL matches a null entry.
    EXPECT_EQ(wifiEntryText(QVariant()), QStringLiteral("null"));
    EXPECT_EQ(wifiEntryText(qint64(5005)), QStringLiteral("5005"));
    EXPECT_EQ(wifiEntryText(true), QStringLiteral("true"));
    EXPECT_EQ(wifiEntryText(2.0), QStringLiteral("2.0"));
    EXPECT_EQ(wifiEntryText(QStringLiteral("Lab")), QStringLiteral("Lab"));
    EXPECT_TRUE(isOfficeNetwork(QStringLiteral("5005"), {qint64(5005)}));
    EXPECT_TRUE(isOfficeNetwork(QStringLiteral("NULL"), {QVariant()}));
}

TEST(SystemStatus, FirstMatchingRuleWins) {
    const qint64 now = QDateTime(QDate(2026, 12, 14), QTime(15, 7, 0)).toMSecsSinceEpoch();
    const auto ago = [now](qint64 seconds) {
        // Builds a last-sync time the given number of seconds before the fixed now.
        return std::optional(QDateTime::fromMSecsSinceEpoch(now - seconds * 1000));
    };
    const struct {
        bool working, uploading;
        std::optional<QDateTime> last;
        SystemStatus status;
        QString text;
    } cases[] = {
        {false, true, ago(10), SystemStatus::Idle, QStringLiteral("Idle")},
        {false, false, std::nullopt, SystemStatus::Idle, QStringLiteral("Idle")},
        {true, true, ago(600), SystemStatus::Syncing, QStringLiteral("Syncing...")},
        {true, false, std::nullopt, SystemStatus::Working, QStringLiteral("Working...")},
        {true, false, ago(3 * 60 + 59), SystemStatus::WorkingPerfectly, QStringLiteral("Working Perfectly")},
        {true, false, ago(4 * 60), SystemStatus::SyncPending, QStringLiteral("Sync Pending...")},
    };
    // The rules apply in order. Not working is Idle even while uploading, uploading while working
    // is Syncing, and no last sync is Working. Otherwise 239 s since the last sync is Working
    // Perfectly, while 240 s is Sync Pending.
    for (const auto& c : cases) {
        const SystemStatus s = systemStatus(c.working, c.uploading, c.last, now);
        EXPECT_EQ(s, c.status) << c.text.toStdString();
        EXPECT_EQ(systemStatusText(s), c.text);
    }
}

TEST(SystemStatus, ColoursForTheStatusBarAndTheMiniWindow) {
    // The three active statuses use one colour in both views, led by green, blue and red
    // respectively.
    EXPECT_EQ(statusBarColor(SystemStatus::WorkingPerfectly),
              miniWindowStatusColor(SystemStatus::WorkingPerfectly));
    EXPECT_EQ(statusBarColor(SystemStatus::Syncing), miniWindowStatusColor(SystemStatus::Syncing));
    EXPECT_EQ(statusBarColor(SystemStatus::SyncPending), miniWindowStatusColor(SystemStatus::SyncPending));
    EXPECT_GT(statusBarColor(SystemStatus::WorkingPerfectly).green(),
              statusBarColor(SystemStatus::WorkingPerfectly).red());
    EXPECT_GT(statusBarColor(SystemStatus::Syncing).blue(), statusBarColor(SystemStatus::Syncing).red());
    EXPECT_GT(statusBarColor(SystemStatus::SyncPending).red(),
              statusBarColor(SystemStatus::SyncPending).blue());
    // Idle and Working are black on the status bar but a neutral grey above zero in the mini
    // window.
    for (const SystemStatus s : {SystemStatus::Idle, SystemStatus::Working}) {
        EXPECT_EQ(statusBarColor(s), QColor(Qt::black));
        const QColor grey = miniWindowStatusColor(s);
        EXPECT_TRUE(grey.red() == grey.green() && grey.green() == grey.blue() && grey.red() > 0);
    }
}

TEST(UserCardText, Initials) {
    const struct {
        QString name, initials;
    } cases[] = {
        {QStringLiteral("Anita"), QStringLiteral("AN")},
        {QStringLiteral("Raj Kumar Singh"), QStringLiteral("RK")},
        {QStringLiteral("A"), QStringLiteral("A")},
        {QStringLiteral("   "), QString()},
        {QString(), QString()},
        {QStringLiteral("  asha \t verma "), QStringLiteral("AV")},
    };
    // Initials are the first letters of the first two whitespace-separated words, upper-cased, or
    // the first two letters of a single word. Blank or null input gives an empty string.
    for (const auto& c : cases)
        EXPECT_EQ(initialsOf(c.name), c.initials) << c.name.toStdString();
}

TEST(UserCardText, DesignationAtCompany) {
    // Each part gets an upper-case first letter, and the parts are joined with at, which stays
    // even when one or both parts are empty.
    EXPECT_EQ(designationLine(QStringLiteral("software engineer"), QStringLiteral("pelmora demo")),
              QStringLiteral("Software engineer at Pelmora demo"));
    EXPECT_EQ(designationLine(QStringLiteral("intern"), QString()), QStringLiteral("Intern at "));
    EXPECT_EQ(designationLine(QString(), QString()), QStringLiteral(" at "));
}

} // namespace
