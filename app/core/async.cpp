#include "core/async.h"

#include "core/log.h"

#include <QCoreApplication>
#include <QSet>
#include <QTimer>

#include <exception>

namespace {
QCoro::Task<> guarded(QCoro::Task<> task, const char* name) {
    try {
        co_await std::move(task);
    } catch (const std::exception& e) {
        reportAsyncError(errorText(e), name);
    } catch (...) {
        reportAsyncError(QStringLiteral("unknown error"), name);
    }
}

QSet<Pause*>& waitingPauses() {
    static QSet<Pause*> pauses;
    return pauses;
}
} // namespace

void reportAsyncError(const QString& error, const char* where) {
    logLine(QStringLiteral("❌ ASYNC ERROR: ") + error);
    // C++ has no portable stack trace; name the operation instead.
    logLine(QStringLiteral("    at ") + QString::fromUtf8(where));
}

void spawn(QCoro::Task<> task, const char* name) {
    // The wrapper starts eagerly and detaches when its Task object goes away.
    guarded(std::move(task), name);
}

Pause::~Pause() {
    waitingPauses().remove(this);
}

void Pause::await_suspend(std::coroutine_handle<> waiting) {
    static const bool endsAtTeardown = [] {
        qAddPostRoutine(&Pause::endAll);
        return true;
    }();
    Q_UNUSED(endsAtTeardown);
    m_waiting = waiting;
    waitingPauses().insert(this);
    m_timer = std::make_unique<QTimer>();
    m_timer->setTimerType(Qt::PreciseTimer);
    m_timer->setSingleShot(true);
    QObject::connect(m_timer.get(), &QTimer::timeout, [this] { end(); });
    m_timer->start(m_duration);
}

void Pause::end() {
    if (!waitingPauses().remove(this)) return;
    m_timer->stop();
    // May finish the coroutine and free this object: nothing after this line.
    m_waiting.resume();
}

void Pause::endAll() {
    while (!waitingPauses().isEmpty())
        (*waitingPauses().begin())->end();
}
