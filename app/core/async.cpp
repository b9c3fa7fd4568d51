#include "core/async.h"

#include "core/log.h"

#include <QCoroTimer>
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

QCoro::Task<> sleepAtLeast(std::chrono::milliseconds duration) {
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setSingleShot(true);
    timer.start(duration);
    co_await timer;
}
