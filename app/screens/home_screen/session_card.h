#pragma once

#include "screens/home_screen/glassy_widgets.h"

#include <QList>

class QPushButton;
class QuickActionButton;
class StartStopBar;
class StatTile;

// The values the session card shows.
struct SessionCardValues {
    QString session;  // "Session" tile
    QString today;    // "Today" tile
    QString syncedAt; // "Synced At" tile
    QString synced;   // "Synced" tile
    bool isWorking = false;
    bool operator==(const SessionCardValues&) const = default;
};

// The session card: four statistics tiles, the start/stop bar, "Submit Daily Report" and the four
// quick actions.
class SessionCard : public GlassyContainer {
public:
    explicit SessionCard(QWidget* parent = nullptr);

    // With `paintNow`, the changed values are painted before this returns, all in one paint.
    void showValues(const SessionCardValues& values, bool paintNow = false);

    StatTile* sessionTile() const { return m_session; }
    StatTile* todayTile() const { return m_today; }
    StatTile* syncedAtTile() const { return m_syncedAt; }
    StatTile* syncedTile() const { return m_synced; }
    StartStopBar* startStopBar() const { return m_bar; }
    QPushButton* reportButton() const { return m_report; }
    const QList<QuickActionButton*>& quickActions() const { return m_quickActions; }

private:
    StatTile* m_session;
    StatTile* m_today;
    StatTile* m_syncedAt;
    StatTile* m_synced;
    StartStopBar* m_bar;
    QPushButton* m_report;
    QList<QuickActionButton*> m_quickActions;
};
