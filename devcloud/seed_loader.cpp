#include "devcloud/seed_loader.h"

#include "devcloud/document_store.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTime>

namespace devcloud {

namespace {

struct Failure {
    QString text;
};

void fail(const QString& text) {
    throw Failure{text};
}

QJsonObject text(const QString& s) {
    return QJsonObject{{QStringLiteral("stringValue"), s}};
}
QJsonObject integer(qint64 n) {
    return QJsonObject{{QStringLiteral("integerValue"), QString::number(n)}};
}

QString englishDayName(const QDate& day) {
    static const char* names[] = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                  "Friday", "Saturday", "Sunday"};
    return QLatin1String(names[day.dayOfWeek() - 1]);
}

QList<QDate> daysOf(const QJsonObject& entry, const QDate& today) {
    QList<int> offsets;
    const QJsonValue days = entry.value(QLatin1String("days"));
    if (days.isArray()) {
        for (const QJsonValue& d : days.toArray())
            offsets.append(d.toInt());
    } else if (days.isObject()) {
        const int from = days.toObject().value(QLatin1String("from")).toInt();
        const int to = days.toObject().value(QLatin1String("to")).toInt();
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
    const QTime t = QTime::fromString(entry.value(QLatin1String(key)).toString(), QStringLiteral("HH:mm"));
    if (!t.isValid()) fail(QStringLiteral("\"%1\" must be a time HH:mm").arg(QLatin1String(key)));
    return t;
}

QString requiredText(const QJsonObject& entry, const char* key) {
    const QString value = entry.value(QLatin1String(key)).toString();
    if (value.isEmpty()) fail(QStringLiteral("a relative entry needs \"%1\"").arg(QLatin1String(key)));
    return value;
}

QString sessionText(qint64 seconds) {
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

void generateScreenshots(const QJsonObject& entry, const SeedContext& context, SeedDocuments& out) {
    const QString user = requiredText(entry, "user");
    const int count = entry.value(QLatin1String("count")).toInt(1);
    const int interval = entry.value(QLatin1String("intervalSeconds")).toInt(120);
    const int shortGapEvery = entry.value(QLatin1String("shortGapEvery")).toInt(0);
    const int shortGap = entry.value(QLatin1String("shortGapSeconds")).toInt(60);
    QStringList tasks;
    for (const QJsonValue& t : entry.value(QLatin1String("tasks")).toArray())
        tasks.append(t.toString());
    if (tasks.isEmpty()) tasks.append(QStringLiteral("Unknown"));
    // An explicit null leaves the field out (records from before the field existed).
    const QJsonValue workingFromValue = entry.value(QLatin1String("workingFrom"));
    const bool withWorkingFrom = !workingFromValue.isNull();
    const QString workingFrom = workingFromValue.toString(QStringLiteral("home"));
    const QString device = entry.value(QLatin1String("device")).toString(QStringLiteral("Linux"));
    QString url = entry.value(QLatin1String("url")).toString();
    url.replace(QLatin1String("{baseUrl}"), context.baseUrl);
    const bool integerTimestamp =
        entry.value(QLatin1String("timestampAs")).toString() == QLatin1String("integerValue");

    // Either one run from a fixed instant ("at", milliseconds), or one run per listed day.
    QList<qint64> firsts;
    if (entry.contains(QLatin1String("at"))) {
        const QJsonValue at = entry.value(QLatin1String("at"));
        if (!at.isDouble()) fail(QStringLiteral("\"at\" must be milliseconds since the epoch"));
        firsts.append(at.toInteger());
    } else {
        const QTime start = timeOf(entry, "start");
        for (const QDate& day : daysOf(entry, context.today))
            firsts.append(QDateTime(day, start).toMSecsSinceEpoch());
    }
    for (const qint64 first : firsts) {
        qint64 offsetSeconds = 0;
        for (int i = 0; i < count; ++i) {
            if (i > 0) offsetSeconds += (shortGapEvery > 0 && i % shortGapEvery == 0) ? shortGap : interval;
            const qint64 ms = first + offsetSeconds * 1000;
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
            out.append({QStringLiteral("users/%1/screenshots/%2").arg(user, id), fields});
        }
    }
}

void generateReports(const QJsonObject& entry, const SeedContext& context, SeedDocuments& out) {
    const QString user = requiredText(entry, "user");
    const QTime time = timeOf(entry, "time");
    const QString description = requiredText(entry, "description");
    for (const QDate& day : daysOf(entry, context.today)) {
        const QString id = QStringLiteral("%1-%2-%3").arg(day.year()).arg(day.month()).arg(day.day());
        QString body = description;
        body.replace(QLatin1String("{date}"), day.toString(QStringLiteral("d MMM yyyy")));
        out.append(
            {QStringLiteral("users/%1/reports/%2").arg(user, id),
             QJsonObject{{QStringLiteral("reportTitle"), text(QStringLiteral("Daily Report"))},
                         {QStringLiteral("description"), text(body)},
                         {QStringLiteral("timestamp"), integer(QDateTime(day, time).toMSecsSinceEpoch())}}});
    }
}

} // namespace

std::optional<SeedDocuments> readSeedFile(const QString& filePath, const SeedContext& context,
                                          QString* error) {
    try {
        QFile file(filePath);
        if (!file.open(QIODevice::ReadOnly)) fail(QStringLiteral("cannot read %1").arg(filePath));
        QJsonParseError parseError{};
        const QJsonDocument json = QJsonDocument::fromJson(file.readAll(), &parseError);
        if (parseError.error != QJsonParseError::NoError)
            fail(QStringLiteral("%1: %2 at offset %3")
                     .arg(filePath, parseError.errorString())
                     .arg(parseError.offset));
        if (!json.isObject()) fail(QStringLiteral("%1: expected a JSON object").arg(filePath));

        SeedDocuments out;
        const QJsonObject documents = json.object().value(QLatin1String("documents")).toObject();
        for (auto it = documents.begin(); it != documents.end(); ++it) {
            const auto segments = DocumentStore::splitPath(it.key());
            if (!segments || !DocumentStore::isDocumentPath(*segments))
                fail(QStringLiteral("\"%1\" is not a document path").arg(it.key()));
            if (!it.value().isObject())
                fail(QStringLiteral("\"%1\": fields must be an object").arg(it.key()));
            const QJsonObject fields = it.value().toObject();
            for (auto f = fields.begin(); f != fields.end(); ++f)
                if (!f.value().isObject())
                    fail(QStringLiteral("\"%1\": field \"%2\" is not a typed value").arg(it.key(), f.key()));
            out.append({it.key(), fields});
        }
        for (const QJsonValue& value : json.object().value(QLatin1String("relative")).toArray()) {
            const QJsonObject entry = value.toObject();
            const QString kind = entry.value(QLatin1String("kind")).toString();
            if (kind == QLatin1String("screenshots"))
                generateScreenshots(entry, context, out);
            else if (kind == QLatin1String("reports"))
                generateReports(entry, context, out);
            else
                fail(QStringLiteral("unknown relative entry kind \"%1\"").arg(kind));
        }
        return out;
    } catch (const Failure& failure) {
        if (error) *error = failure.text;
        return std::nullopt;
    }
}

} // namespace devcloud
