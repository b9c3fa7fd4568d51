/*
 * Builds the widgets of one salary list line from a SalaryDayRow. salaryRowLook derives the
 * colours, badge, chips and report state from the row's holiday flag, day name and time texts.
 * buildDay lays these out in three parts: date and day in a fixed-width column, time chips that
 * wrap, and the amount with the report state. A paid-holiday row instead gets one amber line with
 * its total and amount. Each line also gets an accessible name made from the texts it shows.
 */
#include "dialogs/salary/salary_row_card.h"

#include "widgets/dialog_parts.h"
#include "widgets/flow_layout.h"

#include <QHBoxLayout>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace {

const QColor amberBackground(0xFF, 0xF8, 0xE1);
const QColor amberBorder(0xFF, 0xD5, 0x4F);
const QColor sundayBackground(0xFF, 0xEB, 0xEE);
const QColor sundayBorder(0xEF, 0x9A, 0x9A);
const QColor plainBorder(0xEE, 0xEE, 0xEE);
const QColor darkRed(0xD3, 0x2F, 0x2F);
const QColor darkAmber(0xFF, 0x6F, 0x00);
const QColor grey(0x75, 0x75, 0x75);
const QColor darkGreen(0x2E, 0x7D, 0x32);
const QColor reportRed(0xC6, 0x28, 0x28);

// Only these two zero forms count as no time. A row whose WFH or WFO text is "00:00" or "0h 0m"
// gets no chip for it; any other text shows one.
bool isEmptyTime(const QString& value) {
    return value == QLatin1String("00:00") || value == QLatin1String("0h 0m");
}

// Plain text format keeps row data from being read as rich text. The colour is set through a style
// sheet with a transparent background so the card's colour shows through.
QLabel* label(const QString& text, int pixelSize, bool bold, const QColor& color) {
    auto* l = new QLabel(text);
    l->setTextFormat(Qt::PlainText);
    QFont f = l->font();
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    l->setFont(f);
    l->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(color.name()));
    return l;
}

// Chips reuse label's font and replace its whole style sheet with the rounded, filled one.
QLabel* chip(const QString& text, const QColor& color, const QColor& background) {
    QLabel* c = label(text, 11, true, color);
    c->setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: 6px; padding: 2px 6px;")
                         .arg(color.name(), background.name()));
    return c;
}

} // namespace

SalaryRowLook salaryRowLook(const SalaryDayRow& row) {
    SalaryRowLook look;
    // A missing holiday flag counts as no holiday.
    const bool holiday = row.isHoliday.value_or(false);
    // The day name is compared trimmed and in lower case, so " Sunday" and "SUNDAY" also match.
    const bool sunday = row.day.trimmed().toLower() == QLatin1String("sunday");
    // The card colours check holiday first, while the day text and badge below check Sunday first.
    // Swapping either order changes how a holiday that falls on a Sunday looks.
    if (holiday) {
        look.background = amberBackground;
        look.border = amberBorder;
    } else if (sunday) {
        look.background = sundayBackground;
        look.border = sundayBorder;
    } else {
        look.background = Qt::white;
        look.border = plainBorder;
    }
    if (sunday) {
        look.dayColor = darkRed;
        look.dayBold = true;
        look.badge = QStringLiteral("Sun");
        look.badgeColor = darkRed;
        look.badgeBackground = QColor(0xFF, 0xCD, 0xD2);
    } else if (holiday) {
        look.dayColor = darkAmber;
        look.dayBold = true;
        // A holiday without an occasion gets the generic "Holiday" badge.
        look.badge = row.holidayOccasion.value_or(QStringLiteral("Holiday"));
        look.badgeColor = darkAmber;
        look.badgeBackground = QColor(0xFF, 0xE0, 0x82);
    } else {
        look.dayColor = grey;
    }
    look.wfhChip = !isEmptyTime(row.wfh);
    look.wfoChip = !isEmptyTime(row.wfo);
    // Only the exact text "Yes" counts as reported.
    look.reported = row.report == QLatin1String("Yes");
    return look;
}

SalaryRowCard::SalaryRowCard(const SalaryDayRow& row, QWidget* parent)
    : QFrame(parent)
    , m_row(row) {
    // The object name is set before either builder runs because both pass objectName() to
    // styleAsCard.
    setObjectName(row.isPaidHolidayRow() ? QStringLiteral("paidHolidayRow") : QStringLiteral("salaryDayRow"));
    if (row.isPaidHolidayRow())
        buildPaidHoliday();
    else
        buildDay();
}

void SalaryRowCard::buildPaidHoliday() {
    styleAsCard(this, objectName(), amberBackground, amberBorder);
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(12, 10, 12, 10);
    line->setSpacing(10);
    line->addWidget(new LineIconView(LineIcon::Beach, darkAmber, 20));
    auto* text = new ElidedLabel(QStringLiteral("Paid Holiday Bonus (") + m_row.total + QLatin1Char(')'));
    text->setObjectName(QStringLiteral("paidHolidayText"));
    QFont f = text->font();
    f.setPixelSize(13);
    f.setBold(true);
    text->setFont(f);
    text->setStyleSheet(QStringLiteral("color: #5D4037; background: transparent;"));
    line->addWidget(text, 1);
    QLabel* amount =
        label(QStringLiteral("₹ ") + (m_row.salary.isEmpty() ? QStringLiteral("0") : m_row.salary), 14, true,
              darkGreen);
    amount->setObjectName(QStringLiteral("rowAmount"));
    line->addWidget(amount);
    // The accessible name reads out the two texts the line shows.
    setAccessibleName(text->text() + QLatin1Char(' ') + amount->text());
}

