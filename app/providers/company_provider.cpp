/*
 * Loads the company whose companyMail equals a given e-mail, then its activities and holidays. The
 * company and the activities come from full REST listings, filtered on this side by
 * fieldsOfCompany. The holidays come from a database kit query filtered on the server by the
 * loaded company's companyMail, so mGetHolidays needs mGetCompanyByEmail to have succeeded first.
 * After each await a method checks a QPointer and stops if the store was destroyed. A failed read
 * keeps the previous data.
 */
#include "providers/company_provider.h"

#include "cloud/firestore_rest.h"
#include "core/log.h"
#include "core/timings.h"
#include "models/firestore_value.h"
#include "platform/cloud/firestore_kit.h"
#include "platform/text_excerpt.h"

#include <QJsonObject>
#include <QPointer>

namespace {

// The decoded fields of a listed document whose companyMail is exactly `email`; a document
// without a fields object is skipped. Decoding failures throw (they fail the whole fetch).
std::optional<QVariantMap> fieldsOfCompany(const QJsonValue& document, const QString& email) {
    const QJsonValue fields = document.toObject().value(QStringLiteral("fields"));
    if (!fields.isObject()) return std::nullopt;
    QVariantMap decoded = decodeRestFields(fields.toObject(), MapValues::Keep);
    const QVariant mail = decoded.value(QStringLiteral("companyMail"));
    // Matching is exact and case-sensitive; a companyMail that is absent or not text never
    // matches.
    if (mail.typeId() != QMetaType::QString || mail.toString() != email) return std::nullopt;
    return decoded;
}

} // namespace

CompanyProvider::CompanyProvider(FirestoreKit& database, QObject* parent)
    : QObject(parent)
    , m_database(database) {}

QCoro::Task<> CompanyProvider::mGetCompanyByEmail(QString email) {
    // An empty e-mail would match the first company without companyMail: never look it up.
    if (email.isEmpty()) co_return;
    const QPointer<CompanyProvider> self(this); // the store may go away while a request is out
    logLine(QStringLiteral("mGetCompanyByEmail: Fetching company for ") + excerpt(email) +
            QStringLiteral("..."));
    try {
        const FirestoreRest::Listing listing =
            co_await FirestoreRest::listCollection(QStringLiteral("company"), Timings::current().restRead);
        if (!self) co_return;
        if (listing.status == 200) {
            for (const QJsonValue& document : listing.documents) {
                if (const auto fields = fieldsOfCompany(document, email)) {
                    // A RecordError here ends the scan, even if a later document would match, and
                    // keeps the previous company.
                    OrganizationModel organization = OrganizationModel::fromJson(*fields);
                    m_organization = std::move(organization);
                    logLine(QStringLiteral("mGetCompanyByEmail: Company found via REST"));
                    Q_EMIT changed();
                    co_return;
                }
            }
        }
    } catch (const std::exception& e) {
        logLine(QStringLiteral("mGetCompanyByEmail: REST Fallback Error: ") + errorText(e));
    }
    // Also reached when no document matched, so changed is not emitted in that case.
    logLine(
        QStringLiteral("mGetCompanyByEmail: REST failed or not found, skipping native call to avoid crash."));
}

QCoro::Task<> CompanyProvider::mGetActivitiesByCompanyMail(QString email) {
    if (email.isEmpty()) co_return;
    const QPointer<CompanyProvider> self(this);
    logLine(QStringLiteral("mGetActivities: Fetching activities for ") + excerpt(email) +
            QStringLiteral("..."));
    try {
        const FirestoreRest::Listing listing =
            co_await FirestoreRest::listCollection(QStringLiteral("activities"), Timings::current().restRead);
        if (!self) co_return;
        // A listing without documents leaves the previous list and sends no notification.
        if (listing.status != 200 || !listing.hasDocuments) co_return;
        QList<ActivityModel> activities;
        // One document that fails to decode aborts the whole read, so the list is replaced with
        // all matches or not at all.
        for (const QJsonValue& document : listing.documents)
            if (const auto fields = fieldsOfCompany(document, email))
                activities.append(ActivityModel::fromJson(*fields));
        // Replaced even when no document matched, so the list can become empty and changed is
        // still emitted.
        m_activityList = std::move(activities);
        logLine(QStringLiteral("mGetActivities: Loaded %1 via REST").arg(m_activityList.size()));
        Q_EMIT changed();
    } catch (const std::exception& e) {
        logLine(QStringLiteral("mGetActivities: REST Fallback Error: ") + errorText(e));
    }
}

QCoro::Task<std::optional<KitError>> CompanyProvider::mGetHolidays() {
    // Empty when no company is loaded, which returns at once without a notification.
    const QString email = m_organization ? m_organization->companyMail : QString();
    if (email.isEmpty()) co_return std::nullopt;
    const QPointer<CompanyProvider> self(this);
    std::optional<KitError> noReply;
    try {
        const QStringList collection(QStringLiteral("holidays"));
        const QList<KitFilter> filters{
            KitFilter{QStringLiteral("companyMail"), QStringLiteral("EQUAL"), email}};
        const QList<KitDocument> documents = co_await m_database.query(collection, filters);
        if (!self) co_return std::nullopt;
        QList<HolidaysModel> holidays;
        for (const KitDocument& d : documents) {
            // One document without fields fails the whole read, so the previous list is kept.
            if (d.fields.isEmpty()) throw std::runtime_error("a holiday document has no fields");
            holidays.append(HolidaysModel::fromJson(d.fields));
        }
        // Assigned only after every document has decoded.
        m_holidayList = std::move(holidays);
    } catch (const KitError& e) {
        logLine(QStringLiteral("Error fetching holidays: ") + errorText(e));
        // Only a failure that got no whole reply is handed back; other failures are logged and
        // yield none.
        if (e.gotNoWholeReply()) noReply = e;
    } catch (const std::exception& e) {
        logLine(QStringLiteral("Error fetching holidays: ") + errorText(e));
    }
    if (!self) co_return noReply;
    // Emitted after success and after any caught failure alike.
    Q_EMIT changed();
    co_return noReply;
}
