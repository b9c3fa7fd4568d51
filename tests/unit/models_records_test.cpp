/*
 * Builds the record types from stored documents and pins, field by field, what each one ends up
 * holding. A row's JSON text is parsed and then decoded by decodeRestFields under the store's map
 * policy. The resulting plain field map goes to the record's fromJson. Each row expects a
 * DecodeError while decoding, a RecordError while building, or the value of one member. Further
 * tests cover the kit decoder kitPlainFields, errors that must not repeat a stored value, the key
 * order of toJson, and the defaults of an empty document.
 */
#include "models/activity_model.h"
#include "models/admin_model.h"
#include "models/firestore_value.h"
#include "models/holidays_model.h"
#include "models/organization_model.h"
#include "models/parse_rules.h"
#include "models/screenshot_model.h"
#include "models/user_model.h"
#include "platform/cloud/plain_value.h"
#include "settings.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Text that is not a JSON object yields an empty object, so a malformed row reads as an empty
// document rather than failing at parse time.
QJsonObject fieldsOf(const char* text) {
    return QJsonDocument::fromJson(text).object();
}

// One overload per member type wraps the value in a QVariant, so members of different types share
// the table's expect column.
QVariant plain(const QVariant& v) {
    return v;
}
QVariant plain(const QString& v) {
    return v;
}
QVariant plain(bool v) {
    return v;
}
QVariant plain(qint64 v) {
    return v;
}
QVariant plain(const QStringList& v) {
    return v;
}
// An empty optional member becomes an invalid QVariant, written {} in the rows.
template <typename T> QVariant plain(const std::optional<T>& v) {
    return v ? plain(*v) : QVariant();
}

// Decodes typed fields as the record's store does, builds the record, reads one field.
template <typename Record, typename Field> auto field(Field Record::*member) {
    // The whole record is rebuilt from the field map on each call, so anything fromJson throws
    // reaches the loop, which expects it for RecordFails rows.
    return [member](const QVariantMap& fields) { return plain(Record::fromJson(fields).*member); };
}

// Which stage must throw: none, building the record, or decoding the typed document before any
// record exists.
enum class Outcome { Value, RecordFails, DocumentFails };

struct Row {
    const char* what;
    // Map policy handed to decodeRestFields, matching the store the record is read from.
    MapValues maps;
    std::function<QVariant(const QVariantMap&)> read;
    // Typed document fields as JSON text, decoded by decodeRestFields.
    const char* typedFields;
    Outcome outcome;
    // Expected member value, unused by failing rows; {} means the member is empty.
    QVariant expect;
};

constexpr auto user = MapValues::Drop;    // the user store drops map values
constexpr auto company = MapValues::Keep; // the company and admin stores keep them

// Default for the user's wfhDays and both hybrid day lists, in this order.
QStringList allDays() {
    return {QStringLiteral("Monday"),   QStringLiteral("Tuesday"), QStringLiteral("Wednesday"),
            QStringLiteral("Thursday"), QStringLiteral("Friday"),  QStringLiteral("Saturday"),
            QStringLiteral("Sunday")};
}

} // namespace

