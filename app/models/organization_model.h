#pragma once

#include "models/record_fields.h"

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

// A company, collection `company`, matched by `companyMail`. Holds `password`: never log or show a record.
struct OrganizationModel {
    QString id;
    QVariant timestamp; // as stored
    QString companyName;
    QString companyMail; // joins users, activities and holidays to the company
    QString companyLogo;
    QString companyMobileNumber;
    QString address;
    bool isDemo = false;
    QVariant demoDate;
    QVariant planStartDate = qint64(1234);
    QVariant planEndDate = qint64(1234);
    QVariant employeeLimit = QString();
    QString countryCode;
    QString planId;
    QString password;
    QString systemMessage;                          // the home screen's announcement
    QVariantList officeWifi;                        // office Wi-Fi network names
    QVariantList selectedWfhAllowedWithNoDeduction; // day names
    qint64 workingHours = 8;
    qint64 wfhSalaryDeductionPercentage = 0;
    qint64 startTrackTime = 123;
    qint64 endTrackTime = 123;
    qint64 dailyReportSubmitTime = 1764014400000; // its local hour and minute are the report time
    qint64 salaryDeductIfReportNotSubmitPercentage = 0;
    bool isTrackOnlySpecificHours = false;
    bool isSalaryDeductIfReportNotSubmit = false;
    bool isReportCompulsory = false;
    bool isShowReportDialogue = true;
    bool isShowScreenshotsToEmployee = true;
    qint64 reportEditLimitMinutes = 60;
    qint64 paidHoliday = 0; // paid holiday days per month

    // Throws RecordError. The address comes from `address`, or from `companyAddress` when that is absent.
    static OrganizationModel fromJson(const QVariantMap& json);
    RecordFields toJson() const;
};
