#pragma once

#include "platform/platform_export.h"

#include <QString>

#include <chrono>
#include <stdexcept>

class FirestoreKit;

struct CloudOptions {
    QString apiKey;
    QString appId;
    QString messagingSenderId;
    QString projectId;
    QString authDomain;
    QString storageBucket;
    QString measurementId;
    QString documentRestBase; // ends in "documents/"
    std::chrono::milliseconds databaseDeadline{60000};
};

struct CloudInitError : std::runtime_error {
    using std::runtime_error::runtime_error;
    // A refused option: its name and what is wrong with it ("must be ..."), for the user to fix.
    CloudInitError(const QString& option, const QString& problem)
        : std::runtime_error(("[core/invalid-options] " + option + QLatin1Char(' ') + problem).toStdString())
        , option(option)
        , problem(problem) {}

    QString option; // empty when no single option is to blame
    QString problem;
};

// The cloud client's default app: initialised once with the cloud options, it hands out the
// document database. Asking for the database before initialisation fails, as the real kit does.
class PLATFORM_EXPORT CloudAppCore {
public:
    explicit CloudAppCore(FirestoreKit* database);

    // Throws CloudInitError when a required option is missing or malformed.
    void initializeApp(const CloudOptions& options);
    bool isInitialized() const { return m_initialized; }
    const CloudOptions& options() const { return m_options; }

    // The default app's database; throws CloudInitError before initializeApp.
    FirestoreKit& firestore() const;

private:
    FirestoreKit* m_database;
    CloudOptions m_options;
    bool m_initialized = false;
};
