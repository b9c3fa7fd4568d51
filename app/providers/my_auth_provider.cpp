/*
 * Holds the signed-in employee's record and today's credited work. mGetUser reads users/<number>
 * over REST and falls back to the database kit. listenToUser repeats that read on a timer until
 * stopListening. refreshStats queries today's screenshots and counts them with countCreditedWork.
 * It keeps the resulting duration and the last counted time. Every change is announced through
 * changed.
 */
#include "providers/my_auth_provider.h"

#include "cloud/firestore_rest.h"
#include "constant.h"
#include "core/async.h"
#include "core/clock.h"
#include "core/log.h"
#include "core/timings.h"
#include "models/firestore_value.h"
#include "platform/cloud/firestore_kit.h"
#include "platform/cloud/ordered_json.h"
#include "platform/text_excerpt.h"
#include "providers/credited_work.h"
#include "providers/screenshot_times.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>

namespace {

QStringList userPath(const QString& mobileNumber) {
    return {QStringLiteral("users"), mobileNumber};
}

// Builds a runQuery body: screenshots under the given parent with a timestamp at or after
// midnight, newest first, at most 500 of them.
QByteArray todayScreenshotsQuery(qint64 midnightMs) {
    const auto field = [] { return OrderedJson::object({{QStringLiteral("fieldPath"), "timestamp"}}); };
    // The bound is sent as a stringValue because screenshot timestamps are stored as decimal text,
    // so the server compares strings. Descending order with the limit keeps the newest 500 when
    // there are more. countCreditedWork sorts again, so the order does not change the totals.
    const OrderedJson query = OrderedJson::object(
        {{QStringLiteral("from"),
          OrderedJson::array({OrderedJson::object({{QStringLiteral("collectionId"), "screenshots"}})})},
         {QStringLiteral("where"),
          OrderedJson::object(
              {{QStringLiteral("fieldFilter"),
                OrderedJson::object(
                    {{QStringLiteral("field"), field()},
                     {QStringLiteral("op"), "GREATER_THAN_OR_EQUAL"},
                     {QStringLiteral("value"), OrderedJson::object({{QStringLiteral("stringValue"),
                                                                     QString::number(midnightMs)}})}})}})},
         {QStringLiteral("orderBy"),
          OrderedJson::array({OrderedJson::object(
              {{QStringLiteral("field"), field()}, {QStringLiteral("direction"), "DESCENDING"}})})},
         {QStringLiteral("limit"), 500}});
    return OrderedJson::object({{QStringLiteral("structuredQuery"), query}}).toJson();
}

} // namespace

MyAuthProvider::MyAuthProvider(FirestoreKit& database, QObject* parent)
    : QObject(parent)
    , m_database(database) {
    // The number is read from m_polledNumber at each tick, so a later listenToUser call takes
    // effect on the next poll. spawn runs each fetch as its own task.
    connect(&m_poll, &QTimer::timeout, this, [this] { spawn(mGetUser(m_polledNumber), "listenToUser"); });
}

QCoro::Task<> MyAuthProvider::mGetUser(QString mobileNumber) {
    const QPointer<MyAuthProvider> self(this); // the store may go away while a request is out
    try {
        const QStringList path = userPath(mobileNumber);
        const HttpResponse r = co_await FirestoreRest::getDocument(path, Timings::current().restRead);
        if (!self) co_return;
        if (r.status == 200) {
            const QJsonDocument doc = QJsonDocument::fromJson(r.body);
            if (!doc.isObject()) throw DecodeError("reply is not a JSON object");
            // Decoded with MapValues::Drop, where the company and admin reads use Keep.
            if (const auto fields = decodeRestDocument(doc.object(), MapValues::Drop)) {
                UserModel user = UserModel::fromJson(*fields);
                m_user = std::move(user);
                m_userFound = true;
                Q_EMIT changed();
                // A record read over REST ends the method here, without asking the database kit.
                co_return;
            }
        }
    } catch (const std::exception& e) {
        logLine(QStringLiteral("mGetUser REST Error: ") + errorText(e));
    }
    // Reached after a non-200 status, a document without fields or a caught exception.
    if (!self) co_return;

    // No record over REST: ask the database kit, from the server. Its failures are silent.
    try {
        const QStringList path = userPath(mobileNumber);
        const std::optional<QVariantMap> fields = co_await m_database.get(path);
        if (!self) co_return;
        // No document, or one without fields, clears the user and marks it not found.
        if (!fields || fields->isEmpty()) {
            m_user.reset();
            m_userFound = false;
        } else {
            UserModel user = UserModel::fromJson(*fields);
            m_user = std::move(user);
            m_userFound = true;
        }
    } catch (const std::exception&) {
        if (!self) co_return;
        // A failure keeps the last user record but marks it not found.
        m_userFound = false;
    }
    // Emitted after either outcome of the database kit read.
    Q_EMIT changed();
}

void MyAuthProvider::listenToUser(const QString& mobileNumber) {
    logLine(QStringLiteral("listenToUser: Polling enabled for Windows..."));
    m_polledNumber = mobileNumber;
    // QTimer::start restarts a running timer. The first fetch comes one interval later, not at
    // once.
    m_poll.start(Timings::current().userPoll);
}

void MyAuthProvider::stopListening() {
    m_poll.stop();
}

QCoro::Task<> MyAuthProvider::refreshStats(QString mobileNumber) {
    const QPointer<MyAuthProvider> self(this);
    try {
        // The start of Clock::now's date, in milliseconds since the epoch.
        const qint64 midnight = Clock::now().date().startOfDay().toMSecsSinceEpoch();
        const QStringList parent = userPath(mobileNumber);
        const HttpResponse r =
            co_await FirestoreRest::runQuery(parent, todayScreenshotsQuery(midnight),
                                             Timings::current().statsQuery, reply_limits::screenshotQuery);
        if (!self) co_return;
        // A failed query keeps the previous duration and last sync time.
        if (r.status != 200) {
            logLine(QStringLiteral("Stats Sync Error: HTTP %1 - %2").arg(r.status).arg(excerpt(r.body)));
            co_return;
        }
        ScreenshotTimes times = screenshotTimesFromQueryReply(r.body);
        logLine(QStringLiteral("Stats Sync: Received %1 records for today").arg(times.elements));
        if (times.implausible > 0)
            logLine(QStringLiteral("Stats Sync: skipped %1 records whose timestamp is no real time")
                        .arg(times.implausible));
        // Each counted screenshot credits two minutes, so 30 counted give 60 minutes.
        const CreditedWork work = countCreditedWork(std::move(times.timestamps));

        m_todayDuration = work.duration();
        // The time of the latest counted screenshot, or none when nothing counted today.
        m_lastSyncedAt = work.lastCountedMs
                             ? std::optional(QDateTime::fromMSecsSinceEpoch(*work.lastCountedMs))
                             : std::nullopt;
        Q_EMIT changed();
        logLine(QStringLiteral("Stats Updated: Today: %1, Last Synced: %2")
                    .arg(formatHHMM(m_todayDuration),
                         m_lastSyncedAt ? m_lastSyncedAt->toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"))
                                        : QStringLiteral("null")));
    } catch (const std::exception& e) {
        // An exception also keeps the previous stats and sends no notification.
        logLine(QStringLiteral("Stats Sync Exception: ") + errorText(e));
    }
}

void MyAuthProvider::setProfileImage(const QString& url) {
    // Without a loaded user nothing changes and no notification is sent.
    if (!m_user) return;
    // Changes only the record held here; nothing is written to the database.
    m_user->profileImage = url;
    Q_EMIT changed();
}
