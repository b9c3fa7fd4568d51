#pragma once

#include "platform/platform_export.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

// Outside texts (reply bodies, values read from the database) may be of any length: where one is
// quoted in a log line, an error text or a toast, or shown in a label of fixed width, only its start
// goes, cut with "…". The cut never splits a character written as two UTF-16 units. Only printable text
// and line breaks are quoted: control characters and the marks of undecodable bytes are left out.
namespace text_limits {
// A body or value quoted in a log line, an error text or a toast.
inline constexpr qsizetype quoted = 300;
// A name or title shown on one line of a card (the window is 420 logical pixels wide).
inline constexpr qsizetype shownName = 100;
// A few lines of text shown in a box of its own (an address, an announcement).
inline constexpr qsizetype shownText = 2000;
} // namespace text_limits

PLATFORM_EXPORT QString excerpt(QStringView text, qsizetype limit = text_limits::quoted);
// The whole text as an excerpt shows it, uncut (for a text that is processed further before its cut).
PLATFORM_EXPORT QString printableText(QStringView text);
// UTF-8 bytes (a reply body): only the start is decoded, however long the body.
PLATFORM_EXPORT QString excerpt(const QByteArray& utf8, qsizetype limit = text_limits::quoted);
