/*
 * Declares the settings singleton and its typed accessors, plus ScopedSetting, which swaps in one
 * value for a scope and puts the old one back when it ends. Every accessor reads through value()
 * by key, so a key missing from the table is caught there.
 */
#pragma once

#include <QHash>
#include <QString>

#include <vector>

// The system's built-in values (cloud options, endpoints, keys, version) as settings.
// Precedence: environment (PELMORA_<KEY_IN_UPPER_SNAKE>), then the settings file, then the default.
// The settings file is $XDG_CONFIG_HOME/pelmora/settings.ini unless PELMORA_CONFIG names another.
class Settings {
public:
    // One row of the built-in table. The key names both the file entry and, through
    // environmentName, the environment variable.
    struct Entry {
        const char* key;
        const char* defaultValue;
        const char* description;
    };
    // The keys, their defaults and their descriptions, in a fixed order.
    static const std::vector<Entry>& table();

    static Settings& instance(); // loaded on first use
    static void reload();        // reads file and environment again

    // The resolved text for a key in the table.
    QString value(const QString& key) const;
    void set(const QString& key, const QString& value); // tests and tools

    static QString environmentName(const QString& key); // documentRestBase -> PELMORA_DOCUMENT_REST_BASE
    // The INI file load() reads, computed on each call from the environment.
    static QString filePath();

    QString apiKey() const { return value(QStringLiteral("apiKey")); }
    QString appId() const { return value(QStringLiteral("appId")); }
    QString messagingSenderId() const { return value(QStringLiteral("messagingSenderId")); }
    QString projectId() const { return value(QStringLiteral("projectId")); }
    QString authDomain() const { return value(QStringLiteral("authDomain")); }
    QString storageBucket() const { return value(QStringLiteral("storageBucket")); }
    QString storageRestBase() const { return value(QStringLiteral("storageRestBase")); }
    QString measurementId() const { return value(QStringLiteral("measurementId")); }
    QString documentRestBase() const { return value(QStringLiteral("documentRestBase")); }
    QString uploadEndpoint() const { return value(QStringLiteral("uploadEndpoint")); }
    QString userAgentPrefix() const { return value(QStringLiteral("userAgentPrefix")); }
    QString imageUrlRewriteFrom() const { return value(QStringLiteral("imageUrlRewriteFrom")); }
    QString imageUrlRewriteTo() const { return value(QStringLiteral("imageUrlRewriteTo")); }
    QString otpVendorHost() const { return value(QStringLiteral("otpVendorHost")); }
    QString otpWidgetId() const { return value(QStringLiteral("otpWidgetId")); }
    QString otpAccessToken() const { return value(QStringLiteral("otpAccessToken")); }
    QString connectivityProbeHost() const { return value(QStringLiteral("connectivityProbeHost")); }
    QString fallbackCompanyEmail() const { return value(QStringLiteral("fallbackCompanyEmail")); }
    QString appVersion() const { return value(QStringLiteral("appVersion")); }
    // Parsed from its setting, with 60000 used when that text is not a positive integer.
    int kitDeadlineMs() const;

private:
    // Private, so instance() is the only way to get the object.
    Settings() = default;
    void load();

    // Holds one entry for each table key after load(), plus any keys added through set().
    QHash<QString, QString> m_values;
};

// Overrides settings for one scope (tests).
class ScopedSetting {
public:
    // Reads the current value before replacing it, and restores that value on destruction.
    ScopedSetting(const QString& key, const QString& value);
    ~ScopedSetting();

private:
    QString m_key;
    // The value in effect when this scope began.
    QString m_previous;
};
