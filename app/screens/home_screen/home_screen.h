#pragma once

#include "screens/home_screen/session_card.h"
#include "screens/mini_window/mini_window.h"
#include "screens/screen.h"
#include "session/home_screen_state.h"

#include <QPointer>

#include <optional>

class ActivityPicker;
class AnnouncementCard;
class HeaderBar;
class QScrollArea;
class Segmented;
class StatusBar;
class UserCard;

// The main screen of a signed-in employee. The view is thin: it shows the state and the stores and
// hands every action to the state. Texts are updated in place, so a running session's clock changes a
// few labels a second and nothing is rebuilt.
class HomeScreen : public Screen {
    Q_OBJECT
public:
    // The root's stores and plug-ins (the cloud client must be initialised).
    explicit HomeScreen(QWidget* parent = nullptr);
    explicit HomeScreen(HomeServices services, QWidget* parent = nullptr);
    ~HomeScreen() override;

    HomeScreenState& state() const { return *m_state; }

    HeaderBar* header() const { return m_header; }
    UserCard* userCard() const { return m_userCard; }
    Segmented* segmented() const { return m_segmented; }
    ActivityPicker* activityPicker() const { return m_picker; }
    SessionCard* sessionCard() const { return m_sessionCard; }
    AnnouncementCard* announcement() const { return m_announcement; }
    StatusBar* statusBar() const { return m_statusBar; }
    MiniWindow* miniWindow() const { return m_mini; }

    // How often each part of the view was handed a new value. A second of the session clock changes
    // the two time tiles (or the mini window's times) and nothing else whose value stays the same.
    struct PartUpdates {
        int header = 0;
        int segments = 0;
        int activities = 0;
        int sessionTime = 0;
        int todayTime = 0;
        int syncTiles = 0;
        int startStop = 0;
        int statusBar = 0;
        int miniWindow = 0;
    };
    const PartUpdates& partUpdates() const { return m_updates; }

protected:
    void dispose() override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override; // Enter presses the focused button, as Space does

private:
    void build();
    void connectActions();
    void refreshFromState();
    void refreshTimes(); // a clock second
    void refreshUserCard();
    void refreshActivities();
    void refreshSessionCard(bool paintNow = false);
    void refreshStatusBar();
    void refreshAnnouncement();
    void refreshMiniWindow();
    void showMode(bool mini);
    // The keyboard goes to the mini window when it shows, and back to the main view's control that
    // had it (else its first control) when the main view returns. `focus`: where it was before.
    void handKeyboardOver(bool mini, QWidget* focus);

    HomeScreenState* m_state;
    HeaderBar* m_header = nullptr;
    QScrollArea* m_scroll = nullptr;
    UserCard* m_userCard = nullptr;
    Segmented* m_segmented = nullptr;
    ActivityPicker* m_picker = nullptr;
    SessionCard* m_sessionCard = nullptr;
    AnnouncementCard* m_announcement = nullptr;
    StatusBar* m_statusBar = nullptr;
    MiniWindow* m_mini = nullptr;
    QPointer<QWidget> m_focusBeforeMini;

    // What the parts show now, so a refresh hands over only what differs.
    struct StatusShown {
        QString text;
        QColor color;
        QColor tint;
        bool online = true;
        bool operator==(const StatusShown&) const = default;
    };
    bool m_pinnedShown = true;
    std::optional<std::optional<QString>> m_activityShown; // unset until first shown
    std::optional<SessionCardValues> m_cardShown;
    std::optional<StatusShown> m_statusShown;
    std::optional<MiniWindowValues> m_miniShown;
    PartUpdates m_updates;
};
