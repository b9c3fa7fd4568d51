#include "platform/text_excerpt.h"

namespace {
const QChar ellipsis(0x2026);
} // namespace

QString excerpt(QStringView text, qsizetype limit) {
    limit = qMax<qsizetype>(limit, 1);
    if (text.size() <= limit) return text.toString();
    qsizetype keep = limit - 1; // room for the ellipsis
    if (keep > 0 && text.at(keep - 1).isHighSurrogate()) --keep;
    return text.left(keep).toString() + ellipsis;
}

QString excerpt(const QByteArray& utf8, qsizetype limit) {
    limit = qMax<qsizetype>(limit, 1);
    // A character takes at most 4 bytes, and at most 2 UTF-16 units: `limit` units need no more than
    // 4 * limit bytes; one more unit tells whether the text goes on.
    const qsizetype bytes = 4 * (limit + 1);
    if (utf8.size() <= bytes) return excerpt(QString::fromUtf8(utf8), limit);
    QString start = QString::fromUtf8(utf8.left(bytes));
    if (start.size() <= limit) start += ellipsis; // the cut fell before `limit` characters
    return excerpt(start, limit);
}
