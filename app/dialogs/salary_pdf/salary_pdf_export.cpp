/*
 * Exports a salary month as a PDF. generateSalaryPdf checks the snapshot and the company and user
 * data, fetches the company logo if one is set, renders the document, asks the save picker for a
 * path and writes the bytes with writeFileAtomically. After the empty check, a failure in any step
 * throws into one handler that logs it and shows an error toast, while a cancelled or failing save
 * dialog ends quietly. Toasts appear only on a dialog that still exists and is visible, because
 * the coroutine can outlive it across its awaits.
 */
#include "dialogs/salary_pdf/salary_pdf_export.h"

#include "core/log.h"
#include "core/timings.h"
#include "dialogs/salary_pdf/salary_pdf_renderer.h"
#include "platform/cloud/http_client.h"
#include "platform/save_picker.h"
#include "providers/company_provider.h"
#include "providers/my_auth_provider.h"
#include "widgets/build_toast.h"
#include "widgets/picture_decode.h"

#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>

#include <stdexcept>

namespace {

void toastIfOpen(const QPointer<QWidget>& dialog, const QString& message, const QString& title) {
    // The QPointer becomes null once the dialog is deleted, so a toast after a long await finds no
    // widget instead of a dangling one.
    if (dialog && dialog->isVisible()) BuildToast::show(dialog, message, title);
}

} // namespace

QCoro::Task<std::optional<QImage>> fetchCompanyLogo(QString url) {
    // StrictMode makes a malformed address invalid instead of repairing it, and the isValid check
    // below then rejects it.
    const QUrl address(url, QUrl::StrictMode);
    const QString scheme = address.scheme().toLower();
    // The address comes from the database: only the web, never local files or resources.
    if (!address.isValid() || address.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        co_return std::nullopt;
    HttpRequest request;
    request.url = address;
    request.deadline = Timings::current().salaryLogoFetch;
    request.maxBodyBytes = reply_limits::picture;
    const HttpResponse r = co_await HttpClient::send(std::move(request));
    // Any status other than 200, or no status at all, gives no logo; the export then goes on
    // without it.
    if (!r.hasStatus || r.status != 200) co_return std::nullopt;
    // Off the UI thread and no larger than the header's 120 × 80 point box needs at print resolution.
    const QImage logo = co_await decodePictureOffThread(r.body, QSize(480, 320), PictureFit::Fit);
    if (logo.isNull()) co_return std::nullopt; // a page or a format we cannot draw
    co_return logo;
}

void writeFileAtomically(const QString& path, const QByteArray& bytes) {
    const auto failure = [&path](const QString& reason) {
        return std::runtime_error(("Cannot write " + path + ": " + reason).toStdString());
    };
    // QSaveFile writes to a temporary file and replaces the target only at commit.
    QSaveFile file(path);
    // Unbuffered: a full disk first shows as a short write, which a buffered file would not report at all
    // (and its flush at commit would keep the shortened file). Writing the rest then fails with the
    // system's reason.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) throw failure(file.errorString());
    qint64 written = 0;
    // The loop is needed because write may accept fewer bytes than asked for.
    while (written < bytes.size()) {
        const qint64 n = file.write(bytes.constData() + written, bytes.size() - written);
        if (n <= 0) {
            const QString reason =
                file.error() != QFileDevice::NoError
                    ? file.errorString()
                    : QStringLiteral("the disk took %1 of %2 bytes").arg(written).arg(bytes.size());
            file.cancelWriting(); // the file that was there stays as it was
            throw failure(reason);
        }
        written += n;
    }
    if (!file.commit()) throw failure(file.errorString());
}

QCoro::Task<> generateSalaryPdf(SalarySnapshot snapshot, SalaryPdfServices services,
                                QPointer<QWidget> dialog) {
    if (snapshot.rows.isEmpty()) {
        toastIfOpen(dialog, QStringLiteral("No data to export"), QStringLiteral("Error"));
        co_return;
    }
    // The window is captured before any await and becomes the save picker's parent. As a QPointer
    // it turns null if the window is deleted.
    const QPointer<QWidget> window = dialog ? dialog->window() : nullptr;
    try {
        if (!services.company || !services.company->organization())
            throw std::runtime_error("Exception: Organization data not found");
        if (!services.auth || !services.auth->user())
            throw std::runtime_error("Exception: User data not found");
        // The organization and user are copied, so later changes in the providers during the
        // awaits do not change this export.
        const OrganizationModel company = *services.company->organization();
        const QList<HolidaysModel> holidays = services.company->holidayList();
        const UserModel user = *services.auth->user();

        std::optional<QImage> logo;
        // An empty logo address skips the fetch; a failed fetch also leaves no logo, and the PDF
        // is built without one.
        if (!company.companyLogo.isEmpty()) logo = co_await fetchCompanyLogo(company.companyLogo);

        const QByteArray pdf = renderSalaryPdf(buildSalaryPdfModel(snapshot, company, holidays, user, logo));
        SaveRequest request;
        request.title = QStringLiteral("Save Salary Report PDF");
        request.suggestedName = salaryReportFileName(user.name, snapshot.monthName, snapshot.year);
        request.directory = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        request.filter = QStringLiteral("PDF (*.pdf)");

        std::optional<QString> path;
        // Save dialog errors are caught here on their own, so they are only logged and then end
        // the export like a cancel, with no error toast.
        try {
            if (!services.savePicker) throw SavePickerError("no save dialog on this system");
            path = co_await services.savePicker->pickSavePath(request, window);
        } catch (const std::exception& e) {
            logLine(QStringLiteral("Save dialog error: ") + errorText(e));
        }
        // No path, or an empty one, means nothing is written and no toast is shown.
        if (!path || path->isEmpty()) co_return;
        // A write failure throws into the outer catch, which logs it and shows its reason in the
        // error toast.
        writeFileAtomically(*path, pdf);
        toastIfOpen(dialog, QStringLiteral("PDF report saved successfully!"), QStringLiteral("Success"));
    } catch (const std::exception& e) {
        logLine(QStringLiteral("PDF Generation Error: ") + errorText(e));
        toastIfOpen(dialog, QStringLiteral("Failed to generate PDF: ") + errorText(e),
                    QStringLiteral("Error"));
    }
}
