#pragma once

#include "models/user_model.h"
#include "platform/cloud/firestore_kit.h"
#include "providers/salary_table.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <optional>

class CompanyProvider;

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

    // The attendance and salary table of one month (1..12): a row per day, then the "Paid Holiday" row
    // when the company grants paid holidays. Empty without a user or a company. Refreshes the company's
    // holidays first. A range query on the screenshots that finds nothing or is answered with a failure
    // falls back to reading them all; any other failed read throws, and so does a holiday read without
    // a reply: a silent server is waited on once.
    QCoro::Task<QList<SalaryDayRow>> getMonthlySalaryTable(CompanyProvider& company, QString mobileNumber,
                                                           int month, int year);

    // The earnings of the local day `date`, unrounded; 0 when there is nothing to pay. Loads a missing
    // company and refreshes the holidays first. A failed read throws.
    QCoro::Task<double> calculateTodaySalary(CompanyProvider& company, QDate date, QString mobileNumber);

Q_SIGNALS:
    void changed();

private:
    static QString _getDayName(const QDate& date);
    // The user's screenshot records read by the kit; records that cannot be built are left out, and so
    // are those outside `within` when it is given.
    QCoro::Task<QList<ScreenshotModel>> screenshotRecords(QString mobileNumber, QList<KitFilter> filters,
                                                          std::optional<KitOrder> order,
                                                          std::optional<DayWindow> within = std::nullopt);

    FirestoreKit& m_database;
    std::optional<UserModel> m_user;
    std::optional<bool> m_userFound;
    std::chrono::microseconds m_todayDuration{0};
    std::optional<QDateTime> m_lastSyncedAt;
    QTimer m_poll;
    QString m_polledNumber;
};
