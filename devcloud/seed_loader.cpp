/*
 * Turns a seed JSON into a list of document paths and typed fields. "documents" gives fixed paths,
 * where a field {"localTime": ...} becomes an integerValue of milliseconds. Each "relative" entry
 * generates screenshot or report documents for days counted from context.today and leaves out
 * anything timed at or after context.nowMs. Every check throws Failure through fail, and readSeed
 * and readSeedFile catch it and pass its text out through the error pointer. append calls reserve
 * before every add, so the total never passes maxSeedDocuments. screenshotDayOf reads the user and
 * local day back from a stored screenshot.
 */
#include "devcloud/seed_loader.h"

#include "devcloud/document_store.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTime>

#include <cmath>

namespace devcloud {

namespace {

// Thrown by fail and caught only in readSeed, so any check can abort the whole seed.
struct Failure {
    QString text;
};

void fail(const QString& text) {
    throw Failure{text};
}

// Builders for typed values; integerValue holds the number as decimal text.
QJsonObject text(const QString& s) {
    return QJsonObject{{QStringLiteral("stringValue"), s}};
}
QJsonObject integer(qint64 n) {
    return QJsonObject{{QStringLiteral("integerValue"), QString::number(n)}};
}

constexpr auto localTimeFormat = "yyyy-MM-dd'T'HH:mm";

// A wall-clock time of the zone the dev cloud runs in, as milliseconds.
qint64 localTimeMs(const QString& text, const QString& where) {
    // No zone is given in the text, so it is read in the local zone. The format has minutes and no
    // seconds.
    const QDateTime t = QDateTime::fromString(text, QLatin1String(localTimeFormat));
    if (!t.isValid())
        fail(QStringLiteral("%1: \"%2\" is not a local time %3")
                 .arg(where, text, QLatin1String(localTimeFormat)));
    return t.toMSecsSinceEpoch();
}

// dayOfWeek runs from 1 for Monday to 7 for Sunday. skipWeekdays is compared against these English
// names exactly, case included.
QString englishDayName(const QDate& day) {
    static const char* names[] = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                  "Friday", "Saturday", "Sunday"};
    return QLatin1String(names[day.dayOfWeek() - 1]);
}

// A whole number within [low, high]; `fallback` when absent.
int boundedInteger(const QJsonObject& object, const char* key, int fallback, int low, int high) {
    const QJsonValue value = object.value(QLatin1String(key));
    // Only an absent key gets the fallback. An explicit null is not a double and is refused.
    if (value.isUndefined()) return fallback;
    const double number = value.toDouble(std::nan(""));
    if (!value.isDouble() || number != std::floor(number) || number < low || number > high)
        fail(QStringLiteral("\"%1\" must be a whole number from %2 to %3")
                 .arg(QLatin1String(key))
                 .arg(low)
                 .arg(high));
    return int(number);
}

QList<QDate> daysOf(const QJsonObject& entry, const QDate& today) {
    QList<int> offsets;
    const QJsonValue days = entry.value(QLatin1String("days"));
    if (days.isArray()) {
        const QJsonArray list = days.toArray();
        // The cap equals the number of distinct allowed offsets, but duplicates are not refused,
        // so a listed day can repeat.
        if (list.size() > maxSeedDayOffset * 2 + 1) fail(QStringLiteral("\"days\" lists too many days"));
        for (const QJsonValue& d : list) {
            const double offset = d.toDouble(std::nan(""));
            if (!d.isDouble() || offset != std::floor(offset) || std::fabs(offset) > maxSeedDayOffset)
                fail(QStringLiteral("\"days\" must hold whole numbers from %1 to %2")
                         .arg(-maxSeedDayOffset)
                         .arg(maxSeedDayOffset));
            offsets.append(int(offset));
        }
    } else if (days.isObject()) {
        // {"from": -6, "to": 0} gives 7 days ending today. If from is greater than to, there are
        // no days.
        const int from = boundedInteger(days.toObject(), "from", 0, -maxSeedDayOffset, maxSeedDayOffset);
        const int to = boundedInteger(days.toObject(), "to", 0, -maxSeedDayOffset, maxSeedDayOffset);
        for (int d = from; d <= to; ++d)
            offsets.append(d);
    } else {
        fail(QStringLiteral("a relative entry needs \"days\""));
    }
    QStringList skipped;
    for (const QJsonValue& name : entry.value(QLatin1String("skipWeekdays")).toArray())
        skipped.append(name.toString());
    QList<QDate> out;
    for (int offset : offsets) {
        const QDate day = today.addDays(offset);
        if (!skipped.contains(englishDayName(day))) out.append(day);
    }
    return out;
}

QTime timeOf(const QJsonObject& entry, const char* key) {
    // A missing key reads as an empty string, which is not a valid time, and is refused.
    const QTime t = QTime::fromString(entry.value(QLatin1String(key)).toString(), QStringLiteral("HH:mm"));
    if (!t.isValid()) fail(QStringLiteral("\"%1\" must be a time HH:mm").arg(QLatin1String(key)));
    return t;
}

QString requiredText(const QJsonObject& entry, const char* key) {
    const QString value = entry.value(QLatin1String(key)).toString();
    if (value.isEmpty()) fail(QStringLiteral("a relative entry needs \"%1\"").arg(QLatin1String(key)));
    return value;
}

// The user becomes one segment of the generated paths; "/" or ".." would put documents elsewhere
// (and make the saved data unreadable at the next start).
QString userOf(const QJsonObject& entry) {
    const QString user = requiredText(entry, "user");
    // splitPath must accept the text as exactly one segment; anything it refuses or splits further
    // fails.
    const auto segments = DocumentStore::splitPath(user);
    if (!segments || segments->size() != 1)
        fail(
            QStringLiteral("\"user\" must be one path segment, without \"/\" and not \".\" or \"..\": \"%1\"")
                .arg(user));
    return user;
}

// Refuses a seed before it would make more documents than the bound, not after.
void reserve(SeedDocuments& out, qint64 more) {
    // Checked before anything is appended, so an oversized seed fails before it builds a large
    // list. qint64 keeps days times count from overflowing.
    if (out.size() + more > maxSeedDocuments)
        fail(QStringLiteral("the seed makes more than %1 documents").arg(maxSeedDocuments));
}

void append(SeedDocuments& out, const QString& path, const QJsonObject& fields) {
    reserve(out, 1);
    out.append({path, fields});
}

// Example: 3725 seconds gives "01:02:05". Hours are not wrapped at 24.
QString sessionText(qint64 seconds) {
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

void generateScreenshots(const QJsonObject& entry, const SeedContext& context, SeedDocuments& out) {
    const QString user = userOf(entry);
    constexpr int day = 24 * 60 * 60;
    // A count of 0 is allowed and generates no screenshots.
    const int count = boundedInteger(entry, "count", 1, 0, maxSeedScreenshotsPerDay);
    const int interval = boundedInteger(entry, "intervalSeconds", 120, 1, day);
    const int shortGapEvery = boundedInteger(entry, "shortGapEvery", 0, 0, maxSeedScreenshotsPerDay);
    const int shortGap = boundedInteger(entry, "shortGapSeconds", 60, 1, day);
    QStringList tasks;
    for (const QJsonValue& t : entry.value(QLatin1String("tasks")).toArray())
        tasks.append(t.toString());
    // Tasks that are not strings become empty names rather than being refused.
    if (tasks.isEmpty()) tasks.append(QStringLiteral("Unknown"));
    // An explicit null leaves the field out (records from before the field existed).
    const QJsonValue workingFromValue = entry.value(QLatin1String("workingFrom"));
    // isNull is true only for an explicit null. An absent key is undefined, so it keeps the field
    // with "home".
    const bool withWorkingFrom = !workingFromValue.isNull();
    const QString workingFrom = workingFromValue.toString(QStringLiteral("home"));
    const QString device = entry.value(QLatin1String("device")).toString(QStringLiteral("Linux"));
    QString url = entry.value(QLatin1String("url")).toString();
    url.replace(QLatin1String("{baseUrl}"), context.baseUrl);
    const bool integerTimestamp =
        entry.value(QLatin1String("timestampAs")).toString() == QLatin1String("integerValue");

    // Either one run from a fixed instant ("at", milliseconds), or one run per listed day.
    QList<qint64> firsts;
    // A numeric "at" is taken as milliseconds as given, without a range check.
    if (entry.contains(QLatin1String("at"))) {
        const QJsonValue at = entry.value(QLatin1String("at"));
        if (at.isString())
            firsts.append(localTimeMs(at.toString(), QStringLiteral("\"at\"")));
        else if (at.isDouble())
            firsts.append(at.toInteger());
        else
            fail(QStringLiteral("\"at\" must be milliseconds since the epoch or a local time"));
    } else {
        const QTime start = timeOf(entry, "start");
        for (const QDate& day : daysOf(entry, context.today))
            firsts.append(QDateTime(day, start).toMSecsSinceEpoch());
    }
    // Reserves for the full count up front, even though some screenshots may be cut off by nowMs.
    reserve(out, qint64(firsts.size()) * count);
    for (const qint64 first : firsts) {
        qint64 offsetSeconds = 0;
        for (int i = 0; i < count; ++i) {
            // Every shortGapEvery-th screenshot follows after shortGap instead of interval. With
            // interval 120, every 5 and gap 60, offsets run 0, 120, 240, 360, 480, 540, 660.
            if (i > 0) offsetSeconds += (shortGapEvery > 0 && i % shortGapEvery == 0) ? shortGap : interval;
            const qint64 ms = first + offsetSeconds * 1000;
            // Offsets only grow within a run, so the first future screenshot ends that run.
            if (ms >= context.nowMs) break; // not taken yet
            const QString id = QString::number(ms);
            QJsonObject fields{
                {QStringLiteral("url"), text(url)},
                {QStringLiteral("task"), text(tasks[(i / 15) % tasks.size()])},
                {QStringLiteral("sessionTime"), text(sessionText(offsetSeconds))},
                {QStringLiteral("device"), text(device)},
                {QStringLiteral("mobileNumber"), text(user)},
                {QStringLiteral("localPath"), text(QStringLiteral("/home/demo/Documents/ss_%1.jpg").arg(id))},
                {QStringLiteral("timestamp"), integerTimestamp ? integer(ms) : text(id)},
            };
            if (withWorkingFrom) fields.insert(QStringLiteral("workingFrom"), text(workingFrom));
            append(out, QStringLiteral("users/%1/screenshots/%2").arg(user, id), fields);
        }
    }
}

void generateReports(const QJsonObject& entry, const SeedContext& context, SeedDocuments& out) {
    const QString user = userOf(entry);
    const QTime time = timeOf(entry, "time");
    const QString description = requiredText(entry, "description");
    for (const QDate& day : daysOf(entry, context.today)) {
        const qint64 written = QDateTime(day, time).toMSecsSinceEpoch();
        // continue rather than break, because listed days need not be in order.
        if (written >= context.nowMs) continue; // not written yet
        // The parts are not zero-padded: month 3, day 7 gives "<year>-3-7".
        const QString id = QStringLiteral("%1-%2-%3").arg(day.year()).arg(day.month()).arg(day.day());
        QString body = description;
        body.replace(QLatin1String("{date}"), day.toString(QStringLiteral("d MMM yyyy")));
        append(out, QStringLiteral("users/%1/reports/%2").arg(user, id),
               QJsonObject{{QStringLiteral("reportTitle"), text(QStringLiteral("Daily Report"))},
                           {QStringLiteral("description"), text(body)},
                           {QStringLiteral("timestamp"), integer(written)}});
    }
}

SeedDocuments readSeedJson(const QByteArray& content, const SeedContext& context) {
    QJsonParseError parseError{};
    const QJsonDocument json = QJsonDocument::fromJson(content, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        fail(QStringLiteral("%1 at offset %2").arg(parseError.errorString()).arg(parseError.offset));
    if (!json.isObject()) fail(QStringLiteral("expected a JSON object"));
    const QJsonObject root = json.object();
    // Anything else would be read as nothing, and the data then saved over.
    for (auto it = root.begin(); it != root.end(); ++it)
        if (it.key() != QLatin1String("documents") && it.key() != QLatin1String("relative"))
            fail(QStringLiteral("unknown member \"%1\" (expected \"documents\" and \"relative\")")
                     .arg(it.key()));
    const QJsonValue documentsValue = root.value(QLatin1String("documents"));
    if (!documentsValue.isUndefined() && !documentsValue.isObject())
        fail(QStringLiteral("\"documents\" must be an object of document paths"));
    const QJsonValue relativeValue = root.value(QLatin1String("relative"));
    if (!relativeValue.isUndefined() && !relativeValue.isArray())
        fail(QStringLiteral("\"relative\" must be a list of entries"));

    SeedDocuments out;
    const QJsonObject documents = documentsValue.toObject();
    for (auto it = documents.begin(); it != documents.end(); ++it) {
        const auto segments = DocumentStore::splitPath(it.key());
        if (!segments || !DocumentStore::isDocumentPath(*segments))
            fail(QStringLiteral("\"%1\" is not a document path").arg(it.key()));
        if (!it.value().isObject()) fail(QStringLiteral("\"%1\": fields must be an object").arg(it.key()));
        QJsonObject fields = it.value().toObject();
        for (auto f = fields.begin(); f != fields.end(); ++f) {
            if (!f.value().isObject())
                fail(QStringLiteral("\"%1\": field \"%2\" is not a typed value").arg(it.key(), f.key()));
            const QJsonObject value = f.value().toObject();
            // Only a single-member localTime value is rewritten. Any other typed value is kept as
            // given without further checks.
            if (value.size() == 1 && value.contains(QLatin1String("localTime")))
                f.value() =
                    integer(localTimeMs(value.value(QLatin1String("localTime")).toString(),
                                        QStringLiteral("\"%1\": field \"%2\"").arg(it.key(), f.key())));
        }
        // Fixed documents count toward the same document cap as generated ones.
        append(out, it.key(), fields);
    }
    for (const QJsonValue& value : relativeValue.toArray()) {
        if (!value.isObject()) fail(QStringLiteral("each \"relative\" entry must be an object"));
        const QJsonObject entry = value.toObject();
        const QString kind = entry.value(QLatin1String("kind")).toString();
        // Entries are processed in list order and all append to the same out, so generated paths
        // can repeat earlier ones.
        if (kind == QLatin1String("screenshots"))
            generateScreenshots(entry, context, out);
        else if (kind == QLatin1String("reports"))
            generateReports(entry, context, out);
        else
            fail(QStringLiteral("unknown relative entry kind \"%1\"").arg(kind));
    }
    return out;
}

} // namespace

// Expects users/<user>/screenshots/<id>. It reads the milliseconds from a stringValue timestamp,
// or else an integerValue one, and takes the date in the local zone.
std::optional<std::pair<QString, QDate>> screenshotDayOf(const QString& path, const QJsonObject& fields) {
    const auto segments = DocumentStore::splitPath(path);
    if (!segments || segments->size() != 4 || segments->at(0) != QLatin1String("users") ||
        segments->at(2) != QLatin1String("screenshots"))
        return std::nullopt;
    const QJsonObject timestamp = fields.value(QLatin1String("timestamp")).toObject();
    QString digits = timestamp.value(QLatin1String("stringValue")).toString();
    if (digits.isEmpty()) digits = timestamp.value(QLatin1String("integerValue")).toString();
    bool ok = false;
    const qint64 ms = digits.toLongLong(&ok);
    if (!ok) return std::nullopt;
    return std::pair{segments->at(1), QDateTime::fromMSecsSinceEpoch(ms).date()};
}

std::optional<SeedDocuments> readSeed(const QByteArray& content, const SeedContext& context, QString* error) {
    try {
        return readSeedJson(content, context);
    } catch (const Failure& failure) {
        // error may be null. In that case the caller learns only that the result is empty.
        if (error) *error = failure.text;
        return std::nullopt;
    }
}

std::optional<SeedDocuments> readSeedFile(const QString& filePath, const SeedContext& context,
                                          QString* error) {
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error) *error = QStringLiteral("cannot read %1: %2").arg(filePath, file.errorString());
        return std::nullopt;
    }
    QString why;
    auto documents = readSeed(file.readAll(), context, &why);
    // A parse failure's text is prefixed with the file path; an open failure already names it.
    if (!documents && error) *error = filePath + QStringLiteral(": ") + why;
    return documents;
}

} // namespace devcloud
