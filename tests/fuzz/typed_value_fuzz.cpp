// The typed-value decoders (the stores' and the document kit's) and the six records built from them,
// on a REST document of any shape.
#include "fuzz_support.h"
#include "models/activity_model.h"
#include "models/admin_model.h"
#include "models/firestore_value.h"
#include "models/holidays_model.h"
#include "models/organization_model.h"
#include "models/parse_rules.h"
#include "models/screenshot_model.h"
#include "models/user_model.h"
#include "platform/cloud/plain_value.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Builds the record from the decoded fields and turns it back into JSON, so both directions run on
// every shape; a RecordError counts as a refusal the harness accepts.
template <typename Record> void build(const QVariantMap& fields) {
    try {
        (void)Record::fromJson(fields).toJson();
    } catch (const RecordError&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_support::initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QJsonDocument json = QJsonDocument::fromJson(fuzz_support::bytes(data, size));
    if (!json.isObject()) return 0;
    const QJsonObject document = json.object();
    (void)kitPlainFields(document.value(QLatin1String("fields")).toObject());
    // The same document goes through both map policies, so the decoding that keeps map values and
    // the one that drops them are each reached.
    for (const MapValues maps : {MapValues::Keep, MapValues::Drop}) {
        try {
            const std::optional<QVariantMap> fields = decodeRestDocument(document, maps);
            // An empty result builds no records for this policy; the other policy still runs.
            if (!fields) continue;
            // Each record gets its own try inside build, so one record refusing the fields does
            // not stop the next; only a DecodeError from the decoder skips this policy's remaining
            // records.
            build<UserModel>(*fields);
            build<AdminModel>(*fields);
            build<OrganizationModel>(*fields);
            build<ActivityModel>(*fields);
            build<HolidaysModel>(*fields);
            build<ScreenshotModel>(*fields);
        } catch (const DecodeError&) {
        }
    }
    return 0;
}
