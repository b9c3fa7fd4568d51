#pragma once

#include "models/activity_model.h"
#include "models/holidays_model.h"
#include "models/organization_model.h"
#include "platform/cloud/firestore_kit.h"

#include <QCoroTask>
#include <QList>
#include <QObject>

#include <optional>

// The employee's company, its activities and its holidays, joined by the company e-mail.
class CompanyProvider : public QObject {
    Q_OBJECT
public:
    explicit CompanyProvider(FirestoreKit& database, QObject* parent = nullptr);

    FirestoreKit& database() const { return m_database; }
    const std::optional<OrganizationModel>& organization() const { return m_organization; }
    const QList<HolidaysModel>& holidayList() const { return m_holidayList; }
    const QList<ActivityModel>& activityList() const { return m_activityList; }

    // The first company whose companyMail equals the e-mail exactly. Notifies only when one was found.
    QCoro::Task<> mGetCompanyByEmail(QString email);
    // That company's activities. Notifies when a listing with documents was read.
    QCoro::Task<> mGetActivitiesByCompanyMail(QString email);
    // The holidays of the loaded company. Notifies after success and after failure; a failed read
    // keeps the list. Yields the failure of a read that got no reply, so that a caller need not wait
    // on the same silent server again.
    QCoro::Task<std::optional<KitError>> mGetHolidays();

Q_SIGNALS:
    void changed();

private:
    FirestoreKit& m_database;
    std::optional<OrganizationModel> m_organization;
    QList<HolidaysModel> m_holidayList;
    QList<ActivityModel> m_activityList;
};
