#pragma once

#include "models/organization_model.h"
#include "models/user_model.h"

#include <QString>
#include <QVariant>

#include <optional>

// The texts of the company and ID card, computed once when the card opens. No widgets.

// The user's `timestamp` as a local "dd MMM yyyy": 10,000,000,000 and above are milliseconds, smaller
// positive values seconds. "N/A" for none, zero, negative values and dates out of range.
QString joiningDateText(const std::optional<UserModel>& user);

// The stored salary as plain text: an integer as its digits, a real number with its decimal part (a
// whole one keeps ".0", never an exponent), text unchanged. Empty for none and for other kinds.
QString salaryValueText(const QVariant& salary);

// "₹ <salary> (Monthly)" or "(Per Hour)"; "N/A" when the salary is absent or blank.
QString salaryText(const std::optional<UserModel>& user);

// "EMP-" + the first four characters of `id` upper-cased, else the whole mobile number, else "1001".
QString employeeIdText(const std::optional<UserModel>& user);

QString workTypeText(const std::optional<UserModel>& user);                 // the work type, or "Office"
QString workHoursText(const std::optional<OrganizationModel>& company);     // "8h / day"
QString companyHeaderName(const std::optional<OrganizationModel>& company); // upper case or "COMPANY NAME"
QString companyBoxName(const std::optional<OrganizationModel>& company);    // name, or "Company Details"
QString textOrNotAvailable(const std::optional<QString>& value);            // the text, or "N/A"
