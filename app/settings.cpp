/*
 * Holds the process-wide settings, built once from a fixed table of keys and defaults. Each value
 * is resolved by a layered lookup: the default is overridden by the INI file and then by an
 * environment variable. instance() creates and loads the single object on first use, and reload()
 * fills the same object again, so references taken earlier stay valid. set() and ScopedSetting
 * change values in memory only. The next reload() replaces those changes with the values from the
 * file and the environment.
 */
#include "settings.h"

#include <QDir>
#include <QProcessEnvironment>
#include <QSettings>
#include <QStandardPaths>

// The table is built once and never changes. Its keys are the only ones load() fills, and value()
// asserts against that set.
const std::vector<Settings::Entry>& Settings::table() {
    // Defaults point at the dev cloud (scripts/run starts it on 127.0.0.1:8790).
    static const std::vector<Entry> entries = {
        {"apiKey", "PelmoraDevCloudLocalApiKey0000000000000",
         "The cloud project's web API key; sent as the query parameter key of the document REST calls"},
        {"appId", "1:000000000000:web:0000pelmoradev", "The cloud application identifier of this client"},
        {"messagingSenderId", "000000000000", "The cloud project number"},
        {"projectId", "pelmora-dev", "The cloud project identifier"},
        {"authDomain", "pelmora-dev.localhost", "The project's authentication domain"},
        {"storageBucket", "pelmora-dev.appspot.com", "The Cloud Storage bucket (profile pictures)"},
        {"storageRestBase", "http://127.0.0.1:8790/v0/",
         "Root of the Cloud Storage REST API (uploads and download URLs); ends in v0/"},
        {"measurementId", "G-PELMORADEV", "The analytics measurement identifier"},
        {"documentRestBase", "http://127.0.0.1:8790/v1/projects/pelmora-dev/databases/(default)/documents/",
         "Root of the document database REST API; ends in documents/"},
        {"uploadEndpoint", "http://127.0.0.1:8790/uploads/upload.php",
         "Screenshot upload endpoint (multipart POST)"},
        {"userAgentPrefix", "Pelmora", "Product token before /1.0 in the upload User-Agent"},
        {"imageUrlRewriteFrom", "",
         "Text replaced in the URL the upload endpoint answers (empty: no rewrite)"},
        {"imageUrlRewriteTo", "", "Replacement for imageUrlRewriteFrom"},
        {"otpVendorHost", "http://127.0.0.1:8790",
         "Base URL (scheme and host) of the SMS one-time-password service"},
        {"otpWidgetId", "3a164620d4d2c03180ca6144", "Widget identifier of the one-time-password service"},
        {"otpAccessToken", "PelmoraDevOtpToken0000001", "Access token of the one-time-password widget"},
        {"connectivityProbeHost", "localhost",
         "Host name whose DNS lookup tells whether the machine is online"},
        {"fallbackCompanyEmail", "demo@pelmora.test", "Company e-mail of a user document that has none"},
        {"appVersion", "1.0.8", "This build's version, compared with the configuration's latest version"},
        {"kitDeadlineMs", "60000", "Deadline of one document-kit request, in milliseconds"},
    };
    return entries;
}

Settings& Settings::instance() {
    // The lambda runs once, on the first call, and the object is never deleted. reload() refills
    // this same object rather than replacing it.
    static Settings* settings = [] {
        auto* s = new Settings;
        s->load();
        return s;
    }();
    return *settings;
}

void Settings::reload() {
    instance().load();
}

// Each uppercase letter gets an underscore before it, and every letter is uppercased. For example,
// appId becomes the prefix followed by APP_ID.
QString Settings::environmentName(const QString& key) {
    QString name = QStringLiteral("PELMORA_");
    for (const QChar c : key) {
        if (c.isUpper()) name += QLatin1Char('_');
        name += c.toUpper();
    }
    return name;
}

QString Settings::filePath() {
    // A non-empty variable is used as given, with no check that the file exists. QSettings then
    // simply finds no keys in a missing file.
    const QString named = qEnvironmentVariable("PELMORA_CONFIG");
    if (!named.isEmpty()) return named;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/pelmora/settings.ini");
}

void Settings::load() {
    // Clearing first drops any value set() added, including keys outside the table.
    m_values.clear();
    QSettings file(filePath(), QSettings::IniFormat);
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const Entry& e : table()) {
        const QString key = QString::fromLatin1(e.key);
        QString v = QString::fromUtf8(e.defaultValue);
        // A key absent from the file keeps the table default. A key present with an empty value
        // replaces the default with empty text.
        if (file.contains(key)) {
            // QSettings splits unquoted values at commas; a setting is always one text.
            const QVariant stored = file.value(key);
            // An unquoted value such as a,b comes back as a two-item list and is joined back into
            // a,b.
            v = stored.typeId() == QMetaType::QStringList ? stored.toStringList().join(QLatin1Char(','))
                                                          : stored.toString();
        }
        const QString envName = environmentName(key);
        // The environment wins over the file even when the variable is set to an empty string.
        if (env.contains(envName)) v = env.value(envName);
        m_values.insert(key, v);
    }
}

QString Settings::value(const QString& key) const {
    // In release builds the assert is compiled out, and an unknown key returns an empty QString.
    Q_ASSERT_X(m_values.contains(key), "Settings::value", "unknown setting");
    return m_values.value(key);
}

void Settings::set(const QString& key, const QString& value) {
    // Unknown keys are accepted too. The change lasts until the next reload().
    m_values.insert(key, value);
}

int Settings::kitDeadlineMs() const {
    bool ok = false;
    const int ms = value(QStringLiteral("kitDeadlineMs")).toInt(&ok);
    // A value that is not an integer, or is zero or negative, falls back to 60000. For example,
    // "abc" and "0" both give 60000.
    return ok && ms > 0 ? ms : 60000;
}

ScopedSetting::ScopedSetting(const QString& key, const QString& value)
    : m_key(key)
    , m_previous(Settings::instance().value(key)) {
    Settings::instance().set(key, value);
}

ScopedSetting::~ScopedSetting() {
    // Scopes that nest restore in reverse order as they are destroyed, so the outermost one puts
    // back the original value.
    Settings::instance().set(m_key, m_previous);
}
