#pragma once

#include "models/record_fields.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

// The global configuration, document admin/vostrel.
struct AdminModel {
    QVariantList activites;    // the stored key's own spelling
    QStringList bypassNumbers; // numbers that sign in without a one-time code
    QString version = QStringLiteral("1.0.0");
    QString macVersion = QStringLiteral("1.0.3");
    QString appVersion;
    QString windowsUrl;
    QString macUrl;
    QString androidAppUrl;
    QString iosAppUrl;
    qint64 demoIncrementDays = 1;
    QVariant basicPlan = QString();
    QVariant proPlan = QString();
    QVariant enterprise = QString();
    QVariant gstInPercentage = QString();

    static AdminModel fromJson(const QVariantMap& json); // throws RecordError
    RecordFields toJson() const;
};
