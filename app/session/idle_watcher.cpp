#include "session/idle_watcher.h"

#include "core/async.h"
#include "core/clock.h"
#include "core/log.h"
#include "core/timings.h"
#include "platform/idle_clock.h"
#include "platform/text_excerpt.h"
#include "platform/window_manager.h"
#include "widgets/overlay_dialog.h"
#include "widgets/overlay_keyboard.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>

#include <cmath>

IdleHost::~IdleHost() = default;

namespace {

const QString ignoreButton = QStringLiteral("Ignore");
const QString startAgainButton = QStringLiteral("Start Again");

} // namespace

IdleWatcher::IdleWatcher(IdleHost& host, IdleClock* idleClock, WindowManager* windowManager, QObject* parent)
    : QObject(parent)
    , m_host(host)
    , m_idleClock(idleClock)
    , m_windowManager(windowManager) {
    connect(&m_watchTimer, &QTimer::timeout, this, [this] { spawn(watcherTick(), "idleWatcherTick"); });
    connect(&m_countdownTimer, &QTimer::timeout, this,
            [this] { spawn(countdownTick(), "idleCountdownTick"); });
    m_doubleClickGuard.setSingleShot(true);
    connect(&m_doubleClickGuard, &QTimer::timeout, this, [this] { updateFilter(); });
}

IdleWatcher::~IdleWatcher() {
    m_swallowButtons = Qt::NoButton;
    m_swallowKey = 0;
    m_doubleClickGuard.stop();
    removeHooks();
    m_countdownTimer.stop();
    m_watchTimer.stop();
    m_warning.destroy();
    delete m_idleDialog.data();
}

void IdleWatcher::startIdleWatcher() {
    m_watchTimer.stop();
    m_watching = true;
    updateTicking();
}

void IdleWatcher::updateTicking() {
    const bool wanted = m_watching && !m_ticksFromOwner && m_host.isMounted() && m_host.isWorking();
    if (wanted == m_watchTimer.isActive()) return;
    if (wanted)
        m_watchTimer.start(Timings::current().idleWatch);
    else
        m_watchTimer.stop();
}

void IdleWatcher::setTicksFromOwner(bool fromOwner) {
    m_ticksFromOwner = fromOwner;
    updateTicking();
}

void IdleWatcher::dispose() {
    spawn(cancelWarning(), "cancelWarning");
    m_watching = false;
    m_watchTimer.stop();
    // The screen is going: its warning and idle dialog go with it, whatever the close above could do.
    m_warning.close();
    if (m_idleDialog) m_idleDialog->finish();
}

std::optional<double> IdleWatcher::idleLimitFor(const QVariant& idleTime) {
    if (!idleTime.isValid() || idleTime.isNull()) return defaultLimitSeconds;
    double minutes = 0;
    bool ok = false;
    switch (idleTime.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        minutes = idleTime.toDouble(&ok);
        break;
    case QMetaType::QString:
        // Stored as text ("5"): the number it spells.
        minutes = idleTime.toString().trimmed().toDouble(&ok);
        break;
    default:
        break;
    }
    if (!ok || !std::isfinite(minutes)) return std::nullopt;
    return minutes * 60;
}

double IdleWatcher::idleLimitSeconds() {
    const QVariant idleTime = m_host.userIdleTime();
    if (const std::optional<double> limit = idleLimitFor(idleTime)) return *limit;
    // Once per value, not every second.
    const QString shown = idleTime.toString();
    if (m_loggedUnusableIdleTime != shown) {
        m_loggedUnusableIdleTime = shown;
        logLine(QStringLiteral("Idle limit: idleTime \"") + excerpt(shown) +
                QStringLiteral("\" is not a number of minutes; using 2 minutes"));
    }
    return defaultLimitSeconds;
}

std::optional<qint64> IdleWatcher::getSystemIdleTime() {
    try {
        m_lastReading.reset();
        // Stamped when asked: the answer may describe any moment until it comes, and the bound it gives
        // must hold from the earliest.
        const qint64 askedAt = SteadyClock::nowMs();
        const std::optional<qint64> ms = m_idleClock ? m_idleClock->idleMilliseconds() : std::nullopt;
        if (ms && m_idleClock->growsWithTime()) m_lastReading = IdleReading{askedAt, *ms};
        if (!ms) {
            if (!m_loggedUnknownIdle) {
                m_loggedUnknownIdle = true;
                logLine(QStringLiteral(
                    "Idle time is not available on this desktop; sessions never count as idle"));
            }
            return std::nullopt;
        }
        return std::max<qint64>(0, *ms / 1000);
    } catch (const std::exception& e) {
        logLine(QStringLiteral("Idle Time Error: ") + errorText(e));
        return 0;
    }
}

