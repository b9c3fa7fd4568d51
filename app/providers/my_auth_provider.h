#pragma once

#include "models/user_model.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <optional>

class FirestoreKit;

// The signed-in employee: the user record, today's credited work and its last sync time.
// `changed` is emitted synchronously, before the fetch that emits it goes on.
class MyAuthProvider : public QObject {
    Q_OBJECT
public:
    explicit MyAuthProvider(FirestoreKit& database, QObject* parent = nullptr);

    FirestoreKit& database() const { return m_database; }
    const std::optional<UserModel>& user() const { return m_user; }
    std::optional<bool> userFound() const { return m_userFound; }
    std::chrono::microseconds todayDuration() const { return m_todayDuration; }
    const std::optional<QDateTime>& lastSyncedAt() const { return m_lastSyncedAt; }

    // Fetches users/<mobileNumber>: REST first, the document kit when REST has no record. Notifies once.
    QCoro::Task<> mGetUser(QString mobileNumber);

    // Re-fetches the user every 30 s. One poll per store: a later call replaces the earlier one.
    void listenToUser(const QString& mobileNumber);
    void stopListening();
    bool isListening() const { return m_poll.isActive(); }

    // Recounts today's credited work from today's screenshot records. Never fails towards the caller.
    QCoro::Task<> refreshStats(QString mobileNumber);

    // A new profile picture was stored: the record takes its URL and listeners hear of it.
    void setProfileImage(const QString& url);

Q_SIGNALS:
    void changed();

private:
    FirestoreKit& m_database;
    std::optional<UserModel> m_user;
    std::optional<bool> m_userFound;
    std::chrono::microseconds m_todayDuration{0};
    std::optional<QDateTime> m_lastSyncedAt;
    QTimer m_poll;
    QString m_polledNumber;
};
