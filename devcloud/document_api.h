#pragma once

#include "devcloud/document_store.h"
#include "devcloud/http_server.h"

#include <QJsonObject>
#include <QString>
#include <QUrlQuery>

namespace devcloud {

// The document database's REST subset under /v1/projects/<project>/databases/(default)/documents:
// get, list (paged), create, patch (with updateMask), delete and runQuery, with the service's
// reply and error shapes.
class DocumentApi {
public:
    struct Config {
        QString projectId;
        QString apiKey; // a present key must equal it; empty: any key is accepted
        int defaultPageSize = 300;
    };

    DocumentApi(DocumentStore& store, Config config);

    static bool handles(const QByteArray& rawPath) { return rawPath.startsWith("/v1/"); }
    // `wrote` is set when a document was created, changed or removed.
    OutgoingReply handle(const IncomingRequest& request, bool* wrote);

    // "projects/<p>/databases/(default)/documents/<path>"
    QString documentName(const QString& path) const;
    QJsonObject documentJson(const QString& path, const StoredDocument& document) const;

private:
    OutgoingReply getDocument(const QString& path) const;
    OutgoingReply listCollection(const QString& path, const QUrlQuery& query) const;
    OutgoingReply createDocument(const QString& collection, const IncomingRequest& request,
                                 const QUrlQuery& query, bool* wrote);
    OutgoingReply patchDocument(const QString& path, const IncomingRequest& request, const QUrlQuery& query,
                                bool* wrote);
    OutgoingReply deleteDocument(const QString& path, const QUrlQuery& query, bool* wrote);
    OutgoingReply runQuery(const QString& parentPath, const IncomingRequest& request) const;

    DocumentStore& m_store;
    Config m_config;
};

} // namespace devcloud
