#include "platform/host_lookup_probe.h"

#include <QCoroSignal>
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

QCoro::Task<bool> HostLookupProbe::probe(const QString& hostName, std::chrono::milliseconds deadline) {
    // A copy: the caller's text need not outlive the first suspension.
    const QString host = hostName;
    if (isLookupRunning())
        throw probeError(
            QStringLiteral("DNS lookup of %1 not started: the previous lookup is still running").arg(host));

    const QFuture<QHostInfo> lookup = QtConcurrent::run(lookupPool(), m_resolver, host);
    m_running = lookup;

    // Nothing of this object is used after the wait: it may be gone by then.
    QFutureWatcher<QHostInfo> watcher;
    watcher.setFuture(lookup);
    if (!lookup.isFinished()) {
        const auto finished = co_await qCoro(&watcher, &QFutureWatcherBase::finished, deadline);
        if (!finished && !lookup.isFinished())
            throw probeError(
                QStringLiteral("DNS lookup of %1 timed out after %2 ms").arg(host).arg(deadline.count()));
    }
    co_return isOnline(lookup.result(), host);
}
