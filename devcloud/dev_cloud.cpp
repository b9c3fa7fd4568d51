/*
 * Runs a local HTTP server whose one handler logs each request, may swap its reply for an armed
 * fault, and otherwise routes it by path to the document, one-time-code, upload, file or storage
 * service. All services share one DocumentStore, which seeding, the direct put/remove helpers and
 * the REST API all write. REST writes are saved to the optional data file before they are
 * answered; a failed save undoes the store's last change. Tests read the bounded request log and
 * arm faults that are used up in the order they were injected.
 */
#include "devcloud/dev_cloud.h"

#include "app/core/clock.h"
#include "devcloud/document_api.h"
#include "devcloud/document_store.h"
#include "devcloud/http_server.h"
#include "devcloud/otp_service.h"
#include "devcloud/save_failure.h"
#include "devcloud/seed_loader.h"
#include "devcloud/storage_service.h"
#include "devcloud/upload_service.h"
#include "platform/cloud/reply_limits.h"

#include <QHash>
#include <QJsonDocument>
#include <QSaveFile>
#include <QSet>
#include <QUrl>

#include <cstdio>

using namespace devcloud;

namespace {

// Flushes after every line so a reader of the stream sees each line at once.
void printLine(FILE* stream, const QString& line) {
    std::fputs(line.toUtf8().constData(), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
}

// Serialises every stored document as {"documents": {path: fields}}. QSaveFile writes to a
// temporary file and replaces the target only on commit, so a failed write leaves the previous
// file intact; any failing step returns saveFailureOf(file).
std::optional<SaveFailure> writeDocuments(const DocumentStore& store, const QString& path) {
    QJsonObject documents;
    for (const QString& documentPath : store.paths())
        documents.insert(documentPath, store.find(documentPath)->fields);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        !writeWhole(file, QJsonDocument(QJsonObject{{QStringLiteral("documents"), documents}}).toJson()) ||
        !file.commit())
        return saveFailureOf(file);
    return std::nullopt;
}

} // namespace

