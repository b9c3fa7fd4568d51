#pragma once

#include <QChar>
#include <QStringView>

// Paragraphs as a plain text view sees them: it starts a new one at each of these characters, and
// a line break written as "\r\n" is one. A view lays a paragraph out whole, so the longest one
// decides what showing a text costs.

bool endsParagraph(QChar c);

// Characters in the longest paragraph (a character written as two UTF-16 units counts once).
qsizetype longestParagraph(QStringView text);
