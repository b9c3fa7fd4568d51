/*
 * Assembles the main view and keeps it in step with HomeScreenState and the auth and company
 * providers. The constructor builds the widgets, wires their signals to state actions, subscribes
 * to state and provider changes, and fills everything once; only then does it call initState. Each
 * refresh method computes the values to show and compares them with the last copy shown. It
 * touches the widgets only when something differs, and counts those updates in m_updates. showMode
 * swaps the card column for the mini window and back, moving keyboard focus and the window's size
 * limits with it. A global event filter turns pointer activity over the main view into
 * cancelWarning.
 */
#include "screens/home_screen/home_screen.h"

#include "constant.h"
#include "core/async.h"
#include "core/clock.h"
#include "main.h"
#include "providers/company_provider.h"
#include "providers/my_auth_provider.h"
#include "screens/home_screen/activity_picker.h"
#include "screens/home_screen/announcement_card.h"
#include "screens/home_screen/glassy_widgets.h"
#include "screens/home_screen/header_bar.h"
#include "screens/home_screen/quick_action_button.h"
#include "screens/home_screen/segmented.h"
#include "screens/home_screen/session_card.h"
#include "screens/home_screen/start_stop_bar.h"
#include "screens/home_screen/status_bar.h"
#include "screens/home_screen/user_card.h"
#include "screens/mini_window/mini_window.h"
#include "session/system_status.h"
#include "widgets/build_toast.h"
#include "widgets/focus_rules.h"
#include "widgets/return_key.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QLinearGradient>
#include <QLocale>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <utility>

namespace {

// The cards' column, scrolled up and down only: the window is never narrower than the cards need, so
// none is cut at the right edge.
class CardsScrollArea : public QScrollArea {
public:
    using QScrollArea::QScrollArea;
    // The minimum width is the cards' own minimum plus the vertical scroll bar and both frame
    // sides, so the cards fit without a horizontal bar, which is always off.
    QSize minimumSizeHint() const override {
        QSize hint = QScrollArea::minimumSizeHint();
        if (const QWidget* cards = widget())
            hint.setWidth(qMax(hint.width(), cards->minimumSizeHint().width() +
                                                 verticalScrollBar()->sizeHint().width() + 2 * frameWidth()));
        return hint;
    }
};

// Throws when there is no application instance, so the default constructor fails before any widget
// is built.
HomeServices servicesOfRoot() {
    MyApp* app = MyApp::instance();
    if (!app) throw std::runtime_error("no application root");
    return HomeServices::fromApp(*app);
}

// With no sync yet the tile shows --:--. Otherwise it shows a US-English 12-hour time such as 2:05
// PM, whatever the system locale.
QString syncedAtText(const std::optional<QDateTime>& lastSyncedAt) {
    if (!lastSyncedAt) return QStringLiteral("--:--");
    return QLocale(QLocale::English, QLocale::UnitedStates)
        .toString(*lastSyncedAt, QStringLiteral("h:mm AP"));
}

} // namespace

HomeScreen::HomeScreen(QWidget* parent)
    : HomeScreen(servicesOfRoot(), parent) {}

HomeScreen::HomeScreen(HomeServices services, QWidget* parent)
    : Screen(parent)
    , m_state(new HomeScreenState(services, this)) {
    setObjectName(QStringLiteral("HomeScreen"));
    m_state->setContext(this);
    // build must come before connectActions and the refreshes, which all use the widgets it
    // creates.
    build();
    connectActions();

    connect(m_state, &HomeScreenState::changed, this, &HomeScreen::refreshFromState);
    connect(m_state, &HomeScreenState::clockAdvanced, this, &HomeScreen::refreshTimes);
    // Auth changes reach the user card, session times, status and mini window. Company changes
    // reach the user card, activity list and announcement.
    connect(services.auth, &MyAuthProvider::changed, this, [this] {
        refreshUserCard();
        refreshSessionCard();
        refreshStatusBar();
        refreshMiniWindow();
    });
    connect(services.company, &CompanyProvider::changed, this, [this] {
        refreshUserCard();
        refreshActivities();
        refreshAnnouncement();
    });
    // Every part receives its first values here, before initState runs.
    refreshFromState();
    refreshUserCard();
    refreshActivities();
    refreshAnnouncement();

    // Pointer activity anywhere in the main view closes the inactivity warning.
    qApp->installEventFilter(this);
    // initState comes last, once every connection and widget is in place, so any change it causes
    // reaches the widgets.
    m_state->initState();
}

HomeScreen::~HomeScreen() = default;

void HomeScreen::dispose() {
    // While the mini window is shown, toasts are held back; releasing them here keeps them from
    // staying held after the screen goes.
    if (m_mini->isVisibleTo(this)) BuildToast::holdBack(this, false);
    m_state->dispose();
}

