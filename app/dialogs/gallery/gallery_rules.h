#pragma once

#include "models/day_window.h"
#include "models/screenshot_model.h"

#include <QDate>
#include <QList>
#include <QString>

// The gallery's rules: which screenshots belong to a day, how they are marked, how they group into work
// sessions, and the texts shown for them. No widgets.

enum class ShotTag { Valid, Duplicate, Error };

// One screenshot of the day with its parsed time and its mark.
struct DayShot {
    ScreenshotModel record;
    qint64 timestamp = 0;
    ShotTag tag = ShotTag::Valid;
};

struct WorkSession {
    QList<DayShot> shots;     // in time order, marked ones included
    qint64 startMs = 0;       // first shot
    qint64 endMs = 0;         // last shot
    qint64 breakBeforeMs = 0; // from the previous session's last shot; 0 for the first session

    int validCount() const;
};

struct GalleryDay {
    QList<DayShot> shots; // in time order
    QList<WorkSession> sessions;
    int validCount = 0;
};

// The records with a timestamp inside the window, in time order (records with the same time keep their
// order).
QList<DayShot> shotsOfDay(const QList<ScreenshotModel>& records, const DayWindow& window);

// Marks in time order against the last VALID shot: under 30 s "DUPLICATE", under 105 s "ERROR", else
// valid (and the new reference). The first shot is valid.
void classifyShots(QList<DayShot>& shots);

// Walks every shot (marked ones too); a gap of 6 whole minutes or more to the PREVIOUS shot starts a
// new session.
QList<WorkSession> groupSessions(const QList<DayShot>& shots);

GalleryDay buildGalleryDay(const QList<ScreenshotModel>& records, const QDate& date);

// Texts.
QString galleryTitle(const QDate& date);               // "Screenshots & Work Sessions (07 Mar 2024)"
QString activeHoursText(int validShots, int sessions); // "Active Hours: 1h 30m (45 valid shots • 2 sessions)"
QString dayEarningsText(double amount);                // "Day Earnings: ₹ 162.50"
QString formatBreakDuration(qint64 ms);                // "45 mins", "1h 5m"
QString breakBeforeText(qint64 ms);                    // "Break Before This Session: 6 mins"
QString sessionTitleText(int index, qint64 startMs, qint64 endMs); // "Session #1 (09:00 AM - 10:00 AM)"
QString sessionDurationText(const WorkSession& session);           // "Duration: 1h 0m (30 shots)"
QString shotTimeText(qint64 ms);                                   // "09:05 AM"
QString zoomTitleText(const DayShot& shot);                        // "09:05 AM - Development"
QString tagText(ShotTag tag);                                      // "DUPLICATE", "ERROR", or empty
bool isOfficeBadge(const QString& workingFrom);                    // only "office", in any case
int galleryColumns(int gridWidth);                                 // 3 above 500 px, else 2
