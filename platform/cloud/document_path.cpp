/*
 * Turns path segments into an encoded REST path after checking each one, and checks that a write's
 * reply names the written document.
 */
#include "platform/cloud/document_path.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

bool isSafePathSegment(const QString& segment) {
    if (segment.isEmpty() || segment == QLatin1String(".") || segment == QLatin1String("..")) return false;
    for (const QChar c : segment)
        if (c == QLatin1Char('/') || c.category() == QChar::Other_Control) return false;
    return true;
}

QString encodeDocumentPath(const QStringList& segments) {
    QStringList encoded;
    encoded.reserve(segments.size());
    for (const QString& s : segments) {
        if (!isSafePathSegment(s)) throw InvalidPathError("refused document path segment");
        // Only unreserved characters stay bare, so a space becomes %20 and a percent sign %25.
        encoded << QString::fromLatin1(QUrl::toPercentEncoding(s));
    }
    return encoded.join(QLatin1Char('/'));
}

bool isWrittenDocument(const QByteArray& replyBody, const QStringList& documentPath) {
    if (documentPath.isEmpty()) return false;
    const QJsonDocument reply = QJsonDocument::fromJson(replyBody);
    if (!reply.isObject()) return false;
    const QJsonValue name = reply.object().value(QLatin1String("name"));
    // The name is compared with the unencoded segments joined by slashes, e.g. path {users, u1}
    // matches a name ending in /documents/users/u1.
    return name.isString() &&
           name.toString().endsWith(QLatin1String("/documents/") + documentPath.join(QLatin1Char('/')));
}
