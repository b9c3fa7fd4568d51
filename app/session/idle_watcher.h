#pragma once

#include "screens/home_screen/idle_warning_overlay.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QVariant>

#include <optional>

class IdleClock;
class OverlayDialog;
class QWidget;
class WindowManager;

// What idle detection reads from, and asks of, the home screen's state.
class IdleHost {
public:
    virtual ~IdleHost();

    virtual bool isMounted() const = 0;
    virtual bool isWorking() const = 0;
    virtual bool isPinned() const = 0;
    virtual bool isPipMode() const = 0;
    // The signed-in user's idleTime as stored (minutes); invalid when there is no user or no value.
    virtual QVariant userIdleTime() const = 0;
    virtual void rebuild() = 0;
    virtual void exitPipMode() = 0;             // started, not awaited
    virtual void stopWorking() = 0;             // stopSession2, then isWorking = false and rebuild
    virtual void showWorkLocationDialog() = 0;  // the checked start, not awaited
    virtual QWidget* dialogContext() const = 0; // the screen the warning and the idle dialog open over
};

// Stops a session nobody attends. Once a second while working it reads the desktop's idle time;
// in the last 30 s before the user's limit it brings the window forward with a countdown warning,
// which input delivered to this application (a key or pointer press) or "Continue Working" closes.
// At the limit, or when the countdown runs out, the session stops and the idle dialog offers a new start.
//
// The host must outlive the watcher (the home screen's state owns both).
class IdleWatcher : public QObject {
    Q_OBJECT
public:
    static constexpr int warningSeconds = 30;
    static constexpr double defaultLimitSeconds = 120;

    // `idleClock` and `windowManager` may be null: idle unknown / no window calls.
    IdleWatcher(IdleHost& host, IdleClock* idleClock, WindowManager* windowManager,
                QObject* parent = nullptr);
    // Teardown cannot wait: hooks removed, countdown stopped, warning and idle dialog deleted, at once.
    ~IdleWatcher() override;

    // idleWatcherTimer: ticks until dispose(). A tick does nothing while no session runs, so the timer
    // only wakes the process while the host works (the host calls updateTicking() when that changes).
    void startIdleWatcher();
    // Closes a shown warning (not awaited) and the idle dialog, and stops the watcher.
    void dispose();
    bool isWatching() const { return m_watching; }
    // Whether the watcher's own timer is running now.
    bool isTicking() const { return m_watchTimer.isActive(); }
    // Starts or stops the own timer to match the host's session and the tick source.
    void updateTicking();
    // While set, the owner runs watcherTick() in the same wake-up as its own one-second timer, and the
    // watcher's timer stays off: two timers of the same period half a period apart wake twice.
    void setTicksFromOwner(bool fromOwner);
    bool ticksFromOwner() const { return m_ticksFromOwner; }

    int idleCountdown() const { return m_idleCountdown; }
    bool isIdleWarningShown() const { return m_isIdleWarningShown; }
    bool isCancellingWarning() const { return m_isCancellingWarning; }
    bool isCountingDown() const { return m_countdownTimer.isActive(); }
    const IdleWarningOverlay& warning() const { return m_warning; }

    // The limit in seconds for a stored idleTime: minutes × 60, numeric text counted as its number;
    // nothing when the value is unusable. An invalid value (no user, no value) gives 120.
    static std::optional<double> idleLimitFor(const QVariant& idleTime);
    // The current user's limit; an unusable value counts as 120 and is logged once.
    double idleLimitSeconds();

    // Seconds since the last input on the desktop; nothing when that cannot be known (never idle).
    std::optional<qint64> getSystemIdleTime();
    // Whether the idle time cannot have reached `thresholdSeconds` since the last reading, so this
    // second needs no reading (only for an idle clock that grows with time, read a tick ago). `nowMs`
    // is the steady clock's.
    bool idleCannotHaveReached(double thresholdSeconds, qint64 nowMs) const;

    QCoro::Task<> watcherTick();
    QCoro::Task<> countdownTick();
    QCoro::Task<> showIdleWarningCountdown();
    // Closes the warning and removes its hooks. A call while another runs returns at once.
    QCoro::Task<> cancelWarning();
    QCoro::Task<> onUserIdle();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void addHooks();
    void removeHooks();
    void updateFilter();
    // Whether `target` lies over the open warning (a dialog opened after it, a pop-up window).
    bool isAboveWarning(const QWidget* target) const;
    void showIdleDialog();
    void onIdleDialogFinished(const std::optional<QString>& choice);

    IdleHost& m_host;
    IdleClock* m_idleClock;
    QPointer<WindowManager> m_windowManager;

    QTimer m_watchTimer;
    bool m_watching = false;
    bool m_ticksFromOwner = false;
    QTimer m_countdownTimer;
    int m_idleCountdown = warningSeconds;
    bool m_isIdleWarningShown = false;
    bool m_isCancellingWarning = false;
    bool m_hooked = false;    // the warning's key and pointer hooks are active
    bool m_filtering = false; // the application event filter is installed
    // What is left of the press that closed the warning: its release is consumed too.
    Qt::MouseButtons m_swallowButtons = Qt::NoButton;
    int m_swallowKey = 0;
    // A double click that closed the warning: its second click is the warning's too.
    QTimer m_doubleClickGuard;
    Qt::MouseButton m_closingButton = Qt::NoButton;
    IdleWarningOverlay m_warning;
    QPointer<OverlayDialog> m_idleDialog;

    // The last reading of an idle clock that grows with time (stamped when it was asked for), and when
    // the watcher last ticked; steady time.
    struct IdleReading {
        qint64 atMs;
        qint64 idleMs;
    };
    std::optional<IdleReading> m_lastReading;
    std::optional<qint64> m_lastTickAtMs;

    std::optional<QString> m_loggedUnusableIdleTime; // the unusable value last reported
    bool m_loggedUnknownIdle = false;
};
