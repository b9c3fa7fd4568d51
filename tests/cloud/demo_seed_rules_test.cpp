// The README's demo numbers against the shipped seed: a newcomer can start a session at home any day,
// and one employee is kept to the office (the Wi-Fi path).
#include "devcloud/dev_cloud.h"
#include "models/firestore_value.h"
#include "models/user_model.h"
#include "session/work_location_rules.h"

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
