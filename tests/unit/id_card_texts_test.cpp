/*
 * Tests the ID-card texts and profile-picture checks. These cover the unit detection for joining
 * dates, salary text by stored type, and employee code fallbacks. They also cover company and work
 * fields with their defaults, accepted picture formats, and the identifier a profile picture is
 * saved under. Helpers change one field of a default UserModel and encode a small picture in a
 * chosen format.
 */
#include "dialogs/id_card/id_card_texts.h"
#include "dialogs/id_card/profile_picture_update.h"
#include "support/picture_bytes.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace {

UserModel userWith(std::function<void(UserModel&)> change) {
    UserModel u;
    change(u);
    return u;
}

QByteArray encoded(const char* format) {
    return encodedPicture(QSize(8, 6), Qt::darkCyan, format);
}

} // namespace

TEST(IdCardTexts, JoiningDateTakesMillisecondsFromTenBillionOn) {
    // Computes the expected text in US English from the local date of the given milliseconds, so
    // cases near the threshold hold in any time zone.
    const auto expected = [](qint64 ms) {
        return QLocale(QLocale::English, QLocale::UnitedStates)
            .toString(QDateTime::fromMSecsSinceEpoch(ms).date(), QStringLiteral("dd MMM yyyy"));
    };
    const struct {
        const char* name;
        std::optional<qint64> timestamp;
        QString text;
    } cases[] = {
        {"ten billion is milliseconds", 10000000000LL, expected(10000000000LL)},
        {"just below is seconds", 9999999999LL, expected(9999999999000LL)},
        {"seconds", 1709596800LL, QStringLiteral("05 Mar 2024")},
        {"milliseconds", 1709596800000LL, QStringLiteral("05 Mar 2024")},
        {"zero", 0, QStringLiteral("N/A")},
        {"negative", -5, QStringLiteral("N/A")},
        {"none", std::nullopt, QStringLiteral("N/A")},
        {"beyond any calendar", std::numeric_limits<qint64>::max(), QStringLiteral("N/A")},
    };
    EXPECT_EQ(expected(10000000000LL), QStringLiteral("26 Apr 1970"));
    EXPECT_EQ(expected(9999999999000LL), QStringLiteral("20 Nov 2286"));
    // Values of 10000000000 or more are read as milliseconds, and smaller positive ones as seconds
    // times 1000. Zero, negative, absent and out-of-range values show N/A.
    for (const auto& c : cases)
        EXPECT_EQ(joiningDateText(userWith([&](UserModel& u) { u.timestamp = c.timestamp; })), c.text)
            << c.name;
    EXPECT_EQ(joiningDateText(std::nullopt), QStringLiteral("N/A"));
}

TEST(IdCardTexts, SalaryKeepsTheStoredKind) {
    const struct {
        const char* name;
        QVariant salary;
        bool monthly;
        QString text;
    } cases[] = {
        {"integer", QVariant(qint64(30000)), true, QStringLiteral("₹ 30000 (Monthly)")},
        {"whole real keeps .0", QVariant(30000.0), true, QStringLiteral("₹ 30000.0 (Monthly)")},
        {"large whole real, no exponent", QVariant(100000.0), true, QStringLiteral("₹ 100000.0 (Monthly)")},
        {"real with decimals", QVariant(2500.5), false, QStringLiteral("₹ 2500.5 (Per Hour)")},
        {"text unchanged", QVariant(QStringLiteral(" 25,000 ")), true,
         QStringLiteral("₹  25,000  (Monthly)")},
        {"blank text", QVariant(QStringLiteral("  ")), true, QStringLiteral("N/A")},
        {"absent", QVariant(), true, QStringLiteral("N/A")},
        {"a list is no salary", QVariant(QVariantList{1}), true, QStringLiteral("N/A")},
    };
    // Integers print as stored and whole reals keep .0 without an exponent. Text shows untouched
    // unless blank, and anything else is N/A. isMonthlySalary picks Monthly or Per Hour.
    for (const auto& c : cases)
        EXPECT_EQ(salaryText(userWith([&](UserModel& u) {
                      u.salary = c.salary;
                      u.isMonthlySalary = c.monthly;
                  })),
                  c.text)
            << c.name;
    EXPECT_EQ(salaryText(std::nullopt), QStringLiteral("N/A"));
    // A record without isMonthlySalary reads monthly.
    EXPECT_EQ(salaryText(UserModel::fromJson({{QStringLiteral("salary"), qint64(150)}})),
              QStringLiteral("₹ 150 (Monthly)"));
}

