/*
 * The name is chosen at compile time: Windows builds give "Windows", and every other build gives
 * "Linux".
 */
#include "core/running_platform.h"

#include <QtGlobal>

QString runningPlatformName() {
#ifdef Q_OS_WIN
    return QStringLiteral("Windows");
#else
    return QStringLiteral("Linux");
#endif
}
