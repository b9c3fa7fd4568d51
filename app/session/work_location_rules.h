#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

struct UserModel;

// The two places a session can be worked from; sent with each screenshot as `workingFrom`.
inline const QString officeLocation = QStringLiteral("office");
inline const QString homeLocation = QStringLiteral("home");

// "Monday" .. "Sunday" for a date, whatever the system language.
QString englishDayName(const QDate& date);

// Whether the employee may work from `location` on the day named `dayName`, by their work type and
// weekly lists. Work types and day names compare exactly (letter case included); anything that is not
// "office" or "home" is never allowed.
bool isLocationAllowed(const QString& location, const UserModel& user, const QString& dayName);

// The allowed locations of that day, "office" before "home".
QStringList allowedLocations(const UserModel& user, const QString& dayName);
