#pragma once

#include "widgets/elided_label.h"

#include "providers/salary_table.h"

#include <QColor>
#include <QFrame>
#include <QLabel>
#include <QString>

#include <optional>

// How one day line of the salary list looks. A holiday takes the amber card; a Sunday the red text
// and the "Sun" badge (so a holiday on a Sunday has both).
struct SalaryRowLook {
    QColor background;
    QColor border;
    QColor dayColor;
    bool dayBold = false;
    std::optional<QString> badge;
    QColor badgeColor;
    QColor badgeBackground;
    bool wfhChip = false;
    bool wfoChip = false;
    bool reported = false;
};

SalaryRowLook salaryRowLook(const SalaryDayRow& row);

// One line of the salary list: a day, or the paid-holiday bonus.
class SalaryRowCard : public QFrame {
    Q_OBJECT
public:
    explicit SalaryRowCard(const SalaryDayRow& row, QWidget* parent = nullptr);

    const SalaryDayRow& row() const { return m_row; }

private:
    void buildPaidHoliday();
    void buildDay();

    SalaryDayRow m_row;
};
