#include "core/clock.h"

namespace {
std::function<qint64()>& source() {
    static std::function<qint64()> s;
    return s;
}
} // namespace

qint64 Clock::nowMs() {
    return source() ? source()() : QDateTime::currentMSecsSinceEpoch();
}

void Clock::setSource(std::function<qint64()> s) {
    source() = std::move(s);
}

ScopedClock::ScopedClock(qint64 startMs)
    : m_ms(startMs) {
    Clock::setSource([this] { return m_ms; });
}

ScopedClock::~ScopedClock() {
    Clock::setSource({});
}
