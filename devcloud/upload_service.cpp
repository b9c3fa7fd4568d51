/*
 * Accepts one file per multipart POST, stores it under a restricted, unused name in the service's
 * folder and answers with its public URL. GET and HEAD serve stored files back, with a content
 * type taken from the suffix. upload uses headerParameters and parseMultipart to get the boundary
 * and the single part, then safeUniqueName picks the name before the write. The folder is fixed in
 * the constructor and is the state every method shares.
 */
#include "devcloud/upload_service.h"

#include "devcloud/save_failure.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QUrl>

#include <optional>

namespace devcloud {

namespace {

// One body part: the Content-Disposition parameters that upload checks, and the bytes between the
// part's headers and the next delimiter.
struct Part {
    QHash<QByteArray, QByteArray> disposition; // parameters of Content-Disposition, names lower-cased
    QByteArray content;
};

// The parameters of a header value such as `form-data; name="file"; filename="a.jpg"`
// (quoted or plain values; names lower-cased).
QHash<QByteArray, QByteArray> headerParameters(const QByteArray& value) {
    // Skips the leading token before the first ';' and then reads name=value pairs, so `form-data;
    // name="file"; filename="a.jpg"` yields name=file and filename=a.jpg. A segment without '='
    // ends the scan, and a repeated name keeps its last value.
    QHash<QByteArray, QByteArray> out;
    qsizetype i = value.indexOf(';');
    while (i >= 0 && i < value.size()) {
        ++i; // past ';'
        const qsizetype equals = value.indexOf('=', i);
        if (equals < 0) break;
        const QByteArray name = value.mid(i, equals - i).trimmed().toLower();
        i = equals + 1;
        while (i < value.size() && value[i] == ' ')
            ++i;
        QByteArray v;
        if (i < value.size() && value[i] == '"') {
            for (++i; i < value.size() && value[i] != '"'; ++i) {
                // A backslash makes the next character literal, so \" inside the quotes does not
                // end the value.
                if (value[i] == '\\' && i + 1 < value.size()) ++i;
                v += value[i];
            }
            // Anything between the closing quote and the next ';' is ignored.
            i = value.indexOf(';', i);
        } else {
            const qsizetype end = value.indexOf(';', i);
            v = value.mid(i, end < 0 ? -1 : end - i).trimmed();
            i = end;
        }
        out.insert(name, v);
    }
    return out;
}

std::optional<QList<Part>> parseMultipart(const QByteArray& body, const QByteArray& boundary) {
    const QByteArray delimiter = "--" + boundary;
    qsizetype pos = body.indexOf(delimiter);
    // The first delimiter must open the body or follow a CRLF, and any preamble before it is
    // skipped.
    if (pos < 0 || (pos > 0 && body.mid(pos - 2, 2) != "\r\n")) return std::nullopt;
    QList<Part> parts;
    for (;;) {
        pos += delimiter.size();
        // "--" right after a delimiter ends the body and returns the parts read so far. If the
        // first delimiter is the closing one, the list is empty, and upload refuses it.
        if (body.mid(pos, 2) == "--") return parts; // the closing delimiter
        while (pos < body.size() && (body[pos] == ' ' || body[pos] == '\t'))
            ++pos;
        if (body.mid(pos, 2) != "\r\n") return std::nullopt;
        pos += 2;
        // A part ends at the CRLF before the next delimiter, so that CRLF is not part of the
        // content.
        const qsizetype next = body.indexOf("\r\n" + delimiter, pos);
        if (next < 0) return std::nullopt;
        const QByteArray raw = body.mid(pos, next - pos);
        Part part;
        QByteArray headers;
        // A part that starts with the blank line has no headers and so no disposition.
        if (raw.startsWith("\r\n")) {
            part.content = raw.mid(2);
        } else {
            const qsizetype headerEnd = raw.indexOf("\r\n\r\n");
            if (headerEnd < 0) return std::nullopt;
            headers = raw.left(headerEnd);
            part.content = raw.mid(headerEnd + 4);
        }
        // Splitting on '\n' leaves a trailing '\r' on each line, which the trimmed() calls drop.
        for (const QByteArray& line : headers.split('\n')) {
            const qsizetype colon = line.indexOf(':');
            if (colon > 0 && line.left(colon).trimmed().toLower() == "content-disposition")
                part.disposition = headerParameters(line.mid(colon + 1).trimmed());
        }
        parts.append(part);
        // Moves to the delimiter just found, past the CRLF in front of it.
        pos = next + 2;
    }
}

// A served name must start with a letter, digit, '_' or '-' and contain only those and '.', so it
// has no path separator and no leading dot.
bool isSafeStoredName(const QString& name) {
    static const QRegularExpression safe(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9_-][A-Za-z0-9._-]*")));
    return safe.match(name).hasMatch();
}

// "A.JPG" gives image/jpeg, since the suffix is lower-cased; a name with an unlisted suffix or
// none gets application/octet-stream.
QByteArray contentTypeFor(const QString& name) {
    const QString suffix = QFileInfo(name).suffix().toLower();
    if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg")) return "image/jpeg";
    if (suffix == QLatin1String("png")) return "image/png";
    if (suffix == QLatin1String("txt")) return "text/plain; charset=UTF-8";
    return "application/octet-stream";
}

} // namespace

// An empty directory gives a QTemporaryDir owned by the service, which is removed with it.
// Otherwise the folder is created if needed and kept as an absolute path.
UploadService::UploadService(const QString& directory, qint64 maxFileBytes)
    : m_maxFileBytes(maxFileBytes) {
    if (directory.isEmpty()) {
        m_temporary = std::make_unique<QTemporaryDir>();
        m_directory = m_temporary->path();
    } else {
        QDir().mkpath(directory);
        m_directory = QDir(directory).absolutePath();
    }
}

// "../x/My Photo (1).JPG" becomes "MyPhoto1.JPG", and if that exists "MyPhoto1-2.JPG", then "-3"
// and so on. Leading dots are stripped, the last 100 characters are kept so the suffix survives,
// and an empty result becomes "upload".
QString UploadService::safeUniqueName(const QString& clientFileName) const {
    QString base = clientFileName.section(QLatin1Char('/'), -1).section(QLatin1Char('\\'), -1);
    QString name;
    for (const QChar c : base)
        if ((c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
            (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
            (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.') ||
            c == QLatin1Char('_') || c == QLatin1Char('-'))
            name += c;
    while (name.startsWith(QLatin1Char('.')))
        name.remove(0, 1);
    name = name.right(100);
    if (name.isEmpty()) name = QStringLiteral("upload");

    const QDir dir(m_directory);
    if (!dir.exists(name)) return name;
    // The check is dot > 0 because leading dots are already gone; a name without a dot gets the
    // counter at its end, as in "upload-2".
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot > 0 ? name.left(dot) : name;
    const QString suffix = dot > 0 ? name.mid(dot) : QString();
    for (int n = 2;; ++n) {
        const QString candidate = QStringLiteral("%1-%2%3").arg(stem).arg(n).arg(suffix);
        if (!dir.exists(candidate)) return candidate;
    }
}

OutgoingReply UploadService::upload(const IncomingRequest& request, const QString& publicBase,
                                    QString* storedName) {
    if (request.method != "POST") return OutgoingReply::text(405, "Use POST\n");
    const QByteArray contentType = request.header("Content-Type");
    const QByteArray boundary = headerParameters(contentType).value("boundary");
    if (!contentType.trimmed().toLower().startsWith("multipart/form-data") || boundary.isEmpty())
        return OutgoingReply::text(400, "Expected multipart/form-data with a boundary\n");
    const auto parts = parseMultipart(request.body, boundary);
    if (!parts) return OutgoingReply::text(400, "Malformed multipart body\n");
    // Needs exactly one part, named file, with a filename parameter (which may be empty); anything
    // else gets 400.
    if (parts->size() != 1 || parts->first().disposition.value("name") != "file" ||
        !parts->first().disposition.contains("filename"))
        return OutgoingReply::text(400, "Expected exactly one part named \"file\" with a file name\n");

    const QByteArray& content = parts->first().content;
    if (m_maxFileBytes > 0 && content.size() > m_maxFileBytes)
        return OutgoingReply::text(413, "The file is larger than " + QByteArray::number(m_maxFileBytes) +
                                            " bytes\n");

    const QString name = safeUniqueName(QString::fromUtf8(parts->first().disposition.value("filename")));
    // NewOnly below makes the open fail if the name was taken after safeUniqueName checked it,
    // instead of overwriting that file.
    QFile file(QDir(m_directory).filePath(name));
    // Answered only once the whole file is on disk; a part of one is not left behind.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) || !writeWhole(file, content) ||
        !file.flush()) {
        // The file is removed only if this call opened it, so a file that already existed under
        // the name stays untouched.
        const SaveFailure failure = saveFailureOf(file);
        if (file.isOpen()) file.remove();
        return OutgoingReply::text(failure.status,
                                   "Could not store the file: " + failure.reason.toUtf8() + "\n");
    }
    if (storedName) *storedName = name;
    return OutgoingReply::text(
        200, (publicBase + QStringLiteral("/uploads/files/") + name + QLatin1Char('\n')).toUtf8());
}

OutgoingReply UploadService::serve(const IncomingRequest& request) const {
    if (request.method != "GET" && request.method != "HEAD") return OutgoingReply::text(405, "Use GET\n");
    // The name is the percent-decoded path after /uploads/files/. A name that fails
    // isSafeStoredName, or a file that cannot be opened, gets 404.
    const QString name =
        QUrl::fromPercentEncoding(request.rawPath.mid(qsizetype(sizeof("/uploads/files/") - 1)));
    QFile file(QDir(m_directory).filePath(name));
    if (!isSafeStoredName(name) || !file.open(QIODevice::ReadOnly))
        return OutgoingReply::text(404, "Not found\n");
    OutgoingReply reply;
    reply.contentType = contentTypeFor(name);
    // HEAD gets the same content type with an empty body.
    if (request.method == "GET") reply.body = file.readAll();
    return reply;
}

// Regular files only, sorted by name.
QStringList UploadService::files() const {
    QStringList out;
    const QDir dir(m_directory);
    for (const QString& name : dir.entryList(QDir::Files, QDir::Name))
        out.append(dir.absoluteFilePath(name));
    return out;
}

} // namespace devcloud
