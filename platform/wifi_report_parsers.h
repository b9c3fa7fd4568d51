#pragma once

#include "platform/platform_export.h"

#include <QString>
#include <QStringList>

// `nmcli -t -f ACTIVE,SSID device wifi list`: the SSIDs of the lines whose ACTIVE field is "yes".
// Terse mode escapes ':' and '\' in values with a backslash.
PLATFORM_EXPORT QStringList parseNmcliActiveSsids(const QString& terseOutput);

// `netsh wlan show interfaces`: the value of every "SSID : name" line (one per connected interface),
// trimmed. "BSSID" lines and others whose field name merely contains "SSID" are not names.
PLATFORM_EXPORT QStringList parseNetshSsids(const QString& report);
