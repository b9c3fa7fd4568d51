#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPair>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QUrlQuery>

#include <memory>
#include <optional>
#include <utility>

namespace devcloud {
class DocumentApi;
class DocumentStore;
class HttpServer;
class OtpService;
class StorageService;
class UploadService;
struct IncomingRequest;
struct OutgoingReply;
struct Delivery;
} // namespace devcloud

struct DevCloudOptions {
    QString projectId = QStringLiteral("pelmora-dev");
    QString apiKey; // a present `key` query parameter must equal it (else 400); empty: not checked
    QString otpWidgetId, otpAccessToken;        // empty: not checked
    QString otpCode = QStringLiteral("123456"); // the code every send issues
    QString uploadsDir;                         // empty: a private temporary folder
    int defaultPageSize = 300;                  // collection listings without pageSize
    int requestLogLimit = 1000;                 // the newest requests kept in the log (0: none)
    bool printOtpCodes = false;                 // each issued code as one line on standard output
    bool logRequests = false;                   // one line per request on standard error (no query)
    // Every REST write is saved here before it is answered; a write that cannot be saved answers
    // 507 (disk full) or 500 and is undone. Empty: the documents live in memory only.
    QString dataFile;
    // Cloud Storage: one object holds at most what the client fetches of a picture (413 beyond), all
    // objects together at most this (507 beyond; 0: no bound). The upload endpoint's files have the
    // same bound each.
    qint64 storageLimitBytes = qint64(256) * 1024 * 1024;
    // "Authorization: Bearer <it>" reads any storage object (tools, tests); empty: none is accepted.
    QString storageBearerToken;
};

// A local stand-in for the cloud services on 127.0.0.1: the document database's REST subset,
// the one-time-code widget API and the upload endpoint. Tests run it in-process (port 0) and use
// its request log and fault injection; the pelmora-devcloud program serves the demo data.
class DevCloud : public QObject {
    Q_OBJECT
public:
    using Options = DevCloudOptions;

    explicit DevCloud(Options options = Options(), QObject* parent = nullptr);
    ~DevCloud() override;

    quint16 listen(quint16 port = 0); // 127.0.0.1 only; the port, or 0 on failure
    quint16 port() const;
    QString baseUrl() const;          // http://127.0.0.1:PORT
    QString documentRestBase() const; // …/v1/projects/<projectId>/databases/(default)/documents/
    QString uploadEndpoint() const;   // …/uploads/upload.php
    QString storageRestBase() const;  // …/v0/
    const Options& options() const { return m_options; }

    // Data: typed-value JSON, exactly as the REST API writes fields.
    // KeepExisting: a document that is there stays as it is, and a day that holds a user's screenshots
    // takes none of the file's for that user.
    enum class SeedMerge { Overwrite, KeepExisting };
    // Loads a seed or data file ("{baseUrl}" in relative entries needs listen() first).
    bool loadSeed(const QString& path, QString* error, SeedMerge merge = SeedMerge::Overwrite);
    bool saveData(const QString& path, QString* error) const;
    // The bound of one storage object or uploaded file: what the client fetches of a picture.
    static qint64 maxObjectBytes();
    bool putDocument(const QString& path, const QJsonObject& typedFields); // stored as given, unchecked
    std::optional<QJsonObject> documentFields(const QString& path) const;
    QStringList documentIds(const QString& collectionPath) const; // in listing order
    bool removeDocument(const QString& path);
    void clearDocuments();

    struct LoggedRequest {
        QByteArray method;
        QString path; // as sent: percent-encoded, without the query
        QUrlQuery query;
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;

        QByteArray header(const QByteArray& name) const; // case-insensitive, empty when absent
        QString decodedPath() const;
    };
    QList<LoggedRequest> requests() const { return m_requests; }
    // The logged requests whose method matches (empty: any) and whose path matches the pattern.
    QList<LoggedRequest> requests(const QByteArray& method, const QString& pathPattern) const;
    void clearRequests() { m_requests.clear(); }

    // The next `times` requests whose method (empty or "*": any) matches and whose path (as sent
    // or decoded) matches the pattern get this instead of their normal handling. First injected wins.
    struct Fault {
        int status = 0; // 0: the normal reply, only delivered as below
        QByteArray body;
        QByteArray contentType;        // empty: JSON when the body looks like JSON, else text
        QByteArray location;           // sent as Location when set
        int delayMs = 0;               // before anything is sent
        bool stallAfterStatus = false; // status and headers, then the body never comes
        // The connection is dropped. Qt resends an idempotent request once when a reused connection
        // drops, so refusing a GET for good takes times = 2.
        bool closeWithoutReply = false;
        // No Content-Type and no Content-Length: the body ends when the connection closes.
        bool withoutContentHeaders = false;
        int times = 1; // -1: every matching request
    };
    void injectFault(const QByteArray& method, const QString& pathPattern, Fault fault);
    void clearFaults() { m_faults.clear(); }

    QString uploadsDir() const;
    QStringList uploadedFiles() const; // absolute paths

    // Storage objects (kept in <uploadsDir>/storage).
    struct StorageObject {
        QString contentType;
        QByteArray bytes;
        QString downloadToken;
    };
    QStringList storageObjectNames(const QString& bucket) const;
    std::optional<StorageObject> storageObject(const QString& bucket, const QString& name) const;

signals:
    void documentsChanged(); // after each create, change or removal over REST

private:
    struct ArmedFault {
        QByteArray method;
        QRegularExpression pattern;
        Fault fault;
    };

    std::pair<devcloud::OutgoingReply, devcloud::Delivery> handle(const devcloud::IncomingRequest& request);
    devcloud::OutgoingReply route(const devcloud::IncomingRequest& request);
    std::optional<Fault> takeFault(const QByteArray& method, const QString& rawPath,
                                   const QString& decodedPath);
    devcloud::OutgoingReply routeDocuments(const devcloud::IncomingRequest& request);

    Options m_options;
    std::unique_ptr<devcloud::DocumentStore> m_store;
    std::unique_ptr<devcloud::DocumentApi> m_documents;
    std::unique_ptr<devcloud::OtpService> m_otp;
    std::unique_ptr<devcloud::UploadService> m_uploads;
    std::unique_ptr<devcloud::StorageService> m_storage;
    devcloud::HttpServer* m_server;
    QList<LoggedRequest> m_requests;
    QList<ArmedFault> m_faults;
};
