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

// The most a report may hold, in characters: a day's summary. A longer stored report (written by
// another client of the same cloud) can be changed within its edit window, and is saved only once
// shortened to the bound (never cut).
inline constexpr qsizetype reportTextLimit = 10000;

// Characters as the employee counts them: a character written as two UTF-16 units counts once.
qsizetype reportTextLength(QStringView text);
// The characters that a save would write: the text without white space at its ends.
qsizetype savedReportLength(QStringView text);
// "1,234 / 10,000 characters", and over the limit, while the report can be changed, by how much to
// shorten it.
QString reportLengthText(qsizetype length, bool changeable = true);

// Whether the text field can take the text as it is without a stall: it lays each paragraph out
// whole, and one paragraph as long as the bound is what it takes while the employee types.
bool fitsReportField(QStringView text);

// How much of a paste goes in where [selectionStart, selectionEnd) of `text` is selected, in UTF-16
// units of `pasted` (whole characters): all of it while what a save would write stays within the
// bound, or no longer than it already is (a report over the bound can be shortened by a paste); else
// as much as keeps it so. Never more than the bound of the pasted text at once, so the field never
// takes a paragraph longer than it can lay out.
qsizetype pastedUnitsThatFit(QStringView text, qsizetype selectionStart, qsizetype selectionEnd,
                             QStringView pasted);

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
bool canSubmitReport(const ReportLook& look, qsizetype savedLength); // of the text, see savedReportLength

QColor subtitleColor(Subtitle::Tone tone);
