/*
 * Decides which work locations an employee may use on a given weekday, from the employee's work
 * type and weekly day lists. englishDayName turns a date into the day name those lists hold,
 * isLocationAllowed checks one location, and allowedLocations applies it to both known locations.
 */
#include "session/work_location_rules.h"

#include "models/user_model.h"
#include "models/week_days.h"

QString englishDayName(const QDate& date) {
    // An invalid date gives 0 here, so it falls outside 1..7 and yields an empty name, which
    // matches no day list.
    const int day = date.dayOfWeek(); // 1 = Monday
    return day >= 1 && day <= 7 ? sevenDays().at(day - 1) : QString();
}

bool isLocationAllowed(const QString& location, const UserModel& user, const QString& dayName) {
    const bool office = location == officeLocation;
    const bool home = location == homeLocation;
    if (!office && !home) return false;

    // An office worker may also work from home, but only on the days in wfhDays.
    if (user.workType == QLatin1String("Office"))
        return office ? user.officeDays.contains(dayName) : user.wfhDays.contains(dayName);
    if (user.workType == QLatin1String("Home")) return home && user.wfhDays.contains(dayName);
    if (user.workType == QLatin1String("Hybrid"))
        return office ? user.hybridOfficeDays.contains(dayName) : user.hybridWfhDays.contains(dayName);
    // A work type other than these three, including one that differs only in letter case, allows
    // nothing.
    return false;
}

QStringList allowedLocations(const UserModel& user, const QString& dayName) {
    QStringList allowed;
    for (const QString& location : {officeLocation, homeLocation})
        if (isLocationAllowed(location, user, dayName)) allowed << location;
    return allowed;
}
