#pragma once

#include <QCoroTask>
#include <QString>

#include <chrono>

// Starts a task that nobody awaits. An exception that escapes it is the application's
// uncaught asynchronous error: logged ("❌ ASYNC ERROR: ..."), never fatal.
void spawn(QCoro::Task<> task, const char* name);

// The hook itself, also used by code that catches at its own top level.
void reportAsyncError(const QString& error, const char* where);

// Waits at least `duration`, never less: a precise timer. QCoro::sleepFor's coarse timer may wake up
// to 5 % early, which a wait the program promises as a minimum must not do.
QCoro::Task<> sleepAtLeast(std::chrono::milliseconds duration);
