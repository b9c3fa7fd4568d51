// The date picker from the keyboard: Tab reaches the navigation bar's buttons in the order they are
// seen, they act on Space, and the chosen day is ringed while the day grid has the keyboard.
#include "support/event_loop.h"
#include "widgets/app_style.h"
#include "widgets/date_picker.h"
#include "widgets/overlay_dialog.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// How the focused control is told apart: the dialog's buttons by their text.
QString focusName() {
    QWidget* w = QApplication::focusWidget();
    if (!w) return QStringLiteral("(none)");
    if (auto* b = qobject_cast<QPushButton*>(w)) return b->text();
    return w->objectName();
}

int ringPixels(QAbstractItemView* days) {
    const QImage cell = days->viewport()->grab(days->visualRect(days->currentIndex())).toImage();
    int count = 0;
    for (int y = 0; y < cell.height(); ++y)
        for (int x = 0; x < cell.width(); ++x)
            if (cell.pixelColor(x, y) == app_style::focusRing) ++count;
    return count;
}

} // namespace

TEST(DatePicker, TabReachesTheMonthButtonsAndTheChosenDayShowsTheFocus) {
    QWidget window;
    window.resize(420, 700);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    const QDate initial(2031, 3, 7);
    auto picked = showDatePicker(&window, initial, QDate(2020, 1, 1), QDate(2031, 12, 31));
    ASSERT_EQ(OverlayDialog::openDialogs(&window).size(), 1);
    OverlayDialog* picker = OverlayDialog::openDialogs(&window).last();
    auto* calendar = picker->findChild<QCalendarWidget*>();
    ASSERT_NE(calendar, nullptr);
    auto* days = calendar->findChild<QAbstractItemView*>(QStringLiteral("qt_calendar_calendarview"));
    ASSERT_NE(days, nullptr);
    ASSERT_EQ(QApplication::focusWidget(), days);
    spin(std::chrono::milliseconds(5));
    EXPECT_GT(ringPixels(days), 20) << "the chosen day is not ringed while the grid has the keyboard";

    QStringList order;
    for (int i = 0; i < 7; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order << focusName();
        if (i == 0) EXPECT_EQ(ringPixels(days), 0) << "the ring stays when the grid has lost the keyboard";
    }
    EXPECT_EQ(
        order,
        (QStringList{QStringLiteral("Cancel"), QStringLiteral("OK"), QStringLiteral("qt_calendar_prevmonth"),
                     QStringLiteral("qt_calendar_monthbutton"), QStringLiteral("qt_calendar_yearbutton"),
                     QStringLiteral("qt_calendar_nextmonth"), QStringLiteral("qt_calendar_calendarview")}));

    // The month buttons act from the keyboard.
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    ASSERT_EQ(focusName(), QStringLiteral("qt_calendar_prevmonth"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(calendar->monthShown(), 2);
    picker->finish();
}