void HomeScreen::build() {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // m_pinnedShown records what the header shows, so refreshFromState can compare it with the
    // state.
    m_pinnedShown = m_state->isPinned();
    m_header = new HeaderBar(m_pinnedShown, this);
    column->addWidget(m_header);

    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("homeContent"));
    auto* cards = new QVBoxLayout(content);
    cards->setContentsMargins(14, 4, 14, 10);
    cards->setSpacing(8);

    m_userCard = new UserCard;
    cards->addWidget(m_userCard);
    // The segments start at the state's current choice, so the first refresh finds nothing to
    // change.
    m_segmented =
        new Segmented({QStringLiteral("Task"), QStringLiteral("Activities"), QStringLiteral("Project")},
                      m_state->selectedSegment());
    m_segmented->setObjectName(QStringLiteral("segmented"));
    cards->addWidget(m_segmented);
    m_picker = new ActivityPicker;
    cards->addWidget(m_picker);
    m_sessionCard = new SessionCard;
    cards->addWidget(m_sessionCard);
    m_announcement = new AnnouncementCard;
    cards->addWidget(m_announcement);
    // The stretch keeps the cards at the top when the scroll area is taller than they need.
    cards->addStretch(1);

    m_scroll = new CardsScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("homeScroll"));
    // The content widget is resized to the viewport, so the cards take its width and scroll only
    // vertically.
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setFocusPolicy(Qt::NoFocus); // Tab goes from control to control; the page follows the focus
    m_scroll->setStyleSheet(QStringLiteral(
        "QScrollArea { background: transparent; }"
        "QScrollBar:vertical { background: transparent; width: 6px; margin: 4px 1px; }"
        "QScrollBar::handle:vertical { background: rgba(0,0,0,45); border-radius: 3px; min-height: 30px; }"
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }"));
    m_scroll->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    m_scroll->setWidget(content);
    column->addWidget(m_scroll, 1);

    m_statusBar = new StatusBar(this);
    column->addWidget(m_statusBar);

    // The mini window sits in the same column with the same stretch, hidden. showMode shows either
    // it or the header, scroll area and status bar.
    m_mini = new MiniWindow(this);
    m_mini->hide();
    column->addWidget(m_mini, 1);
}

void HomeScreen::connectActions() {
    HomeScreenState* state = m_state;
    connect(m_header->calendarButton(), &QAbstractButton::clicked, state, &HomeScreenState::showWorkCalendar);
    connect(m_header->diagnosticsButton(), &QAbstractButton::clicked, state,
            &HomeScreenState::showSystemDiagnostics);
    connect(m_userCard, &UserCard::diagnosticsRequested, state, &HomeScreenState::showSystemDiagnostics);
    connect(m_header->pinButton(), &QAbstractButton::clicked, state, &HomeScreenState::togglePin);
    connect(m_header->minimizeButton(), &QAbstractButton::clicked, state,
            [state] { spawn(state->enterPipMode(), "HomeScreen._enterPipMode"); });
    connect(m_userCard, &UserCard::logOutRequested, state, &HomeScreenState::logOut);
    connect(m_segmented, &Segmented::changed, state, &HomeScreenState::setSelectedSegment);
    connect(m_picker, &ActivityPicker::activityChosen, state, &HomeScreenState::setSelectedActivity);
    connect(m_sessionCard->startStopBar(), &QAbstractButton::clicked, state,
            &HomeScreenState::pressStartStop);
    connect(m_sessionCard->reportButton(), &QAbstractButton::clicked, state,
            &HomeScreenState::showReportDialog);
    // Quick actions are matched by object name; a button with any other name stays unconnected.
    for (QuickActionButton* action : m_sessionCard->quickActions()) {
        const QString name = action->objectName();
        if (name == QLatin1String("screenshotsAction"))
            connect(action, &QAbstractButton::clicked, state, &HomeScreenState::showPcScreenshotsDialog);
        else if (name == QLatin1String("myReportsAction"))
            connect(action, &QAbstractButton::clicked, state, &HomeScreenState::showPcPastReportsDialog);
        else if (name == QLatin1String("salaryAction"))
            connect(action, &QAbstractButton::clicked, state,
                    [this, state] { state->_showPcSalaryReportDialog(this); });
        else if (name == QLatin1String("profileAction"))
            connect(action, &QAbstractButton::clicked, state, &HomeScreenState::showPcCompanyAndIdCardDialog);
    }
    connect(m_mini, &MiniWindow::expandRequested, state, &HomeScreenState::pressMiniExpand);
    connect(m_mini, &MiniWindow::stopRequested, state, &HomeScreenState::pressMiniStop);
    connect(m_mini, &MiniWindow::dragStarted, state, &HomeScreenState::startWindowDrag);
}

