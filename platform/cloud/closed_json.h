#pragma once

#include "platform/platform_export.h"

#include <QByteArrayView>

// True when `body` is one JSON object or array that closes at its end (white space may follow).
// It follows strings and brackets only: it tells a body that stops early from a whole one, without
// the cost of a parse, and leaves validating to whoever parses the body.
PLATFORM_EXPORT bool isClosedJson(QByteArrayView body);
