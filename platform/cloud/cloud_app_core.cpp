/*
 * Checks the options before keeping them, passes the database its address, key and deadline, and
 * hands that database out only after a successful initializeApp.
 */
#include "platform/cloud/cloud_app_core.h"

#include "platform/cloud/firestore_kit.h"

#include <QUrl>

CloudAppCore::CloudAppCore(FirestoreKit* database)
    : m_database(database) {}

void CloudAppCore::initializeApp(const CloudOptions& options) {
    if (options.apiKey.isEmpty())
        throw CloudInitError(QStringLiteral("apiKey"), QStringLiteral("is missing"));
    if (options.projectId.isEmpty())
        throw CloudInitError(QStringLiteral("projectId"), QStringLiteral("is missing"));
    // StrictMode refuses a loosely written URL; the documents/ ending is checked on the raw text,
    // which the database's URL building relies on.
    const QUrl base(options.documentRestBase, QUrl::StrictMode);
    if (!base.isValid() ||
        (base.scheme() != QLatin1String("https") && base.scheme() != QLatin1String("http")) ||
        !options.documentRestBase.endsWith(QLatin1String("documents/")))
        throw CloudInitError(QStringLiteral("documentRestBase"),
                             QStringLiteral("must be an http(s) URL ending in documents/"));
    // State changes only after every check has passed, so a refused call leaves an earlier
    // configuration in place.
    m_options = options;
    if (m_database)
        m_database->configure({options.documentRestBase, options.apiKey, options.databaseDeadline});
    m_initialized = true;
}

FirestoreKit& CloudAppCore::firestore() const {
    if (!m_initialized || !m_database)
        throw CloudInitError(
            "[core/no-app] No cloud app '[DEFAULT]' has been created - call initializeApp first");
    return *m_database;
}
