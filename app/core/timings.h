#pragma once

#include <chrono>

// Periods and deadlines of the application's timers and requests. Tests shorten them.
struct Timings {
    using ms = std::chrono::milliseconds;

    ms restRead{10000};        // document reads and collection listings
    ms statsQuery{20000};      // today's screenshot query
    ms userPoll{30000};        // periodic user re-fetch
    ms otpRequest{15000};      // each request (and each followed redirect) to the one-time-code service
    ms resendCountdown{20000}; // before "Resend OTP" may be pressed
    ms resendTick{1000};       // one step of that countdown

    ms screenshotTick{120000};      // one desktop picture per period of a running session
    ms screenshotDeleteDelay{1000}; // after a recorded picture, before its local file goes
    ms uploadDeadline{30000};       // each upload attempt, until the reply status arrives
    ms uploadBodyIdle{30000};       // the upload reply body: longest silence before giving up
    ms uploadRetryGap{3000};        // between the two upload attempts
    ms screenshotRecord{15000};     // creating the screenshot document
    ms idleWatch{1000};             // idle time reading while a session runs
    ms idleCountdownStep{1000};     // one second of the inactivity warning's countdown
    ms idleWarningCloseSettle{150}; // after closing the inactivity warning

    ms connectivityCheck{5000};    // the home screen's network probe, from start-up to disposal
    ms connectivityDeadline{3000}; // one probe's DNS lookup
    ms statsRefresh{60000};        // today's statistics while the home screen is open
    ms sessionClock{1000};         // one step of the session clock
    ms homeListenerDelay{500};     // after the first frame, before the user listener and version check
    ms reportReminder{15000};      // the daily-report reminder's look at the clock
    ms reportEditTick{1000};       // one step of the report dialog's edit-window countdown

    ms pictureFetch{30000}; // one picture (screenshot, profile picture, logo) shown in a dialog

    ms salaryLogoFetch{3000}; // the company logo for the salary report, the whole exchange

    static Timings& current();
    static void reset();
};

// Replaces the timings for one scope (tests).
class ScopedTimings {
public:
    ScopedTimings()
        : m_saved(Timings::current()) {}
    ~ScopedTimings() { Timings::current() = m_saved; }
    Timings* operator->() { return &Timings::current(); }

private:
    Timings m_saved;
};
