#include "dialogs/diagnostics/diagnostic_report.h"
#include "platform/text_excerpt.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace {

QList<DiagnosticStep>
stepsWith(const QList<std::tuple<TestStatus, std::optional<QString>, std::optional<qint64>>>& rows) {
    QList<DiagnosticStep> steps =
        freshDiagnosticSteps(QStringLiteral("https://up.example/uploads/upload.php"));
    for (int i = 0; i < rows.size(); ++i) {
        steps[i].status = std::get<0>(rows[i]);
        steps[i].message = std::get<1>(rows[i]);
        steps[i].latencyMs = std::get<2>(rows[i]);
    }
    return steps;
}

const QString head = QStringLiteral("=== System Diagnostic Report ===\n"
                                    "Date: 2026-12-14T10:00:05.007\n"
                                    "App Version: v-1.0.8\n"
                                    "Platform: linux\n");

struct ReportCase {
    const char* name;
    QList<std::tuple<TestStatus, std::optional<QString>, std::optional<qint64>>> rows;
    QString overall;
    QString expectedRows;
};

class ReportText : public ::testing::TestWithParam<ReportCase> {};

} // namespace

TEST_P(ReportText, HasTheFixedHeadThenOneLinePerRowAndADetailWhereThereIsAMessage) {
    const ReportCase& c = GetParam();
    const QString text =
        diagnosticReportText(stepsWith(c.rows), c.overall, QStringLiteral("2026-12-14T10:00:05.007"),
                             QStringLiteral("1.0.8"), QStringLiteral("linux"));
    EXPECT_EQ(text, head + QStringLiteral("Overall Status: ") + c.overall + QStringLiteral("\n\n") +
                        c.expectedRows);
}

INSTANTIATE_TEST_SUITE_P(
    Diagnostics, ReportText,
    ::testing::Values(
        ReportCase{
            "allPassed",
            {{TestStatus::success, QStringLiteral("Connected! Server IP: 127.0.0.1"), 3},
             {TestStatus::success, QStringLiteral("Captured & processed successfully (1920x1080 -> 21.4 KB)"),
              0},
             {TestStatus::success, QStringLiteral("Upload Success! URL: http://h/x.jpg"), 120},
             {TestStatus::success,
              QStringLiteral("Verified accessible! Content-Type: image/jpeg, Size: 21914 bytes"), 9},
             {TestStatus::success, QStringLiteral("Firestore REST/SDK API Connection Verified!"), 15}},
            QStringLiteral("🟢 ALL SYSTEMS OPERATIONAL (All 5 Diagnostic Tests Passed)"),
            QStringLiteral("[PASS] 1. Internet Connection (3ms)\n"
                           "   Detail: Connected! Server IP: 127.0.0.1\n"
                           "[PASS] 2. Local Screen Capture Engine (0ms)\n"
                           "   Detail: Captured & processed successfully (1920x1080 -> 21.4 KB)\n"
                           "[PASS] 3. Hostinger Server & Upload Endpoint (120ms)\n"
                           "   Detail: Upload Success! URL: http://h/x.jpg\n"
                           "[PASS] 4. Uploaded Image CDN Accessibility (9ms)\n"
                           "   Detail: Verified accessible! Content-Type: image/jpeg, Size: 21914 bytes\n"
                           "[PASS] 5. Firebase Firestore Database Connection (15ms)\n"
                           "   Detail: Firestore REST/SDK API Connection Verified!\n")},
        // A failed row has no latency; the rows after it are pending without a detail line.
        ReportCase{"failedThenPending",
                   {{TestStatus::success, QStringLiteral("Connected! Server IP: 127.0.0.1"), 4},
                    {TestStatus::success, QStringLiteral("Captured"), 31},
                    {TestStatus::failed, QStringLiteral("Hostinger upload error response: error: disk full"),
                     std::nullopt}},
                   QStringLiteral("🔴 Step 3 Failed: Server returned non-URL error response."),
                   QStringLiteral("[PASS] 1. Internet Connection (4ms)\n"
                                  "   Detail: Connected! Server IP: 127.0.0.1\n"
                                  "[PASS] 2. Local Screen Capture Engine (31ms)\n"
                                  "   Detail: Captured\n"
                                  "[FAIL] 3. Hostinger Server & Upload Endpoint\n"
                                  "   Detail: Hostinger upload error response: error: disk full\n"
                                  "[PENDING] 4. Uploaded Image CDN Accessibility\n"
                                  "[PENDING] 5. Firebase Firestore Database Connection\n")},
        // A row that is still running counts as pending but keeps its detail.
        ReportCase{"running",
                   {{TestStatus::running, QStringLiteral("Pinging servers..."), std::nullopt}},
                   QStringLiteral("Running System Diagnostics..."),
                   QStringLiteral("[PENDING] 1. Internet Connection\n"
                                  "   Detail: Pinging servers...\n"
                                  "[PENDING] 2. Local Screen Capture Engine\n"
                                  "[PENDING] 3. Hostinger Server & Upload Endpoint\n"
                                  "[PENDING] 4. Uploaded Image CDN Accessibility\n"
                                  "[PENDING] 5. Firebase Firestore Database Connection\n")}),
    [](const ::testing::TestParamInfo<ReportCase>& info) { return std::string(info.param.name); });

