#include "platform/text_excerpt.h"

namespace {

const QChar ellipsis(0x2026);

// What of an outside text is shown: printable characters and line breaks. Control characters (an escape
// sequence, a bell), the marks of undecodable bytes (U+FFFD), unpaired surrogates and the invisible
// direction overrides that could turn a quote around are left out; a tab reads as a space.
bool isShown(char32_t c) {
    if (c == U'\n') return true;
    if (c == 0x200C || c == 0x200D) return true; // the joiners inside emoji sequences and some scripts
    if (c == QChar::ReplacementCharacter) return false;
    return QChar::isPrint(c);
}

// The shown characters of `text`, stopping once more than `limit` UTF-16 units are collected (the one
// past tells the text goes on).
QString shownStart(QStringView text, qsizetype limit) {
    QString out;
    out.reserve(qMin(text.size(), limit + 2));
    for (qsizetype i = 0; i < text.size() && out.size() <= limit; ++i) {
        char32_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        } else if (QChar::isSurrogate(c))
            continue; // half of a pair
        if (c == U'\t')
            out += QLatin1Char(' ');
        else if (isShown(c))
            out += QStringView(QChar::fromUcs4(c));
    }
    return out;
}

QString cut(QString shown, qsizetype limit) {
    if (shown.size() <= limit) return shown;
    qsizetype keep = limit - 1; // room for the ellipsis
    if (keep > 0 && shown.at(keep - 1).isHighSurrogate()) --keep;
    shown.truncate(keep);
    return shown + ellipsis;
}

} // namespace

QString excerpt(QStringView text, qsizetype limit) {
    limit = qMax<qsizetype>(limit, 1);
    return cut(shownStart(text, limit), limit);
}

QString printableText(QStringView text) {
    return shownStart(text, text.size());
}

QString excerpt(const QByteArray& utf8, qsizetype limit) {
    limit = qMax<qsizetype>(limit, 1);
    // A character takes at most 4 bytes, and at most 2 UTF-16 units: `limit` units need no more than
    // 4 * limit bytes; one more unit tells whether the text goes on.
    const qsizetype bytes = 4 * (limit + 1);
    if (utf8.size() <= bytes) return excerpt(QString::fromUtf8(utf8), limit);
    QString start = shownStart(QString::fromUtf8(utf8.left(bytes)), limit);
    if (start.size() <= limit) start += ellipsis; // the body goes on past what was decoded
    return cut(start, limit);
}
