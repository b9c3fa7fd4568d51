#include "widgets/shared_preferance.h"

#include "core/log.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

#include <stdexcept>

namespace {
std::unique_ptr<PreferenceStore>& globalStore() {
    static std::unique_ptr<PreferenceStore> store;
    return store;
}
} // namespace

QString PreferenceStore::filePath() {
    const QString named = qEnvironmentVariable("PELMORA_PREFERENCES");
    if (!named.isEmpty()) return named;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/pelmora/preferences.ini");
}

PreferenceStore::PreferenceStore(const QString& path)
    : m_settings(std::make_unique<QSettings>(path, QSettings::IniFormat)) {}

std::unique_ptr<PreferenceStore> PreferenceStore::open() {
    std::unique_ptr<PreferenceStore> store(new PreferenceStore(filePath()));
    if (store->m_settings->status() != QSettings::NoError)
        throw std::runtime_error("preference store file cannot be read: " + filePath().toStdString());
    return store;
}

std::optional<QString> PreferenceStore::getString(const QString& key) const {
    const QVariant v = m_settings->value(key);
    if (!v.isValid()) return std::nullopt;
    return v.toString();
}

void PreferenceStore::setString(const QString& key, const QString& value) {
    m_settings->setValue(key, value);
    m_settings->sync();
}

void PreferenceStore::clear() {
    m_settings->clear();
    m_settings->sync();
}

PreferenceStore* preferenceStore() {
    return globalStore().get();
}

void setPreferenceStore(std::unique_ptr<PreferenceStore> store) {
    globalStore() = std::move(store);
}

bool isValidMobileNumber(const QString& number) {
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,15}$"));
    return digits.match(number).hasMatch();
}

QString storedMobileNumber() {
    PreferenceStore* store = preferenceStore();
    if (!store) throw std::runtime_error("preference store is not initialised");
    const QString number = store->getString(mobileNumberKey).value_or(QString());
    if (number.isEmpty() || isValidMobileNumber(number)) return number;
    logLine(QStringLiteral("Preferences: stored mobile number is not a valid number; ignoring it"));
    return {};
}