TEST(Records, FromTypedDocuments) {
    // Lasts for this test only, so rows with a null or absent companyEmail resolve to this
    // fallback address.
    const ScopedSetting fallback(QStringLiteral("fallbackCompanyEmail"),
                                 QStringLiteral("fallback@pelmora.test"));
    const auto V = Outcome::Value;
    const auto Fails = Outcome::RecordFails;
    const auto DocFails = Outcome::DocumentFails;
    // Must match the integer decoded from the 13-digit integerValue text in the report time row.
    const qint64 reportTime = 1764100800000;

    // Each reader builds a whole record but keeps one member, so a failure in any field of a row's
    // document fails the row whichever member it reads.
    const auto workingHours = field(&OrganizationModel::workingHours);
    const auto address = field(&OrganizationModel::address);
    const auto reportSubmitTime = field(&OrganizationModel::dailyReportSubmitTime);
    const auto orgTimestamp = field(&OrganizationModel::timestamp);
    const auto userTimestamp = field(&UserModel::timestamp);
    const auto companyEmail = field(&UserModel::companyEmail);
    const auto idleTime = field(&UserModel::idleTime);
    const auto salary = field(&UserModel::salary);
    const auto name = field(&UserModel::name);
    const auto disabled = field(&UserModel::isEmployeeDisabled);
    const auto wfhDays = field(&UserModel::wfhDays);
    const auto officeDays = field(&UserModel::officeDays);
    const auto shotTime = field(&ScreenshotModel::timestamp);
    const auto activityTime = field(&ActivityModel::timestamp);
    const auto holidayTime = field(&HolidaysModel::timestamp);
    const auto demoDays = field(&AdminModel::demoIncrementDays);
    const auto bypass = field(&AdminModel::bypassNumbers);
    const auto wifi = field(&OrganizationModel::officeWifi);

    // workingHours reads tolerantly with default 8, so text "9" and integer 10 are taken while
    // real 9 and 8.5 give 8, and a bare JSON 9 reaches it as an integer. Address falls back to
    // companyAddress only when address is absent or null, so an empty address string wins. A
    // timestampValue decodes to its text, which the company keeps and the user's integer timestamp
    // refuses. The NaN rows throw while decoding, before any member is read.
    const Row rows[] = {
        {"workingHours text 9", company, workingHours, R"({"workingHours":{"stringValue":"9"}})", V,
         qint64(9)},
        {"workingHours real 9", company, workingHours, R"({"workingHours":{"doubleValue":9}})", V, qint64(8)},
        {"workingHours real 8.5", company, workingHours, R"({"workingHours":{"doubleValue":8.5}})", V,
         qint64(8)},
        {"workingHours text 8.0", company, workingHours, R"({"workingHours":{"stringValue":"8.0"}})", V,
         qint64(8)},
        {"workingHours integer 10", company, workingHours, R"({"workingHours":{"integerValue":"10"}})", V,
         qint64(10)},
        {"workingHours absent", company, workingHours, R"({})", V, qint64(8)},
        {"workingHours bare 9", company, workingHours, R"({"workingHours":9})", V, qint64(9)},
        {"workingHours bare 8.5", company, workingHours, R"({"workingHours":8.5})", V, qint64(8)},
        {"address from companyAddress", company, address, R"({"companyAddress":{"stringValue":"X"}})", V,
         QStringLiteral("X")},
        {"address null, companyAddress", company, address,
         R"({"address":{"nullValue":null},"companyAddress":{"stringValue":"X"}})", V, QStringLiteral("X")},
        {"empty address wins", company, address,
         R"({"address":{"stringValue":""},"companyAddress":{"stringValue":"X"}})", V, QStringLiteral("")},
        {"address not text", company, address, R"({"address":{"integerValue":"12"}})", Fails, {}},
        {"report time absent", company, reportSubmitTime, R"({})", V, qint64(1764014400000)},
        {"report time 13 digits", company, reportSubmitTime,
         R"({"dailyReportSubmitTime":{"integerValue":"1764100800000"}})", V, reportTime},
        {"company keeps a map", company, orgTimestamp,
         R"({"timestamp":{"mapValue":{"fields":{"a":{"stringValue":"b"}}}}})", V,
         QVariantMap{{QStringLiteral("a"), QStringLiteral("b")}}},
        {"company timestamp as text", company, orgTimestamp,
         R"({"timestamp":{"timestampValue":"2025-11-24T20:00:00Z"}})", V,
         QStringLiteral("2025-11-24T20:00:00Z")},
        {"company officeWifi empty array", company, wifi, R"({"officeWifi":{"arrayValue":{}}})", V,
         QVariantList()},
        {"company real NaN as text",
         company,
         workingHours,
         R"({"paidHoliday":{"doubleValue":"NaN"}})",
         DocFails,
         {}},
        {"user timestamp integer", user, userTimestamp, R"({"timestamp":{"integerValue":"1764014400000"}})",
         V, qint64(1764014400000)},
        {"user timestamp not whole text",
         user,
         userTimestamp,
         R"({"timestamp":{"integerValue":"abc"}})",
         V,
         {}},
        {"user timestamp database timestamp",
         user,
         userTimestamp,
         R"({"timestamp":{"timestampValue":"2025-11-24T20:00:00Z"}})",
         Fails,
         {}},
        {"user timestamp real", user, userTimestamp, R"({"timestamp":{"doubleValue":1.0}})", Fails, {}},
        {"user companyEmail null", user, companyEmail, R"({"companyEmail":{"nullValue":null}})", V,
         QStringLiteral("fallback@pelmora.test")},
        {"user companyEmail absent", user, companyEmail, R"({})", V, QStringLiteral("fallback@pelmora.test")},
        {"user companyEmail given", user, companyEmail, R"({"companyEmail":{"stringValue":"a@x.test"}})", V,
         QStringLiteral("a@x.test")},
        {"user wfhDays absent", user, wfhDays, R"({})", V, allDays()},
        {"user officeDays absent", user, officeDays, R"({})", V, QStringList()},
        {"user officeDays empty array", user, officeDays, R"({"officeDays":{"arrayValue":{}}})", V,
         QStringList()},
        {"user wfhDays number inside",
         user,
         wfhDays,
         R"({"wfhDays":{"arrayValue":{"values":[{"stringValue":"Monday"},{"integerValue":"3"}]}}})",
         Fails,
         {}},
        {"user idleTime text stays text", user, idleTime, R"({"idleTime":{"stringValue":"5"}})", V,
         QStringLiteral("5")},
        {"user idleTime absent", user, idleTime, R"({})", V, qint64(2)},
        {"user salary numeric text", user, salary, R"({"salary":{"stringValue":"25000"}})", V,
         QStringLiteral("25000")},
        {"user salary real", user, salary, R"({"salary":{"doubleValue":312.5}})", V, 312.5},
        {"user drops a map",
         user,
         name,
         R"({"name":{"mapValue":{"fields":{"a":{"stringValue":"b"}}}}})",
         V,
         {}},
        {"user flag as text", user, disabled, R"({"isEmployeeDisabled":{"stringValue":"false"}})", Fails, {}},
        {"user flag", user, disabled, R"({"isEmployeeDisabled":{"booleanValue":true}})", V, true},
        {"user real NaN as text", user, salary, R"({"salary":{"doubleValue":"NaN"}})", DocFails, {}},
        {"screenshot timestamp text", company, shotTime, R"({"timestamp":{"stringValue":"1764014400000"}})",
         V, qint64(1764014400000)},
        {"screenshot timestamp integer", company, shotTime,
         R"({"timestamp":{"integerValue":"1764014400000"}})", V, qint64(1764014400000)},
        {"screenshot timestamp abc", company, shotTime, R"({"timestamp":{"stringValue":"abc"}})", V, {}},
        {"activity timestamp real", company, activityTime, R"({"timestamp":{"doubleValue":1.5}})", Fails, {}},
        {"activity timestamp bare 5", company, activityTime, R"({"timestamp":5})", V, qint64(5)},
        {"holiday timestamp real", company, holidayTime, R"({"timestamp":{"doubleValue":1.5}})", V, {}},
        {"admin demoIncrementDays absent", company, demoDays, R"({})", V, qint64(1)},
        {"admin demoIncrementDays real",
         company,
         demoDays,
         R"({"demoIncrementDays":{"doubleValue":2}})",
         Fails,
         {}},
        {"admin bypassNumbers", company, bypass,
         R"({"bypassNumbers":{"arrayValue":{"values":[{"stringValue":"9000000001"}]}}})", V,
         QStringList{QStringLiteral("9000000001")}},
        {"admin bypassNumbers as integers",
         company,
         bypass,
         R"({"bypassNumbers":{"arrayValue":{"values":[{"integerValue":"9000000001"}]}}})",
         Fails,
         {}},
    };

    // Decoding runs alone for DocumentFails rows; only a decoded map reaches the record reader.
    for (const Row& row : rows) {
        const QJsonObject typed = fieldsOf(row.typedFields);
        if (row.outcome == Outcome::DocumentFails) {
            EXPECT_THROW(decodeRestFields(typed, row.maps), DecodeError) << row.what;
            continue;
        }
        const QVariantMap fields = decodeRestFields(typed, row.maps);
        if (row.outcome == Outcome::RecordFails) {
            EXPECT_THROW(row.read(fields), RecordError) << row.what;
            continue;
        }
        QVariant got;
        ASSERT_NO_THROW(got = row.read(fields)) << row.what;
        // Type first, because QVariant equality would let a qint64 match a double or an int of the
        // same value.
        EXPECT_EQ(got.typeId(), row.expect.typeId()) << row.what;
        EXPECT_EQ(got, row.expect) << row.what;
    }
}

