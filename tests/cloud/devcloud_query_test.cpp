#include "devcloud_fixture.h"

using namespace devcloud_testing;

namespace {

QJsonObject fieldFilter(const QString& field, const QString& op, const QJsonObject& value) {
    return QJsonObject{
        {QStringLiteral("fieldFilter"),
         QJsonObject{{QStringLiteral("field"), QJsonObject{{QStringLiteral("fieldPath"), field}}},
                     {QStringLiteral("op"), op},
                     {QStringLiteral("value"), value}}}};
}

QJsonObject allOf(const QJsonArray& filters) {
    return QJsonObject{
        {QStringLiteral("compositeFilter"),
         QJsonObject{{QStringLiteral("op"), QStringLiteral("AND")}, {QStringLiteral("filters"), filters}}}};
}

QJsonArray orderBy(const QString& field, const QString& direction) {
    QJsonObject order{{QStringLiteral("field"), QJsonObject{{QStringLiteral("fieldPath"), field}}}};
    if (!direction.isEmpty()) order.insert(QStringLiteral("direction"), direction);
    return QJsonArray{order};
}

QJsonObject screenshotsQuery(const QJsonObject& where = {}, const QJsonArray& order = {},
                             const QJsonValue& limit = QJsonValue(QJsonValue::Undefined)) {
    QJsonObject q{{QStringLiteral("from"),
                   QJsonArray{QJsonObject{{QStringLiteral("collectionId"), QStringLiteral("screenshots")}}}}};
    if (!where.isEmpty()) q.insert(QStringLiteral("where"), where);
    if (!order.isEmpty()) q.insert(QStringLiteral("orderBy"), order);
    if (!limit.isUndefined()) q.insert(QStringLiteral("limit"), limit);
    return q;
}

QStringList idsOf(const QJsonArray& reply) {
    QStringList ids;
    for (const QJsonValue& e : reply)
        if (e.toObject().contains(QLatin1String("document")))
            ids.append(
                e[QLatin1String("document")][QLatin1String("name")].toString().section(QLatin1Char('/'), -1));
    return ids;
}

} // namespace

// Timestamps stored the way real data looks: mostly text, some numbers, one missing.
class DevCloudQuery : public DevCloudTest {
protected:
    void SetUp() override {
        DevCloudTest::SetUp();
        const QString base = QStringLiteral("users/1/screenshots/");
        cloud->putDocument(base + "s1", {{QStringLiteral("timestamp"), str(QStringLiteral("1000"))}});
        cloud->putDocument(base + "s2", {{QStringLiteral("timestamp"), str(QStringLiteral("900"))}});
        cloud->putDocument(base + "s3", {{QStringLiteral("timestamp"), integer(2000)}});
        cloud->putDocument(base + "s4", {{QStringLiteral("timestamp"), str(QStringLiteral("1500"))}});
        cloud->putDocument(base + "s5", {{QStringLiteral("url"), str(QStringLiteral("no timestamp"))}});
        cloud->putDocument(base + "s6", {{QStringLiteral("timestamp"), real(1500.0)}});
        cloud->putDocument(QStringLiteral("users/2/screenshots/other"),
                           {{QStringLiteral("timestamp"), str(QStringLiteral("1200"))}});
    }
};

TEST_F(DevCloudQuery, FiltersAndOrdersFollowTheServiceComparisonRules) {
    const QString ts = QStringLiteral("timestamp");
    const struct {
        const char* name;
        QJsonObject query;
        QStringList expected;
    } cases[] = {
        // Text compares by bytes: "900" > "1500" > "1000"; numbers never match a text bound.
        {"text range",
         screenshotsQuery(fieldFilter(ts, "GREATER_THAN_OR_EQUAL", str("1000"))),
         {"s1", "s4", "s2"}},
        {"number range",
         screenshotsQuery(fieldFilter(ts, "GREATER_THAN_OR_EQUAL", integer(1000))),
         {"s6", "s3"}},
        {"integer equals double", screenshotsQuery(fieldFilter(ts, "EQUAL", integer(1500))), {"s6"}},
        {"text equal never matches number", screenshotsQuery(fieldFilter(ts, "EQUAL", str("2000"))), {}},
        {"descending with limit",
         screenshotsQuery(fieldFilter(ts, "GREATER_THAN_OR_EQUAL", str("0")), orderBy(ts, "DESCENDING"), 2),
         {"s2", "s4"}},
        {"limit as wrapper", screenshotsQuery({}, {}, QJsonObject{{QStringLiteral("value"), 1}}), {"s1"}},
        {"AND of two ranges",
         screenshotsQuery(allOf({fieldFilter(ts, "GREATER_THAN_OR_EQUAL", str("1000")),
                                 fieldFilter(ts, "LESS_THAN", str("1600"))})),
         {"s1", "s4"}},
        {"LESS_THAN_OR_EQUAL and GREATER_THAN",
         screenshotsQuery(allOf({fieldFilter(ts, "GREATER_THAN", str("1000")),
                                 fieldFilter(ts, "LESS_THAN_OR_EQUAL", str("1500"))})),
         {"s4"}},
        {"not equal spans classes, numbers first",
         screenshotsQuery(fieldFilter(ts, "NOT_EQUAL", str("1000"))),
         {"s6", "s3", "s4", "s2"}},
        {"ordering leaves out documents without the field",
         screenshotsQuery({}, orderBy(ts, "")),
         {"s6", "s3", "s1", "s4", "s2"}},
        {"no order: by document name", screenshotsQuery(), {"s1", "s2", "s3", "s4", "s5", "s6"}},
    };
    for (const auto& c : cases) {
        const HttpResponse r = runQuery(QStringLiteral("users/1"), c.query);
        ASSERT_EQ(r.status, 200) << c.name << " " << r.body.toStdString();
        EXPECT_EQ(idsOf(parse(r).toArray()), c.expected) << c.name;
    }
}

