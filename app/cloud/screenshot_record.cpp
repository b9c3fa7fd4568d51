/*
 * Writes one screenshot document through the document REST API and judges the reply. requestBody
 * wraps every member as a text value. documentPath and create address the same
 * users/<mobileNumber>/screenshots/<timestamp> document. isCreated accepts a reply only when it
 * carries that document, so create's reply should be checked with the same record.
 */
#include "cloud/screenshot_record.h"

#include "cloud/firestore_rest.h"
#include "platform/cloud/document_path.h"
#include "platform/cloud/ordered_json.h"

QByteArray ScreenshotRecord::requestBody() const {
    // Every member takes this single shape, so a timestamp of 42 goes out as {"stringValue":"42"},
    // not as a number.
    const auto text = [](const QString& value) {
        return OrderedJson::object({{QStringLiteral("stringValue"), OrderedJson(value)}});
    };
    const OrderedJson fields = OrderedJson::object({
        {QStringLiteral("url"), text(url)},
        {QStringLiteral("task"), text(task)},
        {QStringLiteral("sessionTime"), text(sessionTime)},
        {QStringLiteral("device"), text(device)},
        {QStringLiteral("mobileNumber"), text(mobileNumber)},
        {QStringLiteral("workingFrom"), text(workingFrom)},
        {QStringLiteral("localPath"), text(localPath)},
        {QStringLiteral("timestamp"), text(timestamp)},
    });
    return OrderedJson::object({{QStringLiteral("fields"), fields}}).toJson();
}

QStringList ScreenshotRecord::documentPath() const {
    return {QStringLiteral("users"), mobileNumber, QStringLiteral("screenshots"), timestamp};
}

bool ScreenshotRecord::isCreated(const HttpResponse& reply) const {
    // A reply with no status, any other status such as 409, or a body that is not this document
    // all count as not created.
    return reply.hasStatus && (reply.status == 200 || reply.status == 201) &&
           isWrittenDocument(reply.body, documentPath());
}

QCoro::Task<HttpResponse> ScreenshotRecord::create(ScreenshotRecord record,
                                                   std::chrono::milliseconds deadline) {
    // The collection is documentPath() without its last segment, and the timestamp becomes the
    // document id, so the created document is the one isCreated looks for.
    const QStringList collection{QStringLiteral("users"), record.mobileNumber, QStringLiteral("screenshots")};
    co_return co_await FirestoreRest::createDocument(collection, record.timestamp, record.requestBody(),
                                                     deadline);
}
