/*
 * Turns the optional user and company records into the fixed strings the ID card shows, each
 * function falling back to a placeholder when the record or its field is absent. The functions
 * share no state and touch no widgets. joiningDateText and salaryText share the "N/A" placeholder,
 * and salaryText gets its number from salaryValueText.
 */
#include "dialogs/id_card/id_card_texts.h"

#include "platform/cloud/plain_value.h"

#include <QDateTime>
#include <QLocale>

#include <cmath>

namespace {
// A positive timestamp at or above this is taken as milliseconds and a smaller one as seconds,
// e.g. 1,700,000,000 becomes 1,700,000,000,000 ms.
constexpr qint64 millisecondsFrom = 10000000000LL;
// The widest instant a calendar date is formed for (about ±275,000 years).
constexpr qint64 largestInstantMs = 8640000000000000LL;
} // namespace

QString joiningDateText(const std::optional<UserModel>& user) {
    const QString none = QStringLiteral("N/A");
    if (!user || !user->timestamp || *user->timestamp <= 0) return none;
    const qint64 value = *user->timestamp;
    // A value below the threshold is multiplied by 1000, giving under 10^13, so it cannot
    // overflow.
    const qint64 ms = value >= millisecondsFrom ? value : value * 1000;
    // The bound is checked before the QDateTime is formed, so an outsized value gives "N/A" rather
    // than a date.
    if (ms > largestInstantMs) return none;
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(ms);
    if (!at.isValid()) return none;
    // A fixed US English locale keeps the month abbreviation the same whatever the system
    // language, and the date is read in local time.
    return QLocale(QLocale::English, QLocale::UnitedStates)
        .toString(at.date(), QStringLiteral("dd MMM yyyy"));
}

QString salaryValueText(const QVariant& salary) {
    switch (kindOf(salary)) {
    case ValueKind::Integer:
        return QString::number(salary.toLongLong());
    case ValueKind::Real: {
        const double d = salary.toDouble();
        if (!std::isfinite(d)) return {};
        // A whole number such as 25000.0 prints as "25000.0", because 'f' with zero digits never
        // produces an exponent.
        if (d == std::trunc(d)) return QString::number(d, 'f', 0) + QStringLiteral(".0");
        return QString::number(d, 'f', QLocale::FloatingPointShortest);
    }
    case ValueKind::Text:
        return salary.toString();
    case ValueKind::Bool:
        return salary.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    default:
        return {};
    }
}

QString salaryText(const std::optional<UserModel>& user) {
    if (!user) return QStringLiteral("N/A");
    const QString value = salaryValueText(user->salary);
    // Text made only of spaces counts as absent.
    if (value.trimmed().isEmpty()) return QStringLiteral("N/A");
    return QStringLiteral("₹ ") + value +
           (user->isMonthlySalary ? QStringLiteral(" (Monthly)") : QStringLiteral(" (Per Hour)"));
}

QString employeeIdText(const std::optional<UserModel>& user) {
    QString code = QStringLiteral("1001");
    // An id shorter than four characters falls through to the mobile number. When there is no
    // mobile number either, the result is "EMP-1001".
    if (user && user->id && user->id->size() >= 4)
        code = user->id->left(4).toUpper();
    else if (user && user->mobileNumber)
        code = *user->mobileNumber;
    return QStringLiteral("EMP-") + code;
}

QString workTypeText(const std::optional<UserModel>& user) {
    return user ? user->workType : QStringLiteral("Office");
}

QString workHoursText(const std::optional<OrganizationModel>& company) {
    return QString::number(company ? company->workingHours : 8) + QStringLiteral("h / day");
}

QString companyHeaderName(const std::optional<OrganizationModel>& company) {
    // Unlike companyBoxName, an empty name here also gets the placeholder.
    if (!company || company->companyName.isEmpty()) return QStringLiteral("COMPANY NAME");
    return company->companyName.toUpper();
}

QString companyBoxName(const std::optional<OrganizationModel>& company) {
    return company ? company->companyName : QStringLiteral("Company Details");
}

QString textOrNotAvailable(const std::optional<QString>& value) {
    return value ? *value : QStringLiteral("N/A");
}
