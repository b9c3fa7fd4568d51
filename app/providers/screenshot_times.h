#pragma once

#include <QByteArray>
#include <QList>

// The screenshot times in a runQuery reply.
struct ScreenshotTimes {
    qsizetype elements = 0;    // reply elements, those without a document included
    QList<qint64> timestamps;  // in reply order
    qsizetype implausible = 0; // timestamps left out: no real screenshot time (isPlausibleScreenshotTime)
};

// Reads `timestamp` (stringValue text, else integerValue text, as decimal milliseconds) of every
// document in the reply; records without a usable one are skipped, and so are times no screenshot
// can have (counted in `implausible`). Throws std::runtime_error when the
// reply is not a JSON list or a document, its fields or its timestamp is present but not an object.
ScreenshotTimes screenshotTimesFromQueryReply(const QByteArray& body);
