#pragma once

#include <QCoroTask>
#include <QString>

// Starts a task that nobody awaits. An exception that escapes it is the application's
// uncaught asynchronous error: logged ("❌ ASYNC ERROR: ..."), never fatal.
void spawn(QCoro::Task<> task, const char* name);

// The hook itself, also used by code that catches at its own top level.
void reportAsyncError(const QString& error, const char* where);
