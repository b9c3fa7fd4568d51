#pragma once

#include "platform/url_launcher.h"

// QDesktopServices (xdg-open on Linux, the shell on Windows).
class PLATFORM_EXPORT QtUrlLauncher final : public UrlLauncher {
public:
    bool canOpen(const QUrl& url) const override;
    bool openUrl(const QUrl& url) override;
};
