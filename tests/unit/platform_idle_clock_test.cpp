/*
 * Checks that the X11 idle clock reports an unknown idle time, rather than failing, when DISPLAY
 * is unset or names a display it cannot reach. ScopedUnsetEnv removes DISPLAY for one scope.
 */
#include "platform/x11_idle_clock.h"

#include <gtest/gtest.h>

namespace {
class ScopedUnsetEnv {
public:
    explicit ScopedUnsetEnv(const char* name)
        : m_name(name)
        , m_had(qEnvironmentVariableIsSet(name))
        , m_value(qgetenv(name)) {
        qunsetenv(name);
    }
    // Only a variable that was set beforehand is put back; one that was unset stays unset.
    ~ScopedUnsetEnv() {
        if (m_had) qputenv(m_name, m_value);
    }

private:
    const char* m_name;
    bool m_had;
    QByteArray m_value;
};
} // namespace

TEST(IdleClock, WithoutADisplayTheIdleTimeIsUnknown) {
    {
        ScopedUnsetEnv display("DISPLAY");
        X11IdleClock clock;
        EXPECT_EQ(clock.idleMilliseconds(), std::nullopt);
        EXPECT_EQ(clock.idleMilliseconds(), std::nullopt); // stays unknown, no crash on the second read
    }
    X11IdleClock unreachable(QByteArrayLiteral(":4711"));
    EXPECT_EQ(unreachable.idleMilliseconds(), std::nullopt);
}
