/*
 * Exercises the dev cloud's document endpoints over real HTTP: typed-value reads, 404 and 400
 * error bodies, API-key checks, percent-decoding of path segments, paged collection listing,
 * creation with and without a chosen id, masked patches and deletes. Each test seeds state
 * directly through the cloud object with putDocument, then checks the HTTP answer. Where stored
 * state matters, it reads the fields back through documentFields, so the wire shape and the stored
 * form are checked against each other. Every test starts from the fresh cloud that the fixture's
 * SetUp builds.
 */
#include "devcloud_fixture.h"

#include <QRegularExpression>

using namespace devcloud_testing;

namespace {

// Prefix of each document's full resource name as the server reports it; tests append the relative
// path, so "users/1" is expected as this text followed by "users/1".
const QString projectDocuments = QStringLiteral("projects/pelmora-dev/databases/(default)/documents/");

// Yields an empty object when the body is not JSON or lacks an "error" member, because parse then
// returns a null value, so a later comparison fails instead of crashing.
QJsonObject errorOf(const HttpResponse& r) {
    return parse(r).toObject().value(QLatin1String("error")).toObject();
}

// Keeps only the last path segment of each listed name, so documents ending in items/a and items/b
// compare as {"a", "b"} in the order the server sent them.
QStringList namesOf(const QJsonArray& documents) {
    QStringList names;
    for (const QJsonValue& d : documents)
        names.append(d.toObject().value(QLatin1String("name")).toString().section(QLatin1Char('/'), -1));
    return names;
}

} // namespace

using DevCloudDocuments = DevCloudTest;

