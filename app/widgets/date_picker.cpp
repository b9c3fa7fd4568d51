#include "widgets/date_picker.h"

#include "constant.h"
#include "widgets/app_style.h"
#include "widgets/line_icons.h"
#include "widgets/overlay_dialog.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTextCharFormat>
#include <QToolButton>

#include <memory>
#include <utility>

namespace {

const QColor mutedText(0x9C, 0xA3, 0xAF);

// The month calendar showing where the keyboard is: the chosen day is ringed while the day grid has
// the focus (the grid's own focus frame is not drawn in the program's look).
class DayCalendar : public QCalendarWidget {
public:
    DayCalendar() {
        if ((m_days = findChild<QAbstractItemView*>(QStringLiteral("qt_calendar_calendarview"))))
            m_days->installEventFilter(this);
    }
    QAbstractItemView* days() const { return m_days; }

protected:
    void paintCell(QPainter* painter, const QRect& rect, QDate date) const override {
        QCalendarWidget::paintCell(painter, rect, date);
        if (m_days && m_days->hasFocus() && date == selectedDate())
            app_style::paintFocusRing(*painter, QRectF(rect), 4);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_days && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
            m_days->viewport()->update();
        return QCalendarWidget::eventFilter(watched, event);
    }

private:
    QAbstractItemView* m_days = nullptr;
};

// Qt draws the month arrows without their focus: the arrow shows a ring while it has the keyboard.
class ArrowFocus : public QObject {
public:
    ArrowFocus(QToolButton* button, LineIcon icon)
        : QObject(button)
        , m_plain(lineIcon(icon, Qt::white, 20)) {
        QPixmap ringed = m_plain.pixmap(QSize(20, 20), button->devicePixelRatioF());
        QPainter p(&ringed);
        app_style::paintFocusRing(p, QRectF(QPointF(0, 0), QSizeF(20, 20)), 4, Qt::white);
        p.end();
        m_ringed = QIcon(ringed);
        button->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
            static_cast<QToolButton*>(watched)->setIcon(event->type() == QEvent::FocusIn ? m_ringed
                                                                                         : m_plain);
        return false;
    }

private:
    QIcon m_plain;
    QIcon m_ringed;
};

// The navigation bar's buttons are Tab stops, in the order they are seen, before the days.
void putNavigationInTabOrder(QCalendarWidget* calendar, QWidget* days) {
    QWidget* previous = nullptr;
    for (const char* name : {"qt_calendar_prevmonth", "qt_calendar_monthbutton", "qt_calendar_yearbutton",
                             "qt_calendar_nextmonth"}) {
        auto* button = calendar->findChild<QToolButton*>(QLatin1String(name));
        if (!button) continue;
        button->setFocusPolicy(Qt::TabFocus);
        if (previous) QWidget::setTabOrder(previous, button);
        previous = button;
    }
    if (previous && days) QWidget::setTabOrder(previous, days);
}

// The program's look rather than Qt's: the accent's bar with white chevrons, dark weekends instead of
// red ones, days that cannot be picked light on white instead of black on grey, and the month menu and
// year field as the rest of the program draws them.
void styleCalendar(QCalendarWidget* calendar, QDate first, QDate last) {
    QPalette palette = calendar->palette();
    palette.setColor(QPalette::Highlight, primaryColor);
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::AlternateBase, Qt::white); // the row of day names
    palette.setColor(QPalette::Window, Qt::white);        // the days outside the range
    palette.setColor(QPalette::Text, app_style::ink);
    palette.setColor(QPalette::Disabled, QPalette::Text, mutedText); // the days of the next and last month
    calendar->setPalette(palette);
    if (auto* days = calendar->findChild<QAbstractItemView*>(QStringLiteral("qt_calendar_calendarview")))
        days->setPalette(palette);

    calendar->setWeekdayTextFormat(Qt::Saturday, QTextCharFormat());
    calendar->setWeekdayTextFormat(Qt::Sunday, QTextCharFormat());
    QTextCharFormat dayNames;
    dayNames.setForeground(mutedText);
    dayNames.setFontWeight(QFont::DemiBold);
    calendar->setHeaderTextFormat(dayNames);
    // The days shown beside the range (at most six weeks of cells) look as they act: not to be picked.
    QTextCharFormat outside;
    outside.setForeground(mutedText);
    for (int d = 1; d <= 42; ++d) {
        calendar->setDateTextFormat(last.addDays(d), outside);
        calendar->setDateTextFormat(first.addDays(-d), outside);
    }

