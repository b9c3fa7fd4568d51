#pragma once

#include "models/record_fields.h"
#include "models/week_days.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <optional>

// An employee, document users/<mobileNumber>. Holds `fixedOtp`: never log or show a record.
struct UserModel {
    std::optional<QString> id;
    std::optional<qint64> timestamp; // seconds or milliseconds since the epoch
    std::optional<QString> profileImage;
    std::optional<QString> name;
    std::optional<QString> mobileNumber;
    std::optional<QString> email;
    std::optional<QString> token;
    std::optional<QString> designation;
    QVariant salary; // as stored: a number or numeric text
    QString ownerName;
    QString companyEmail;
    bool isEmployeeDisabled = false;
    bool isMonthlySalary = true;
    QVariant idleTime = qint64(2); // as stored: minutes
    std::optional<QString> fixedOtp;
    QString workType = QStringLiteral("Hybrid");
    QStringList officeDays;
    QStringList wfhDays = sevenDays();
    QStringList hybridOfficeDays = sevenDays();
    QStringList hybridWfhDays = sevenDays();

    // Throws RecordError. A missing company e-mail takes the fallbackCompanyEmail setting.
    static UserModel fromJson(const QVariantMap& json);
    RecordFields toJson() const;
};
