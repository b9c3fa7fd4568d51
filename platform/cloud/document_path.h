#pragma once

#include "platform/platform_export.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <stdexcept>

struct InvalidPathError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Joins document path segments for a REST URL, each percent-encoded as exactly one segment.
// A segment that could change the path ("", ".", "..", "/" inside, control characters) is refused
// with InvalidPathError, so data such as a stored mobile number never reaches another document.
PLATFORM_EXPORT QString encodeDocumentPath(const QStringList& segments);
PLATFORM_EXPORT bool isSafePathSegment(const QString& segment);

// Whether a write's reply is the written document: a JSON object whose `name` ends with
// ".../documents/" and the document's path. Anything else (a captive portal's page, a proxy's
// answer) does not show that the write happened, whatever its status.
PLATFORM_EXPORT bool isWrittenDocument(const QByteArray& replyBody, const QStringList& documentPath);
