#pragma once

#include "core/running_platform.h"
#include "platform/cloud/http_client.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <chrono>

// The written form of one screenshot document, users/<mobileNumber>/screenshots/<timestamp>.
// Every value goes out as text, numbers included: today's tracked time is found by a text range
// query on `timestamp`.
struct ScreenshotRecord {
    QString url;         // public URL from the upload endpoint
    QString task;        // chosen activity, or "Unknown"
    QString sessionTime; // session clock text
    QString device = runningPlatformName();
    QString mobileNumber; // the stored number, or "Unknown"
    QString workingFrom;  // "office" or "home"
    QString localPath;    // the capture file
    QString timestamp;    // the document id: milliseconds since the epoch

    // {"fields":{...}} with the members in the order above, each {"stringValue": text}.
    QByteArray requestBody() const;

    // 200 and 201 both mean the document was created.
    static bool isCreated(int status) { return status == 200 || status == 201; }

    // POST documentRestBase + users/<mobileNumber>/screenshots?documentId=<timestamp>&key=...
    // Throws RestError when no reply arrives within the deadline (its text carries no key).
    static QCoro::Task<HttpResponse> create(ScreenshotRecord record, std::chrono::milliseconds deadline);
};
