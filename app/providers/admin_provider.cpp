/*
 * Reads the global configuration document over REST, keeps it and notifies. Any failure is only
 * logged and leaves the previous configuration in place.
 */
#include "providers/admin_provider.h"

#include "cloud/firestore_rest.h"
#include "core/log.h"
#include "core/timings.h"
#include "models/firestore_value.h"
#include "platform/text_excerpt.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>

AdminProvider::AdminProvider(FirestoreKit& /*database: taken like the other stores, not used*/,
                             QObject* parent)
    : QObject(parent) {}

QCoro::Task<> AdminProvider::mGetAdmin() {
    const QPointer<AdminProvider> self(this); // the store may go away while a request is out
    logLine(QStringLiteral("mGetAdmin: Fetching admin config..."));
    try {
        const QStringList path{QStringLiteral("admin"), QStringLiteral("vostrel")};
        const HttpResponse r = co_await FirestoreRest::getDocument(path, Timings::current().restRead);
        // Stops here if the store was destroyed while the request was out, touching no member.
        if (!self) co_return;
        if (r.status == 200) {
            const QJsonDocument doc = QJsonDocument::fromJson(r.body);
            // The throw goes to the catch below, as a RecordError from AdminModel::fromJson would.
            if (!doc.isObject()) throw DecodeError("reply is not a JSON object");
            if (const auto fields = decodeRestDocument(doc.object(), MapValues::Keep)) {
                AdminModel admin = AdminModel::fromJson(*fields);
                // Assigned only after fromJson succeeded, so a bad record never replaces a good
                // one.
                m_adminConfig = std::move(admin);
                logLine(QStringLiteral("mGetAdmin: Admin loaded via REST - ") +
                        excerpt(m_adminConfig->version));
                Q_EMIT changed();
                co_return;
            }
        }
    } catch (const std::exception& e) {
        logLine(QStringLiteral("mGetAdmin: REST Fallback Error: ") + errorText(e));
    }
    // Reached after a non-200 status, a document without fields or any caught exception. No
    // notification is sent on these paths.
    logLine(QStringLiteral("mGetAdmin: REST failed, skipping native call on Windows to prevent crash."));
}
