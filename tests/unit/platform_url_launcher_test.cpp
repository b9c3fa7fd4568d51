/*
 * Checks that the Qt URL launcher opens an https address and refuses file, mailto and empty URLs,
 * even though the desktop handler built here accepts those schemes. The handler records every URL
 * it receives, so only the download address may reach it.
 */
#include "platform/qt_url_launcher.h"

#include "support/fake_platform.h"

#include <gtest/gtest.h>

TEST(UrlLauncher, OpensWebAddressesAndRefusesEverythingElse) {
    FakeDesktopUrlHandler desktop(
        {QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("file"), QStringLiteral("mailto")});
    QtUrlLauncher launcher;

    const QUrl download(QStringLiteral("https://example.test/download/Pelmora-setup.exe"));
    EXPECT_TRUE(launcher.canOpen(download));
    EXPECT_TRUE(launcher.openUrl(download));
    for (const char* refused : {"file:///etc/passwd", "mailto:someone@example.test", ""}) {
        const QUrl url(QString::fromUtf8(refused));
        EXPECT_FALSE(launcher.canOpen(url)) << refused;
        EXPECT_FALSE(launcher.openUrl(url)) << refused;
    }
    EXPECT_EQ(desktop.urls, QList<QUrl>{download});
}