TEST(DiagnosticSteps, StartPendingWithTheirTextsAndTheEndpointInTheUploadRow) {
    const QList<DiagnosticStep> steps =
        freshDiagnosticSteps(QStringLiteral("https://up.example/uploads/upload.php"));
    ASSERT_EQ(steps.size(), 5);
    EXPECT_EQ(steps[2].description,
              QStringLiteral("Testing multipart upload to https://up.example/uploads/upload.php"));
    EXPECT_EQ(steps[3].description,
              QStringLiteral("Verifying uploaded test image URL is publicly reachable (HTTP 200)"));
    for (const DiagnosticStep& s : steps) {
        EXPECT_EQ(s.status, TestStatus::pending);
        EXPECT_FALSE(s.message);
        EXPECT_FALSE(s.latencyMs);
    }
    EXPECT_EQ(testStatusName(TestStatus::pending), QStringLiteral("TestStatus.pending"));
    EXPECT_EQ(testStatusName(TestStatus::failed), QStringLiteral("TestStatus.failed"));
}

TEST(DiagnosticIsoTime, LocalTimeWithMillisecondsAndNoZone) {
    const QDateTime t(QDate(2026, 3, 4), QTime(9, 5, 7, 8));
    EXPECT_EQ(diagnosticIsoTime(t), QStringLiteral("2026-03-04T09:05:07.008"));
    EXPECT_EQ(diagnosticIsoTime(t.toUTC()), QStringLiteral("2026-03-04T09:05:07.008")); // shown in local time
}

TEST(DiagnosticPlatform, NamesTheRunningSystem) {
#ifdef Q_OS_WIN
    EXPECT_EQ(diagnosticPlatformName(), QStringLiteral("windows"));
#else
    EXPECT_EQ(diagnosticPlatformName(), QStringLiteral("linux"));
#endif
}

TEST(RedactSecrets, KeyValuesAndTheSecretItselfAreReplaced) {
    const QString secret = QStringLiteral("AIzaSyD-secret-value-1234567890abcdefgh");
    const struct {
        QString in, out;
    } cases[] = {
        {QStringLiteral("Error transferring http://h/v1/users/1?key=") + secret +
             QStringLiteral(" - server replied: Forbidden"),
         QStringLiteral("Error transferring http://h/v1/users/1?key=[redacted] - server replied: Forbidden")},
        {QStringLiteral("GET http://h/x?a=1&key=abc&b=2"),
         QStringLiteral("GET http://h/x?a=1&key=[redacted]&b=2")},
        {QStringLiteral("apiKey=abc api_key=def KEY=ghi"),
         QStringLiteral("apiKey=[redacted] api_key=[redacted] KEY=[redacted]")},
        {QStringLiteral("{\"message\":\"API key not valid: ") + secret + QStringLiteral("\"}"),
         QStringLiteral("{\"message\":\"API key not valid: [redacted]\"}")},
        {QStringLiteral("Host not found"), QStringLiteral("Host not found")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(redactSecrets(c.in, secret), c.out) << c.in.toStdString();
    // A short value would match ordinary words: only "key=" values go then.
    EXPECT_EQ(redactSecrets(QStringLiteral("the key is ab"), QStringLiteral("ab")),
              QStringLiteral("the key is ab"));
}

TEST(QuotedWithoutSecrets, NoPartOfTheKeyIsLeftWhereverTheCutFalls) {
    const QString secret = QStringLiteral("AIzaSyD-secret-value-1234567890abcdefgh"); // 39, the only 'A'
    const qsizetype limit = text_limits::quoted;
    // Before the key: nothing, or a long "key=" value that shrinks to "[redacted]" and so pulls the text
    // after it towards the start.
    const struct {
        const char* name;
        QString before;
    } prefixes[] = {{"the key alone", QString()},
                    {"after a long key= value",
                     QStringLiteral("key=") + QString(400, QLatin1Char('.')) + QLatin1Char('&')},
                    {"as a key= value", QStringLiteral("key=")}};
    for (const auto& p : prefixes) {
        // The key starting at every offset from well before the quote's cut to past twice the cut.
        for (qsizetype start = limit - 60; start <= 2 * limit + p.before.size() + 10; ++start) {
            const qsizetype fill = qMax<qsizetype>(0, start - p.before.size());
            const QString text = p.before + QString(fill, QLatin1Char('-')) + secret +
                                 QStringLiteral(" tail ") + QString(700, QLatin1Char('-'));
            for (const QString& quote :
                 {quotedWithoutSecrets(text, secret), quotedWithoutSecrets(text.toUtf8(), secret)}) {
                EXPECT_FALSE(quote.contains(QLatin1Char('A'))) << p.name << ", key at " << start;
                EXPECT_LE(quote.size(), limit) << p.name << ", key at " << start;
            }
        }
    }
    // A control character inside the key does not hide it from the redaction.
    const QString split = secret.left(10) + QChar(0x01) + secret.mid(10);
    EXPECT_EQ(quotedWithoutSecrets(QStringLiteral("bad ") + split, secret), QStringLiteral("bad [redacted]"));
}
