#include "platform/url_launcher.h"

UrlLauncher::~UrlLauncher() = default;

bool isLaunchableWebUrl(const QUrl& url) {
    if (!url.isValid() || url.host().isEmpty()) return false;
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}
