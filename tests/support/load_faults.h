#pragma once

#include "devcloud/dev_cloud.h"
#include "platform/cloud/firestore_kit.h"
#include "settings.h"

#include <QList>

#include <chrono>

namespace testing_support {

// The ways a read fails for a view: the server answers an error, answers only after the client's
// deadline, or drops the connection. Each fault holds for every matching request until cleared.
struct LoadFault {
    const char* name;
    DevCloud::Fault fault;
    const char* words; // what a failure page says went wrong
};

// The kit's deadline while a test uses the late answer.
inline constexpr std::chrono::milliseconds shortKitDeadline{300};

inline QList<LoadFault> loadFaults() {
    DevCloud::Fault error;
    error.status = 500;
    error.body = R"({"error":{"code":500,"message":"backend unavailable","status":"INTERNAL"}})";
    error.times = -1;
    DevCloud::Fault late;
    late.delayMs = 900;
    late.times = -1;
    DevCloud::Fault dropped;
    dropped.closeWithoutReply = true;
    dropped.times = -1;
    return {{"status 500", error, "The server answered with an error (HTTP 500)."},
            {"past the deadline", late, "The server did not answer in time."},
            {"connection closed", dropped, "The server could not be reached."}};
}

// Points `kit` at `cloud` with that deadline.
inline void useDeadline(FirestoreKit& kit, const DevCloud& cloud, std::chrono::milliseconds deadline) {
    FirestoreKit::Config c;
    c.restBase = cloud.documentRestBase();
    c.apiKey = Settings::instance().apiKey();
    c.deadline = deadline;
    kit.configure(c);
}

// A deadline the late answer misses; for a fault that is answered at once, one a loaded machine meets,
// so that the failure seen is the fault's own and not a time-out.
inline void useDeadlineFor(FirestoreKit& kit, const DevCloud& cloud, const DevCloud::Fault& fault) {
    useDeadline(kit, cloud, fault.delayMs > 0 ? shortKitDeadline : std::chrono::milliseconds(30000));
}

// The fault gone, and a deadline that a loaded machine meets: the retry that follows must succeed.
inline void clearLoadFault(FirestoreKit& kit, DevCloud& cloud) {
    cloud.clearFaults();
    useDeadline(kit, cloud, std::chrono::seconds(30));
}

} // namespace testing_support
