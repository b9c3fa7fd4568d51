/*
 * Checks how Settings resolves each key. An environment variable named PELMORA_ plus the key in
 * upper snake case wins first. Next comes the ini file named by PELMORA_CONFIG, and then the
 * default from Settings::table(). Settings::reload must be called after the environment changes.
 * The test restores the environment and reloads at the end so that later tests see defaults.
 */
#include "settings.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(Settings, EnvironmentNameIsUpperSnake) {
    // Each capital in the camelCase key starts a new underscore-separated word.
    const std::pair<const char*, const char*> cases[] = {
        {"documentRestBase", "PELMORA_DOCUMENT_REST_BASE"},
        {"apiKey", "PELMORA_API_KEY"},
        {"otpVendorHost", "PELMORA_OTP_VENDOR_HOST"},
        {"appVersion", "PELMORA_APP_VERSION"},
    };
    for (const auto& [key, env] : cases)
        EXPECT_EQ(Settings::environmentName(QString::fromLatin1(key)), QString::fromLatin1(env));
}

TEST(Settings, EnvironmentBeatsFileBeatsDefault) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.ini"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The value for apiKey here is shadowed by PELMORA_API_KEY below. projectId has no
        // environment value, so the file's value is used.
        f.write("projectId=from-file\n"
                "apiKey=from-file-key\n"
                "imageUrlRewriteFrom=\"a,b\"\n"
                "otpVendorHost=http://x.test,y\n");
    }
    qputenv("PELMORA_CONFIG", path.toUtf8());
    qputenv("PELMORA_API_KEY", "from-env");
    Settings::reload();
    EXPECT_EQ(Settings::instance().apiKey(), QStringLiteral("from-env"));
    EXPECT_EQ(Settings::instance().projectId(), QStringLiteral("from-file"));
    // appVersion is set neither in the file nor in the environment, so its table default is used.
    EXPECT_EQ(Settings::instance().appVersion(), QStringLiteral("1.0.8"));
    // A comma inside a value stays part of the one text.
    EXPECT_EQ(Settings::instance().imageUrlRewriteFrom(), QStringLiteral("a,b"));
    EXPECT_EQ(Settings::instance().otpVendorHost(), QStringLiteral("http://x.test,y"));

    qunsetenv("PELMORA_CONFIG");
    qunsetenv("PELMORA_API_KEY");
    Settings::reload();
}

TEST(Settings, DefaultsPointAtLoopback) {
    // Every default that is a URL must point at 127.0.0.1.
    for (const auto& e : Settings::table()) {
        const QString v = QString::fromUtf8(e.defaultValue);
        if (v.startsWith(QLatin1String("http"))) {
            EXPECT_TRUE(v.startsWith(QLatin1String("http://127.0.0.1:"))) << e.key;
        }
    }
    EXPECT_TRUE(Settings::instance().documentRestBase().endsWith(QLatin1String("/documents/")));
}
