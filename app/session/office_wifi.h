#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>

// A Wi-Fi name as the office check compares it: surrounding white space trimmed, every double quote
// removed, lower-cased. Inner spaces stay.
QString normaliseWifiName(const QString& name);

// One stored `officeWifi` entry as text: text unchanged, whole numbers in decimal, "true"/"false",
// "null" for an empty entry.
QString wifiEntryText(const QVariant& entry);

// Whether the connected network is one of the company's office networks (an empty list has none).
bool isOfficeNetwork(const QString& connectedName, const QVariantList& officeWifi);
