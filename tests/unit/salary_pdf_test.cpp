/*
 * Tests the salary PDF path from start to finish. A snapshot of the worked example month is turned
 * into a report model with company, holiday and user data, rendered to PDF bytes, and read back
 * through the poppler tools pdftotext and pdffonts. Most text checks compare lines with whitespace
 * collapsed, so column spacing in the layout doesn't matter; one check reads the raw layout text
 * to measure indentation. Separate table-driven tests cover the rule for row fill colours and the
 * suggested file name. Both tools must be found by QProcess, or the rendering tests fail through
 * the error that inspect returns.
 */
#include "dialogs/salary/salary_totals.h"
#include "dialogs/salary_pdf/salary_pdf_model.h"
#include "dialogs/salary_pdf/salary_pdf_renderer.h"
#include "support/salary_example.h"

#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Rows and totals come from the same input, so the totals agree with the rows. The month fields
// must match the example input, because the report prints "March 2024" and its day lines are dated
// in March.
SalarySnapshot workedSnapshot() {
    SalarySnapshot s;
    s.rows = buildMonthRows(salary_example::monthInput());
    s.totals = salaryTotalsOf(s.rows);
    s.monthName = QStringLiteral("March");
    s.month = 3;
    s.year = 2024;
    return s;
}

// A poppler tool's output for the document, or a failure message.
struct Inspected {
    // Standard output of the tool; left empty whenever error is set.
    QString text;
    // Empty on success; otherwise it says that the file couldn't be written, or it holds the
    // tool's standard error.
    QString error;
};

// The bytes go to report.pdf in a temporary directory, and the path is appended after the given
// options. The directory is removed when this function returns, which happens only after the
// process has finished or timed out.
Inspected inspect(const QByteArray& pdf, const QString& tool, const QStringList& arguments) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.pdf"));
    QFile file(path);
    // Comparing the written count with the size turns a short write into a failure instead of a
    // truncated PDF.
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size()) return {{}, "cannot write"};
    // Closing flushes the data before the external tool opens the file.
    file.close();
    QStringList all = arguments;
    all << path;
    if (tool == QLatin1String("pdftotext")) all << QStringLiteral("-"); // to standard output
    QProcess process;
    process.start(tool, all);
    // waitForFinished returns false on the 30-second timeout and also when the tool never started,
    // so a missing tool is reported here too.
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return {{}, tool + QStringLiteral(" failed: ") + QString::fromUtf8(process.readAllStandardError())};
    return {QString::fromUtf8(process.readAllStandardOutput()), {}};
}

// -layout keeps each table row on one output line. A failure is recorded as non-fatal and the
// empty text is returned, so the caller's line checks then fail as well.
QString layoutText(const QByteArray& pdf) {
    const Inspected r = inspect(pdf, QStringLiteral("pdftotext"), {QStringLiteral("-layout")});
    EXPECT_TRUE(r.error.isEmpty()) << r.error.toStdString();
    return r.text;
}

// The text with runs of blanks made one, line by line.
QStringList squeezedLines(const QString& text) {
    // simplified() trims each line and collapses inner runs of any whitespace to one space; lines
    // left empty are dropped.
    QStringList lines;
    for (const QString& line : text.split(QLatin1Char('\n')))
        if (const QString s = line.simplified(); !s.isEmpty()) lines << s;
    return lines;
}

} // namespace

