#pragma once

#include "platform/platform_export.h"

#include <QCoroTask>
#include <QString>

#include <chrono>

// Whether the network answers: a DNS lookup of a well-known host name.
class PLATFORM_EXPORT ConnectivityProbe {
public:
    static constexpr std::chrono::milliseconds kDefaultDeadline{3000};

    virtual ~ConnectivityProbe();

    // true (online): the lookup gave at least one address and the first one has address bytes.
    // false (offline): the lookup gave no address.
    // Throws std::runtime_error when the lookup fails or no answer comes within the deadline.
    // A probe made while another is in flight gets an answer too, never a refusal.
    virtual QCoro::Task<bool> probe(const QString& host,
                                    std::chrono::milliseconds deadline = kDefaultDeadline) = 0;
};
