#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <optional>

class DesktopScreenshot;
class MyAuthProvider;

// What the screenshot pipeline reads from, and changes in, the home screen's state.
class ScreenshotHost {
public:
    virtual ~ScreenshotHost();

    virtual bool isMounted() const = 0;
    virtual bool isWorking() const = 0;
    virtual bool isUploading() const = 0;
    virtual void setUploading(bool uploading) = 0; // sets isUploading and rebuilds
    virtual QString sessionText() const = 0;
    virtual std::optional<QString> selectedActivity() const = 0;
    virtual QString workLocation() const = 0;
};

// The evidence of work: while a session runs, a desktop picture every period (screenshotTimer),
// compressed on a worker, uploaded, recorded as a screenshot document, then deleted locally.
// Failures are logged and leave the file behind; nothing is retried on a later tick.
//
// The host must outlive the pipeline (the home screen's state owns both). Work under way when the
// pipeline goes away finishes without touching it.
class ScreenshotPipeline : public QObject {
    Q_OBJECT
public:
    // `capturer` and `stats` may be null: no picture is taken / no statistics refresh is started.
    ScreenshotPipeline(ScreenshotHost& host, DesktopScreenshot* capturer, MyAuthProvider* stats,
                       QObject* parent = nullptr);
    ~ScreenshotPipeline() override;

    // (Re)creates the periodic tick; its first run is one period from now (no picture at start).
    void start();
    void stop();
    bool isRunning() const { return m_timer.isActive(); }

    // Where capture files go; by default the user's documents folder (created when missing).
    void setDocumentsFolder(const QString& folder) { m_documentsFolder = folder; }
    QString documentsFolder() const;

    // One tick: skipped while a picture is being uploaded or no session runs.
    QCoro::Task<> screenshotTick();

    // Grabs the desktop and has the worker write <documents>/ss_<ms>.jpg. Yields the path (also when
    // the worker wrote nothing), or nothing when the desktop could not be grabbed.
    QCoro::Task<std::optional<QString>> captureScreenshot();

    // Uploads the file and records it; true when the document was created.
    QCoro::Task<bool> uploadScreenshotToFirebase(QString path, QString sessionText, QString task);

    // The upload endpoint with the pipeline's two attempts; the public URL or nothing.
    static QCoro::Task<std::optional<QString>> uploadToHostinger(QString path);

private:
    static void deleteCaptureFile(const QString& path);

    ScreenshotHost& m_host;
    DesktopScreenshot* m_capturer;
    QPointer<MyAuthProvider> m_stats;
    QString m_documentsFolder;
    QTimer m_timer;
};
