#pragma once

#include "platform/cloud/http_client.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QStringList>

#include <chrono>
#include <stdexcept>

struct RestError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The document database's REST API as the stores use it: URLs under the setting documentRestBase,
// the API key as the query parameter `key` where a call sends it, every path segment encoded as one.
// A call that gets no HTTP reply (network failure, deadline, a reply past its bound) throws RestError
// with a text free of keys.
namespace FirestoreRest {

using std::chrono::milliseconds;

QUrl url(const QStringList& path, const QString& suffix = {}, bool withKey = true);

// GET one document (with key).
QCoro::Task<HttpResponse> getDocument(QStringList path, milliseconds deadline);

struct Listing {
    int status = 0;
    QByteArray body;           // of the failing page when status is not 200
    bool hasDocuments = false; // some page carried a `documents` member
    QJsonArray documents;
};
// GET a whole top-level collection (without key), following nextPageToken page by page.
// Throws RestError when a reply is not a JSON object or a later page fails.
QCoro::Task<Listing> listCollection(QString collection, milliseconds deadline);

// POST <parent>:runQuery (with key); an empty parent queries the root. A reply past `maxReplyBytes`
// (reply_limits) fails the call.
QCoro::Task<HttpResponse> runQuery(QStringList parent, QByteArray body, milliseconds deadline,
                                   qint64 maxReplyBytes = reply_limits::wholeCollection);

// POST <collection>?documentId=<id> (with key): creates one document.
QCoro::Task<HttpResponse> createDocument(QStringList collectionPath, QString documentId, QByteArray body,
                                         milliseconds deadline);

} // namespace FirestoreRest