TEST(IdCardTexts, EmployeeCodeAndTheOtherItems) {
    const struct {
        const char* name;
        std::optional<UserModel> user;
        QString code;
    } cases[] = {
        {"first four of the id", userWith([](UserModel& u) { u.id = QStringLiteral("abcdef"); }),
         QStringLiteral("EMP-ABCD")},
        {"short id takes the mobile", userWith([](UserModel& u) {
             u.id = QStringLiteral("abc");
             u.mobileNumber = QStringLiteral("9876543210");
         }),
         QStringLiteral("EMP-9876543210")},
        {"neither", userWith([](UserModel&) {}), QStringLiteral("EMP-1001")},
        {"no user", std::nullopt, QStringLiteral("EMP-1001")},
    };
    // A six-character id gives EMP- and its first four characters upper-cased. A three-character
    // id falls back to the mobile number, and with neither, or no user, the code is EMP-1001.
    for (const auto& c : cases)
        EXPECT_EQ(employeeIdText(c.user), c.code) << c.name;

    OrganizationModel company;
    company.companyName = QStringLiteral("Orbit Labs");
    company.workingHours = 9;
    OrganizationModel unnamed;
    // A company without a name gets a placeholder header but an empty box name, and no company at
    // all gives fixed defaults. Work type reads Office without a user and Hybrid for a default
    // one.
    EXPECT_EQ(companyHeaderName(company), QStringLiteral("ORBIT LABS"));
    EXPECT_EQ(companyHeaderName(unnamed), QStringLiteral("COMPANY NAME"));
    EXPECT_EQ(companyHeaderName(std::nullopt), QStringLiteral("COMPANY NAME"));
    EXPECT_EQ(companyBoxName(unnamed), QString());
    EXPECT_EQ(companyBoxName(std::nullopt), QStringLiteral("Company Details"));
    EXPECT_EQ(workHoursText(company), QStringLiteral("9h / day"));
    EXPECT_EQ(workHoursText(std::nullopt), QStringLiteral("8h / day"));
    EXPECT_EQ(workTypeText(std::nullopt), QStringLiteral("Office"));
    EXPECT_EQ(workTypeText(UserModel()), QStringLiteral("Hybrid"));
    EXPECT_EQ(textOrNotAvailable(std::nullopt), QStringLiteral("N/A"));
}

TEST(ProfilePicture, OnlyPicturesOfTheOfferedKindsAreTaken) {
    const struct {
        const char* name;
        QByteArray bytes;
        bool accepted;
    } cases[] = {
        {"png", encoded("PNG"), true},
        {"jpeg", encoded("JPEG"), true},
        {"bmp", encoded("BMP"), true},
        {"text named .png", QByteArray("not a picture at all"), false},
        {"a cut-off png", encoded("PNG").left(40), false},
        {"portable pixmap", encoded("PPM"), false},
    };
    // Only PNG, JPEG and BMP bytes that decode are accepted, so a truncated PNG or plain text is
    // refused. profilePictureProblem returns nothing when the bytes pass.
    for (const auto& c : cases)
        EXPECT_EQ(!profilePictureProblem(c.bytes).has_value(), c.accepted) << c.name;
}

TEST(ProfilePicture, TheStoredNumberComesFirstThenTheRecord) {
    UserModel full;
    full.mobileNumber = QStringLiteral("9000000002");
    full.id = QStringLiteral("emp-7");
    UserModel idOnly;
    idOnly.id = QStringLiteral("emp-7");
    // A non-empty stored number wins, then the record's mobile number, then its id. With no record
    // the result is empty.
    EXPECT_EQ(profilePictureUserId(QStringLiteral("9876543210"), full), QStringLiteral("9876543210"));
    EXPECT_EQ(profilePictureUserId(QString(), full), QStringLiteral("9000000002"));
    EXPECT_EQ(profilePictureUserId(QString(), idOnly), QStringLiteral("emp-7"));
    EXPECT_EQ(profilePictureUserId(QString(), std::nullopt), QString());
}