// Linear scan in header order; when a name appears twice, the first match wins.
QByteArray DevCloud::LoggedRequest::header(const QByteArray& name) const {
    for (const auto& [key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
    return {};
}

// Percent-decodes the raw path, e.g. "users/a%20b" → "users/a b".
QString DevCloud::LoggedRequest::decodedPath() const {
    return QUrl::fromPercentEncoding(path.toUtf8());
}

// The HttpServer is parented to this object, so Qt deletes it with the DevCloud; every request
// goes through handle(). The storage service keeps its objects in a "storage" folder inside the
// uploads directory, with the same per-object bound as uploads.
DevCloud::DevCloud(Options options, QObject* parent)
    : QObject(parent)
    , m_options(std::move(options))
    , m_store(std::make_unique<DocumentStore>())
    , m_uploads(std::make_unique<UploadService>(m_options.uploadsDir, maxObjectBytes()))
    , m_storage(std::make_unique<StorageService>(
          StorageService::Config{m_uploads->directory() + QStringLiteral("/storage"), maxObjectBytes(),
                                 m_options.storageLimitBytes, m_options.storageBearerToken}))
    , m_server(new HttpServer([this](const IncomingRequest& r) { return handle(r); }, this)) {
    // The document API holds a reference to m_store, which is created earlier in the initialiser
    // list.
    m_documents = std::make_unique<DocumentApi>(
        *m_store, DocumentApi::Config{m_options.projectId, m_options.apiKey, m_options.defaultPageSize});
    m_otp = std::make_unique<OtpService>(
        OtpService::Config{m_options.otpWidgetId, m_options.otpAccessToken, m_options.otpCode},
        [this](const QString& identifier, const QString& code) {
            // The callback runs for each issued code; the code is printed only when printOtpCodes
            // is set.
            if (m_options.printOtpCodes)
                printLine(stdout, QStringLiteral("OTP for %1: %2").arg(identifier, code));
        });
}

DevCloud::~DevCloud() = default;

quint16 DevCloud::listen(quint16 port) {
    return m_server->listen(port);
}

quint16 DevCloud::port() const {
    return m_server->port();
}

QString DevCloud::baseUrl() const {
    return QStringLiteral("http://127.0.0.1:%1").arg(port());
}

QString DevCloud::documentRestBase() const {
    return baseUrl() +
           QStringLiteral("/v1/projects/%1/databases/(default)/documents/").arg(m_options.projectId);
}

QString DevCloud::uploadEndpoint() const {
    return baseUrl() + QStringLiteral("/uploads/upload.php");
}

QString DevCloud::storageRestBase() const {
    return baseUrl() + QStringLiteral("/v0/");
}

bool DevCloud::loadSeed(const QString& path, QString* error, SeedMerge merge) {
    const qint64 now = Clock::nowMs();
    // Seed entries are resolved against today's date, the current base URL and the same
    // millisecond timestamp, so "{baseUrl}" entries need the port from listen().
    const SeedContext context{QDateTime::fromMSecsSinceEpoch(now).date(), baseUrl(), now};
    const auto documents = readSeedFile(path, context, error);
    if (!documents) return false;
    // The days of each user that held screenshots before this seed: read before its first write.
    QHash<QString, QSet<QDate>> heldDays;
    // Memoised per user: the first lookup scans that user's screenshots collection and caches the
    // days found. Because this happens before the seed writes anything for that user, the seed's
    // own screenshots never block each other. screenshotDayOf yields (user, day) for a screenshot
    // path, and nothing for other documents.
    const auto daysHeldBy = [&](const QString& user) {
        const auto known = heldDays.constFind(user);
        if (known != heldDays.cend()) return *known;
        QSet<QDate> days;
        const QString collection = QStringLiteral("users/%1/screenshots").arg(user);
        for (const auto& [id, document] : m_store->children(collection))
            if (const auto day = screenshotDayOf(collection + QLatin1Char('/') + id, document->fields))
                days.insert(day->second);
        heldDays.insert(user, days);
        return days;
    };
    for (const auto& [documentPath, fields] : *documents) {
        // Overwrite writes every seed document. KeepExisting skips documents already present, and
        // skips any seed screenshot whose user already had screenshots on that day.
        if (merge == SeedMerge::KeepExisting) {
            if (m_store->find(documentPath)) continue;
            // The demo's screenshots would mix with the day's own (a home day would show office time).
            const auto day = screenshotDayOf(documentPath, fields);
            if (day && daysHeldBy(day->first).contains(day->second)) continue;
        }
        m_store->write(documentPath, fields);
    }
    return true;
}

bool DevCloud::saveData(const QString& path, QString* error) const {
    const std::optional<SaveFailure> failure = writeDocuments(*m_store, path);
    // error may be null; the failure is still reported by the return value.
    if (failure && error) *error = failure->reason;
    return !failure;
}

qint64 DevCloud::maxObjectBytes() {
    return reply_limits::picture;
}

bool DevCloud::putDocument(const QString& path, const QJsonObject& typedFields) {
    const auto segments = DocumentStore::splitPath(path);
    // Only paths that split cleanly and name a document are accepted. The fields go straight into
    // the store: unlike a REST write, this neither saves the data file nor emits documentsChanged.
    if (!segments || !DocumentStore::isDocumentPath(*segments)) return false;
    m_store->write(path, typedFields);
    return true;
}

std::optional<QJsonObject> DevCloud::documentFields(const QString& path) const {
    const StoredDocument* document = m_store->find(path);
    if (!document) return std::nullopt;
    return document->fields;
}

QStringList DevCloud::documentIds(const QString& collectionPath) const {
    QStringList ids;
    // Ids come in the order the store lists children.
    for (const auto& child : m_store->children(collectionPath))
        ids.append(child.first);
    return ids;
}

bool DevCloud::removeDocument(const QString& path) {
    return m_store->remove(path);
}

void DevCloud::clearDocuments() {
    m_store->clear();
}

QList<DevCloud::LoggedRequest> DevCloud::requests(const QByteArray& method,
                                                  const QString& pathPattern) const {
    // The pattern is unanchored, so it matches anywhere in the path. It is tried against both the
    // sent and the decoded path: "users/a b" matches a request for "users/a%20b".
    const QRegularExpression pattern(pathPattern);
    QList<LoggedRequest> out;
    for (const LoggedRequest& r : m_requests)
        if ((method.isEmpty() || r.method == method) &&
            (pattern.match(r.path).hasMatch() || pattern.match(r.decodedPath()).hasMatch()))
            out.append(r);
    return out;
}

void DevCloud::injectFault(const QByteArray& method, const QString& pathPattern, Fault fault) {
    // times == 0 arms nothing; a negative count stays armed until clearFaults().
    if (fault.times == 0) return;
    m_faults.append(ArmedFault{method, QRegularExpression(pathPattern), fault});
}

std::optional<DevCloud::Fault> DevCloud::takeFault(const QByteArray& method, const QString& rawPath,
                                                   const QString& decodedPath) {
    for (qsizetype i = 0; i < m_faults.size(); ++i) {
        ArmedFault& armed = m_faults[i];
        const bool anyMethod = armed.method.isEmpty() || armed.method == "*";
        // Methods compare case-insensitively, so an armed "post" also catches POST.
        if (!anyMethod && armed.method.compare(method, Qt::CaseInsensitive) != 0) continue;
        if (!armed.pattern.match(rawPath).hasMatch() && !armed.pattern.match(decodedPath).hasMatch())
            continue;
        const Fault fault = armed.fault;
        // Only positive counts are decremented. With times = 2, the first match leaves 1 and the
        // second removes the entry; times = -1 is never decremented. The copy taken beforehand
        // keeps the caller's fault whole after removeAt.
        if (armed.fault.times > 0 && --armed.fault.times == 0) m_faults.removeAt(i);
        return fault;
    }
    return std::nullopt;
}

QString DevCloud::uploadsDir() const {
    return m_uploads->directory();
}

QStringList DevCloud::uploadedFiles() const {
    return m_uploads->files();
}

QStringList DevCloud::storageObjectNames(const QString& bucket) const {
    return m_storage->objectNames(bucket);
}

std::optional<DevCloud::StorageObject> DevCloud::storageObject(const QString& bucket,
                                                               const QString& name) const {
    const auto o = m_storage->object(bucket, name);
    if (!o) return std::nullopt;
    return StorageObject{o->contentType, o->bytes, o->downloadToken};
}

std::pair<OutgoingReply, Delivery> DevCloud::handle(const IncomingRequest& request) {
    const QString rawPath = QString::fromUtf8(request.rawPath);
    LoggedRequest logged{request.method, rawPath, QUrlQuery(QString::fromUtf8(request.rawQuery)),
                         request.headers, request.body};
    // Every request is logged before any fault is applied, so faulted requests appear in the log
    // too. At the limit the oldest entry is dropped: with a limit of 1000, the 1001st request
    // evicts the first.
    if (m_options.requestLogLimit > 0) {
        if (m_requests.size() >= m_options.requestLogLimit) m_requests.removeFirst();
        m_requests.append(logged);
    }

    const std::optional<Fault> fault = takeFault(request.method, rawPath, logged.decodedPath());
    OutgoingReply reply;
    Delivery delivery;
    // A fault with status 0 keeps the routed reply and changes only how it is delivered.
    if (fault && fault->status != 0) {
        reply.status = fault->status;
        reply.body = fault->body;
        reply.contentType = fault->contentType;
        if (reply.contentType.isEmpty()) {
            // Content type is sniffed from the first non-blank byte: a body of "  [1]" is sent as
            // JSON, "oops" as text.
            const QByteArray start = fault->body.trimmed().left(1);
            reply.contentType = (start == "{" || start == "[") ? QByteArray("application/json; charset=UTF-8")
                                                               : QByteArray("text/plain; charset=UTF-8");
        }
    } else {
        reply = route(request);
    }
    // Location and the delivery settings apply whether or not the fault replaced the reply.
    if (fault) {
        if (!fault->location.isEmpty()) reply.extraHeaders.append({"Location", fault->location});
        delivery = Delivery{fault->delayMs, fault->stallAfterStatus, fault->closeWithoutReply,
                            fault->withoutContentHeaders};
    }
    if (m_options.logRequests) {
        // One arg() call: the path's own "%2F" must not be taken for a place marker.
        QString line =
            QStringLiteral("%1 %2 -> %3")
                .arg(QString::fromLatin1(request.method), rawPath,
                     delivery.closeWithoutReply ? QStringLiteral("(closed)") : QString::number(reply.status));
        if (fault) line += QStringLiteral(" [injected]");
        // Only upload requests get the User-Agent appended.
        if (UploadService::handlesUpload(request.rawPath))
            line += QStringLiteral(" User-Agent: ") + QString::fromUtf8(request.header("User-Agent"));
        printLine(stderr, line);
    }
    return {reply, delivery};
}

OutgoingReply DevCloud::routeDocuments(const IncomingRequest& request) {
    bool wrote = false;
    OutgoingReply reply = m_documents->handle(request, &wrote);
    // Reads and refused writes go back untouched, without saving or signalling.
    if (!wrote) return reply;
    // Acknowledged only once saved: a write the data file cannot take is undone and refused.
    if (!m_options.dataFile.isEmpty()) {
        if (const std::optional<SaveFailure> failure = writeDocuments(*m_store, m_options.dataFile)) {
            m_store->undoLastChange();
            // A 507 save failure is labelled RESOURCE_EXHAUSTED; every other failure status is
            // labelled INTERNAL.
            const bool full = failure->status == 507;
            return OutgoingReply::json(failure->status,
                                       QJsonObject{{QStringLiteral("error"),
                                                    QJsonObject{{QStringLiteral("code"), failure->status},
                                                                {QStringLiteral("message"), failure->reason},
                                                                {QStringLiteral("status"),
                                                                 full ? QStringLiteral("RESOURCE_EXHAUSTED")
                                                                      : QStringLiteral("INTERNAL")}}}});
        }
    }
    // Emitted only after the write is kept: saved, or no data file configured.
    emit documentsChanged();
    return reply;
}

OutgoingReply DevCloud::route(const IncomingRequest& request) {
    // The first service that claims the raw path answers, so the order of these checks decides
    // which handler serves a path more than one could claim; anything unclaimed gets a 404 in the
    // API's error shape.
    if (DocumentApi::handles(request.rawPath)) return routeDocuments(request);
    if (OtpService::handles(request.rawPath)) return m_otp->handle(request);
    if (UploadService::handlesUpload(request.rawPath)) return m_uploads->upload(request, baseUrl(), nullptr);
    if (UploadService::handlesFiles(request.rawPath)) return m_uploads->serve(request);
    if (StorageService::handles(request.rawPath)) return m_storage->handle(request);
    return OutgoingReply::json(
        404, QJsonObject{{QStringLiteral("error"),
                          QJsonObject{{QStringLiteral("code"), 404},
                                      {QStringLiteral("message"), QStringLiteral("No such endpoint.")},
                                      {QStringLiteral("status"), QStringLiteral("NOT_FOUND")}}}});
}
