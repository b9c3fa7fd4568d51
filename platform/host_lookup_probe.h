#pragma once

#include "platform/connectivity_probe.h"

#include <QFuture>
#include <QHostInfo>

#include <functional>
#include <memory>

// The probe over the system resolver (getaddrinfo through QHostInfo::fromName: /etc/hosts and DNS,
// A and AAAA), run on a worker thread. fromName asks the resolver every time; QHostInfo::lookupHost
// would answer from Qt's 60-second cache and notice a lost connection a minute late.
// A resolver can hang far past any deadline: at most one lookup runs at a time, and a hung one is left
// to finish on its own. A caller that finds a lookup of its host in flight takes that lookup's answer
// within its own deadline instead of starting another; a caller for another host waits for the slot.
class PLATFORM_EXPORT HostLookupProbe final : public ConnectivityProbe {
public:
    using Resolver = std::function<QHostInfo(const QString& host)>; // called on the worker thread

    explicit HostLookupProbe(Resolver resolver = {}); // default: QHostInfo::fromName
    ~HostLookupProbe() override;

    QCoro::Task<bool> probe(const QString& host,
                            std::chrono::milliseconds deadline = kDefaultDeadline) override;

    bool isLookupRunning() const;

    // The online rule applied to a finished lookup; throws std::runtime_error when the lookup failed.
    static bool isOnline(const QHostInfo& info, const QString& host);

private:
    // The lookup in flight; shared with the waiting probes, which may outlive this object.
    struct Slot {
        QFuture<QHostInfo> running;
        QString host;
    };

    Resolver m_resolver;
    std::shared_ptr<Slot> m_slot = std::make_shared<Slot>();
};
