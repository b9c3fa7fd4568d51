#pragma once

#include <QFont>
#include <QString>

// The report's faces, Roboto Regular and Bold, from the program's own resources (loaded once).
// Throws std::runtime_error when they cannot be loaded.
QString salaryPdfFontFamily();

// A report font: the Roboto family at `points`, regular or bold.
QFont salaryPdfFont(double points, bool bold = false);
