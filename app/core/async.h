#pragma once

#include <QCoroTask>
#include <QString>
#include <QTimer>

#include <chrono>
#include <coroutine>
#include <memory>

#include <chrono>

// Starts a task that nobody awaits. An exception that escapes it is the application's
// uncaught asynchronous error: logged ("❌ ASYNC ERROR: ..."), never fatal.
void spawn(QCoro::Task<> task, const char* name);

// The hook itself, also used by code that catches at its own top level.
void reportAsyncError(const QString& error, const char* where);

// A wait inside a coroutine: `co_await pauseFor(500ms);`. It never ends early (a precise timer: a
// coarse one may wake up to 5 % early, and the program's waits are minimums), and it also ends when
// the application comes down, so no coroutine stays suspended (its frames lost) at exit. As after
// any wait, the code after it re-checks that the objects it uses still live.
class Pause {
public:
    explicit Pause(std::chrono::milliseconds duration)
        : m_duration(duration) {}
    Pause(Pause&&) = default; // before it is awaited only
    ~Pause();

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiting);
    void await_resume() const noexcept {}

    // Ends every pause still waiting (the application's teardown).
    static void endAll();

private:
    void end();

    std::chrono::milliseconds m_duration;
    std::coroutine_handle<> m_waiting;
    std::unique_ptr<QTimer> m_timer;
};

inline Pause pauseFor(std::chrono::milliseconds duration) {
    return Pause(duration);
}
