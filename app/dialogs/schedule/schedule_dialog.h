#pragma once

#include "dialogs/schedule/schedule_chips.h"

#include <QList>
#include <QString>
#include <QWidget>

class OverlayDialog;
class QLabel;

// One day: its name on the left (cut with an ellipsis), its chips on the right (wrapped, 6 px apart);
// four times as wide as high. Today's row has a 2-px orange border, the others a faint white one.
class ScheduleDayRow : public QWidget {
    Q_OBJECT
public:
    ScheduleDayRow(const QString& day, const QList<ScheduleChip>& chips, bool isToday,
                   QWidget* parent = nullptr);

    const QString& day() const { return m_day; }
    bool isToday() const { return m_today; }
    const QList<QLabel*>& chipLabels() const { return m_chips; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return width / 4; }
    QSize sizeHint() const override { return {320, 80}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QString m_day;
    bool m_today;
    QLabel* m_name;
    QList<QLabel*> m_chips;
};

// The seven day rows, Monday first.
class ScheduleView : public QWidget {
    Q_OBJECT
public:
    ScheduleView(const ScheduleLists& lists, const QString& todayName, QWidget* parent = nullptr);

    const QList<ScheduleDayRow*>& rows() const { return m_rows; }

private:
    QList<ScheduleDayRow*> m_rows;
};

// `_showWorkCalendar`'s dialog over the window of `context`: "Weekly Work Schedule", "Work Mode: …",
// the rows and "Close"; a tap outside closes it too.
OverlayDialog* openWeeklySchedule(QWidget* context, const ScheduleLists& lists, const QString& todayName);
