/*
 * Tests the salary PDF export against a dev cloud loaded from a seed. SetUp signs in the demo
 * employee, loads the company, builds a March snapshot of the salary table with totals, and shows
 * a window holding a child widget passed as the export's dialog. Each test sets the fake save
 * picker's answer and exports through exportNow. It then checks the file in a temporary folder,
 * the picker's requests, the toasts under the window and the log. Logo tests inject answers for a
 * logo path on the dev cloud, and a scoped file-size limit makes writes fail like a full disk.
 */
#include "core/clock.h"
#include "dialogs/salary_pdf/salary_pdf_export.h"
#include "providers/company_provider.h"
#include "providers/my_auth_provider.h"
#include "support/cloud_app_fixture.h"
#include "support/picture_bytes.h"
#include "support/salary_example.h"
#include "widgets/build_toast.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>

#include <csignal>
#include <sys/resource.h>

using namespace testing_support;
using namespace std::chrono_literals;

namespace {

// A valid 40×20 red PNG, used as a logo the fetch can decode.
QByteArray pngBytes() {
    return encodedPicture(QSize(40, 20), Qt::red, "PNG");
}

// Files of this process cannot grow past `bytes` while it lives: a write beyond fails as on a full disk,
// with the system's reason ("File too large"), without filling any disk.
class FileSizeLimit {
public:
    // SIGXFSZ is ignored before lowering the limit, so a write past it returns an error instead of
    // the signal ending the test process. The previous handler and limit are kept for the
    // destructor.
    explicit FileSizeLimit(rlim_t bytes) {
        m_signal = std::signal(SIGXFSZ, SIG_IGN); // the write fails instead of ending the process
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit limited = m_old;
        // Only the soft limit changes and the hard limit stays, so the destructor is allowed to
        // raise it back.
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    // Lifts the limit before restoring the signal handler, so no write can meet the lowered limit
    // under the default handler.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_signal);
    }

private:
    // Limits in force before construction, restored on destruction.
    rlimit m_old{};
    // SIGXFSZ handler in force before construction.
    void (*m_signal)(int) = nullptr;
};

} // namespace

// The demo employee's worked March 2024, exported from a stand-in for the open salary dialog.
class SalaryExportTest : public CloudAppTest {
protected:
    void SetUp() override {
        CloudAppTest::SetUp();
        QString error;
        // On failure the seed loader's error text is printed with the assertion.
        ASSERT_TRUE(cloud->loadSeed(QStringLiteral(PELMORA_DEMO_SEED), &error)) << error.toStdString();
        run(auth.mGetUser(salary_example::employee));
        run(company.mGetCompanyByEmail(QStringLiteral("demo@pelmora.test")));
        ASSERT_TRUE(auth.user() && company.organization());
        // Salary rows for month 3 of 2024 from the cloud, with totals derived from those same rows
        // so the snapshot is consistent.
        snapshot.rows = run(auth.getMonthlySalaryTable(company, salary_example::employee, 3, 2024));
        snapshot.totals = salaryTotalsOf(snapshot.rows);
        snapshot.monthName = QStringLiteral("March");
        snapshot.month = 3;
        snapshot.year = 2024;
        // The window is shown because toasts are looked up under it; dialog is its child so it can
        // be deleted separately.
        window.resize(420, 700);
        window.show();
        dialog = new QWidget(&window);
        dialog->show();
        ASSERT_TRUE(folder.isValid());
    }

    // dialog is a QPointer, so after it is deleted the export receives a null pointer.
    void exportNow() { run(generateSalaryPdf(snapshot, {&auth, &company, &fakes.savePicker}, dialog)); }

    // The company's logo address, answered by the dev cloud as the test says.
    void logoAnswers(int status, const QByteArray& body, const QByteArray& type, int delayMs = 0) {
        // Points companyLogo at a path on the dev cloud and refetches the company so
        // organization() carries the new address. The injected answer then serves that path with
        // the given status, body, type and delay.
        QJsonObject fields = *cloud->documentFields(QStringLiteral("company/pelmora-demo"));
        fields.insert(QStringLiteral("companyLogo"),
                      str(cloud->baseUrl() + QStringLiteral("/logo/acme.png")));
        cloud->putDocument(QStringLiteral("company/pelmora-demo"), fields);
        run(company.mGetCompanyByEmail(QStringLiteral("demo@pelmora.test")));
        DevCloud::Fault answer;
        answer.status = status;
        answer.body = body;
        answer.contentType = type;
        answer.delayMs = delayMs;
        cloud->injectFault("GET", QStringLiteral("^/logo/acme.png$"), answer);
    }