// kitPlainFields keeps a timestampValue as a database timestamp rather than text; the user
// record's whole-number timestamp refuses it, while the company record stores it unchanged.
TEST(Records, KitTimestampIsNotAWholeNumber) {
    const QJsonObject typed = fieldsOf(R"({"timestamp":{"timestampValue":"2025-11-24T20:00:00Z"},
                                          "name":{"stringValue":"Asha"}})");
    EXPECT_THROW(UserModel::fromJson(kitPlainFields(typed)), RecordError);
    // The company carries it as stored, still a database timestamp.
    const OrganizationModel org = OrganizationModel::fromJson(kitPlainFields(typed));
    EXPECT_EQ(kindOf(org.timestamp), ValueKind::Timestamp);
}

TEST(Records, SecretsStayOutOfErrors) {
    // The integerValue decodes to an integer and the user record reads fixedOtp as text, so
    // building throws; the error may name the field but must not contain the digits.
    const QJsonObject typed = fieldsOf(R"({"fixedOtp":{"integerValue":"482913"}})");
    try {
        UserModel::fromJson(decodeRestFields(typed, MapValues::Drop));
        FAIL() << "a numeric fixedOtp is not text";
    } catch (const RecordError& e) {
        EXPECT_FALSE(QString::fromUtf8(e.what()).contains(QStringLiteral("482913"))) << e.what();
    }
}