TEST_F(DevCloudQuery, NoMatchAnswersOneElementWithOnlyReadTime) {
    const HttpResponse r = runQuery(QStringLiteral("users/1"),
                                    screenshotsQuery(fieldFilter("timestamp", "LESS_THAN", str("0"))));
    ASSERT_EQ(r.status, 200);
    const QJsonArray reply = parse(r).toArray();
    ASSERT_EQ(reply.size(), 1);
    EXPECT_EQ(reply.first().toObject().keys(), QStringList{"readTime"});
    EXPECT_FALSE(reply.first()[QLatin1String("readTime")].toString().isEmpty());

    // A parent document that does not exist has no children either, and that is no error.
    EXPECT_EQ(parse(runQuery(QStringLiteral("users/404"), screenshotsQuery())).toArray().size(), 1);
}

TEST_F(DevCloudQuery, EveryMatchCarriesItsDocumentAndReadTime) {
    const HttpResponse r =
        runQuery(QStringLiteral("users/1"), screenshotsQuery(fieldFilter("timestamp", "EQUAL", str("900"))));
    const QJsonObject element = parse(r).toArray().first().toObject();
    EXPECT_TRUE(element.contains(QLatin1String("readTime")));
    EXPECT_EQ(element[QLatin1String("document")][QLatin1String("name")].toString(),
              QStringLiteral("projects/pelmora-dev/databases/(default)/documents/users/1/screenshots/s2"));
    EXPECT_EQ(
        element[QLatin1String("document")][QLatin1String("fields")][QLatin1String("timestamp")].toObject(),
        str(QStringLiteral("900")));
}

TEST_F(DevCloudQuery, SelectReturnsOnlyTheNamedFields) {
    const QString odd = QStringLiteral("quote\"back\\slash \u00e9\U0001F600\ttab");
    const QJsonObject meta{
        {QStringLiteral("mapValue"),
         QJsonObject{{QStringLiteral("fields"),
                      QJsonObject{{QStringLiteral("a"), integer(1)}, {QStringLiteral("b"), integer(2)}}}}}};
    cloud->putDocument(QStringLiteral("users/7/screenshots/x\"y"), {{QStringLiteral("timestamp"), str(odd)},
                                                                    {QStringLiteral("url"), str("u")},
                                                                    {QStringLiteral("n"), integer(5)},
                                                                    {QStringLiteral("meta"), meta}});
    cloud->putDocument(QStringLiteral("users/7/screenshots/bare"), {{QStringLiteral("url"), str("v")}});
    const auto select = [](QStringList paths) {
        QJsonArray fields;
        for (const QString& p : paths)
            fields.append(QJsonObject{{QStringLiteral("fieldPath"), p}});
        QJsonObject q = screenshotsQuery();
        q.insert(QStringLiteral("select"), QJsonObject{{QStringLiteral("fields"), fields}});
        return q;
    };
    const auto fieldsOf = [&](const QJsonObject& query) {
        const HttpResponse r = runQuery(QStringLiteral("users/7"), query);
        EXPECT_EQ(r.status, 200) << r.body.toStdString();
        QList<QJsonValue> out;
        for (const QJsonValue& e : parse(r).toArray())
            out << e[QLatin1String("document")][QLatin1String("fields")];
        return out;
    };

    // Whole documents: every text survives the reply, names included.
    const HttpResponse whole = runQuery(QStringLiteral("users/7"), screenshotsQuery());
    EXPECT_EQ(idsOf(parse(whole).toArray()), (QStringList{"bare", "x\"y"}));
    EXPECT_EQ(fieldsOf(screenshotsQuery())[1][QLatin1String("timestamp")].toObject(), str(odd));

    QList<QJsonValue> f =
        fieldsOf(select({QStringLiteral("url"), QStringLiteral("timestamp"), QStringLiteral("n")}));
    EXPECT_EQ(f[0].toObject(), (QJsonObject{{QStringLiteral("url"), str("v")}}));
    EXPECT_EQ(f[1].toObject(), (QJsonObject{{QStringLiteral("n"), integer(5)},
                                            {QStringLiteral("timestamp"), str(odd)},
                                            {QStringLiteral("url"), str("u")}}));
    f = fieldsOf(select({QStringLiteral("meta.a")}));
    EXPECT_TRUE(f[0].isUndefined()); // none of the fields: no fields member
    EXPECT_EQ(f[1][QLatin1String("meta")][QLatin1String("mapValue")][QLatin1String("fields")].toObject(),
              (QJsonObject{{QStringLiteral("a"), integer(1)}}));
    f = fieldsOf(select({QStringLiteral("__name__")}));
    EXPECT_TRUE(f[0].isUndefined());
    EXPECT_TRUE(f[1].isUndefined());
}