void HomeScreen::refreshFromState() {
    // showMode runs first, so the mini-window check below sees the mode just chosen.
    showMode(m_state->isMiniViewShown());
    if (m_mini->isVisibleTo(this)) {
        refreshMiniWindow(); // the hidden main view waits for the mode's end
        return;
    }
    // Each part is compared with what is shown, so a notification that changes one value leaves
    // the other widgets alone. m_updates counts only real updates.
    if (m_pinnedShown != m_state->isPinned()) {
        m_pinnedShown = m_state->isPinned();
        m_header->setPinned(m_pinnedShown);
        ++m_updates.header;
    }
    if (m_segmented->selected() != m_state->selectedSegment()) {
        m_segmented->setSelected(m_state->selectedSegment());
        ++m_updates.segments;
    }
    // The list itself changes with the company store, which refreshes it on its own.
    if (m_activityShown != m_state->selectedActivity()) refreshActivities();
    refreshSessionCard();
    refreshStatusBar();
}

void HomeScreen::refreshTimes() {
    if (m_mini->isVisibleTo(this)) {
        refreshMiniWindow();
        return;
    }
    // The tiles and the status also follow "now" (the time since the last sync).
    refreshSessionCard(true);
    refreshStatusBar();
}

void HomeScreen::refreshUserCard() {
    const HomeServices& s = m_state->services();
    m_userCard->showUser(s.auth->user(), s.company->organization());
}

void HomeScreen::refreshActivities() {
    QStringList names;
    for (const ActivityModel& a : m_state->services().company->activityList())
        if (a.activityName) names << *a.activityName; // an activity without a name cannot be chosen
    m_picker->setActivities(names, m_state->selectedActivity());
    m_activityShown = m_state->selectedActivity();
    ++m_updates.activities;
}

void HomeScreen::refreshSessionCard(bool paintNow) {
    const MyAuthProvider& auth = *m_state->services().auth;
    SessionCardValues v;
    v.isWorking = m_state->isWorking();
    v.session = m_state->sessionText();
    // While working, the state supplies the running total. Otherwise the provider's stored
    // duration is formatted as hours and minutes.
    v.today = v.isWorking ? m_state->todayText() : formatHHMM(auth.todayDuration());
    v.syncedAt = syncedAtText(auth.lastSyncedAt());
    v.synced = timeAgo(auth.lastSyncedAt());
    // std::exchange stores the new values and returns the previous ones, and an identical set
    // stops here. Example: if only the session text differs, only sessionTime is counted.
    const std::optional<SessionCardValues> shown = std::exchange(m_cardShown, v);
    if (shown && *shown == v) return;
    if (!shown || shown->session != v.session) ++m_updates.sessionTime;
    if (!shown || shown->today != v.today) ++m_updates.todayTime;
    if (!shown || shown->syncedAt != v.syncedAt || shown->synced != v.synced) ++m_updates.syncTiles;
    if (!shown || shown->isWorking != v.isWorking) ++m_updates.startStop;
    m_sessionCard->showValues(v, paintNow); // each tile repaints only when its own value differs
}

void HomeScreen::refreshStatusBar() {
    const bool working = m_state->isWorking();
    const SystemStatus status = systemStatus(working, m_state->isUploading(),
                                             m_state->services().auth->lastSyncedAt(), Clock::nowMs());
    StatusShown v;
    v.text = systemStatusText(status);
    // When not working, the text is black and the tint is the accent, whatever the status.
    v.color = working ? statusBarColor(status) : QColor(Qt::black);
    v.tint = working ? v.color : primaryColor;
    v.online = m_state->hasInternet();
    // A result equal to what is shown stops here, with no call to the status bar and no count.
    if (m_statusShown == v) return;
    m_statusShown = v;
    m_statusBar->setStatus(v.text, v.color, v.tint);
    m_statusBar->setOnline(v.online);
    ++m_updates.statusBar;
}