TEST(SalaryPdf, WorkedExampleReport) {
    // std::nullopt passes no logo. In the expected lines, Worked Hours 11.50 is WFH 3.00 plus WFO
    // 8.50, and the net 2912.50 is 912.50 for the worked days plus the 2000.00 paid-holiday
    // salary.
    const SalarySnapshot snapshot = workedSnapshot();
    const SalaryPdfModel model =
        buildSalaryPdfModel(snapshot, salary_example::company(), salary_example::holidays(),
                            salary_example::user(), std::nullopt);
    const QByteArray pdf = renderSalaryPdf(model);
    ASSERT_TRUE(pdf.startsWith("%PDF-"));

    const QStringList lines = squeezedLines(layoutText(pdf));
    // Each string must equal a whole squeezed line, so each label and its value must come out on
    // the same text line.
    for (const char* expected : {"Acme Tools",
                                 "Email: hr@acme.test",
                                 "Contact: N/A",
                                 "MONTHLY SALARY REPORT",
                                 "March 2024",
                                 "Employee: Asha Rao (9876543210)",
                                 "Date Day WFH WFO Hours Salary Report",
                                 "5 Mar Tuesday 01:00 00:30 01:30 Rs. 162.50 Yes",
                                 "6 Mar Wednesday 00:00 08:00 08:00 Rs. 500.00 No",
                                 "8 Mar Friday 02:00 00:00 02:00 Rs. 250.00 Yes",
                                 "Paid Holiday - 00:00 00:00 8h × 2 days Rs. 2000.00 -",
                                 "Sunday WFH Allowed Day",
                                 "Summary",
                                 "Total WFH Hours 3.00",
                                 "Total WFO Hours 8.50",
                                 "Worked Hours 11.50",
                                 "Paid Holidays 2 day(s)",
                                 "Paid Holiday Hours 16.00",
                                 "Paid Holiday Salary Rs. 2000.00",
                                 "Net Salary: Rs. 2912.50",
                                 "Company Rules",
                                 "Working Hours Per Day: 8",
                                 "Paid Holidays Per Month: 2",
                                 "WFH Salary Deduction: 20%",
                                 "Report Submission Deduction: 50%",
                                 "WFH Allowed Days: Friday"})
        EXPECT_TRUE(lines.contains(QString::fromUtf8(expected))) << expected;
    // 31 day lines and the paid-holiday line, the header printed once across the two pages.
    const QRegularExpression dayLine(
        QStringLiteral("^\\d{1,2} Mar (Mon|Tues|Wednes|Thurs|Fri|Satur|Sun)day "));
    // The paid-holiday line starts with "Paid Holiday", so the regex counts only the 31 dated
    // March lines.
    EXPECT_EQ(lines.filter(dayLine).size(), 31);
    EXPECT_EQ(lines.filter(QStringLiteral("Date Day WFH")).size(), 1);
    // The trailing newline or space keeps "/Type /Pages" out of the count of page objects.
    EXPECT_GE(pdf.count("/Type /Page\n") + pdf.count("/Type /Page "), 1);

    const Inspected fonts = inspect(pdf, QStringLiteral("pdffonts"), {});
    ASSERT_TRUE(fonts.error.isEmpty()) << fonts.error.toStdString();
    // mid(2) skips pdffonts' title and dash lines, and filtering on a space drops the empty last
    // line.
    const QStringList fontLines = fonts.text.split(QLatin1Char('\n')).mid(2).filter(QStringLiteral(" "));
    ASSERT_EQ(fontLines.size(), 2) << fonts.text.toStdString();
    for (const char* face : {"Roboto-Regular", "Roboto-Bold"}) {
        const QStringList line =
            fontLines.filter(QRegularExpression(QStringLiteral("^(\\w{6}\\+)?") + face + " "));
        ASSERT_EQ(line.size(), 1) << face << "\n" << fonts.text.toStdString();
        // The font row is split into fields, and the test takes a field reading yes as the sign
        // that the font is embedded.
        EXPECT_TRUE(line.first().split(QLatin1Char(' '), Qt::SkipEmptyParts).contains(QStringLiteral("yes")))
            << "embedded: " << line.first().toStdString();
    }
}

