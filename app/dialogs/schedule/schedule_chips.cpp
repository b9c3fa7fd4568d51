/*
 * Decides which work-mode chips a weekday shows for the employee's work type, and maps chip
 * colours to RGB values.
 */
#include "dialogs/schedule/schedule_chips.h"

QList<ScheduleChip> scheduleChips(const QString& day, const ScheduleLists& lists) {
    QList<ScheduleChip> chips;
    // Office shows Office then WFH, Home only WFH, and Hybrid shows Hybrid Office then Hybrid WFH;
    // any other work type gives no chips.
    if (lists.workType == QLatin1String("Office")) {
        if (lists.officeDays.contains(day)) chips.append({QStringLiteral("Office"), ChipColor::Blue});
        if (lists.wfhDays.contains(day)) chips.append({QStringLiteral("WFH"), ChipColor::Green});
    } else if (lists.workType == QLatin1String("Home")) {
        if (lists.wfhDays.contains(day)) chips.append({QStringLiteral("WFH"), ChipColor::Green});
    } else if (lists.workType == QLatin1String("Hybrid")) {
        if (lists.hybridOfficeDays.contains(day))
            chips.append({QStringLiteral("Hybrid Office"), ChipColor::Blue});
        if (lists.hybridWfhDays.contains(day))
            chips.append({QStringLiteral("Hybrid WFH"), ChipColor::Purple});
    }
    return chips;
}

QColor chipColor(ChipColor color) {
    switch (color) {
    case ChipColor::Blue:
        return QColor::fromRgb(0x1E88E5);
    case ChipColor::Green:
        return QColor::fromRgb(0x43A047);
    case ChipColor::Purple:
        return QColor::fromRgb(0x8E24AA);
    }
    // Reached only for a value outside the three enumerators, giving an invalid QColor.
    return {};
}
