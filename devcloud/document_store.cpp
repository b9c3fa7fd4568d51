/*
 * Keeps documents in a hash from collection path to a std::map keyed by the id's UTF-8 bytes. Each
 * document path is split at its last slash into a collection and an id. write() and remove()
 * record what they replaced in m_lastChange, so undoLastChange() can restore exactly one step;
 * each later write or remove overwrites that record. Removal and undo erase a collection once it
 * is empty, so children() and paths() only see collections that hold documents.
 */
#include "devcloud/document_store.h"

#include "devcloud/typed_value.h"

#include <algorithm>
#include <utility>

namespace devcloud {

// Leading, trailing or doubled slashes give an empty segment, so the path is rejected: "users//1"
// splits into "users", "", "1".
std::optional<QStringList> DocumentStore::splitPath(const QString& path) {
    const QStringList segments = path.split(QLatin1Char('/'));
    for (const QString& s : segments)
        if (s.isEmpty() || s == QLatin1String(".") || s == QLatin1String("..")) return std::nullopt;
    return segments;
}

// "users/1/screenshots/17" gives collection "users/1/screenshots" and id "17". The id is kept as
// UTF-8 bytes so that std::map orders it by byte.
std::pair<QString, QByteArray> DocumentStore::parentAndId(const QString& path) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return {path.left(slash), path.mid(slash + 1).toUtf8()};
}

const StoredDocument* DocumentStore::find(const QString& path) const {
    const auto [collection, id] = parentAndId(path);
    const auto c = m_collections.constFind(collection);
    if (c == m_collections.cend()) return nullptr;
    const auto d = c->find(id);
    return d == c->end() ? nullptr : &d->second;
}

const StoredDocument& DocumentStore::write(const QString& path, const QJsonObject& fields) {
    const auto [collection, id] = parentAndId(path);
    const qint64 now = nowMicros();
    auto& documents = m_collections[collection];
    auto [it, created] = documents.try_emplace(id);
    StoredDocument& document = it->second;
    // The record is taken before the fields are overwritten, so it holds the old document; a new
    // document records nullopt, which tells undo to erase it.
    m_lastChange = Change{path, created ? std::nullopt : std::optional(document)};
    if (created) document.createMicros = now;
    // Clamping keeps updateMicros from falling below createMicros even if the clock steps back.
    document.updateMicros = std::max(now, document.createMicros);
    document.fields = fields;
    return document;
}

bool DocumentStore::remove(const QString& path) {
    const auto [collection, id] = parentAndId(path);
    const auto c = m_collections.find(collection);
    if (c == m_collections.end()) return false;
    const auto d = c->find(id);
    if (d == c->end()) return false;
    // The copy is taken before erase, because erase invalidates d.
    m_lastChange = Change{path, d->second};
    c->erase(d);
    if (c->empty()) m_collections.erase(c);
    return true;
}

void DocumentStore::undoLastChange() {
    if (!m_lastChange) return;
    // Clearing the record means a second undo in a row does nothing.
    const Change change = *std::exchange(m_lastChange, std::nullopt);
    const auto [collection, id] = parentAndId(change.path);
    if (change.before) {
        // operator[] recreates the collection if the change being undone had emptied and erased
        // it.
        m_collections[collection][id] = *change.before;
        return;
    }
    const auto c = m_collections.find(collection);
    if (c == m_collections.end()) return;
    c->erase(id);
    if (c->empty()) m_collections.erase(c);
}

QList<std::pair<QString, const StoredDocument*>>
DocumentStore::children(const QString& collectionPath) const {
    QList<std::pair<QString, const StoredDocument*>> out;
    const auto c = m_collections.constFind(collectionPath);
    if (c == m_collections.cend()) return out;
    out.reserve(static_cast<qsizetype>(c->size()));
    for (const auto& [id, document] : *c)
        out.append({QString::fromUtf8(id), &document});
    return out;
}

QStringList DocumentStore::paths() const {
    // Collections are sorted by path; within each one, std::map gives id byte order, so "a/x" and
    // "a/y" come before "b/a".
    QStringList collections = m_collections.keys();
    collections.sort();
    QStringList out;
    for (const QString& collection : collections)
        for (const auto& entry : *m_collections.constFind(collection))
            out.append(collection + QLatin1Char('/') + QString::fromUtf8(entry.first));
    return out;
}

} // namespace devcloud
