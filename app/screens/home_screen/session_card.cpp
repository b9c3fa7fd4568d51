/*
 * Builds the session card inside a glassy container: a two-by-two grid of statistic tiles, the
 * start/stop bar, an outlined report button and a row of four quick-action buttons, each with an
 * object name for lookup. showValues pushes the tile texts and the working state. Tiles either
 * queue their own repaint or leave it to the card, which then repaints the union of the changed
 * value lines in one pass.
 */
#include "screens/home_screen/session_card.h"

#include "constant.h"
#include "screens/home_screen/quick_action_button.h"
#include "screens/home_screen/start_stop_bar.h"
#include "screens/home_screen/stat_tile.h"
#include "widgets/app_style.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Each tile and quick action gets one of these colours as its own.
const QColor indigo = QColor::fromRgb(0x3F51B5);
const QColor blue = QColor::fromRgb(0x2196F3);
const QColor teal = QColor::fromRgb(0x009688);
const QColor orange = QColor::fromRgb(0xFF9800);
const QColor deepOrange = QColor::fromRgb(0xE64A19);
const QColor darkTeal = QColor::fromRgb(0x00695C);
const QColor darkGreen = QColor::fromRgb(0x2E7D32);
const QColor darkBlue = QColor::fromRgb(0x1565C0);

// Every tile starts with the value 00:00; the object name is read as Latin-1.
StatTile* tile(const QString& label, LineIcon icon, const QColor& color, const char* name) {
    auto* t = new StatTile({label, QStringLiteral("00:00"), icon, color});
    t->setObjectName(QString::fromLatin1(name));
    return t;
}
} // namespace

SessionCard::SessionCard(QWidget* parent)
    : GlassyContainer(new QWidget, QMargins(12, 12, 12, 12), parent) {
    setObjectName(QStringLiteral("sessionCard"));
    auto* column = new QVBoxLayout(child());
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    auto* tiles = new QGridLayout;
    tiles->setSpacing(8);
    m_session = tile(QStringLiteral("Session"), LineIcon::Timer, indigo, "sessionTile");
    m_today = tile(QStringLiteral("Today"), LineIcon::CalendarDay, blue, "todayTile");
    m_syncedAt = tile(QStringLiteral("Synced At"), LineIcon::CloudDone, teal, "syncedAtTile");
    m_synced = tile(QStringLiteral("Synced"), LineIcon::Clock, orange, "syncedTile");
    tiles->addWidget(m_session, 0, 0);
    tiles->addWidget(m_today, 0, 1);
    tiles->addWidget(m_syncedAt, 1, 0);
    tiles->addWidget(m_synced, 1, 1);
    column->addLayout(tiles);

    // Starts idle; showValues sets the real state.
    m_bar = new StartStopBar(false);
    m_bar->setObjectName(QStringLiteral("startStopBar"));
    column->addWidget(m_bar);

    m_report = new QPushButton(QStringLiteral("Submit Daily Report"));
    m_report->setObjectName(QStringLiteral("submitReportButton"));
    m_report->setMinimumHeight(38);
    m_report->setStyleSheet(app_style::outlinedButton(10, QStringLiteral("4px 12px")));
    column->addWidget(m_report);

    auto* actions = new QHBoxLayout;
    actions->setSpacing(8);
    // One row per quick action; this order is the left-to-right order of the buttons and of
    // quickActions().
    const struct {
        LineIcon icon;
        const char* label;
        QColor color;
        const char* name;
    } specs[] = {
        {LineIcon::PhotoLibrary, "Screenshots", deepOrange, "screenshotsAction"},
        {LineIcon::Clipboard, "My Reports", darkTeal, "myReportsAction"},
        {LineIcon::Receipt, "Salary", darkGreen, "salaryAction"},
        {LineIcon::Badge, "Profile & ID", darkBlue, "profileAction"},
    };
    for (const auto& s : specs) {
        auto* b = new QuickActionButton(s.icon, QString::fromUtf8(s.label), s.color);
        b->setObjectName(QString::fromLatin1(s.name));
        m_quickActions << b;
        // Stretch 1 for every button gives the four equal widths.
        actions->addWidget(b, 1);
    }
    column->addLayout(actions);
}

void SessionCard::showValues(const SessionCardValues& values, bool paintNow) {
    // With paintNow the tiles only store their text and the card paints; otherwise each tile
    // queues an update of its own value line.
    const StatTile::Paint paint = paintNow ? StatTile::Paint::ByCaller : StatTile::Paint::Later;
    QRegion changed;
    // Each tile whose text really changed adds its value line, moved into card coordinates; a tile
    // whose origin maps to (0, 60) with value line (56, 10, 100, 20) adds (56, 70, 100, 20).
    for (const auto& [tile, text] :
         {std::pair{m_session, &values.session}, std::pair{m_today, &values.today},
          std::pair{m_syncedAt, &values.syncedAt}, std::pair{m_synced, &values.synced}})
        if (tile->setValueText(*text, paint))
            changed += tile->valueRect().translated(tile->mapTo(this, QPoint()));
    // The bar returns early on an unchanged state, so calling it every time costs nothing.
    m_bar->setWorking(values.isWorking);
    // A clock second is painted in the wake-up of its timer: a posted paint request would cost another.
    if (paintNow && !changed.isEmpty()) repaint(changed);
}
