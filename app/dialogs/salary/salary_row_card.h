#pragma once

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

// A label that cuts its one line with an ellipsis instead of growing; the whole text stays its
// tooltip and accessible name.
class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(const QString& text, QWidget* parent = nullptr);

    void setFullText(const QString& text);
    const QString& fullText() const { return m_text; }
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void elide();
    QString m_text;
};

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