void HomeScreen::showMode(bool mini) {
    // A call for the mode already shown does nothing, so focus, toasts and layout stay as they
    // are.
    if (m_mini->isVisibleTo(this) == mini) return;
    // Before the views change: a hidden view's focus moves on by itself.
    QWidget* const focus = window()->focusWidget();
    // Hidden widgets leave the layout, so the window's minimum size follows the shown view.
    for (QWidget* w : {static_cast<QWidget*>(m_header), static_cast<QWidget*>(m_scroll),
                       static_cast<QWidget*>(m_statusBar)})
        w->setVisible(!mini);
    m_mini->setVisible(mini);
    m_miniShown.reset(); // the mini window is shown anew with all its values
    // No toast over the mini window's buttons: they wait for the normal window.
    BuildToast::holdBack(this, mini);
    handKeyboardOver(mini, focus);
    if (!mini) {
        // Back from the mini window: bring the main view up to date.
        m_pinnedShown = m_state->isPinned();
        m_header->setPinned(m_pinnedShown);
        m_segmented->setSelected(m_state->selectedSegment());
        refreshUserCard();
        refreshActivities();
        refreshSessionCard();
        refreshStatusBar();
        refreshAnnouncement();
    }
    // The window's size limits change now, not at the next layout pass: the window is resized next.
    for (QWidget* w = this; w; w = w->parentWidget()) {
        // Activates each layout up to the top-level window and stops there, so the minimum size is
        // recomputed before the window is resized.
        if (QLayout* l = w->layout()) l->activate();
        if (w->isWindow()) break;
    }
}

void HomeScreen::handKeyboardOver(bool mini, QWidget* focus) {
    // True when the keyboard is on the mini window itself or on a widget inside it.
    const bool inMini = focus && (focus == m_mini || m_mini->isAncestorOf(focus));
    if (mini) {
        // The main view's control with the keyboard gets it back when the window grows again.
        m_focusBeforeMini = focus && isAncestorOf(focus) && !inMini ? focus : nullptr;
        // The mini window takes the keyboard, also from a dialog set aside.
        if (!focus || isAncestorOf(focus) || !canHoldFocus(focus)) m_mini->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Only where the keyboard was in the mini window or nowhere: a dialog brought back takes it itself.
    if (!inMini && canHoldFocus(focus)) return;
    // The fallback order is the control remembered when the mini window opened, if it can still
    // hold focus, and otherwise the screen's first tab stop. The remembered control is cleared
    // either way.
    QWidget* target = canHoldFocus(m_focusBeforeMini) ? m_focusBeforeMini.data() : firstTabStopIn(this);
    m_focusBeforeMini = nullptr;
    if (target) target->setFocus(Qt::OtherFocusReason);
}

void HomeScreen::refreshMiniWindow() {
    if (!m_mini->isVisibleTo(this)) return;
    const bool working = m_state->isWorking();
    const SystemStatus status = systemStatus(working, m_state->isUploading(),
                                             m_state->services().auth->lastSyncedAt(), Clock::nowMs());
    MiniWindowValues v;
    v.online = m_state->hasInternet();
    v.status = systemStatusText(status);
    v.statusColor = miniWindowStatusColor(status);
    v.today = m_state->todayText();
    v.session = m_state->sessionText();
    // When all five values match the copy shown, nothing is sent to the mini window.
    if (m_miniShown && m_miniShown->online == v.online && m_miniShown->status == v.status &&
        m_miniShown->statusColor == v.statusColor && m_miniShown->today == v.today &&
        m_miniShown->session == v.session)
        return;
    m_miniShown = v;
    m_mini->showValues(v);
    ++m_updates.miniWindow;
}

void HomeScreen::refreshAnnouncement() {
    const auto& company = m_state->services().company->organization();
    // With no organisation the message is empty, which hides the card.
    m_announcement->setMessage(company ? company->systemMessage : QString());
}

void HomeScreen::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    // The gradient is set in widget coordinates, so filling only event->rect() still lines up with
    // the parts painted before.
    QLinearGradient ground(0, 0, width() * 0.35, height());
    ground.setColorAt(0, QColor(0xFF, 0xF3, 0xE8));
    ground.setColorAt(0.45, QColor(0xF8, 0xF6, 0xF4));
    ground.setColorAt(1, QColor(0xEE, 0xF1, 0xF6));
    // Only the part being repainted: the clock's repaints are a few small rectangles.
    p.fillRect(event->rect(), ground);
}

void HomeScreen::keyPressEvent(QKeyEvent* event) {
    // Return on a focused button presses it; any other key goes to the base class.
    if (!pressFocusedButtonOnReturn(this, event)) Screen::keyPressEvent(event);
}

bool HomeScreen::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // Only mouse presses, moves and releases count as activity here.
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseMove || type == QEvent::MouseButtonRelease) {
        auto* widget = qobject_cast<QWidget*>(watched);
        // The mini window has no such hook.
        const bool inMini = widget && (widget == m_mini || m_mini->isAncestorOf(widget));
        // Counts only while mounted, and only for this screen or widgets inside it that are not in
        // the mini window.
        if (widget && mounted() && !inMini && (widget == this || isAncestorOf(widget)))
            spawn(m_state->cancelWarning(), "HomeScreen._cancelWarning");
    }
    // The event is never consumed here; it goes on to its target as usual.
    return Screen::eventFilter(watched, event);
}
