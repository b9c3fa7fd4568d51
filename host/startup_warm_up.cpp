/*
 * Constructor starts the warm-up threads; the destructor joins each one that was started, so an
 * unstarted bus thread is skipped.
 */
#include "startup_warm_up.h"

#include <QFontDatabase>

#ifdef PELMORA_HOST_DBUS
#include <QDBusConnection>
#endif

StartupWarmUp::StartupWarmUp() {
#ifdef PELMORA_HOST_DBUS
    m_bus = std::thread([] { QDBusConnection::sessionBus(); });
#endif
    m_fonts = std::thread([] { QFontDatabase::families(); });
}

StartupWarmUp::~StartupWarmUp() {
    if (m_bus.joinable()) m_bus.join();
    if (m_fonts.joinable()) m_fonts.join();
}
