/*
 * Opens a URL through the desktop only when isLaunchableWebUrl accepts it, and otherwise reports
 * false.
 */
#include "platform/qt_url_launcher.h"

#include <QDesktopServices>

bool QtUrlLauncher::canOpen(const QUrl& url) const {
    return isLaunchableWebUrl(url);
}

bool QtUrlLauncher::openUrl(const QUrl& url) {
    if (!canOpen(url)) return false;
    return QDesktopServices::openUrl(url);
}
