#pragma once

#include "dialogs/salary_pdf/salary_pdf_model.h"

#include <QByteArray>

// The salary report as PDF bytes: A4 portrait, margins 30 pt left and right and 20 pt top and bottom,
// one flowing section (header, day table, legend, summary box, company rules) in Roboto. Blocks move
// whole to the next page; the table breaks between lines and prints its header once.
// Throws std::runtime_error when the document cannot be made.
QByteArray renderSalaryPdf(const SalaryPdfModel& model);
