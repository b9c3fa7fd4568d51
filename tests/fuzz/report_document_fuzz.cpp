// The stored daily report as the report dialog reads it, under the company's edit limit: the report's
// REST document, the company's, and the clock. Input: 8 bytes of the clock (milliseconds since the
// epoch), then a JSON list [report document, company document].
#include "dialogs/report/report_rules.h"
#include "fuzz_support.h"
#include "models/daily_report.h"
#include "models/firestore_value.h"
#include "models/organization_model.h"
#include "models/parse_rules.h"
#include "platform/cloud/plain_value.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_support::initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 8) return 0;
    qint64 now;
    memcpy(&now, data, sizeof now);
    if (!isRepresentableMs(now)) return 0; // the system clock
    const QJsonArray documents = QJsonDocument::fromJson(fuzz_support::bytes(data + 8, size - 8)).array();

    // The report, as the document kit hands it to the dialog.
    const QVariantMap report =
        kitPlainFields(documents.at(0).toObject().value(QLatin1String("fields")).toObject());
    const QString description = storedValueText(report.value(QStringLiteral("description")));
    std::optional<qint64> submittedAt;
    const QVariant timestamp = report.value(QStringLiteral("timestamp"));
    if (kindOf(timestamp) != ValueKind::None) {
        const qint64 ms = reportTimestampMs(timestamp);
        if (isRepresentableMs(ms)) submittedAt = ms; // else the dialog refuses the load
    }

    // The company's limit, as the company store decodes its document.
    qint64 limit = defaultReportEditLimitMinutes;
    try {
        if (const auto fields = decodeRestDocument(documents.at(1).toObject(), MapValues::Keep))
            limit = OrganizationModel::fromJson(*fields).reportEditLimitMinutes;
    } catch (const DecodeError&) {
    } catch (const RecordError&) {
    }

    const EditWindow window = decideEditWindow(submittedAt, limit, now);
    if (window.remainingMs && *window.remainingMs < 0) __builtin_trap();
    ReportLook look;
    look.isEditable = window.editable;
    look.hasSubmittedAt = submittedAt.has_value();
    look.remainingMs = window.remainingMs;
    look.limitMinutes = limit;
    for (const bool canClose : {true, false}) {
        look.canClose = canClose;
        (void)reportDialogTitle(look);
        (void)reportSubtitle(look);
        (void)reportPlaceholder(look);
        (void)submitButtonText(look);
        (void)canSubmitReport(look, description);
    }
    // The countdown's later ticks, the clock read each time.
    if (submittedAt && window.editable) {
        for (const qint64 later :
             {qint64(0), qint64(1000), qint64(59999), qint64(3600000), qint64(86400000)}) {
            const std::optional<qint64> left = remainingAtTick(*submittedAt, limit, now + later);
            if (left) {
                if (*left < 0) __builtin_trap();
                (void)formatDuration(*left);
            }
        }
    }
    return 0;
}
