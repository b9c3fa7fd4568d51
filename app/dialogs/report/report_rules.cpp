/*
 * Holds the daily report dialog's rules apart from its widgets. They cover when a submitted report
 * may still be edited and how long is left, how durations and lengths read, which texts and colour
 * tone a ReportLook gives the dialog, and how much of a paste the text field takes. Times are
 * signed 64-bit milliseconds combined with saturating arithmetic, so extreme limits or clocks
 * clamp instead of wrapping. Lengths count characters, not UTF-16 units, on the text with its ends
 * trimmed, which is what a save writes.
 */
#include "dialogs/report/report_rules.h"

#include "core/text_paragraphs.h"

#include <QList>
#include <QLocale>
#include <QtNumeric>

#include <limits>

namespace {
constexpr qint64 secondMs = 1000;
constexpr qint64 minuteMs = 60 * secondMs;
constexpr qint64 dayMs = 24 * 60 * minuteMs;
constexpr qint64 maxMs = std::numeric_limits<qint64>::max();
constexpr qint64 minMs = std::numeric_limits<qint64>::min();

// A company limit may be any whole number ("no limit" is often written as a huge one): the
// arithmetic on it saturates instead of wrapping.
qint64 saturatingSub(qint64 a, qint64 b) {
    qint64 r;
    // a − b overflows upward only when b is negative, so that case clamps to the maximum and the
    // other to the minimum.
    if (qSubOverflow(a, b, &r)) return b < 0 ? maxMs : minMs;
    return r;
}

qint64 saturatingMul(qint64 a, qint64 b) {
    qint64 r;
    // A product overflows toward the maximum when both factors share a sign, and toward the
    // minimum otherwise.
    if (qMulOverflow(a, b, &r)) return (a < 0) == (b < 0) ? maxMs : minMs;
    return r;
}

// What is left of the limit after `elapsed`.
qint64 leftOfLimit(qint64 limitMinutes, qint64 elapsedMs) {
    // Example: a 60-minute limit after 59 min 30 s leaves 3,600,000 − 3,570,000 = 30,000 ms.
    return saturatingSub(saturatingMul(limitMinutes, minuteMs), elapsedMs);
}

} // namespace

EditWindow decideEditWindow(std::optional<qint64> submittedAtMs, qint64 limitMinutes, qint64 nowMs) {
    if (!submittedAtMs) return {true, std::nullopt};
    // A clock behind the stored time gives a negative elapsed, whose truncated minutes are zero or
    // less, so under a positive limit the report stays editable.
    const qint64 elapsed = saturatingSub(nowMs, *submittedAtMs);
    // Compared in whole minutes, truncated toward zero: 59 min 59.9 s under a 60-minute limit is still
    // editable.
    if (elapsed / minuteMs < limitMinutes) return {true, leftOfLimit(limitMinutes, elapsed)};
    return {false, std::nullopt};
}

std::optional<qint64> remainingAtTick(qint64 submittedAtMs, qint64 limitMinutes, qint64 nowMs) {
    const qint64 left = leftOfLimit(limitMinutes, saturatingSub(nowMs, submittedAtMs));
    // Example: 800 ms left gives none, so the countdown stops after "00:01" rather than showing
    // "00:00".
    if (left < secondMs) return std::nullopt;
    return left;
}

