#pragma once

#include "platform/platform_export.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

struct WifiNames {
    QStringList names; // the connected networks' names (SSIDs), in the order the system reports them
    QString error;     // why the system's report could not be read; empty when it was read

    bool ok() const { return error.isEmpty(); }
};

// The Wi-Fi networks this computer is connected to.
class PLATFORM_EXPORT WifiInfo {
public:
    virtual ~WifiInfo();

    // Never throws: a missing or failing system tool is reported in WifiNames::error.
    virtual QCoro::Task<WifiNames> connectedNetworks() = 0;
};