    // Renders each open toast as "title: message"; a missing label contributes empty text.
    QStringList toastTexts() {
        QStringList texts;
        for (QWidget* t : BuildToast::openToasts(&window)) {
            auto* title = t->findChild<QLabel*>(QStringLiteral("toastTitle"));
            auto* message = t->findChild<QLabel*>(QStringLiteral("toastMessage"));
            texts << (title ? title->text() : QString()) + QStringLiteral(": ") +
                         (message ? message->text() : QString());
        }
        return texts;
    }

    QString target(const QString& name = QStringLiteral("report.pdf")) const { return folder.filePath(name); }

    // Both providers share the fixture's kit.
    MyAuthProvider auth{kit};
    CompanyProvider company{kit};
    SalarySnapshot snapshot;
    QWidget window;
    QPointer<QWidget> dialog;
    QTemporaryDir folder;
};

TEST_F(SalaryExportTest, SavesWhereTheUserChoseReplacingAnEarlierFile) {
    QFile earlier(target());
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("old report");
    earlier.close();
    // The picker returns the path of an existing file, which the export is expected to replace.
    fakes.savePicker.answer = target();
    exportNow();

    ASSERT_EQ(fakes.savePicker.requests.size(), 1);
    const SaveRequest& asked = fakes.savePicker.requests.first();
    EXPECT_EQ(asked.title, QStringLiteral("Save Salary Report PDF"));
    // The suggested name is built from the employee's name, the month name and the year.
    EXPECT_EQ(asked.suggestedName, QStringLiteral("Salary_Report_Asha_Verma_March_2024.pdf"));
    EXPECT_EQ(asked.filter, QStringLiteral("PDF (*.pdf)"));
    QFile saved(target());
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // A PDF file begins with the "%PDF-" header.
    EXPECT_TRUE(saved.readAll().startsWith("%PDF-"));
    EXPECT_EQ(toastTexts(), QStringList{QStringLiteral("Success: PDF report saved successfully!")});
    // Only report.pdf may remain, so nothing else written during the export is left in the folder.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files),
              QStringList{QStringLiteral("report.pdf")}); // no leftovers
}

TEST_F(SalaryExportTest, CancelOrAFailingDialogSavesNothingQuietly) {
    // No answer has been set yet, which the picker treats as the user cancelling.
    exportNow(); // the user cancels
    fakes.savePicker.answer = QString();
    exportNow(); // an empty path
    // A failing picker is expected to be logged with its reason, with no toast.
    fakes.savePicker.fails = true;
    exportNow();
    EXPECT_EQ(fakes.savePicker.requests.size(), 3);
    EXPECT_TRUE(toastTexts().isEmpty());
    EXPECT_TRUE(log.contains(QStringLiteral("Save dialog error: no file chooser on this desktop")));
    EXPECT_TRUE(QDir(folder.path()).isEmpty());
}

TEST_F(SalaryExportTest, FailuresEndInTheFailureToast) {
    // The chosen path cannot be written (a folder is there): the folder stays as it was.
    QDir(folder.path()).mkdir(QStringLiteral("taken.pdf"));
    fakes.savePicker.answer = target(QStringLiteral("taken.pdf"));
    exportNow();
    ASSERT_EQ(toastTexts().size(), 1);
    EXPECT_TRUE(toastTexts().first().startsWith(QStringLiteral("Error: Failed to generate PDF: ")));
    EXPECT_TRUE(log.contains(QStringLiteral("PDF Generation Error: ")));
    EXPECT_TRUE(QFileInfo(target(QStringLiteral("taken.pdf"))).isDir());

    // No company record.
    CompanyProvider empty{kit};
    run(generateSalaryPdf(snapshot, {&auth, &empty, &fakes.savePicker}, dialog));
    EXPECT_TRUE(toastTexts().contains(
        QStringLiteral("Error: Failed to generate PDF: Exception: Organization data not found")));
}

