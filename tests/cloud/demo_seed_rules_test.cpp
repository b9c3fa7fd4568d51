// The README's demo numbers against the shipped seed: a newcomer can start a session at home any day,
// and one employee is kept to the office (the Wi-Fi path).
#include "core/clock.h"
#include "devcloud/dev_cloud.h"
#include "dialogs/id_card/id_card_texts.h"
#include "models/firestore_value.h"
#include "models/user_model.h"
#include "session/work_location_rules.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {
const QStringList week{QStringLiteral("Monday"),   QStringLiteral("Tuesday"), QStringLiteral("Wednesday"),
                       QStringLiteral("Thursday"), QStringLiteral("Friday"),  QStringLiteral("Saturday"),
                       QStringLiteral("Sunday")};
} // namespace

TEST(DemoSeedRules, EveryDemoNumberButTheOfficeWorkerMayWorkFromHomeAnyDay) {
    DevCloud cloud;
    ASSERT_NE(cloud.listen(0), 0);
    QString error;
    ASSERT_TRUE(cloud.loadSeed(QStringLiteral(PELMORA_DEMO_SEED), &error)) << error.toStdString();
    const auto user = [&](const char* number) {
        const auto fields = cloud.documentFields(QStringLiteral("users/") + QLatin1String(number));
        EXPECT_TRUE(fields) << number;
        return UserModel::fromJson(decodeRestFields(fields.value_or(QJsonObject()), MapValues::Drop));
    };

    for (const char* number :
         {"9876543210", "9000000001", "9000000002", "9000000003", "9000000005", "9123456789", "9000000006"}) {
        const UserModel employee = user(number);
        for (const QString& day : week)
            EXPECT_TRUE(isLocationAllowed(homeLocation, employee, day))
                << number << " on " << day.toStdString();
    }

    // The office worker: the office (and its Wi-Fi check) on weekdays, home on Saturday, nothing on Sunday.
    const UserModel office = user("9000000004");
    for (const QString& day : week.mid(0, 5))
        EXPECT_EQ(allowedLocations(office, day), QStringList{officeLocation}) << day.toStdString();
    EXPECT_EQ(allowedLocations(office, QStringLiteral("Saturday")), QStringList{homeLocation});
    EXPECT_TRUE(allowedLocations(office, QStringLiteral("Sunday")).isEmpty());
}

namespace {

QJsonValue field(const DevCloud& cloud, const QString& path, const char* name) {
    const auto fields = cloud.documentFields(path);
    return fields ? fields->value(QLatin1String(name)) : QJsonValue();
}

qint64 integerField(const DevCloud& cloud, const QString& path, const char* name) {
    return field(cloud, path, name).toObject().value(QLatin1String("integerValue")).toString().toLongLong();
}

// Every screenshot and report the seed wrote, as milliseconds.
QList<qint64> recordedTimes(const DevCloud& cloud) {
    QList<qint64> times;
    for (const QString& user : cloud.documentIds(QStringLiteral("users"))) {
        const QString base = QStringLiteral("users/") + user;
        for (const QString& id : cloud.documentIds(base + QStringLiteral("/screenshots")))
            times << id.toLongLong();
        for (const QString& id : cloud.documentIds(base + QStringLiteral("/reports")))
            times << integerField(cloud, base + QStringLiteral("/reports/") + id, "timestamp");
    }
    return times;
}

} // namespace

// The dev cloud started in the small hours, or late in the morning: nothing it seeds lies after its start,
// so the last sync is never in the future.
TEST(DemoSeedRules, NothingIsSeededAfterTheStart) {
    for (const QTime start : {QTime(0, 5), QTime(2, 26), QTime(9, 40), QTime(11, 0), QTime(23, 59)}) {
        const QDateTime now(QDate(2031, 3, 5), start);
        ScopedClock clock(now.toMSecsSinceEpoch());
        DevCloud cloud;
        ASSERT_NE(cloud.listen(0), 0);
        QString error;
        ASSERT_TRUE(cloud.loadSeed(QStringLiteral(PELMORA_DEMO_SEED), &error)) << error.toStdString();
        const QList<qint64> times = recordedTimes(cloud);
        ASSERT_FALSE(times.isEmpty());
        for (const qint64 t : times)
            EXPECT_LT(t, now.toMSecsSinceEpoch())
                << start.toString().toStdString() << ": "
                << QDateTime::fromMSecsSinceEpoch(t).toString().toStdString();
        // Today's shots up to the start, at the demo's usual times: none yet in the small hours.
        int today = 0;
        for (const QString& id : cloud.documentIds(QStringLiteral("users/9876543210/screenshots")))
            if (QDateTime::fromMSecsSinceEpoch(id.toLongLong()).date() == now.date()) ++today;
        if (start < QTime(8, 0))
            EXPECT_EQ(today, 0) << start.toString().toStdString();
        else
            EXPECT_GT(today, 0) << start.toString().toStdString();
    }
}

// Employee codes read as codes on the ID card ("EMP-" and the first four characters of the id).
TEST(DemoSeedRules, EmployeeCodesReadWell) {
    DevCloud cloud;
    ASSERT_NE(cloud.listen(0), 0);
    QString error;
    ASSERT_TRUE(cloud.loadSeed(QStringLiteral(PELMORA_DEMO_SEED), &error)) << error.toStdString();
    QStringList codes;
    for (const QString& number : cloud.documentIds(QStringLiteral("users"))) {
        const auto fields = cloud.documentFields(QStringLiteral("users/") + number);
        ASSERT_TRUE(fields);
        const UserModel user = UserModel::fromJson(decodeRestFields(*fields, MapValues::Drop));
        const QString code = employeeIdText(user);
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^EMP-[0-9A-Z]{4}$")).match(code).hasMatch())
            << number.toStdString() << ": " << code.toStdString();
        codes << code;
    }
    codes.removeDuplicates();
    EXPECT_EQ(codes.size(), cloud.documentIds(QStringLiteral("users")).size());
}

// Holidays lie at midnight of the zone the demo runs in (here Berlin, not India), so each falls on its
// own day; the worked month keeps its two.
TEST(DemoSeedRulesInBerlin, HolidaysFallOnTheirDayInTheZoneTheDemoRunsIn) {
    DevCloud cloud;
    ASSERT_NE(cloud.listen(0), 0);
    QString error;
    ASSERT_TRUE(cloud.loadSeed(QStringLiteral(PELMORA_DEMO_SEED), &error)) << error.toStdString();
    const auto dateOf = [&](const char* id) {
        return QDateTime::fromMSecsSinceEpoch(
            integerField(cloud, QStringLiteral("holidays/") + QLatin1String(id), "date"));
    };
    EXPECT_EQ(dateOf("demo-2026-christmas"), QDate(2026, 12, 25).startOfDay());
    EXPECT_EQ(dateOf("demo-2024-maha-shivaratri"), QDate(2024, 3, 8).startOfDay());
    EXPECT_EQ(dateOf("demo-2024-office-closure"), QDate(2024, 3, 25).startOfDay());
    for (const QString& id : cloud.documentIds(QStringLiteral("holidays")))
        EXPECT_EQ(dateOf(id.toUtf8().constData()).time(), QTime(0, 0)) << id.toStdString();
}
