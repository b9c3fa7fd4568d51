/*
 * Reads the global configuration from a decoded map and writes it back. A missing key falls back
 * to the same default the struct declares, so an absent field and a default-constructed model
 * agree. The plan and tax keys are read as stored, keeping whatever kind the document holds, and
 * go back out unchanged. toJson writes all fourteen keys that fromJson reads, defaults included,
 * so saving a model read from a sparse document adds the keys it lacked.
 */
#include "models/admin_model.h"

#include "models/parse_rules.h"

AdminModel AdminModel::fromJson(const QVariantMap& json) {
    AdminModel a;
    // The key must keep this spelling to match the stored field, in toJson too.
    a.activites = readList(json, QStringLiteral("activites"));
    // Converted to plain values through plainOf when written back; the other members go out as
    // they are held.
    a.bypassNumbers = readTextList(json, QStringLiteral("bypassNumbers"));
    a.version = readText(json, QStringLiteral("version"), QStringLiteral("1.0.0"));
    a.macVersion = readText(json, QStringLiteral("macVersion"), QStringLiteral("1.0.3"));
    a.appVersion = readText(json, QStringLiteral("appVersion"), QString());
    a.windowsUrl = readText(json, QStringLiteral("windowsUrl"), QString());
    a.macUrl = readText(json, QStringLiteral("macUrl"), QString());
    a.androidAppUrl = readText(json, QStringLiteral("androidAppUrl"), QString());
    a.iosAppUrl = readText(json, QStringLiteral("iosAppUrl"), QString());
    // Default 1 when absent, the same as the struct's initialiser.
    a.demoIncrementDays = readInteger(json, QStringLiteral("demoIncrementDays"), 1);
    a.basicPlan = readAsStored(json, QStringLiteral("basicPlan"), QString());
    a.proPlan = readAsStored(json, QStringLiteral("proPlan"), QString());
    a.enterprise = readAsStored(json, QStringLiteral("enterprise"), QString());
    a.gstInPercentage = readAsStored(json, QStringLiteral("gstInPercentage"), QString());
    return a;
}

RecordFields AdminModel::toJson() const {
    return {
        {QStringLiteral("bypassNumbers"), plainOf(bypassNumbers)},
        {QStringLiteral("activites"), activites},
        {QStringLiteral("version"), version},
        {QStringLiteral("macVersion"), macVersion},
        {QStringLiteral("windowsUrl"), windowsUrl},
        {QStringLiteral("macUrl"), macUrl},
        {QStringLiteral("appVersion"), appVersion},
        {QStringLiteral("androidAppUrl"), androidAppUrl},
        {QStringLiteral("iosAppUrl"), iosAppUrl},
        {QStringLiteral("demoIncrementDays"), demoIncrementDays},
        {QStringLiteral("basicPlan"), basicPlan},
        {QStringLiteral("proPlan"), proPlan},
        {QStringLiteral("enterprise"), enterprise},
        {QStringLiteral("gstInPercentage"), gstInPercentage},
    };
}