TEST_F(DevCloudQuery, RootQueryReadsTopLevelCollection) {
    cloud->putDocument(QStringLiteral("holidays/h2"),
                       {{QStringLiteral("companyMail"), str("demo@pelmora.test")}});
    cloud->putDocument(QStringLiteral("holidays/h1"),
                       {{QStringLiteral("companyMail"), str("demo@pelmora.test")}});
    cloud->putDocument(QStringLiteral("holidays/h3"),
                       {{QStringLiteral("companyMail"), str("Demo@pelmora.test")}});
    const QJsonObject query{
        {QStringLiteral("from"),
         QJsonArray{QJsonObject{{QStringLiteral("collectionId"), QStringLiteral("holidays")}}}},
        {QStringLiteral("where"), fieldFilter("companyMail", "EQUAL", str("demo@pelmora.test"))}};
    const HttpResponse r = runQuery(QString(), query);
    ASSERT_EQ(r.status, 200);
    EXPECT_EQ(idsOf(parse(r).toArray()), (QStringList{"h1", "h2"}));
}

TEST_F(DevCloudQuery, UnsupportedShapesAreRefused) {
    const QJsonObject from{{QStringLiteral("collectionId"), QStringLiteral("screenshots")}};
    QJsonObject descendants = from;
    descendants.insert(QStringLiteral("allDescendants"), true);
    const struct {
        const char* name;
        QJsonObject query;
    } cases[] = {
        {"collection group", QJsonObject{{QStringLiteral("from"), QJsonArray{descendants}}}},
        {"two collections", QJsonObject{{QStringLiteral("from"), QJsonArray{from, from}}}},
        {"OR composite",
         QJsonObject{{QStringLiteral("from"), QJsonArray{from}},
                     {QStringLiteral("where"),
                      QJsonObject{{QStringLiteral("compositeFilter"),
                                   QJsonObject{{QStringLiteral("op"), QStringLiteral("OR")},
                                               {QStringLiteral("filters"),
                                                QJsonArray{fieldFilter("a", "EQUAL", integer(1))}}}}}}}},
        {"IN operator", screenshotsQuery(fieldFilter("timestamp", "IN", str("1")))},
        {"untyped value",
         QJsonObject{
             {QStringLiteral("from"), QJsonArray{from}},
             {QStringLiteral("where"),
              QJsonObject{{QStringLiteral("fieldFilter"),
                           QJsonObject{{QStringLiteral("field"),
                                        QJsonObject{{QStringLiteral("fieldPath"), QStringLiteral("a")}}},
                                       {QStringLiteral("op"), QStringLiteral("EQUAL")},
                                       {QStringLiteral("value"), 5}}}}}}},
        {"unknown member",
         QJsonObject{{QStringLiteral("from"), QJsonArray{from}}, {QStringLiteral("startAt"), QJsonObject()}}},
        {"select with an unknown member",
         QJsonObject{{QStringLiteral("from"), QJsonArray{from}},
                     {QStringLiteral("select"), QJsonObject{{QStringLiteral("fieldz"), QJsonArray()}}}}},
        {"negative limit", screenshotsQuery({}, {}, -1)},
    };
    for (const auto& c : cases) {
        const HttpResponse r = runQuery(QStringLiteral("users/1"), c.query);
        EXPECT_EQ(r.status, 400) << c.name;
        EXPECT_EQ(parse(r)[QLatin1String("error")][QLatin1String("status")].toString(),
                  QStringLiteral("INVALID_ARGUMENT"))
            << c.name;
    }
    EXPECT_EQ(send("POST", QStringLiteral("users/1:runQuery"), "not json").status, 400);
    EXPECT_EQ(runQuery(QStringLiteral("users"), screenshotsQuery()).status, 400); // parent must be a document
}

TEST_F(DevCloudQuery, TiesFollowTheDirectionOfTheLastOrder) {
    for (const char* id : {"a", "b"})
        cloud->putDocument(QStringLiteral("users/3/screenshots/") + QLatin1String(id),
                           {{QStringLiteral("timestamp"), str("1700")}});
    const auto ids = [&](const QString& direction) {
        return idsOf(
            parse(runQuery(QStringLiteral("users/3"), screenshotsQuery({}, orderBy("timestamp", direction))))
                .toArray());
    };
    EXPECT_EQ(ids(QStringLiteral("ASCENDING")), (QStringList{"a", "b"}));
    EXPECT_EQ(ids(QStringLiteral("DESCENDING")), (QStringList{"b", "a"}));
}
