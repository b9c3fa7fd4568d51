#pragma once

#include <QSettings>
#include <QString>

#include <memory>
#include <optional>

inline const QString mobileNumberKey = QStringLiteral("mobileNumber");

// The local key-value preference store: its own INI file, apart from the settings, so that
// clearing it at log-out never touches endpoints or keys.
// $XDG_CONFIG_HOME/pelmora/preferences.ini unless PELMORA_PREFERENCES names another file.
class PreferenceStore {
public:
    static QString filePath();
    // Opens the store file; throws std::runtime_error when it cannot be used. A file that cannot be
    // parsed is logged once and reads as empty (nobody signed in); the next write replaces it.
    static std::unique_ptr<PreferenceStore> open();

    std::optional<QString> getString(const QString& key) const;
    void setString(const QString& key, const QString& value);
    void clear();

private:
    explicit PreferenceStore(const QString& path);
    void replaceUnreadableFile();

    QString m_path;
    std::unique_ptr<QSettings> m_settings;
    bool m_unreadable = false;
};

// The process-wide handle, set once by the splash screen; null before that.
PreferenceStore* preferenceStore();
void setPreferenceStore(std::unique_ptr<PreferenceStore> store);

// A national mobile number as the system accepts it: 1 to 15 digits. It becomes a document id.
bool isValidMobileNumber(const QString& number);

// The stored "mobileNumber" if it is a valid number, else the empty text (nobody signed in).
// Throws std::runtime_error when the store was never opened.
QString storedMobileNumber();
