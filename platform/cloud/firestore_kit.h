#pragma once

#include "platform/platform_export.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrlQuery>
#include <QVariant>

#include <chrono>
#include <functional>
#include <optional>
#include <stdexcept>
#include <utility>

struct KitError : std::runtime_error {
    // How a call failed, as far as its exchange tells.
    enum class Kind {
        Other,    // not in an exchange: the kit is not set up, a path it refuses, a value it cannot write
        NoAnswer, // no reply began: the server could not be reached, or closed the connection first
        TimedOut, // no whole reply within the deadline
        CutShort, // a reply began but did not come whole (broke off, or went past its bound)
        Status,   // the server answered with an error status
        BadReply, // a whole reply came but is not what was asked for
    };

    explicit KitError(const std::string& what, Kind kind = Kind::Other, int status = 0, QString exchange = {})
        : std::runtime_error(what)
        , kind(kind)
        , status(status)
        , exchange(std::move(exchange)) {}

    // No whole HTTP reply came (a time-out, a refused or dropped connection, a body stalled, cut short
    // or too large): asking the same server again at once would most likely wait out the same deadline.
    bool gotNoWholeReply() const {
        return kind == Kind::NoAnswer || kind == Kind::TimedOut || kind == Kind::CutShort;
    }

    Kind kind;
    int status;       // the HTTP status as received; 0 without one
    QString exchange; // the method and address without its query; empty outside an exchange
};

struct KitDocument {
    QString id;
    QVariantMap fields; // plain values; empty when the document has no fields
};

// Decides whether a document read by a query is kept; asked on the thread that decodes the reply.
using DocumentFilter = std::function<bool(const KitDocument&)>;

struct KitFilter {
    QString field;
    QString op; // "EQUAL", "LESS_THAN", "LESS_THAN_OR_EQUAL", "GREATER_THAN", "GREATER_THAN_OR_EQUAL"
    QVariant value;
};

// Fields in the order they are written (a QVariantMap would sort them by name).
using KitFields = QList<std::pair<QString, QVariant>>;

struct KitOrder {
    QString field;
    bool descending = false;
};

// The document-database kit: reads, queries and writes with plain values, over the database's REST API.
// There is no local cache, so every read asks the server. Every call carries one deadline (a hung server
// must not pile up requests behind the periodic user poll). Failures throw KitError, which tells
// how the exchange failed.
class PLATFORM_EXPORT FirestoreKit {
public:
    struct Config {
        QString restBase; // ends in "documents/"
        QString apiKey;
        std::chrono::milliseconds deadline{60000};
    };

    void configure(const Config& config) { m_config = config; }
    bool isConfigured() const { return !m_config.restBase.isEmpty(); }

    // The kit's database settings; with no local cache they change nothing.
    void setPersistenceEnabled(bool) {}
    void setCacheSizeBytes(qint64) {}

    // The document's fields, or nullopt when it does not exist.
    QCoro::Task<std::optional<QVariantMap>> get(QStringList documentPath);
    // `select` names the fields to return (a projection); empty returns whole documents. `keep`, when
    // given, drops documents as the reply is decoded (a large reply is decoded on a worker thread, and
    // `keep` runs there).
    QCoro::Task<QList<KitDocument>> query(QStringList collectionPath, QList<KitFilter> filters = {},
                                          std::optional<KitOrder> order = std::nullopt,
                                          std::optional<int> limit = std::nullopt, QStringList select = {},
                                          DocumentFilter keep = {});
    // Writes the whole document (replacing what was stored).
    QCoro::Task<> set(QStringList documentPath, QVariantMap fields);
    QCoro::Task<> setInOrder(QStringList documentPath, KitFields fields);
    // Changes only the given fields of an existing document.
    QCoro::Task<> update(QStringList documentPath, QVariantMap fields);

private:
    QString url(const QString& encodedPath) const;
    // PATCH of the document with the given query (mask, preconditions); the key is added.
    QCoro::Task<> patch(QStringList documentPath, KitFields fields, QUrlQuery query);
    Config m_config;
};
