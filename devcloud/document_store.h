#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <utility>

namespace devcloud {

struct StoredDocument {
    QJsonObject fields; // typed values, exactly as written
    qint64 createMicros = 0;
    qint64 updateMicros = 0;
};

// The documents in memory, by path ("users/1/screenshots/17"). Each collection keeps its documents
// ordered by id in UTF-8 byte order, the order the service lists them in. A collection may exist
// under a parent document that does not.
class DocumentStore {
public:
    // The segments of a document or collection path; nullopt when a segment is empty, "." or "..".
    static std::optional<QStringList> splitPath(const QString& path);
    static bool isDocumentPath(const QStringList& segments) {
        return !segments.isEmpty() && segments.size() % 2 == 0;
    }

    const StoredDocument* find(const QString& path) const;
    // Creates the document or replaces its fields (keeping its createTime).
    const StoredDocument& write(const QString& path, const QJsonObject& fields);
    bool remove(const QString& path);
    // Puts back what the last write() or remove() replaced (a change that could not be kept).
    void undoLastChange();
    // The direct children of a collection, ordered by document id.
    QList<std::pair<QString, const StoredDocument*>> children(const QString& collectionPath) const;
    QStringList paths() const; // every document path, grouped by collection
    void clear() {
        m_collections.clear();
        m_lastChange.reset();
    }

private:
    static std::pair<QString, QByteArray> parentAndId(const QString& path);

    struct Change {
        QString path;
        std::optional<StoredDocument> before; // none: the document was created
    };

    QHash<QString, std::map<QByteArray, StoredDocument>> m_collections;
    std::optional<Change> m_lastChange;
};

} // namespace devcloud
