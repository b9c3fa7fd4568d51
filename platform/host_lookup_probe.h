#pragma once

#include "platform/connectivity_probe.h"

#include <QFuture>
#include <QHostInfo>

#include <functional>

// The probe over the system resolver (getaddrinfo through QHostInfo::fromName: /etc/hosts and DNS,
// A and AAAA), run on a worker thread. fromName asks the resolver every time; QHostInfo::lookupHost
// would answer from Qt's 60-second cache and notice a lost connection a minute late.
// A resolver can hang far past any deadline: the hung lookup is left to finish on its own, and until
// it does every probe fails at once instead of piling up blocked threads.
class PLATFORM_EXPORT HostLookupProbe final : public ConnectivityProbe {
public:
    using Resolver = std::function<QHostInfo(const QString& host)>; // called on the worker thread

    explicit HostLookupProbe(Resolver resolver = {}); // default: QHostInfo::fromName
    ~HostLookupProbe() override;

    QCoro::Task<bool> probe(const QString& host,
                            std::chrono::milliseconds deadline = kDefaultDeadline) override;

    bool isLookupRunning() const { return m_running.isValid() && !m_running.isFinished(); }

    // The online rule applied to a finished lookup; throws std::runtime_error when the lookup failed.
    static bool isOnline(const QHostInfo& info, const QString& host);

private:
    Resolver m_resolver;
    QFuture<QHostInfo> m_running;
};
