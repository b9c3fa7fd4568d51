#include "session/idle_watcher.h"

#include "core/async.h"
#include "core/log.h"
#include "core/timings.h"
#include "platform/idle_clock.h"
#include "platform/window_manager.h"
#include "widgets/overlay_dialog.h"

#include <QCoreApplication>
#include <QEvent>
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
}

IdleWatcher::~IdleWatcher() {
    removeHooks();
    m_countdownTimer.stop();
    m_watchTimer.stop();
    m_warning.destroy();
}

void IdleWatcher::startIdleWatcher() {
    m_watchTimer.stop();
    m_watchTimer.start(Timings::current().idleWatch);
}

void IdleWatcher::dispose() {
    spawn(cancelWarning(), "cancelWarning");
    m_watchTimer.stop();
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
        logLine(QStringLiteral("Idle limit: idleTime \"") + shown +
                QStringLiteral("\" is not a number of minutes; using 2 minutes"));
    }
    return defaultLimitSeconds;
}

std::optional<qint64> IdleWatcher::getSystemIdleTime() {
    try {
        const std::optional<qint64> ms = m_idleClock ? m_idleClock->idleMilliseconds() : std::nullopt;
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

QCoro::Task<> IdleWatcher::watcherTick() {
    if (!m_host.isMounted() || !m_host.isWorking()) co_return;
    const double limit = idleLimitSeconds();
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
    if (m_isIdleWarningShown) co_return;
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
    options.barrierDismissible = false;
    options.objectName = QStringLiteral("idleDialog");
    OverlayDialog* dialog = OverlayDialog::open(m_host.dialogContext(), options);
    if (!dialog) return;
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
    if (m_hooked || !QCoreApplication::instance()) return;
    QCoreApplication::instance()->installEventFilter(this);
    m_hooked = true;
}

void IdleWatcher::removeHooks() {
    if (!m_hooked) return;
    if (QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(this);
    m_hooked = false;
}

bool IdleWatcher::eventFilter(QObject* watched, QEvent* event) {
    // Only input delivered to this application; activity elsewhere never closes an open warning.
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::TouchBegin:
        if (m_isIdleWarningShown) spawn(cancelWarning(), "cancelWarning");
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
