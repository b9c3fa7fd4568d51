#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

// The weekly schedule's rules: which mode chips a day shows for the employee's work type. No widgets.

struct ScheduleLists {
    QString workType;
    QStringList officeDays;
    QStringList wfhDays;
    QStringList hybridOfficeDays;
    QStringList hybridWfhDays;
};

enum class ChipColor { Blue, Green, Purple };

struct ScheduleChip {
    QString label;
    ChipColor color;
    friend bool operator==(const ScheduleChip&, const ScheduleChip&) = default;
};

// The chips of `day` in table order. Work types and day names compare exactly ("office" and "monday"
// match nothing).
QList<ScheduleChip> scheduleChips(const QString& day, const ScheduleLists& lists);

QColor chipColor(ChipColor color);
