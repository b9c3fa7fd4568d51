#pragma once

#include <chrono>

// Periods and deadlines of the application's timers and requests. Tests shorten them.
struct Timings {
    using ms = std::chrono::milliseconds;

    ms restRead{10000};     // document reads and collection listings
    ms statsQuery{20000};   // today's screenshot query
    ms userPoll{30000};     // periodic user re-fetch
    ms otpRequest{15000};   // each request (and each followed redirect) to the one-time-code service
    ms resendCountdown{20000}; // before "Resend OTP" may be pressed
    ms resendTick{1000};    // one step of that countdown

    static Timings& current();
    static void reset();
};

// Replaces the timings for one scope (tests).
class ScopedTimings {
public:
    ScopedTimings()
        : m_saved(Timings::current())
    {
    }
    ~ScopedTimings() { Timings::current() = m_saved; }
    Timings* operator->() { return &Timings::current(); }

private:
    Timings m_saved;
};
