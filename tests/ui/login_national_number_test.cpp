/*
 * Checks nationalNumber, which removes a typed dialling prefix from a phone number for a given
 * Country. The India table covers a leading 0, +91, a bare 91 and a lone +, and shows that at most
 * one prefix goes and that a ten-digit number starting with 91 keeps it. The second test finds
 * Singapore by its ISO code, shows that only that country's code is stripped, and that india() has
 * +91 and heads countryList().
 */
#include "screens/auth_screens/phone_number.h"

#include <gtest/gtest.h>

TEST(LoginNationalNumber, RemovesAtMostOneDiallingPrefix) {
    const struct {
        const char* typed;
        const char* national;
    } india_[] = {
        {"09876543210", "9876543210"},
        {"+919876543210", "9876543210"},
        {"919876543210", "9876543210"},
        {"+9876543210", "9876543210"},
        {"9876543210", "9876543210"},
        // A ten-digit number that starts with the bare dial code is already national.
        {"9123456789", "9123456789"},
        {"919123456789", "9123456789"},
        // Only the first matching prefix goes.
        {"+91919876543210", "919876543210"},
        {"0919876543210", "919876543210"},
        {"", ""},
        {"91", "91"},
    };
    for (const auto& row : india_)
        EXPECT_EQ(nationalNumber(QString::fromLatin1(row.typed), india()), QString::fromLatin1(row.national))
            << row.typed;
}

TEST(LoginNationalNumber, UsesTheSelectedCountrysCode) {
    const Country* singapore = nullptr;
    for (const Country& c : countryList())
        if (c.isoCode == QLatin1String("SG")) singapore = &c;
    ASSERT_NE(singapore, nullptr);
    EXPECT_EQ(nationalNumber(QStringLiteral("+6591234567"), *singapore), QStringLiteral("91234567"));
    EXPECT_EQ(nationalNumber(QStringLiteral("6591234567"), *singapore), QStringLiteral("91234567"));
    // +91 is not Singapore's code, so only the + is removed and all twelve digits stay.
    EXPECT_EQ(nationalNumber(QStringLiteral("+919876543210"), *singapore), QStringLiteral("919876543210"));
    EXPECT_EQ(india().dialCode, QStringLiteral("+91"));
    EXPECT_EQ(countryList().front(), india());
}