    for (auto [name, icon] : {std::pair{"qt_calendar_prevmonth", LineIcon::ChevronLeft},
                              std::pair{"qt_calendar_nextmonth", LineIcon::ChevronRight}}) {
        if (auto* button = calendar->findChild<QToolButton*>(QLatin1String(name))) {
            button->setIcon(lineIcon(icon, Qt::white, 20));
            button->setIconSize(QSize(20, 20));
            new ArrowFocus(button, icon);
        }
    }
    calendar->setStyleSheet(
        QStringLiteral(
            "#qt_calendar_navigationbar { background: %1; border-radius: 6px; }"
            "#qt_calendar_navigationbar QToolButton { color: white; font-weight: bold; background: "
            "transparent;"
            " border: 2px solid transparent; border-radius: 4px; padding: 2px 6px; }"
            "#qt_calendar_navigationbar QToolButton:hover { background: rgba(255,255,255,40); }"
            "#qt_calendar_navigationbar QToolButton:focus { border-color: white; }"
            "#qt_calendar_navigationbar QToolButton::menu-indicator { image: none; width: 0px; }"
            "#qt_calendar_yearedit { background: white; color: %2; border: 1px solid %3; border-radius: 4px;"
            " selection-background-color: %1; selection-color: white; }"
            "QCalendarWidget QAbstractItemView { outline: none; selection-background-color: %1;"
            " selection-color: white; }")
            .arg(primaryColor.name(), app_style::ink.name(), app_style::lightBorder.name()));
}

} // namespace

QCoro::Task<std::optional<QDate>> showDatePicker(QWidget* context, QDate initial, QDate first, QDate last) {
    if (!context) co_return std::nullopt;
    auto* calendar = new DayCalendar;
    calendar->setObjectName(QStringLiteral("datePickerCalendar"));
    calendar->setAccessibleName(QStringLiteral("Select date"));
    calendar->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    calendar->setFirstDayOfWeek(Qt::Sunday);
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar->setGridVisible(false);
    calendar->setDateRange(first, last);
    calendar->setSelectedDate(qBound(first, initial, last));
    calendar->setMinimumHeight(240);
    styleCalendar(calendar, first, last);
    putNavigationInTabOrder(calendar, calendar->days());
    // The navigation bar's arrows show only a symbol; the month and year buttons show their text.
    const std::pair<const char*, const char*> parts[] = {{"qt_calendar_prevmonth", "Previous month"},
                                                         {"qt_calendar_nextmonth", "Next month"},
                                                         {"qt_calendar_yearedit", "Year"},
                                                         {"qt_calendar_calendarview", "Select date"}};
    for (const auto& [objectName, accessibleName] : parts)
        if (auto* part = calendar->findChild<QWidget*>(QString::fromLatin1(objectName)))
            part->setAccessibleName(QString::fromLatin1(accessibleName));

    OverlayDialog::Options o;
    o.title = QStringLiteral("Select date");
    o.content = calendar;
    o.buttons = {QStringLiteral("Cancel"), QStringLiteral("OK")};
    o.barrierDismissible = true;
    o.objectName = QStringLiteral("datePickerDialog");
    o.maxWidth = 340;
    QPointer<OverlayDialog> dialog = OverlayDialog::open(context, o);
    if (!dialog) co_return std::nullopt;

    // The calendar goes with the dialog: keep the choice apart from it.
    auto chosen = std::make_shared<QDate>(calendar->selectedDate());
    QObject::connect(calendar, &QCalendarWidget::selectionChanged, calendar,
                     [calendar, chosen] { *chosen = calendar->selectedDate(); });
    // A double click or Enter on a day picks it at once.
    QObject::connect(calendar, &QCalendarWidget::activated, dialog, [dialog, chosen](QDate date) {
        *chosen = date;
        if (dialog) dialog->finish(QStringLiteral("OK"));
    });
    calendar->setFocus();
    // The picker goes with the widget that asked for it (a dialog closed under it, a screen removed).
    QObject::connect(context, &QObject::destroyed, dialog, [dialog] {
        if (dialog) dialog->finish();
    });

    const std::optional<QString> pressed = co_await OverlayDialog::result(dialog);
    if (pressed != QStringLiteral("OK") || !chosen->isValid()) co_return std::nullopt;
    co_return *chosen;
}
