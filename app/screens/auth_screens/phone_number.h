#pragma once

#include <QList>
#include <QString>

// A country of the phone input: its dialling code and the shortest national number it uses.
struct Country {
    QString name;
    QString isoCode;  // "IN"
    QString dialCode; // with "+": "+91"
    int nationalDigits = 10;

    QString bareDialCode() const { return dialCode.mid(1); } // "91"
    bool operator==(const Country& other) const { return isoCode == other.isoCode; }
};

// The countries the phone input offers, India first.
const QList<Country>& countryList();
const Country& india();

// The phone input's value: the selected country and the national number.
struct PhoneNumber {
    Country country;
    QString number; // national, without any dialling prefix

    // Dial code followed by the national number ("+919876543210"); empty when there is no number.
    QString completeNumber() const { return number.isEmpty() ? QString() : country.dialCode + number; }
};

// The national number within what was typed: at most one prefix removed, the first that matches of
// the dial code with "+", a "+", a "0", and the bare dial code. The bare dial code goes only when a
// whole national number remains, so a national number that happens to start with it stays intact.
QString nationalNumber(const QString& typed, const Country& country);
