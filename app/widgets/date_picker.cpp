#include "widgets/date_picker.h"

#include "constant.h"
#include "widgets/overlay_dialog.h"

#include <QCalendarWidget>
#include <QPointer>
#include <QPushButton>

#include <utility>

#include <memory>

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
    // The navigation bar's arrows show only a symbol; the month and year buttons show their text.
    const std::pair<const char*, const char*> parts[] = {{"qt_calendar_prevmonth", "Previous month"},
                                                         {"qt_calendar_nextmonth", "Next month"},
                                                         {"qt_calendar_yearedit", "Year"},
                                                         {"qt_calendar_calendarview", "Select date"}};
    for (const auto& [objectName, accessibleName] : parts)
        if (auto* part = calendar->findChild<QWidget*>(QString::fromLatin1(objectName)))
            part->setAccessibleName(QString::fromLatin1(accessibleName));
    QPalette palette = calendar->palette();
    palette.setColor(QPalette::Highlight, primaryColor);
    palette.setColor(QPalette::HighlightedText, Qt::white);
    calendar->setPalette(palette);
    calendar->setStyleSheet(
        QStringLiteral(
            "#qt_calendar_navigationbar { background: %1; }"
            "#qt_calendar_navigationbar QToolButton { color: white; font-weight: bold; }"
            "#qt_calendar_navigationbar QToolButton:focus { border: 2px solid white; border-radius: 4px; }"
            "QCalendarWidget QAbstractItemView { selection-background-color: %1; selection-color: white; }")
            .arg(primaryColor.name()));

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