TEST(Records, ToJsonKeyOrder) {
    // Joins the keys of toJson's ordered pairs with commas so one comparison pins the whole order.
    const auto keys = [](const QList<QPair<QString, QVariant>>& pairs) {
        QStringList out;
        for (const auto& [k, v] : pairs)
            out.append(k);
        return out.join(u',');
    };
    // Only companyAddress is stored, so the address written at index 3 must come from that
    // fallback.
    OrganizationModel org = OrganizationModel::fromJson(
        decodeRestFields(fieldsOf(R"({"companyAddress":{"stringValue":"X"}})"), MapValues::Keep));
    EXPECT_EQ(keys(org.toJson()),
              QStringLiteral(
                  "id,timestamp,companyName,address,companyLogo,companyMail,companyMobileNumber,isDemo,"
                  "demoDate,planId,password,countryCode,employeeLimit,planStartDate,planEndDate,"
                  "officeWifi,systemMessage,workingHours,wfhSalaryDeductionPercentage,"
                  "isTrackOnlySpecificHours,startTrackTime,endTrackTime,dailyReportSubmitTime,"
                  "isSalaryDeductIfReportNotSubmit,isReportCompulsory,isShowReportDialogue,"
                  "isShowScreenshotsToEmployee,reportEditLimitMinutes,"
                  "salaryDeductIfReportNotSubmitPercentage,selectedWfhAllowedWithNoDeduction,paidHoliday"));
    EXPECT_EQ(org.toJson().at(3).second, QVariant(QStringLiteral("X")));

    // An empty map is enough to build a user or admin record, and toJson still writes every listed
    // key, so order is checked without stored fields.
    EXPECT_EQ(
        keys(UserModel::fromJson({}).toJson()),
        QStringLiteral("id,timestamp,profileImage,name,mobileNumber,email,token,designation,salary,ownerName,"
                       "companyEmail,isEmployeeDisabled,isMonthlySalary,idleTime,fixedOtp,workType,"
                       "officeDays,wfhDays,hybridOfficeDays,hybridWfhDays"));
    EXPECT_EQ(keys(AdminModel::fromJson({}).toJson()),
              QStringLiteral("bypassNumbers,activites,version,macVersion,windowsUrl,macUrl,appVersion,"
                             "androidAppUrl,iosAppUrl,demoIncrementDays,basicPlan,proPlan,enterprise,"
                             "gstInPercentage"));
}

// Pins the values fromJson gives on an empty map for members the table above does not read.
TEST(Records, DefaultsOfAnEmptyDocument) {
    const UserModel u = UserModel::fromJson({});
    EXPECT_EQ(u.workType, QStringLiteral("Hybrid"));
    EXPECT_TRUE(u.isMonthlySalary);
    EXPECT_EQ(u.hybridOfficeDays, allDays());
    EXPECT_EQ(u.hybridWfhDays, allDays());

    const OrganizationModel o = OrganizationModel::fromJson({});
    // planStartDate is kept as stored, so its absent default is qint64(1234) inside a QVariant;
    // employeeLimit and basicPlan default to an empty string, not an invalid QVariant.
    EXPECT_EQ(o.planStartDate, QVariant(qint64(1234)));
    EXPECT_EQ(o.employeeLimit, QVariant(QString()));
    EXPECT_EQ(o.startTrackTime, 123);
    EXPECT_EQ(o.reportEditLimitMinutes, 60);
    EXPECT_TRUE(o.isShowReportDialogue);
    EXPECT_TRUE(o.isShowScreenshotsToEmployee);
    EXPECT_FALSE(o.isReportCompulsory);

    const AdminModel a = AdminModel::fromJson({});
    EXPECT_EQ(a.version, QStringLiteral("1.0.0"));
    EXPECT_EQ(a.macVersion, QStringLiteral("1.0.3"));
    EXPECT_EQ(a.basicPlan, QVariant(QString()));

    EXPECT_EQ(ScreenshotModel::fromJson({}).workingFrom, QStringLiteral("home"));
}
