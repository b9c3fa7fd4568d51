#pragma once

#include "platform/connectivity_probe.h"

#include <QString>

#include <memory>

// The probe over c-ares on the calling thread's event loop: the resolver's sockets and time-outs are
// watched by that loop, so a probe wakes no other thread and hands nothing over; a name the hosts file
// holds is answered at once. The name servers and the order of the hosts file and DNS come from the
// system's resolver configuration, read again after a lookup that failed (the machine may have moved
// to another network). A caller that finds a lookup of its host in flight takes that lookup's answer
// within its own deadline instead of starting another. Built where c-ares is found (PELMORA_HAVE_CARES).
class PLATFORM_EXPORT EventLoopLookupProbe final : public ConnectivityProbe {
public:
    // `servers` ("127.0.0.1:5300,...") replaces the configured name servers (tests); empty: the system's.
    explicit EventLoopLookupProbe(QString servers = {});
    ~EventLoopLookupProbe() override;

    QCoro::Task<bool> probe(const QString& host,
                            std::chrono::milliseconds deadline = kDefaultDeadline) override;

    bool isLookupRunning() const;
    // Whether this build has c-ares; without it every probe throws.
    static bool isAvailable();

    class Resolver;

private:
    // Shared with the waiting probes, which may outlive this object.
    std::shared_ptr<Resolver> m_resolver;
};
