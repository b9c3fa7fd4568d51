/*
 * Shows a calendar limited to first..last in an overlay dialog over the window of context, then
 * waits for the dialog's result. A day comes back only when the result is "OK" and a valid day was
 * read as the dialog finished.
 */
#include "dialogs/gallery/date_picker.h"

#include "widgets/overlay_dialog.h"

#include <QCalendarWidget>
#include <QPointer>

QCoro::Task<std::optional<QDate>> pickDateInCalendar(QWidget* context, QDate initial, QDate first,
                                                     QDate last) {
    // Without a context there is no window to show over, so the picker gives no day.
    if (!context) co_return std::nullopt;
    auto* calendar = new QCalendarWidget;
    calendar->setObjectName(QStringLiteral("datePickerCalendar"));
    calendar->setAccessibleName(QStringLiteral("Select Date"));
    calendar->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    calendar->setFirstDayOfWeek(Qt::Sunday);
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar->setDateRange(first, last);
    calendar->setSelectedDate(initial);

    OverlayDialog::Options o;
    o.title = QStringLiteral("Select Date");
    o.content = calendar;
    o.buttons = {QStringLiteral("Cancel"), QStringLiteral("OK")};
    o.barrierDismissible = true;
    o.objectName = QStringLiteral("datePickerDialog");
    o.maxWidth = 340;
    QPointer<OverlayDialog> dialog = OverlayDialog::open(context, o);
    QPointer<QCalendarWidget> guard(calendar);
    // A double-click or Enter on a day ends the dialog as if OK had been pressed.
    QObject::connect(calendar, &QCalendarWidget::activated, dialog.data(),
                     [d = dialog.data()](QDate) { d->finish(QStringLiteral("OK")); });
    calendar->setFocus();

    // Read the day while the dialog still exists: it goes once its result is out.
    QDate chosen;
    QObject::connect(dialog.data(), &OverlayDialog::finished, calendar,
                     [&chosen, calendar] { chosen = calendar->selectedDate(); });
    const std::optional<QString> pressed = co_await OverlayDialog::result(dialog);
    // Cancel, a tap outside, or a day that was never read all give no day.
    if (pressed != QStringLiteral("OK") || !chosen.isValid()) co_return std::nullopt;
    co_return chosen;
}
