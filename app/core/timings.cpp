/*
 * One process-wide Timings instance; reset restores all defaults by assigning a fresh value.
 */
#include "core/timings.h"

Timings& Timings::current() {
    static Timings t;
    return t;
}

void Timings::reset() {
    current() = Timings{};
}
