#include "constant.h"

#include "core/clock.h"

#include <QLocale>

namespace {

struct HoursMinutesSeconds {
    qint64 hours;
    qint64 minutes;
    qint64 seconds;
};

HoursMinutesSeconds split(std::chrono::microseconds duration) {
    const qint64 totalSeconds =
        std::max<qint64>(0, std::chrono::duration_cast<std::chrono::seconds>(duration).count());
    return {totalSeconds / 3600, (totalSeconds / 60) % 60, totalSeconds % 60};
}

// At least two digits; written by hand because the session clock formats twice a second.
void appendTwoDigits(QString& out, qint64 value) {
    if (value >= 0 && value < 100) {
        out += QLatin1Char(char('0' + value / 10));
        out += QLatin1Char(char('0' + value % 10));
    } else {
        out += QString::number(value);
    }
}

} // namespace

QString formatHHMM(std::chrono::microseconds duration) {
    const auto parts = split(duration);
    QString text;
    text.reserve(5);
    appendTwoDigits(text, parts.hours);
    text += QLatin1Char(':');
    appendTwoDigits(text, parts.minutes);
    return text;
}

QString formatHHMMSS(std::chrono::microseconds duration) {
    const auto parts = split(duration);
    QString text;
    text.reserve(8);
    appendTwoDigits(text, parts.hours);
    text += QLatin1Char(':');
    appendTwoDigits(text, parts.minutes);
    text += QLatin1Char(':');
    appendTwoDigits(text, parts.seconds);
    return text;
}

QString timeAgo(const std::optional<QDateTime>& time) {
    if (!time || !time->isValid()) return QStringLiteral("Never");

    // Integer division truncates each unit; a time in the future gives a negative count.
    const qint64 seconds = (Clock::nowMs() - time->toMSecsSinceEpoch()) / 1000;
    if (seconds < 60) return QStringLiteral("just now");
    const qint64 minutes = seconds / 60;
    if (minutes < 60) return QString::number(minutes) + QStringLiteral(" min. ago");
    const qint64 hours = minutes / 60;
    if (hours < 24) return QString::number(hours) + QStringLiteral(" hr. ago");

    // "AP" is Qt's upper-case AM/PM; the locale is fixed so the text never follows the system's.
    static const QLocale english(QLocale::English, QLocale::UnitedStates);
    return english.toString(*time, QStringLiteral("MMM d, h:mm AP"));
}

QString capitalFirstLetter(const QString& text) {
    if (text.isEmpty()) return text;
    // A character outside the basic plane takes two code units.
    const qsizetype firstLength = text.at(0).isHighSurrogate() && text.size() > 1 ? 2 : 1;
    return text.left(firstLength).toUpper() + text.mid(firstLength);
}
