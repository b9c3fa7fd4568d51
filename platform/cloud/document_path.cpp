#include "platform/cloud/document_path.h"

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
        encoded << QString::fromLatin1(QUrl::toPercentEncoding(s));
    }
    return encoded.join(QLatin1Char('/'));
}