TEST(SalaryPdf, MissingCompanyDetailsAndNoPaidHolidays) {
    // Dropping the last row removes the paid-holiday row, so the recomputed net is 2912.50 −
    // 2000.00 = 912.50.
    SalarySnapshot snapshot = workedSnapshot();
    snapshot.rows.removeLast();
    snapshot.totals = salaryTotalsOf(snapshot.rows);
    OrganizationModel company = salary_example::company();
    company.companyName.clear();
    company.companyMail.clear();
    company.paidHoliday = 0;
    company.selectedWfhAllowedWithNoDeduction.clear();
    UserModel user = salary_example::user();
    user.name.reset();
    QImage logo(200, 100, QImage::Format_RGB32);
    logo.fill(Qt::darkGreen);
    const QByteArray pdf =
        renderSalaryPdf(buildSalaryPdfModel(snapshot, company, salary_example::holidays(), user, logo));
    const QString text = layoutText(pdf);
    const QStringList lines = squeezedLines(text);
    for (const char* expected : {"Company Name", "Email: N/A", "Contact: N/A", "Employee: N/A (9876543210)",
                                 "Paid Holidays Per Month: 0", "WFH Allowed Days:", "Net Salary: Rs. 912.50"})
        EXPECT_TRUE(lines.contains(QString::fromUtf8(expected))) << expected;
    // The digit right after "Paid Holidays " targets the summary count and leaves "Paid Holidays
    // Per Month: 0" aside.
    EXPECT_TRUE(lines.filter(QRegularExpression(QStringLiteral("^Paid Holidays \\d"))).isEmpty());
    EXPECT_TRUE(lines.filter(QStringLiteral("Paid Holiday Hours")).isEmpty());
    EXPECT_TRUE(lines.filter(QStringLiteral("Paid Holiday Salary")).isEmpty());
    // With a logo the header texts are right-aligned: they start well into the line.
    const QString companyLine = text.split(QLatin1Char('\n')).filter(QStringLiteral("Company Name")).value(0);
    EXPECT_GT(companyLine.indexOf(QStringLiteral("Company Name")), 20) << companyLine.toStdString();
}

TEST(SalaryPdf, LineFills) {
    // The lower-case "saturday" entry is what lets the Saturday case show that the allowed-day
    // check is case-sensitive.
    const QStringList allowed = {QStringLiteral("Sunday"), QStringLiteral("saturday"),
                                 QStringLiteral("Friday")};
    const struct {
        const char* day;
        QColor fill;
    } cases[] = {
        {"Sunday", salaryPdfSundayFill},      // Sunday wins over an allowed day
        {" sunday ", salaryPdfSundayFill},    // trimmed, any case
        {"Saturday", Qt::white},              // the allowed list matches with exact case
        {"Friday", salaryPdfWfhAllowedFill},  //
        {" Friday", salaryPdfWfhAllowedFill}, // trimmed
        {"Monday", Qt::white},                // a weekday holiday gets no fill of its own
        {"-", Qt::white},                     // the paid-holiday line
    };
    for (const auto& c : cases)
        EXPECT_EQ(salaryPdfLineFill(QString::fromUtf8(c.day), allowed), c.fill) << c.day;
}

// Spaces, slashes, backslashes and newlines each become an underscore, while dots stay. "x/y\\z\n"
// thus becomes "x_y_z_", then gains "_May", which gives the double underscore; "../../etc" keeps
// no path separator. A missing name becomes "Employee".
TEST(SalaryPdf, SuggestedFileNames) {
    const struct {
        std::optional<QString> name;
        const char* month;
        int year;
        const char* expected;
    } cases[] = {
        {QStringLiteral("A B"), "March", 2031, "Salary_Report_A_B_March_2031.pdf"},
        {QStringLiteral("Asha Rao"), "March", 2024, "Salary_Report_Asha_Rao_March_2024.pdf"},
        {std::nullopt, "March", 2031, "Salary_Report_Employee_March_2031.pdf"},
        {QStringLiteral("x/y\\z\n"), "May", 2025, "Salary_Report_x_y_z__May_2025.pdf"},
        {QStringLiteral("../../etc"), "May", 2025, "Salary_Report_.._.._etc_May_2025.pdf"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(salaryReportFileName(c.name, QLatin1String(c.month), c.year), QLatin1String(c.expected))
            << c.expected;
}
