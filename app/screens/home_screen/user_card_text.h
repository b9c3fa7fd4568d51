#pragma once

#include <QString>

// The avatar's letters: nothing for a blank name; the first letters of the first two words; or the
// first two letters of a single word (one if it has one). Upper case.
QString initialsOf(const QString& name);

// "<Designation> at <Company name>", each with its first letter capitalised; missing parts are empty.
QString designationLine(const QString& designation, const QString& companyName);