QString formatDuration(qint64 ms) {
    if (ms < 0) ms = 0;
    // Past a day nobody counts the minutes (a company may allow years): the text stays short.
    if (ms > dayMs) return QStringLiteral("more than 24 hours");
    const qint64 seconds = ms / secondMs;
    return QStringLiteral("%1:%2")
        .arg(seconds / 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString reportDialogTitle(const ReportLook& look) {
    return look.hasSubmittedAt ? QStringLiteral("Edit Daily Work Report")
                               : QStringLiteral("Daily Work Report");
}

Subtitle reportSubtitle(const ReportLook& look) {
    // The checks run in order: a mandatory report always reads red, a running countdown wins over
    // the plain hint, and the expired text shows only for a stored report that is no longer
    // editable.
    if (!look.canClose) return {QStringLiteral("Mandatory • Cannot be skipped"), Subtitle::Tone::Red};
    if (look.remainingMs && look.isEditable)
        return {QStringLiteral("Editable for ") + formatDuration(*look.remainingMs) +
                    QStringLiteral(" remaining"),
                Subtitle::Tone::Orange};
    if (!look.hasSubmittedAt || look.isEditable)
        return {QStringLiteral("Submit your daily summary & completed tasks"), Subtitle::Tone::Grey};
    return {QStringLiteral("Editing window expired (%1 mins limit)").arg(look.limitMinutes),
            Subtitle::Tone::Red};
}

QString reportPlaceholder(const ReportLook& look) {
    return look.isEditable ? QStringLiteral("Detail your completed tasks, progress, or plan for tomorrow...")
                           : QStringLiteral("Editing limit expired. Report cannot be modified.");
}

QString submitButtonText(const ReportLook& look) {
    return look.hasSubmittedAt ? QStringLiteral("Update Report") : QStringLiteral("Submit Report");
}

qsizetype reportTextLength(QStringView text) {
    qsizetype lowSurrogates = 0;
    // Each low surrogate closes a two-unit character, so subtracting them counts it once: a letter
    // plus one character outside the Basic Multilingual Plane is 3 units and 2 characters.
    for (const QChar c : text)
        lowSurrogates += c.isLowSurrogate() ? 1 : 0;
    return text.size() - lowSurrogates;
}

qsizetype savedReportLength(QStringView text) {
    return reportTextLength(text.trimmed());
}

QString reportLengthText(qsizetype length, bool changeable) {
    // A fixed US-English locale gives the same digit grouping on every machine, e.g. "10,250 /
    // 10,000 characters - shorten the report by 250 to save it".
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    QString text = english.toString(length) + QStringLiteral(" / ") + english.toString(reportTextLimit) +
                   QStringLiteral(" characters");
    if (changeable && length > reportTextLimit)
        text += QStringLiteral(" - shorten the report by ") + english.toString(length - reportTextLimit) +
                QStringLiteral(" to save it");
    return text;
}

bool fitsReportField(QStringView text) {
    return longestParagraph(text) <= reportTextLimit;
}

qsizetype pastedUnitsThatFit(QStringView text, qsizetype selectionStart, qsizetype selectionEnd,
                             QStringView pasted) {
    // first and sliced require 0 ≤ selectionStart ≤ selectionEnd ≤ text.size().
    const QStringView before = text.first(selectionStart);
    const QStringView after = text.sliced(selectionEnd);
    // A report already past the bound may keep its current saved length, so a paste over part of
    // it is taken as long as the report does not grow.
    const qsizetype most = qMax(reportTextLimit, savedReportLength(text));
    const auto fits = [&](qsizetype units) {
        // The pasted part alone must fit the bound too, whatever it replaces.
        if (savedReportLength(pasted.first(units)) > reportTextLimit) return false;
        QString result;
        result.reserve(before.size() + units + after.size());
        result.append(before).append(pasted.first(units)).append(after);
        return savedReportLength(result) <= most;
    };
    if (fits(pasted.size())) return pasted.size();
    QList<qsizetype> ends; // units up to the end of each character
    for (qsizetype units = 0; units < pasted.size();) {
        // A high surrogate with a unit after it starts a two-unit character, so the cuts fall only
        // between whole characters; a lone high surrogate at the end counts as one.
        units += pasted.at(units).isHighSurrogate() && units + 1 < pasted.size() ? 2 : 1;
        ends.append(units);
    }
    // Both lengths grow with every character taken: the most characters that keep them within.
    qsizetype low = 0;
    qsizetype high = ends.size();
    while (low < high) {
        // The upper middle makes low = mid always advance, so the loop ends with low as the most
        // characters that fit. Example: 9,990 saved characters, an empty selection and 30 pasted
        // letters with no white space give 10, as 11 would make 10,001.
        const qsizetype mid = (low + high + 1) / 2;
        if (fits(ends.at(mid - 1)))
            low = mid;
        else
            high = mid - 1;
    }
    // 0 when not even one character fits.
    return low == 0 ? 0 : ends.at(low - 1);
}

bool canSubmitReport(const ReportLook& look, const QString& text) {
    return canSubmitReport(look, savedReportLength(text));
}

bool canSubmitReport(const ReportLook& look, qsizetype savedLength) {
    // Nothing is submitted while a submit runs, after the window has closed, when only white space
    // is left, or when the text is over the bound.
    return !look.isSubmitting && look.isEditable && savedLength > 0 && savedLength <= reportTextLimit;
}

QColor subtitleColor(Subtitle::Tone tone) {
    switch (tone) {
    case Subtitle::Tone::Orange:
        return QColor::fromRgb(0xEF6C00);
    case Subtitle::Tone::Red:
        return QColor::fromRgb(0xD32F2F);
    case Subtitle::Tone::Grey:
        break;
    }
    // Grey, and any value outside the switch, ends here.
    return QColor::fromRgb(0x757575);
}
