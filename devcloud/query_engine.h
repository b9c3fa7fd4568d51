#pragma once

#include "devcloud/document_store.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

#include <utility>

namespace devcloud {

struct QueryResult {
    bool ok = false;
    QString error;          // why the query was refused (INVALID_ARGUMENT)
    QString collectionPath; // the queried collection, e.g. "users/1/screenshots"
    QList<std::pair<QString, const StoredDocument*>> documents; // id and document, in result order
    // With a `select`: the field paths to return (possibly none); without one, whole documents.
    std::optional<QList<QStringList>> projection;
};

// Runs a structuredQuery on the direct children of `collectionId` under the parent document
// (empty parentPath: the root). Supports select, field, unary and AND filters, orderBy, offset and
// limit, with the service's type-strict comparisons; anything else is refused.
QueryResult runStructuredQuery(const DocumentStore& store, const QString& parentPath,
                               const QJsonObject& structuredQuery);

} // namespace devcloud
