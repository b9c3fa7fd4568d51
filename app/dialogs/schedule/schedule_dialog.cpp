/*
 * Builds the weekly work schedule shown in an overlay dialog: one rounded row per weekday, with
 * the day's name at the left and its mode chips at the right. ScheduleView stacks seven
 * ScheduleDayRow widgets, each given the chips scheduleChips computes for that day and whether it
 * is today. Each row places its children itself in resizeEvent rather than with a layout, and
 * paints its own translucent box. openWeeklySchedule wraps the view in a scrolling OverlayDialog.
 */
#include "dialogs/schedule/schedule_dialog.h"

#include "constant.h"
#include "models/week_days.h"
#include "widgets/overlay_dialog.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

constexpr int chipGap = 6;
constexpr int rowPadding = 10;
constexpr int nameGap = 10; // between the day's name and its chips

// The room of the longest day name, bold as today's: every row keeps the same room for its chips, so
// rows with the same chips lay them out alike (Wednesday's chips do not wrap where Monday's fit).
int widestDayName(QFont font) {
    // The font is taken by value, so setting bold here leaves the caller's font alone.
    font.setBold(true);
    const QFontMetrics metrics(font);
    int widest = 0;
    for (const QString& day : sevenDays())
        widest = qMax(widest, metrics.horizontalAdvance(day));
    return widest;
}

QLabel* chipLabel(const ScheduleChip& chip) {
    const QColor c = chipColor(chip.color);
    auto* label = new QLabel(chip.label);
    label->setObjectName(QStringLiteral("scheduleChip"));
    label->setTextFormat(Qt::PlainText);
    QFont f = label->font();
    f.setPixelSize(10);
    f.setBold(true);
    label->setFont(f);
    // The chip is 8 px taller than its text. A border radius of half that height rounds its ends
    // fully, and a background alpha of 46 out of 255 tints it lightly in its own colour.
    const int height = QFontMetrics(f).height() + 8;
    label->setFixedHeight(height);
    label->setStyleSheet(
        QStringLiteral("QLabel { color: %1; background: rgba(%2,%3,%4,46); border: 1px solid %1;"
                       " border-radius: %5px; padding: 0 8px; }")
            .arg(c.name())
            .arg(c.red())
            .arg(c.green())
            .arg(c.blue())
            .arg(height / 2));
    return label;
}

} // namespace

ScheduleDayRow::ScheduleDayRow(const QString& day, const QList<ScheduleChip>& chips, bool isToday,
                               QWidget* parent)
    : QWidget(parent)
    , m_day(day)
    , m_today(isToday) {
    setObjectName(QStringLiteral("scheduleDayRow"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    m_name = new QLabel(day, this);
    m_name->setObjectName(QStringLiteral("scheduleDayName"));
    m_name->setTextFormat(Qt::PlainText);
    QFont f = m_name->font();
    f.setPixelSize(14);
    f.setBold(isToday);
    m_name->setFont(f);
    QStringList spoken;
    for (const ScheduleChip& chip : chips) {
        m_chips.append(chipLabel(chip));
        m_chips.last()->setParent(this);
        spoken << chip.label;
    }
    // Screen readers hear the day, its chips and today's mark, for example "Monday: Office, WFH
    // (today)", or "Sunday: no work mode" when there are no chips.
    setAccessibleName(
        day + QStringLiteral(": ") +
        (spoken.isEmpty() ? QStringLiteral("no work mode") : spoken.join(QStringLiteral(", "))) +
        (isToday ? QStringLiteral(" (today)") : QString()));
}

void ScheduleDayRow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Chips from the right, wrapping onto further lines where they would cover the day's name; the name
    // takes what is left.
    const int available = width() - 2 * rowPadding;
    // Chips always get at least a third of the row. Example: a width of 380 leaves 360 available,
    // and with a 90 px widest name the room is max(120, 360 − 90 − 10) = 260.
    const int chipRoom = qMax(available / 3, available - widestDayName(m_name->font()) - nameGap);
    int widest = 0;
    QList<QList<QLabel*>> lines{{}};
    int lineWidth = 0;
    for (QLabel* chip : m_chips) {
        const int w = chip->sizeHint().width();
        // Wrapping is greedy: a chip starts a new line only when its line already holds a chip, so
        // a chip wider than the room still gets a line of its own.
        if (!lines.last().isEmpty() && lineWidth + chipGap + w > chipRoom) {
            lines.append(QList<QLabel*>());
            lineWidth = 0;
        }
        lineWidth += (lines.last().isEmpty() ? 0 : chipGap) + w;
        lines.last().append(chip);
        widest = qMax(widest, lineWidth);
    }
    const int chipHeight = m_chips.isEmpty() ? 0 : m_chips.first()->height();
    // All chips share the first chip's height, fixed in chipLabel from the same font, and the
    // block of lines is centred vertically in the row.
    const int block = int(lines.size()) * chipHeight + (int(lines.size()) - 1) * chipGap;
    int y = (height() - block) / 2;
    for (const QList<QLabel*>& line : lines) {
        int x = width() - rowPadding;
        for (qsizetype i = line.size() - 1; i >= 0; --i) {
            const int w = line[i]->sizeHint().width();
            x -= w;
            line[i]->setGeometry(x, y, w, chipHeight);
            x -= chipGap;
        }
        y += chipHeight + chipGap;
    }
    // The name gets what the widest chip line leaves, less the 10 px gap, and is elided to fit;
    // with no chips it takes the full row.
    const int nameWidth = qMax(0, available - widest - (widest > 0 ? nameGap : 0));
    m_name->setText(m_name->fontMetrics().elidedText(m_day, Qt::ElideRight, nameWidth));
    m_name->setGeometry(rowPadding, 0, nameWidth, height());
}

void ScheduleDayRow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The inset is half the pen width, 2 px for today and 1 px otherwise, so the whole stroke
    // stays inside the widget.
    const qreal inset = m_today ? 1.0 : 0.5;
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), 12, 12);
    p.fillPath(box, QColor(255, 255, 255, 150));
    p.setPen(m_today ? QPen(primaryColor, 2) : QPen(QColor(255, 255, 255, 230), 1));
    p.drawPath(box);
}

ScheduleView::ScheduleView(const ScheduleLists& lists, const QString& todayName, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("scheduleView"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 4, 0);
    column->setSpacing(8);
    for (const QString& day : sevenDays()) {
        auto* row = new ScheduleDayRow(day, scheduleChips(day, lists), day == todayName);
        m_rows.append(row);
        column->addWidget(row);
    }
}

OverlayDialog* openWeeklySchedule(QWidget* context, const ScheduleLists& lists, const QString& todayName) {
    // Without a context widget nothing opens and the caller gets nullptr.
    if (!context) return nullptr;
    OverlayDialog::Options o;
    o.title = QStringLiteral("Weekly Work Schedule");
    o.text = QStringLiteral("Work Mode: ") + lists.workType;
    o.content = new ScheduleView(lists, todayName);
    o.buttons = {QStringLiteral("Close")};
    o.barrierDismissible = true;
    o.objectName = QStringLiteral("weeklyScheduleDialog");
    o.maxWidth = 400;
    o.maxHeightFactor = 0.85;
    o.scrollContent = true;
    OverlayDialog* dialog = OverlayDialog::open(context, o);
    // A translucent panel: the rows' faint white borders show on its soft ground.
    dialog->card()->setStyleSheet(
        QStringLiteral("#overlayCard { background: rgba(238,241,246,245); border-radius: 16px; }"));
    return dialog;
}