TEST_F(DevCloudDocuments, GetAnswersTheStoredKindsInTheServiceShape) {
    // Holds one field of each stored kind, including the empty array and map forms; the GET below
    // must hand back this exact object, so no kind may be reshaped on the way out.
    const QJsonObject fields{
        {QStringLiteral("timestamp"), integer(1764014400000)},
        {QStringLiteral("salary"), real(8.5)},
        {QStringLiteral("name"), str(QStringLiteral("Asha"))},
        {QStringLiteral("flag"), QJsonObject{{QStringLiteral("booleanValue"), true}}},
        {QStringLiteral("none"), QJsonObject{{QStringLiteral("nullValue"), QJsonValue::Null}}},
        {QStringLiteral("when"),
         QJsonObject{{QStringLiteral("timestampValue"), QStringLiteral("2025-11-24T20:00:00Z")}}},
        {QStringLiteral("emptyList"), QJsonObject{{QStringLiteral("arrayValue"), QJsonObject()}}},
        {QStringLiteral("emptyMap"), QJsonObject{{QStringLiteral("mapValue"), QJsonObject()}}},
    };
    ASSERT_TRUE(cloud->putDocument(QStringLiteral("users/9876543210"), fields));

    // The right key is passed explicitly here; other tests send no key at all, which the server
    // also accepts.
    const HttpResponse r = send("GET", QStringLiteral("users/9876543210?key=") + QLatin1String(apiKey));
    ASSERT_EQ(r.status, 200);
    EXPECT_TRUE(r.header("Content-Type").startsWith("application/json"));
    const QJsonObject document = parse(r).toObject();
    EXPECT_EQ(document.value(QLatin1String("name")).toString(),
              projectDocuments + QStringLiteral("users/9876543210"));
    EXPECT_EQ(document.value(QLatin1String("fields")).toObject(), fields);
    // Integers travel as decimal text, never as JSON numbers.
    EXPECT_TRUE(document[QLatin1String("fields")][QLatin1String("timestamp")][QLatin1String("integerValue")]
                    .isString());
    // Server timestamps must carry exactly six fractional digits and a Z suffix; a fraction of
    // three or nine digits fails the match.
    const QRegularExpression rfc3339(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{6}Z$"));
    EXPECT_TRUE(rfc3339.match(document.value(QLatin1String("createTime")).toString()).hasMatch());
    EXPECT_TRUE(rfc3339.match(document.value(QLatin1String("updateTime")).toString()).hasMatch());

    // A document stored with no fields is answered without any "fields" member, not with an empty
    // object.
    cloud->putDocument(QStringLiteral("users/1"), {});
    EXPECT_FALSE(parse(send("GET", QStringLiteral("users/1"))).toObject().contains(QLatin1String("fields")));
}

TEST_F(DevCloudDocuments, MissingDocumentAndUnknownPathsAnswer404WithErrorBody) {
    const HttpResponse missing = send("GET", QStringLiteral("users/404"));
    EXPECT_EQ(missing.status, 404);
    // The whole body is compared, so the message must quote the document's full resource name and
    // carry both the numeric code and the NOT_FOUND status.
    EXPECT_EQ(parse(missing).toObject(),
              (QJsonObject{
                  {QStringLiteral("error"),
                   QJsonObject{{QStringLiteral("code"), 404},
                               {QStringLiteral("message"),
                                QStringLiteral("Document \"%1users/404\" not found.").arg(projectDocuments)},
                               {QStringLiteral("status"), QStringLiteral("NOT_FOUND")}}}}));

    // A path outside the documents tree and a document under a different project both get
    // NOT_FOUND rather than a 400.
    for (const QString& path : {QStringLiteral("/nothing/here"),
                                QStringLiteral("/v1/projects/other/databases/(default)/documents/users/1")}) {
        // An absolute URL, so send uses it as is instead of prefixing the document REST base.
        const HttpResponse r = send("GET", cloud->baseUrl() + path);
        EXPECT_EQ(r.status, 404) << path.toStdString();
        EXPECT_EQ(errorOf(r).value(QLatin1String("status")).toString(), QStringLiteral("NOT_FOUND"));
    }
}

TEST_F(DevCloudDocuments, WrongKeyIsRefusedMissingKeyAccepted) {
    cloud->putDocument(QStringLiteral("users/1"), {{QStringLiteral("name"), str(QStringLiteral("A"))}});
    // An empty query and the configured key both pass; only a key that is present and wrong is
    // refused, with 400 rather than an authorisation status.
    const struct {
        QString query;
        int status;
    } cases[] = {
        {QString(), 200}, {QStringLiteral("?key=test-api-key"), 200}, {QStringLiteral("?key=wrong"), 400}};
    for (const auto& c : cases) {
        // Single-document reads and collection listings must apply the same key check.
        for (const QString& path : {QStringLiteral("users/1"), QStringLiteral("users")}) {
            const HttpResponse r = send("GET", path + c.query);
            EXPECT_EQ(r.status, c.status) << (path + c.query).toStdString();
            if (c.status == 400) {
                EXPECT_EQ(errorOf(r).value(QLatin1String("message")).toString(),
                          QStringLiteral("API key not valid. Please pass a valid API key."));
                EXPECT_EQ(errorOf(r).value(QLatin1String("status")).toString(),
                          QStringLiteral("INVALID_ARGUMENT"));
            }
        }
    }
    // chopped(1) drops the trailing slash of the REST base, so ":runQuery" attaches to the
    // documents root, the same URL the fixture's runQuery builds for an empty parent; query posts
    // are key-checked too.
    const HttpResponse query =
        post(cloud->documentRestBase().chopped(1) + QStringLiteral(":runQuery?key=wrong"),
             QJsonObject{{QStringLiteral("structuredQuery"), QJsonObject()}});
    EXPECT_EQ(query.status, 400);
}

TEST_F(DevCloudDocuments, PathSegmentsArePercentDecodedOneByOne) {
    cloud->putDocument(QStringLiteral("users/a b"), {{QStringLiteral("n"), integer(1)}});
    // "%28default%29" must decode to "(default)" and "%20" to a space inside the id, so this URL
    // reaches the document stored as "users/a b".
    const HttpResponse encoded = send(
        "GET", cloud->baseUrl() +
                   QStringLiteral("/v1/projects/pelmora-dev/databases/%28default%29/documents/users/a%20b"));
    EXPECT_EQ(encoded.status, 200);
    // An encoded slash stays inside its segment: never a way to another document.
    cloud->putDocument(QStringLiteral("admin/vostrel"), {{QStringLiteral("v"), integer(1)}});
    // After decoding, the one segment holds slashes and dot-dot parts; the server refuses it with
    // 400 rather than resolving it to the other stored document.
    const HttpResponse traversal = send("GET", QStringLiteral("users/1%2F..%2F..%2Fadmin%2Fvostrel"));
    EXPECT_EQ(traversal.status, 400);
    EXPECT_EQ(send("GET", QStringLiteral("users/..")).status, 400);
}

TEST_F(DevCloudDocuments, CollectionListingPagesInNameOrder) {
    // Inserted out of order, so the listing is checked for name order, not insertion order.
    for (const QString& id : {QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("e"),
                              QStringLiteral("c"), QStringLiteral("d")})
        cloud->putDocument(QStringLiteral("items/") + id, {{QStringLiteral("id"), str(id)}});
    cloud->putDocument(QStringLiteral("items/a/sub/x"), {}); // a subcollection is not listed
    // A document in another collection, which must not appear in the items listing.
    cloud->putDocument(QStringLiteral("others/z"), {});

    QStringList seen;
    QString token;
    int pages = 0;
    // Follows nextPageToken until the server stops sending one. With five documents and a page
    // size of 2, the pages are a,b then c,d then e, and pages ends at 2. The cap of ten stops a
    // token that never ends from hanging the test.
    do {
        QString url = QStringLiteral("items?pageSize=2");
        if (!token.isEmpty()) url += QStringLiteral("&pageToken=") + token;
        const QJsonObject page = parse(send("GET", url)).toObject();
        const QStringList names = namesOf(page.value(QLatin1String("documents")).toArray());
        EXPECT_LE(names.size(), 2);
        seen += names;
        token = page.value(QLatin1String("nextPageToken")).toString();
    } while (!token.isEmpty() && ++pages < 10);
    EXPECT_EQ(seen, (QStringList{"a", "b", "c", "d", "e"}));

    // A collection with no documents answers an empty object, carrying neither "documents" nor a
    // token.
    EXPECT_EQ(parse(send("GET", QStringLiteral("empty"))).toObject(), QJsonObject());
    // A page token that is not one the server could have issued gets 400.
    EXPECT_EQ(send("GET", QStringLiteral("items?pageToken=%%%")).status, 400);
}

TEST_F(DevCloudDocuments, ListingWithoutPageSizeUsesTheDefault) {
    // Rebuilds the cloud with a default page size of 2; assigning the unique_ptr destroys the
    // fixture's instance, and the new one must listen before any request is sent.
    DevCloud::Options small = options();
    small.defaultPageSize = 2;
    cloud = std::make_unique<DevCloud>(small);
    ASSERT_NE(cloud->listen(0), 0);
    for (const QString& id : {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")})
        cloud->putDocument(QStringLiteral("company/") + id, {});
    const QJsonObject page = parse(send("GET", QStringLiteral("company"))).toObject();
    // No pageSize is given, so three documents with a default of 2 give a first page of a and b,
    // plus a token for c.
    EXPECT_EQ(namesOf(page.value(QLatin1String("documents")).toArray()), (QStringList{"a", "b"}));
    EXPECT_TRUE(page.contains(QLatin1String("nextPageToken")));
}

TEST_F(DevCloudDocuments, CreateWithDocumentIdStoresNormalisedFieldsAndRefusesDuplicates) {
    // Mixes shapes the server must normalise: integerValue given as a JSON number instead of text,
    // and an array whose "values" member is an empty list.
    const QJsonObject body{
        {QStringLiteral("fields"),
         QJsonObject{{QStringLiteral("url"), str(QStringLiteral("http://x/y.jpg"))},
                     {QStringLiteral("n"), QJsonObject{{QStringLiteral("integerValue"), 5}}},
                     {QStringLiteral("list"),
                      QJsonObject{{QStringLiteral("arrayValue"),
                                   QJsonObject{{QStringLiteral("values"), QJsonArray()}}}}}}}};
    // documentId chooses the new document's id under the users/1/screenshots collection.
    const QString url = QStringLiteral("users/1/screenshots?documentId=1764014400000&key=test-api-key");
    const HttpResponse created = post(url, body);
    ASSERT_EQ(created.status, 200);
    EXPECT_EQ(parse(created).toObject().value(QLatin1String("name")).toString(),
              projectDocuments + QStringLiteral("users/1/screenshots/1764014400000"));
    // The stored lookup is empty for a missing document, hence the ASSERT before dereferencing.
    const auto stored = cloud->documentFields(QStringLiteral("users/1/screenshots/1764014400000"));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->value(QLatin1String("n")).toObject(), integer(5)); // a JSON number is kept as text
    // An empty "values" list is stored as an arrayValue with no members, the same form the first
    // test reads back for an empty list.
    EXPECT_EQ(stored->value(QLatin1String("list")).toObject(),
              (QJsonObject{{QStringLiteral("arrayValue"), QJsonObject()}}));

    // Posting the same id again must not overwrite anything; it answers 409 with ALREADY_EXISTS.
    const HttpResponse duplicate = post(url, body);
    EXPECT_EQ(duplicate.status, 409);
    EXPECT_EQ(errorOf(duplicate).value(QLatin1String("status")).toString(), QStringLiteral("ALREADY_EXISTS"));

    // Without documentId, the server picks the id; "items" holds only this document, so first() is
    // the generated id, which must be 20 characters long.
    const HttpResponse generated = post(QStringLiteral("items"), body);
    ASSERT_EQ(generated.status, 200);
    EXPECT_EQ(cloud->documentIds(QStringLiteral("items")).first().size(), 20);

    // Each body is malformed in exactly one way, and the reason is printed if that case is not
    // refused.
    const struct {
        QByteArray body;
        const char* why;
    } refused[] = {{"[1]", "not an object"},
                   {R"({"fieldz":{}})", "unknown member"},
                   {R"({"fields":{"a":{"integerValue":"x"}}})", "integer text that is no number"},
                   {R"({"fields":{"a":"plain"}})", "untyped value"},
                   {R"({"fields":{"a":{"timestampValue":"2025-11-24T20:00:00Z\n"}}})",
                    "timestamp with a final line break"}};
    for (const auto& c : refused)
        EXPECT_EQ(send("POST", QStringLiteral("items?documentId=bad"), c.body).status, 400) << c.why;
    // None of the refused creates may leave a document behind under the id they named.
    EXPECT_FALSE(cloud->documentFields(QStringLiteral("items/bad")));
}

TEST_F(DevCloudDocuments, PatchWithMaskChangesOnlyMaskedFields) {
    cloud->putDocument(QStringLiteral("users/1"), {{QStringLiteral("a"), integer(1)},
                                                   {QStringLiteral("b"), integer(2)},
                                                   {QStringLiteral("c"), integer(3)}});
    const QByteArray body = R"({"fields":{"a":{"integerValue":"10"},"d":{"integerValue":"4"}}})";
    // The repeated updateMask.fieldPaths parameters build the mask {a, c}.
    const HttpResponse masked =
        send("PATCH", QStringLiteral("users/1?updateMask.fieldPaths=a&updateMask.fieldPaths=c"), body);
    ASSERT_EQ(masked.status, 200);
    // a changes, b stays, c (masked, absent from the body) goes, d (not masked) is ignored.
    EXPECT_EQ(*cloud->documentFields(QStringLiteral("users/1")),
              (QJsonObject{{QStringLiteral("a"), integer(10)}, {QStringLiteral("b"), integer(2)}}));

    // Without a mask, the body replaces the whole field set: b goes, d arrives, and a stays at 10.
    ASSERT_EQ(send("PATCH", QStringLiteral("users/1"), body).status, 200);
    EXPECT_EQ(*cloud->documentFields(QStringLiteral("users/1")),
              (QJsonObject{{QStringLiteral("a"), integer(10)}, {QStringLiteral("d"), integer(4)}}));

    // A patch creates a missing document (the diagnostic probe relies on it).
    const HttpResponse created = send("PATCH", QStringLiteral("users/DiagnosticUser/diagnostic_test/ping"),
                                      R"({"fields":{"status":{"stringValue":"ok"}}})");
    EXPECT_EQ(created.status, 200);
    EXPECT_TRUE(cloud->documentFields(QStringLiteral("users/DiagnosticUser/diagnostic_test/ping")));
}

TEST_F(DevCloudDocuments, DeleteAnswersEmptyObjectAndWritesSignal) {
    int changes = 0;
    // The lambda captures changes by reference and counts every documentsChanged emission from
    // here on.
    QObject::connect(cloud.get(), &DevCloud::documentsChanged, [&] { ++changes; });
    cloud->putDocument(QStringLiteral("users/1"), {});
    const HttpResponse r = send("DELETE", QStringLiteral("users/1"));
    EXPECT_EQ(r.status, 200);
    // A successful delete answers an empty JSON object.
    EXPECT_EQ(parse(r).toObject(), QJsonObject());
    EXPECT_FALSE(cloud->documentFields(QStringLiteral("users/1")));
    // One emission in all across the direct putDocument and the HTTP delete.
    EXPECT_EQ(changes, 1);
    send("GET", QStringLiteral("users/1"));
    EXPECT_EQ(changes, 1); // reads never count as changes
}