bool IdleWatcher::idleCannotHaveReached(double thresholdSeconds, qint64 nowMs) const {
    if (!m_lastReading || !m_lastTickAtMs || !m_idleClock || !m_idleClock->growsWithTime()) return false;
    // A late tick (suspend, a loaded machine): read again.
    const qint64 sinceTick = nowMs - *m_lastTickAtMs;
    const qint64 period = qint64(Timings::current().idleWatch.count());
    if (sinceTick > 2 * period) return false;
    const qint64 sinceReading = nowMs - m_lastReading->atMs;
    return double(m_lastReading->idleMs + sinceReading) < thresholdSeconds * 1000;
}

QCoro::Task<> IdleWatcher::watcherTick() {
    if (!m_host.isMounted() || !m_host.isWorking()) {
        m_lastReading.reset();
        updateTicking(); // nothing to watch: the timer rests until a session starts
        co_return;
    }
    const double limit = idleLimitSeconds();
    // Most seconds of a session the idle time is far below the warning: the desktop is not asked.
    // Steady time: setting the wall clock must not stretch or shrink the bound.
    const qint64 now = SteadyClock::nowMs();
    const bool skip = !m_isIdleWarningShown && idleCannotHaveReached(limit - warningSeconds, now);
    m_lastTickAtMs = now;
    if (skip) co_return;
    const std::optional<qint64> idle = getSystemIdleTime();
    if (!idle) co_return;
    const double seconds = double(*idle);

    if (seconds >= limit - warningSeconds && seconds < limit && !m_isIdleWarningShown)
        spawn(showIdleWarningCountdown(), "showIdleWarningCountdown");
    if (seconds >= limit) {
        QPointer<IdleWatcher> self(this);
        co_await cancelWarning();
        if (!self) co_return;
        spawn(onUserIdle(), "onUserIdle");
    }
}

QCoro::Task<> IdleWatcher::showIdleWarningCountdown() {
    // Not while the last warning closes on its way to the idle stop, nor over a stopped session: such
    // a warning would outlive the session and take the employee's next press.
    if (m_isIdleWarningShown || m_isCancellingWarning || !m_host.isMounted() || !m_host.isWorking())
        co_return;
    m_isIdleWarningShown = true;
    m_idleCountdown = warningSeconds;

    if (m_host.isPipMode()) m_host.exitPipMode();
    if (m_windowManager) {
        m_windowManager->show();
        m_windowManager->focus();
        m_windowManager->setAlwaysOnTop(true);
    }

    m_countdownTimer.start(Timings::current().idleCountdownStep);
    addHooks();

    m_warning = IdleWarningOverlay::open(m_host.dialogContext(), m_idleCountdown);
    if (OverlayDialog* dialog = m_warning.dialog()) {
        connect(dialog, &OverlayDialog::clicked, this, [this](const QString& button) {
            if (button == IdleWarningOverlay::continueButton) spawn(cancelWarning(), "cancelWarning");
        });
    }
}

QCoro::Task<> IdleWatcher::countdownTick() {
    if (!m_host.isMounted()) co_return;
    --m_idleCountdown;
    m_host.rebuild();
    m_warning.showSecondsLeft(m_idleCountdown);
    if (m_idleCountdown < 1) {
        QPointer<IdleWatcher> self(this);
        co_await cancelWarning();
        if (!self) co_return;
        spawn(onUserIdle(), "onUserIdle");
    }
}

QCoro::Task<> IdleWatcher::cancelWarning() {
    if (!m_isIdleWarningShown || m_isCancellingWarning) co_return;
    m_isCancellingWarning = true;
    QPointer<IdleWatcher> self(this);
    try {
        logLine(QStringLiteral("DEBUG: Closing Warning Dialog..."));
        // Before any wait: a countdown tick in the gap would stop the session the user just kept.
        m_isIdleWarningShown = false;
        m_countdownTimer.stop();
        removeHooks();
        if (m_host.isMounted() && m_warning.isOpen()) {
            m_warning.close();
            co_await pauseFor(Timings::current().idleWarningCloseSettle);
            if (!self) co_return;
        }
        if (m_windowManager) m_windowManager->setAlwaysOnTop(m_host.isPinned());
    } catch (const std::exception& e) {
        logLine(QStringLiteral("Error in _cancelWarning: ") + errorText(e));
    }
    m_isCancellingWarning = false;
}

QCoro::Task<> IdleWatcher::onUserIdle() {
    if (!m_host.isMounted() || !m_host.isWorking()) co_return;
    QPointer<IdleWatcher> self(this);
    co_await cancelWarning();
    // Again after the wait: the watcher and the countdown may both have got here.
    if (!self || !m_host.isMounted() || !m_host.isWorking()) co_return;

    m_host.stopWorking();
    if (m_windowManager) {
        m_windowManager->show();
        m_windowManager->focus();
        m_windowManager->setAlwaysOnTop(true);
    }
    if (m_host.isMounted()) showIdleDialog();
}

void IdleWatcher::showIdleDialog() {
    OverlayDialog::Options options;
    options.title = QStringLiteral("Inactive Session");
    options.text = QStringLiteral("You were idle. Please start your session again.");
    options.buttons = {ignoreButton, startAgainButton};
    options.outlinedButtons = {ignoreButton};
    options.barrierDismissible = false;
    options.objectName = QStringLiteral("idleDialog");
    OverlayDialog* dialog = OverlayDialog::open(m_host.dialogContext(), options);
    if (!dialog) return;
    m_idleDialog = dialog;
    connect(dialog, &OverlayDialog::finished, this, &IdleWatcher::onIdleDialogFinished);
}

