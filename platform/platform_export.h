/*
 * Makes PLATFORM_EXPORT export symbols when building the platform library and import them
 * elsewhere.
 */
#pragma once

#include <QtCore/qglobal.h>

#if defined(PELMORA_PLATFORM_BUILD)
#define PLATFORM_EXPORT Q_DECL_EXPORT
#else
#define PLATFORM_EXPORT Q_DECL_IMPORT
#endif
