#pragma once

#include <QString>
#include <QStringList>

#include <exception>
#include <functional>

// The application's debug lines: one line each on standard error, text unchanged.
void logLine(const QString& line);

// The text of an exception for a log line or a message.
QString errorText(const std::exception& e);

// Collects every logged line while alive (tests); lines still reach standard error.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const QStringList& lines() const { return m_lines; }
    bool contains(const QString& fragment) const;
    int count(const QString& fragment) const;
    void clear() { m_lines.clear(); }

private:
    friend void logLine(const QString& line);
    QStringList m_lines;
    LogCapture* m_previous;
};
