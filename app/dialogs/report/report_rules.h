#pragma once

#include <QColor>
#include <QString>
#include <QStringView>

#include <optional>

// The daily report dialog's rules, apart from its widgets. Times are milliseconds.

inline constexpr qint64 defaultReportEditLimitMinutes = 60; // without a company record

// Whether a stored report may still be changed, decided once after loading.
struct EditWindow {
    bool editable = true;
    std::optional<qint64> remainingMs; // while a countdown runs
};

// No stored time: a new report, editable without a countdown. Otherwise editable while the whole
// minutes (truncated) since the stored time are fewer than the limit, with the rest of the limit left.
EditWindow decideEditWindow(std::optional<qint64> submittedAtMs, qint64 limitMinutes, qint64 nowMs);

// One countdown step, read from the clock so a suspended machine cannot stretch the window: the time
// left, or none when the window has closed (less than a second left, the point at which the last
// "00:01" has been shown).
std::optional<qint64> remainingAtTick(qint64 submittedAtMs, qint64 limitMinutes, qint64 nowMs);

// "mm:ss" of a duration up to a day: the whole minutes (all of them, so 65 minutes read "65") and the
// seconds. A longer one reads "more than 24 hours".
QString formatDuration(qint64 ms);

// The most a report may hold, in characters: a day's summary. Every view lays the whole text out, so
// the dialog accepts no more; a longer stored report is shown whole and is saved only once shortened
// (never cut).
inline constexpr qsizetype reportTextLimit = 10000;

// Characters as the employee counts them: a character written as two UTF-16 units counts once.
qsizetype reportTextLength(QStringView text);
// "1,234 / 10,000 characters", and over the limit what to do about it.
QString reportLengthText(qsizetype length);
QString reportLengthLimitText(); // "10,000 characters"

// What the dialog's state looks like to its texts.
struct ReportLook {
    bool canClose = true;
    bool isEditable = true;
    bool isSubmitting = false;
    bool hasSubmittedAt = false;
    std::optional<qint64> remainingMs;
    qint64 limitMinutes = defaultReportEditLimitMinutes;
};

struct Subtitle {
    enum class Tone { Grey, Orange, Red };
    QString text;
    Tone tone = Tone::Grey;
};

QString reportDialogTitle(const ReportLook& look);
Subtitle reportSubtitle(const ReportLook& look);
QString reportPlaceholder(const ReportLook& look);
QString submitButtonText(const ReportLook& look);
bool canSubmitReport(const ReportLook& look, const QString& text);

QColor subtitleColor(Subtitle::Tone tone);
