#pragma once

#include "core/running_platform.h"
#include "platform/cloud/http_client.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <QStringList>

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

    // users/<mobileNumber>/screenshots/<timestamp>
    QStringList documentPath() const;

    // Whether `reply` shows this document created: status 200 or 201 and, as its body, the document
    // itself. A 200 from something else on the way (a captive portal, a proxy) creates nothing.
    bool isCreated(const HttpResponse& reply) const;

    // POST documentRestBase + users/<mobileNumber>/screenshots?documentId=<timestamp>&key=...
    // Throws RestError when no reply arrives within the deadline (its text carries no key).
    static QCoro::Task<HttpResponse> create(ScreenshotRecord record, std::chrono::milliseconds deadline);
};