void IdleWatcher::onIdleDialogFinished(const std::optional<QString>& choice) {
    if (choice == ignoreButton) {
        try {
            if (m_windowManager) m_windowManager->setAlwaysOnTop(m_host.isPinned());
        } catch (const std::exception& e) {
            reportAsyncError(errorText(e), "idle dialog: Ignore");
        }
    } else if (choice == startAgainButton) {
        // The window stays on top.
        m_host.showWorkLocationDialog();
    }
}

void IdleWatcher::addHooks() {
    m_hooked = true;
    m_swallowButtons = Qt::NoButton; // a press left over from an earlier warning is forgotten
    m_swallowKey = 0;
    m_doubleClickGuard.stop();
    updateFilter();
}

void IdleWatcher::removeHooks() {
    m_hooked = false;
    updateFilter();
}

void IdleWatcher::updateFilter() {
    // The filter outlives the hooks until the release of the press that closed the warning arrives.
    const bool wanted =
        m_hooked || m_swallowButtons != Qt::NoButton || m_swallowKey != 0 || m_doubleClickGuard.isActive();
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || wanted == m_filtering) return;
    if (wanted) {
        // The newest application filter sees input first: the overlays' keyboard guard drops keys aimed
        // under the warning, and those keys still show that the employee is back.
        OverlayKeyboard::ensureInstalled();
        app->installEventFilter(this);
    } else {
        app->removeEventFilter(this);
    }
    m_filtering = wanted;
}

bool IdleWatcher::isAboveWarning(const QWidget* target) const {
    const OverlayDialog* warning = m_warning.dialog();
    if (!warning || !target) return false;
    const QWidget* window = warning->parentWidget();
    if (target->window() != warning->window()) return true; // a pop-up window of its own
    const QWidget* w = target;
    while (w && w->parentWidget() != window)
        w = w->parentWidget();
    if (!w || w == warning) return false;            // the window itself, or the warning
    const QObjectList& stacked = window->children(); // bottom to top
    return stacked.indexOf(w) > stacked.indexOf(warning);
}

bool IdleWatcher::eventFilter(QObject* watched, QEvent* event) {
    // Only input delivered to this application; activity elsewhere never closes an open warning.
    // The press that closes it, and its release, are the warning's: nothing under it reacts to them.
    // Decided where the press reaches a widget, so the warning is still there to be hit.
    const QEvent::Type type = event->type();
    const bool onWidget = watched->isWidgetType();
    switch (type) {
    case QEvent::ShortcutOverride:
        // No shortcut of the window under the warning may take the key.
        if (m_isIdleWarningShown && onWidget && !isAboveWarning(static_cast<QWidget*>(watched))) {
            event->accept();
            return true;
        }
        break;
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (m_swallowKey != 0 && key->key() == m_swallowKey && key->isAutoRepeat()) return true;
        if (!m_isIdleWarningShown || !onWidget) {
            if (onWidget && m_swallowKey != 0) {
                m_swallowKey = 0; // another key: the held one was let go elsewhere
                updateFilter();
            }
            break;
        }
        const bool above = isAboveWarning(static_cast<QWidget*>(watched));
        spawn(cancelWarning(), "cancelWarning");
        if (above) break;
        m_swallowKey = key->key();
        updateFilter();
        return true;
    }
    case QEvent::KeyRelease: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (m_swallowKey == 0 || key->key() != m_swallowKey) break;
        if (!key->isAutoRepeat()) {
            m_swallowKey = 0;
            updateFilter();
        }
        return true;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        if (!onWidget) break;
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (!m_isIdleWarningShown) {
            // The second click of a double click on the warning belongs to the press that closed it.
            if (type == QEvent::MouseButtonDblClick && m_doubleClickGuard.isActive() &&
                mouse->button() == m_closingButton) {
                m_doubleClickGuard.stop();
                m_swallowButtons |= mouse->button();
                return true;
            }
            m_swallowButtons &= ~mouse->button(); // a new press: the old release was lost
            updateFilter();
            break;
        }
        const bool above = isAboveWarning(static_cast<QWidget*>(watched));
        spawn(cancelWarning(), "cancelWarning");
        if (above) break;
        m_swallowButtons |= mouse->button();
        m_closingButton = mouse->button();
        m_doubleClickGuard.start(QApplication::doubleClickInterval());
        updateFilter();
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (!(m_swallowButtons & mouse->button())) break;
        m_swallowButtons &= ~mouse->button();
        updateFilter();
        return true;
    }
    case QEvent::TouchBegin:
        // Touch that nobody takes comes back as a mouse press, which is consumed above.
        if (m_isIdleWarningShown) spawn(cancelWarning(), "cancelWarning");
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
