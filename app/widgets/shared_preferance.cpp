/*
 * Keeps the preferences in an INI file behind one process-wide store and reads the stored mobile
 * number from it. `open` resolves the path, marks a file Qt could not parse as unreadable, and
 * throws on any other failure. While the file is unreadable, reads return nothing, and the first
 * write or clear deletes the file and starts a fresh one. `setPreferenceStore` must run before
 * `storedMobileNumber`, which throws without a store and drops a stored value that is not 1 to 15
 * digits.
 */
#include "widgets/shared_preferance.h"

#include "core/log.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

#include <stdexcept>

namespace {
// Owns the store; it is null until `setPreferenceStore`, and replacing it destroys the previous
// store.
std::unique_ptr<PreferenceStore>& globalStore() {
    static std::unique_ptr<PreferenceStore> store;
    return store;
}
} // namespace

QString PreferenceStore::filePath() {
    // An environment variable, when set and non-empty, names the file in place of the user's
    // config location.
    const QString named = qEnvironmentVariable("PELMORA_PREFERENCES");
    if (!named.isEmpty()) return named;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/pelmora/preferences.ini");
}

PreferenceStore::PreferenceStore(const QString& path)
    : m_path(path)
    , m_settings(std::make_unique<QSettings>(path, QSettings::IniFormat)) {}

std::unique_ptr<PreferenceStore> PreferenceStore::open() {
    std::unique_ptr<PreferenceStore> store(new PreferenceStore(filePath()));
    switch (store->m_settings->status()) {
    case QSettings::NoError:
        break;
    case QSettings::FormatError:
        // Whatever Qt made of a broken file is not trusted; signing in again writes a good one.
        logLine(QStringLiteral("Preferences: %1 cannot be read; no stored number (the file is replaced "
                               "at the next write)")
                    .arg(store->m_path));
        store->m_unreadable = true;
        break;
    // An access error or any other status makes opening fail outright.
    default:
        throw std::runtime_error("preference store file cannot be read: " + store->m_path.toStdString());
    }
    return store;
}

std::optional<QString> PreferenceStore::getString(const QString& key) const {
    // An unreadable file makes every key read as absent, never half-parsed.
    if (m_unreadable) return std::nullopt;
    const QVariant v = m_settings->value(key);
    // A missing key gives none; a key stored as an empty string gives an empty string.
    if (!v.isValid()) return std::nullopt;
    return v.toString();
}

void PreferenceStore::replaceUnreadableFile() {
    if (!m_unreadable) return;
    // QSettings would merge what it could parse of the old file into the new one: start empty.
    m_settings.reset();
    QFile::remove(m_path);
    m_settings = std::make_unique<QSettings>(m_path, QSettings::IniFormat);
    m_unreadable = false;
}

void PreferenceStore::setString(const QString& key, const QString& value) {
    replaceUnreadableFile();
    m_settings->setValue(key, value);
    // Written to disk at once rather than later.
    m_settings->sync();
}

void PreferenceStore::clear() {
    replaceUnreadableFile();
    m_settings->clear();
    m_settings->sync();
}

PreferenceStore* preferenceStore() {
    return globalStore().get();
}

void setPreferenceStore(std::unique_ptr<PreferenceStore> store) {
    globalStore() = std::move(store);
}

// "0123456789" matches; "+441234", an empty string and sixteen digits do not.
bool isValidMobileNumber(const QString& number) {
    // The whole text: a "$" alone would also let a final line break through.
    static const QRegularExpression digits(
        QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{1,15}")));
    return digits.match(number).hasMatch();
}

QString storedMobileNumber() {
    PreferenceStore* store = preferenceStore();
    if (!store) throw std::runtime_error("preference store is not initialised");
    const QString number = store->getString(mobileNumberKey).value_or(QString());
    // An empty value means no number and is returned as is; an invalid one is logged and treated
    // the same.
    if (number.isEmpty() || isValidMobileNumber(number)) return number;
    logLine(QStringLiteral("Preferences: stored mobile number is not a valid number; ignoring it"));
    return {};
}
