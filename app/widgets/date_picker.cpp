#include "widgets/date_picker.h"

#include "constant.h"
#include "widgets/app_style.h"
#include "widgets/line_icons.h"
#include "widgets/overlay_dialog.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QPointer>
#include <QPushButton>
#include <QTextCharFormat>
#include <QToolButton>

#include <memory>

namespace {

const QColor mutedText(0x9C, 0xA3, 0xAF);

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
    auto* calendar = new QCalendarWidget;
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