void SalaryRowCard::buildDay() {
    const SalaryRowLook look = salaryRowLook(m_row);
    styleAsCard(this, objectName(), look.background, look.border);
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(12, 8, 12, 8);
    line->setSpacing(8);

    auto* left = new QWidget;
    // The fixed 110 px keeps dates aligned from row to row and also limits how wide the badge can
    // grow.
    left->setFixedWidth(110);
    auto* leftColumn = new QVBoxLayout(left);
    leftColumn->setContentsMargins(0, 0, 0, 0);
    leftColumn->setSpacing(2);
    QLabel* date = label(m_row.date, 13, true, QColor(0x21, 0x21, 0x21));
    date->setObjectName(QStringLiteral("rowDate"));
    leftColumn->addWidget(date);
    auto* dayLine = new QHBoxLayout;
    dayLine->setSpacing(4);
    QLabel* day = label(m_row.day, 11, look.dayBold, look.dayColor);
    day->setObjectName(QStringLiteral("rowDay"));
    dayLine->addWidget(day);
    if (look.badge) {
        auto* badge = new ElidedLabel(*look.badge);
        badge->setObjectName(QStringLiteral("rowBadge"));
        QFont f = badge->font();
        f.setPixelSize(9);
        f.setBold(true);
        badge->setFont(f);
        badge->setStyleSheet(
            QStringLiteral("color: %1; background: %2; border-radius: 4px; padding: 1px 4px;")
                .arg(look.badgeColor.name(), look.badgeBackground.name()));
        // As wide as its text where the column allows, cut only beyond that (a long occasion's whole name
        // is in the tooltip).
        badge->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        badge->setToolTip(*look.badge);
        dayLine->addWidget(badge);
    }
    // The stretch keeps the day and badge at the left instead of spreading them across the column.
    dayLine->addStretch(1);
    leftColumn->addLayout(dayLine);
    line->addWidget(left);

    // The chips wrap under each other when the line is narrow.
    auto* chips = new QWidget;
    chips->setObjectName(QStringLiteral("rowChips"));
    auto* middle = new FlowLayout(chips, 6, 4);
    if (look.wfhChip) {
        QLabel* c =
            chip(QStringLiteral("WFH: ") + m_row.wfh, QColor(0x15, 0x65, 0xC0), QColor(0xE3, 0xF2, 0xFD));
        c->setObjectName(QStringLiteral("wfhChip"));
        middle->addWidget(c);
    }
    if (look.wfoChip) {
        QLabel* c =
            chip(QStringLiteral("WFO: ") + m_row.wfo, QColor(0x6A, 0x1B, 0x9A), QColor(0xF3, 0xE5, 0xF5));
        c->setObjectName(QStringLiteral("wfoChip"));
        middle->addWidget(c);
    }
    // Without either chip, a dash fills the middle so it is not left blank.
    if (!look.wfhChip && !look.wfoChip) {
        QLabel* none = label(QStringLiteral("-"), 13, false, grey);
        none->setObjectName(QStringLiteral("noChip"));
        middle->addWidget(none);
    }
    // Stretch factor 1 gives the chips all the spare width, which pushes the amount column to the
    // right edge.
    line->addWidget(chips, 1, Qt::AlignVCenter);

    auto* right = new QVBoxLayout;
    right->setSpacing(2);
    QLabel* amount =
        label(QStringLiteral("₹ ") + (m_row.salary.isEmpty() ? QStringLiteral("0") : m_row.salary), 14, true,
              darkGreen);
    amount->setObjectName(QStringLiteral("rowAmount"));
    amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    right->addWidget(amount);
    auto* reportLine = new QHBoxLayout;
    reportLine->setSpacing(4);
    // The leading stretch aligns the icon and report text to the right, under the amount.
    reportLine->addStretch(1);
    const QColor reportColor = look.reported ? darkGreen : reportRed;
    reportLine->addWidget(
        new LineIconView(look.reported ? LineIcon::CheckCircle : LineIcon::CrossCircle, reportColor, 13));
    QLabel* report = label(look.reported ? QStringLiteral("Reported") : QStringLiteral("No Report"), 11,
                           false, reportColor);
    report->setObjectName(QStringLiteral("rowReport"));
    reportLine->addWidget(report);
    right->addLayout(reportLine);
    line->addLayout(right);

    // The spoken name lists the parts in the order they are shown and skips an absent badge or
    // chip, e.g. "date, day, WFH: 08:00, ₹ 500, Reported".
    QStringList spoken{m_row.date, m_row.day};
    if (look.badge) spoken << *look.badge;
    if (look.wfhChip) spoken << QStringLiteral("WFH: ") + m_row.wfh;
    if (look.wfoChip) spoken << QStringLiteral("WFO: ") + m_row.wfo;
    spoken << amount->text() << report->text();
    setAccessibleName(spoken.join(QStringLiteral(", ")));
}
