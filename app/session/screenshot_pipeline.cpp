#include "session/screenshot_pipeline.h"

#include "cloud/screenshot_record.h"
#include "cloud/upload_client.h"
#include "core/async.h"
#include "core/clock.h"
#include "core/log.h"
#include "core/timings.h"
#include "platform/desktop_screenshot.h"
#include "platform/text_excerpt.h"
#include "providers/my_auth_provider.h"
#include "session/screenshot_job.h"
#include "widgets/shared_preferance.h"

#include <QCoroFuture>
#include <QFile>
#include <QStandardPaths>

#include <stdexcept>

ScreenshotHost::~ScreenshotHost() = default;

namespace {

const QString unknownText = QStringLiteral("Unknown");

// isUploading comes back down on every path out of a tick, once, and only while the state lives.
class UploadingFlag {
public:
    UploadingFlag(QPointer<ScreenshotPipeline> owner, ScreenshotHost& host)
        : m_owner(std::move(owner))
        , m_host(host) {}
    ~UploadingFlag() { lower(); }
    UploadingFlag(const UploadingFlag&) = delete;
    UploadingFlag& operator=(const UploadingFlag&) = delete;

    void raise() {
        m_raised = true;
        m_host.setUploading(true);
    }
    void lower() {
        if (!m_raised) return;
        m_raised = false;
        if (m_owner && m_host.isMounted()) m_host.setUploading(false);
    }

private:
    QPointer<ScreenshotPipeline> m_owner;
    ScreenshotHost& m_host;
    bool m_raised = false;
};

} // namespace

ScreenshotPipeline::ScreenshotPipeline(ScreenshotHost& host, DesktopScreenshot* capturer,
                                       MyAuthProvider* stats, QObject* parent)
    : QObject(parent)
    , m_host(host)
    , m_capturer(capturer)
    , m_stats(stats) {
    connect(&m_timer, &QTimer::timeout, this, [this] { spawn(screenshotTick(), "screenshotTick"); });
}

ScreenshotPipeline::~ScreenshotPipeline() = default;

void ScreenshotPipeline::start() {
    m_timer.stop();
    m_timer.start(Timings::current().screenshotTick);
}

void ScreenshotPipeline::stop() {
    m_timer.stop();
}

QString ScreenshotPipeline::documentsFolder() const {
    if (!m_documentsFolder.isEmpty()) return m_documentsFolder;
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QCoro::Task<> ScreenshotPipeline::screenshotTick() {
    if (m_host.isUploading() || !m_host.isWorking()) co_return;

    QPointer<ScreenshotPipeline> self(this);
    ScreenshotHost& host = m_host;
    const QPointer<MyAuthProvider> stats = m_stats;
    UploadingFlag uploading(self, host);
    try {
        const std::optional<QString> captured = co_await captureScreenshot();
        if (!captured) co_return;
        if (!self || !host.isMounted()) co_return; // the file stays
        const QString path = *captured;

        uploading.raise();
        const QString sessionText = host.sessionText();
        const QString task = host.selectedActivity().value_or(unknownText);
        const bool recorded = co_await uploadScreenshotToFirebase(path, sessionText, task);
        uploading.lower();
        if (!recorded) co_return;

        logLine(QStringLiteral("✅ screenshot uploaded"));
        const QString number = storedMobileNumber();
        if (!number.isEmpty() && stats) spawn(stats->refreshStats(number), "refreshStats");
        co_await pauseFor(Timings::current().screenshotDeleteDelay);
        deleteCaptureFile(path);
    } catch (const std::exception& e) {
        logLine(QStringLiteral("⚠️ Screenshot Loop Error: ") + errorText(e));
        uploading.lower();
    }
}

QCoro::Task<std::optional<QString>> ScreenshotPipeline::captureScreenshot() {
    try {
        const QString folder = documentsFolder();
        if (folder.isEmpty()) throw std::runtime_error("no documents folder");
        const QString path =
            folder + QStringLiteral("/ss_") + QString::number(Clock::nowMs()) + QStringLiteral(".jpg");
        if (!m_capturer) co_return std::nullopt;
        std::optional<QImage> picture = m_capturer->capture();
        if (!picture) co_return std::nullopt;
        // Only the picture and the path go to the worker; nothing here is touched after the wait.
        const QString failure = co_await ScreenshotJob::start(std::move(*picture), path);
        if (!failure.isEmpty()) logLine(QStringLiteral("Image Process Error: ") + failure);
        co_return path;
    } catch (const std::exception& e) {
        logLine(QStringLiteral("📸 Capture Error: ") + errorText(e));
        co_return std::nullopt;
    }
}

QCoro::Task<bool> ScreenshotPipeline::uploadScreenshotToFirebase(QString path, QString sessionText,
                                                                 QString task) {
    QPointer<ScreenshotPipeline> self(this);
    ScreenshotHost& host = m_host;
    // Used only if the state is gone by the time the upload ends.
    const QString locationAtStart = host.workLocation();
    try {
        QString number = storedMobileNumber();
        if (number.isEmpty()) number = unknownText;
        // The document id is taken before the upload, not when the document is created.
        const QString id = QString::number(Clock::nowMs());

        const std::optional<QString> url = co_await uploadToHostinger(path);
        if (!url) {
            logLine(QStringLiteral("❌ Hostinger upload failed"));
            co_return false;
        }

        ScreenshotRecord record;
        record.url = *url;
        record.task = task;
        record.sessionTime = sessionText;
        record.mobileNumber = number;
        record.workingFrom = self ? host.workLocation() : locationAtStart; // where the upload finished
        record.localPath = path;
        record.timestamp = id;
        const HttpResponse response =
            co_await ScreenshotRecord::create(record, Timings::current().screenshotRecord);
        logLine(QStringLiteral("Firestore REST Response: ") + QString::number(response.status) +
                QStringLiteral(" - ") + excerpt(response.body));
        const bool created = record.isCreated(response);
        if (!created && (response.status == 200 || response.status == 201))
            logLine(
                QStringLiteral("❌ Screenshot record not confirmed: the reply is not the created document"));
        co_return created;
    } catch (const std::exception& e) {
        logLine(QStringLiteral("Upload Error: ") + errorText(e));
        co_return false;
    }
}

QCoro::Task<std::optional<QString>> ScreenshotPipeline::uploadToHostinger(QString path) {
    co_return co_await UploadClient::upload(std::move(path));
}

void ScreenshotPipeline::deleteCaptureFile(const QString& path) {
    QFile file(path);
    if (!file.exists()) return;
    if (file.remove())
        logLine(QStringLiteral("🗑️ Local screenshot deleted"));
    else
        logLine(QStringLiteral("❌ Delete Error: ") + file.errorString());
}
