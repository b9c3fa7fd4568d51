/*
 * Out-of-line IdleClock destructor and the wrap-safe tick difference helper.
 */
#include "platform/idle_clock.h"

IdleClock::~IdleClock() = default;

quint32 idleMillisecondsFromTicks(quint32 nowTicks, quint32 lastInputTicks) {
    return nowTicks - lastInputTicks;
}
