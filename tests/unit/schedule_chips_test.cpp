/*
 * Checks which chips scheduleChips gives for one day name under a ScheduleLists of work type and
 * four day lists. The helper flattens the chips to label/colour text so that each table row
 * compares a single string. With "Office", days in the first list give a blue Office chip and days
 * in the second give a green WFH chip. With "Home", only the second list counts. With "Hybrid" and
 * an empty first list, two hybrid chips appear. Work types and day names must match in case.
 */
#include "dialogs/schedule/schedule_chips.h"
#include "models/week_days.h"

#include <gtest/gtest.h>

namespace {

// Any colour other than Blue or Green is written as purple. No chips gives an empty string, which
// is how the table expresses "nothing shown".
QString chipsOf(const QString& day, const ScheduleLists& lists) {
    QStringList out;
    for (const ScheduleChip& c : scheduleChips(day, lists))
        out << c.label + QLatin1Char('/') +
                   (c.color == ChipColor::Blue    ? "blue"
                    : c.color == ChipColor::Green ? "green"
                                                  : "purple");
    return out.join(QLatin1Char(' '));
}

} // namespace

TEST(ScheduleChips, FollowTheTableExactly) {
    const QStringList weekdays = {QStringLiteral("Monday"), QStringLiteral("Tuesday"),
                                  QStringLiteral("Wednesday"), QStringLiteral("Thursday"),
                                  QStringLiteral("Friday")};
    // In this office week, Saturday is a home day and Sunday is in neither of the first two lists.
    const ScheduleLists office{
        QStringLiteral("Office"), weekdays, {QStringLiteral("Saturday")}, sevenDays(), sevenDays()};
    const ScheduleLists both{
        QStringLiteral("Office"), {QStringLiteral("Monday")}, {QStringLiteral("Monday")}, {}, {}};
    const ScheduleLists home{
        QStringLiteral("Home"), sevenDays(), {QStringLiteral("Tuesday")}, sevenDays(), sevenDays()};
    // The first list is empty and the rest hold all seven days, which yields the hybrid office and
    // hybrid WFH chips.
    const ScheduleLists hybrid{QStringLiteral("Hybrid"), {}, sevenDays(), sevenDays(), sevenDays()};
    // A lower-case work type matches no case, so no chips appear even though every list holds
    // every day.
    const ScheduleLists lowerCase{QStringLiteral("office"), sevenDays(), sevenDays(), sevenDays(),
                                  sevenDays()};
    const ScheduleLists lowerDay{QStringLiteral("Office"), {QStringLiteral("monday")}, {}, {}, {}};
    const struct {
        const char* name;
        // The cases hold references to the local lists above, which outlive the loop.
        const ScheduleLists& lists;
        const char* day;
        const char* chips;
    } cases[] = {
        {"office day", office, "Monday", "Office/blue"},
        {"office week ends on Friday", office, "Friday", "Office/blue"},
        {"home Saturday", office, "Saturday", "WFH/green"},
        {"Sunday in no list", office, "Sunday", ""},
        {"a day in both lists", both, "Monday", "Office/blue WFH/green"},
        {"home shows only home days", home, "Monday", ""},
        {"home day", home, "Tuesday", "WFH/green"},
        {"hybrid defaults", hybrid, "Sunday", "Hybrid Office/blue Hybrid WFH/purple"},
        {"lower-case work type", lowerCase, "Monday", ""},
        {"lower-case day name", lowerDay, "Monday", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(chipsOf(QString::fromLatin1(c.day), c.lists), QString::fromLatin1(c.chips)) << c.name;
}
