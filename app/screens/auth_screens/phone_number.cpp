/*
 * Holds the fixed list of countries the phone input offers and the rule that cuts a dialling
 * prefix off what was typed. countryList builds its list once, on first call, and returns the same
 * instance each time; india() depends on India staying the first entry.
 */
#include "screens/auth_screens/phone_number.h"

const QList<Country>& countryList() {
    static const QList<Country> countries{
        {QStringLiteral("India"), QStringLiteral("IN"), QStringLiteral("+91"), 10},
        {QStringLiteral("United States"), QStringLiteral("US"), QStringLiteral("+1"), 10},
        {QStringLiteral("United Kingdom"), QStringLiteral("GB"), QStringLiteral("+44"), 10},
        {QStringLiteral("United Arab Emirates"), QStringLiteral("AE"), QStringLiteral("+971"), 9},
        {QStringLiteral("Saudi Arabia"), QStringLiteral("SA"), QStringLiteral("+966"), 9},
        {QStringLiteral("Singapore"), QStringLiteral("SG"), QStringLiteral("+65"), 8},
        {QStringLiteral("Australia"), QStringLiteral("AU"), QStringLiteral("+61"), 9},
        {QStringLiteral("Canada"), QStringLiteral("CA"), QStringLiteral("+1"), 10},
        {QStringLiteral("Germany"), QStringLiteral("DE"), QStringLiteral("+49"), 10},
        {QStringLiteral("Nepal"), QStringLiteral("NP"), QStringLiteral("+977"), 10},
        {QStringLiteral("Bangladesh"), QStringLiteral("BD"), QStringLiteral("+880"), 10},
        {QStringLiteral("Sri Lanka"), QStringLiteral("LK"), QStringLiteral("+94"), 9},
    };
    return countries;
}

const Country& india() {
    return countryList().front();
}

QString nationalNumber(const QString& typed, const Country& country) {
    // Example for India: "+919876543210" becomes "9876543210".
    if (typed.startsWith(country.dialCode)) return typed.mid(country.dialCode.size());
    if (typed.startsWith(QLatin1Char('+'))) return typed.mid(1);
    // A leading trunk zero goes: "09876543210" becomes "9876543210".
    if (typed.startsWith(QLatin1Char('0'))) return typed.mid(1);
    const QString bare = country.bareDialCode();
    // For India, "919876543210" leaves 10 digits after "91" and becomes "9876543210"; "9198765432"
    // would leave 8, fewer than 10, so it stays whole.
    if (!bare.isEmpty() && typed.startsWith(bare) && typed.size() - bare.size() >= country.nationalDigits)
        return typed.mid(bare.size());
    return typed;
}
