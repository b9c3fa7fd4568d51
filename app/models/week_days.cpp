/*
 * Supplies the English day names, Monday first, used as the default for the user's day lists.
 */
#include "models/week_days.h"

QStringList sevenDays() {
    return {QStringLiteral("Monday"),   QStringLiteral("Tuesday"), QStringLiteral("Wednesday"),
            QStringLiteral("Thursday"), QStringLiteral("Friday"),  QStringLiteral("Saturday"),
            QStringLiteral("Sunday")};
}
