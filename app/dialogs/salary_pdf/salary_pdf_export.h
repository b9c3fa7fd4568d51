#pragma once

#include "dialogs/salary_pdf/salary_pdf_model.h"

#include <QByteArray>
#include <QCoroTask>
#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class CompanyProvider;
class MyAuthProvider;
class SavePicker;

// What the export reads and asks: the stores (they go with the root, which a dialog over the window
// may outlive) and the save dialog.
struct SalaryPdfServices {
    QPointer<MyAuthProvider> auth;
    QPointer<CompanyProvider> company;
    SavePicker* savePicker = nullptr;
};

// The salary report of a loaded month: the company logo, the document, the save dialog, the file.
// Runs to its end when the dialog closes meanwhile; only its toasts need `dialog` still open.
// Never throws: failures end in a toast and a debug line.
QCoro::Task<> generateSalaryPdf(SalarySnapshot snapshot, SalaryPdfServices services,
                                QPointer<QWidget> dialog);

// The company logo, when `url` is a web address answering 200 with an image within the deadline;
// otherwise nothing. Never throws.
QCoro::Task<std::optional<QImage>> fetchCompanyLogo(QString url);

// Replaces the file at `path` with `bytes` in one step: a failed write leaves any earlier file as it
// was. Throws std::runtime_error.
void writeFileAtomically(const QString& path, const QByteArray& bytes);
