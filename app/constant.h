#pragma once

#include <QColor>
#include <QDateTime>
#include <QString>

#include <chrono>
#include <optional>

// Accent of the home view and the dialogs.
inline const QColor primaryColor = QColor::fromRgba(0xFFEB6700);

// Toast accents: the component kit's main shades. Blue is the default notice.
inline const QColor toastBlue = QColor::fromRgba(0xFF3B82F6);
inline const QColor toastRed = QColor::fromRgba(0xFFEF4444);    // errors
inline const QColor toastGreen = QColor::fromRgba(0xFF22C55E);  // session started
inline const QColor toastOrange = QColor::fromRgba(0xFFF97316); // forced log-out

// "HH:MM": whole hours (never wrapped at 24) and minutes, each at least two digits; seconds dropped.
// A negative duration counts as zero.
QString formatHHMM(std::chrono::microseconds duration);

// "HH:MM:SS", same rules as formatHHMM plus the whole seconds.
QString formatHHMMSS(std::chrono::microseconds duration);

// Relative text for a local date-time against Clock::now(): "Never", "just now", "N min. ago",
// "N hr. ago", or, from 24 hours on, the US English date form "Mar 7, 3:05 PM".
QString timeAgo(const std::optional<QDateTime>& time);

// Upper-cases the first character only; the rest stays as it is.
QString capitalFirstLetter(const QString& text);
