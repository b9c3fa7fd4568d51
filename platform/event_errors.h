#pragma once

#include "platform/platform_export.h"

#include <functional>

// An exception that escaped an event handler. The host's event dispatch catches it and hands it here,
// so the application decides how it is reported; the process goes on.
using EventErrorHandler = std::function<void(const char* exceptionType, const char* what)>;

PLATFORM_EXPORT void setEventErrorHandler(EventErrorHandler handler);
PLATFORM_EXPORT void reportEventError(const char* exceptionType, const char* what);
