#include "platform/host_lookup_probe.h"

#include <QCoroSignal>
#include <QDeadlineTimer>
#include <QFutureWatcher>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <stdexcept>

namespace {
// Lookups run here, never on the global pool, so a hung resolver cannot starve other work. The pool
// is never destroyed: destroying it would wait for a hung lookup at exit.
QThreadPool* lookupPool() {
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool;
        p->setMaxThreadCount(2);
        return p;
    }();
    return pool;
}

std::runtime_error probeError(const QString& text) {
    return std::runtime_error(text.toStdString());
}
} // namespace

HostLookupProbe::HostLookupProbe(Resolver resolver)
    : m_resolver(resolver ? std::move(resolver)
                          : Resolver([](const QString& host) { return QHostInfo::fromName(host); })) {}

HostLookupProbe::~HostLookupProbe() = default;

bool HostLookupProbe::isOnline(const QHostInfo& info, const QString& host) {
    if (info.error() != QHostInfo::NoError)
        throw probeError(QStringLiteral("DNS lookup of %1 failed: %2").arg(host, info.errorString()));
    const QList<QHostAddress> addresses = info.addresses();
    return !addresses.isEmpty() && !addresses.first().isNull();
}

bool HostLookupProbe::isLookupRunning() const {
    return m_slot->running.isValid() && !m_slot->running.isFinished();
}

namespace {
// Whether `lookup` finishes before `until`.
QCoro::Task<bool> finishes(QFuture<QHostInfo> lookup, QDeadlineTimer until) {
    if (lookup.isFinished()) co_return true;
    QFutureWatcher<QHostInfo> watcher;
    watcher.setFuture(lookup);
    if (lookup.isFinished()) co_return true;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until.remainingTimeAsDuration());
    if (left.count() > 0) co_await qCoro(&watcher, &QFutureWatcherBase::finished, left);
    co_return lookup.isFinished();
}
} // namespace

QCoro::Task<bool> HostLookupProbe::probe(const QString& hostName, std::chrono::milliseconds deadline) {
    // Copies: neither the caller's text nor this object need outlive the first suspension.
    const QString host = hostName;
    const std::shared_ptr<Slot> slot = m_slot;
    const Resolver resolver = m_resolver;
    const QDeadlineTimer until(deadline);
    const auto timedOut = [&] {
        return probeError(QStringLiteral("DNS lookup of %1 timed out after %2 ms")
                              .arg(host, QString::number(deadline.count())));
    };

    for (;;) {
        const bool busy = slot->running.isValid() && !slot->running.isFinished();
        if (!busy) {
            slot->running = QtConcurrent::run(lookupPool(), resolver, host);
            slot->host = host;
        }
        if (slot->host == host) break; // ours, or one in flight for the same host: its answer is ours
        if (!co_await finishes(slot->running, until)) throw timedOut();
    }
    const QFuture<QHostInfo> lookup = slot->running;
    if (!co_await finishes(lookup, until)) throw timedOut();
    co_return isOnline(lookup.result(), host);
}
