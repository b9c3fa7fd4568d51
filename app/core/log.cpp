/*
 * Writes each log line as UTF-8 to standard error, flushing every time, and also appends it to the
 * innermost LogCapture. Captures form a stack through m_previous, so they must be destroyed in
 * reverse order of creation.
 */
#include "core/log.h"

#include <cstdio>

namespace {
LogCapture* activeCapture = nullptr;
}

void logLine(const QString& line) {
    const QByteArray utf8 = line.toUtf8();
    std::fwrite(utf8.constData(), 1, static_cast<size_t>(utf8.size()), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
    // Only the innermost capture receives the line; outer ones do not.
    if (activeCapture) activeCapture->m_lines.append(line);
}

LogCapture::LogCapture()
    : m_previous(activeCapture) {
    activeCapture = this;
}

LogCapture::~LogCapture() {
    activeCapture = m_previous;
}

bool LogCapture::contains(const QString& fragment) const {
    return count(fragment) > 0;
}

int LogCapture::count(const QString& fragment) const {
    int n = 0;
    for (const QString& l : m_lines)
        if (l.contains(fragment)) ++n;
    return n;
}

QString errorText(const std::exception& e) {
    return QString::fromUtf8(e.what());
}
