#pragma once

#include "platform/platform_export.h"

#include <QUrl>

// Opens web addresses in the default browser.
class PLATFORM_EXPORT UrlLauncher {
public:
    virtual ~UrlLauncher();

    virtual bool canOpen(const QUrl& url) const = 0;
    virtual bool openUrl(const QUrl& url) = 0; // false when refused or the handler failed
};

// Addresses the launcher accepts: valid http or https with a host. Links come from cloud
// configuration, so local files, custom schemes and commands are refused.
PLATFORM_EXPORT bool isLaunchableWebUrl(const QUrl& url);