TEST_F(SalaryExportTest, AnEmptyTableOrAClosedDialog) {
    const SalarySnapshot loaded = snapshot;
    snapshot.rows.clear();
    // Empty rows end in an error toast before the picker is ever asked.
    exportNow();
    EXPECT_EQ(toastTexts(), QStringList{QStringLiteral("Error: No data to export")});
    EXPECT_TRUE(fakes.savePicker.requests.isEmpty());

    // Closed meanwhile: the file is still written, without a toast.
    snapshot = loaded;
    fakes.savePicker.answer = target();
    // Deleting the dialog nulls the QPointer; the file must still be written, with no toast.
    delete dialog;
    // Compares toast counts because the earlier error toast may still be open.
    const qsizetype toastsBefore = toastTexts().size();
    exportNow();
    EXPECT_TRUE(QFile::exists(target()));
    EXPECT_EQ(toastTexts().size(), toastsBefore);
}

TEST_F(SalaryExportTest, OnlyAWebImageBecomesTheLogo) {
    logoAnswers(200, pngBytes(), "image/png");
    const QString url = company.organization()->companyLogo;
    // A 200 image/png answer decodes to the 40×20 picture.
    const std::optional<QImage> logo = run(fetchCompanyLogo(url));
    ASSERT_TRUE(logo);
    EXPECT_EQ(logo->size(), QSize(40, 20));

    const struct {
        const char* name;
        int status;
        QByteArray body;
        QByteArray type;
        int delayMs;
    } cases[] = {
        {"not found", 404, "missing", "text/plain", 0},
        {"a page, not an image", 200, "<html><body>Logo</body></html>", "text/html", 0},
        {"too late", 200, pngBytes(), "image/png", 600},
    };
    // A 200 ms fetch limit makes the 600 ms answer too late.
    timings->salaryLogoFetch = 200ms;
    fakes.savePicker.answer = target();
    for (const auto& c : cases) {
        // The answer is injected again before the export, so the export's own fetch meets the same
        // case.
        logoAnswers(c.status, c.body, c.type, c.delayMs);
        EXPECT_FALSE(run(fetchCompanyLogo(url))) << c.name;
        logoAnswers(c.status, c.body, c.type, c.delayMs);
        // Removed first, so its existence afterwards proves this export wrote it.
        QFile::remove(target());
        exportNow(); // the report goes out without the logo
        EXPECT_TRUE(QFile::exists(target())) << c.name;
    }

    // Local files and resources are never read, images or not.
    QImage(10, 10, QImage::Format_RGB32).save(folder.filePath(QStringLiteral("logo.png")));
    // A file URL to a real PNG, a Qt resource path and a non-URL must all yield no logo.
    for (const QString& other : {QUrl::fromLocalFile(folder.filePath(QStringLiteral("logo.png"))).toString(),
                                 QStringLiteral("qrc:/assets/images/logo.png"), QStringLiteral("not a url")})
        EXPECT_FALSE(run(fetchCompanyLogo(other))) << other.toStdString();
}

TEST_F(SalaryExportTest, AWriteThatRunsOutOfRoomSaysWhyAndKeepsTheEarlierFile) {
    QFile earlier(target());
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("old report");
    earlier.close();
    fakes.savePicker.answer = target();
    {
        // A 4096-byte soft limit, smaller than the PDF. The scope lifts it before the checks read
        // the file.
        const FileSizeLimit limit(4096); // the PDF is larger
        exportNow();
    }
    // The toast carries the path and the system's reason for the failed write.
    EXPECT_EQ(toastTexts(), QStringList{QStringLiteral("Error: Failed to generate PDF: Cannot write ") +
                                        target() + QStringLiteral(": File too large")});
    QFile kept(target());
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // The earlier file keeps its bytes and remains the only file in the folder.
    EXPECT_EQ(kept.readAll(), QByteArray("old report"));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("report.pdf")});
}
