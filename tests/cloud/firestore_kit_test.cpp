/*
 * Checks a Firestore REST client (`kit`) against a fake cloud (`cloud`), both taken from the test
 * base together with `run`, which drives a kit coroutine to its result. Each test seeds documents
 * through `cloud->putDocument`, calls the kit, then inspects the stored fields, the recorded
 * requests or the thrown error. Faults are injected by HTTP method and a path pattern to change
 * what the fake serves. Together the tests cover value conversion, set and update rules, queries
 * with filters, order and limit, filtering off the UI thread, and how each failure is classified.
 */
#include "platform/cloud/document_path.h"
#include "platform/cloud/firestore_kit.h"
#include "platform/cloud/plain_value.h"
#include "support/cloud_app_fixture.h"
#include "support/load_faults.h"

#include <QThread>

#include <atomic>

using namespace testing_support;

// Empty subclass that gives TEST_F a fixture name; every test inherits `kit`, `cloud` and `run`
// from the base.
class FirestoreKitTest : public CloudAppTest {};

TEST_F(FirestoreKitTest, WritesAndReadsPlainValuesOfEveryKind) {
    // One field of each plain kind: string, 64-bit integer, double, bool, null, a list mixing
    // kinds and a nested map. Comparing the whole map after the round trip checks that each kind
    // comes back equal.
    const QVariantMap fields{
        {QStringLiteral("reportTitle"), QStringLiteral("Daily Report")},
        {QStringLiteral("timestamp"), qint64(1765699200123)},
        {QStringLiteral("ratio"), 0.5},
        {QStringLiteral("done"), true},
        {QStringLiteral("none"), QVariant()},
        {QStringLiteral("tags"), QVariantList{QStringLiteral("a"), qint64(2)}},
        {QStringLiteral("nested"), QVariantMap{{QStringLiteral("k"), QStringLiteral("v")}}},
    };
    // The path is given as segments, and the fake stores the document under the slash-joined path
    // that the next lines read back.
    run(kit.set({QStringLiteral("users"), QStringLiteral("1"), QStringLiteral("reports"),
                 QStringLiteral("2026-12-14")},
                fields));
    // Integers stay integers on the wire (the report readers select them by integer ranges).
    const auto stored = cloud->documentFields(QStringLiteral("users/1/reports/2026-12-14"));
    ASSERT_TRUE(stored);
    // The wire form carries an integer as a JSON string under integerValue, so the expected value
    // is the decimal text of the number.
    EXPECT_EQ(stored->value(QStringLiteral("timestamp"))
                  .toObject()
                  .value(QStringLiteral("integerValue"))
                  .toString(),
              QStringLiteral("1765699200123"));

    const auto read = run(kit.get({QStringLiteral("users"), QStringLiteral("1"), QStringLiteral("reports"),
                                   QStringLiteral("2026-12-14")}));
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, fields);
    // Equality of the map is not enough on its own, so this also checks that the timestamp comes
    // back as the Integer kind.
    EXPECT_EQ(kindOf(read->value(QStringLiteral("timestamp"))), ValueKind::Integer);
}

TEST_F(FirestoreKitTest, UpdateChangesOnlyTheGivenFieldsOfAnExistingDocument) {
    // The fake stores wire-typed values, so `str` wraps each one as a stringValue.
    cloud->putDocument(QStringLiteral("users/1"),
                       {{QStringLiteral("name"), str(QStringLiteral("Asha"))},
                        {QStringLiteral("profileImage"), str(QStringLiteral("old"))}});
    // Only profileImage is sent; `name` must survive, so the update cannot replace the whole
    // document.
    run(kit.update({QStringLiteral("users"), QStringLiteral("1")},
                   {{QStringLiteral("profileImage"), QStringLiteral("new")}}));
    const auto user = cloud->documentFields(QStringLiteral("users/1"));
    ASSERT_TRUE(user);
    EXPECT_EQ(user->value(QStringLiteral("name")).toObject().value(QStringLiteral("stringValue")).toString(),
              QStringLiteral("Asha"));
    EXPECT_EQ(user->value(QStringLiteral("profileImage"))
                  .toObject()
                  .value(QStringLiteral("stringValue"))
                  .toString(),
              QStringLiteral("new"));

    // Updating a document that does not exist must throw rather than create it; the next line
    // checks that no users/2 was left behind.
    EXPECT_THROW(run(kit.update({QStringLiteral("users"), QStringLiteral("2")},
                                {{QStringLiteral("profileImage"), QStringLiteral("x")}})),
                 KitError);
    EXPECT_FALSE(cloud->documentFields(QStringLiteral("users/2")));
}

TEST_F(FirestoreKitTest, RangeQueryWithOrderAndLimit) {
    // Stores integer timestamps 100, 200, 300 and 400 as documents r100 to r400.
    for (const qint64 t : {100, 200, 300, 400})
        cloud->putDocument(QStringLiteral("users/1/reports/r%1").arg(t),
                           {{QStringLiteral("timestamp"), integer(t)}});
    // A string "250" lies inside the range as text. If it were matched, it would sort ahead of the
    // integers in a descending order and appear first, so the expected result shows that only
    // integers match.
    cloud->putDocument(QStringLiteral("users/1/reports/text"),
                       {{QStringLiteral("timestamp"), str(QStringLiteral("250"))}});
    // Worked case: the filters keep 200, 300 and 400; the order flag `true` gives 400, 300, 200;
    // the limit of 2 leaves r400 and r300.
    const QList<KitDocument> docs =
        run(kit.query({QStringLiteral("users"), QStringLiteral("1"), QStringLiteral("reports")},
                      {{QStringLiteral("timestamp"), QStringLiteral("GREATER_THAN_OR_EQUAL"), qint64(200)},
                       {QStringLiteral("timestamp"), QStringLiteral("LESS_THAN_OR_EQUAL"), qint64(400)}},
                      KitOrder{QStringLiteral("timestamp"), true}, 2));
    ASSERT_EQ(docs.size(), 2);
    EXPECT_EQ(docs.at(0).id, QStringLiteral("r400"));
    EXPECT_EQ(docs.at(1).id, QStringLiteral("r300"));
}

TEST_F(FirestoreKitTest, ALargeQueryReplyIsDecodedOnAWorkerKeepingOnlyWhatTheFilterKeeps) {
    // A few thousand screenshot documents: a reply of some megabytes, like a year of screenshots.
    const QString url = QStringLiteral("https://example.com/uploads/") + QString(200, QLatin1Char('x'));
    // Ids run from 1000 to 3999, and each document stores its own id as a string timestamp next to
    // a 200-character url.
    for (int i = 0; i < 3000; ++i)
        cloud->putDocument(QStringLiteral("users/1/screenshots/%1").arg(1000 + i),
                           {{QStringLiteral("timestamp"), str(QString::number(1000 + i))},
                            {QStringLiteral("url"), str(url)}});
    // Atomics, because the filter callback runs on another thread while the test thread reads
    // these values afterwards.
    std::atomic<int> asked{0};
    std::atomic<bool> onTheUiThread{false};
    QThread* ui = QThread::currentThread();
    const QList<KitDocument> kept =
        run(kit.query({QStringLiteral("users"), QStringLiteral("1"), QStringLiteral("screenshots")}, {},
                      std::nullopt, std::nullopt, {}, [&](const KitDocument& d) {
                          ++asked;
                          if (QThread::currentThread() == ui) onTheUiThread = true;
                          // Among 3000 consecutive ids, exactly one in ten ends in 7, which gives
                          // the 300 expected below.
                          return d.id.endsWith(QLatin1String("7"));
                      }));
    // The filter must see every document once and never run on the UI thread.
    EXPECT_EQ(asked.load(), 3000);
    EXPECT_FALSE(onTheUiThread.load());
    ASSERT_EQ(kept.size(), 300);
    for (const KitDocument& d : kept) {
        EXPECT_TRUE(d.id.endsWith(QLatin1String("7")));
        // The timestamp was stored as a string equal to the id, so it decodes to the id's QString.
        EXPECT_EQ(d.fields.value(QStringLiteral("timestamp")), QVariant(d.id));
    }

    // A reply that cannot be read fails the query, from the worker as from the UI thread.
    DevCloud::Fault garbage;
    garbage.status = 200;
    // 400 KiB of unclosed brackets: a large body with status 200 that cannot be parsed as JSON.
    garbage.body = QByteArray(400 * 1024, '[');
    // The pattern is anchored to the end of the path, so only the runQuery POST gets this reply.
    cloud->injectFault("POST", QStringLiteral(":runQuery$"), garbage);
    EXPECT_THROW(
        run(kit.query({QStringLiteral("users"), QStringLiteral("1"), QStringLiteral("screenshots")})),
        KitError);
}

TEST_F(FirestoreKitTest, FailuresThrowAndMissingDocumentsAreNone) {
    // A missing document yields an empty result instead of an exception.
    EXPECT_FALSE(run(kit.get({QStringLiteral("users"), QStringLiteral("404")})));
    // A reply with a failure status, and none at all, which the caller may not want to wait for again.
    DevCloud::Fault unavailable;
    unavailable.status = 503;
    DevCloud::Fault dropped;
    dropped.closeWithoutReply = true;
    dropped.times = 2; // Qt sends a GET again once on its own
    // Each case pairs a fault with whether the error should report that no whole reply arrived.
    const struct {
        const char* what;
        DevCloud::Fault fault;
        bool noReply;
    } failures[] = {{"an answered failure", unavailable, false}, {"no reply", dropped, true}};
    for (const auto& f : failures) {
        SCOPED_TRACE(f.what);
        // Matches only a GET whose path ends in users/1, the document read below.
        cloud->injectFault("GET", QStringLiteral("users/1$"), f.fault);
        try {
            run(kit.get({QStringLiteral("users"), QStringLiteral("1")}));
            ADD_FAILURE() << "no failure";
        } catch (const KitError& e) {
            // Only the dropped connection counts as having no whole reply; a 503 was answered in
            // full.
            EXPECT_EQ(e.gotNoWholeReply(), f.noReply) << e.what();
        }
    }
    // A ".." segment is rejected with InvalidPathError, a different type from KitError.
    EXPECT_THROW(run(kit.get({QStringLiteral("users"), QStringLiteral("..")})), InvalidPathError);
}

// A failure tells how it came about (what a view tells the employee) and which exchange it was,
// without the key; it is never read out of its message.
TEST_F(FirestoreKitTest, AFailureTellsHowItFailedAndWhichExchange) {
    using Kind = KitError::Kind;
    DevCloud::Fault unavailable;
    unavailable.status = 503;
    DevCloud::Fault late;
    // A reply that is held back 900 ms, expected to surface as TimedOut.
    late.delayMs = 900;
    DevCloud::Fault dropped;
    dropped.closeWithoutReply = true;
    dropped.times = 2; // a dropped GET is sent once more
    DevCloud::Fault garbage;
    garbage.status = 200;
    // Status 200 with a body that is not a document must be BadReply, and the error keeps the
    // status 200.
    garbage.body = "<html>a captive portal</html>";
    DevCloud::Fault largeGarbage = garbage;
    largeGarbage.body = QByteArray(400 * 1024, '[');
    DevCloud::Fault oversized = garbage; // past the bound of one document
    // 5 MiB of spaces goes past the size bound for one document, so the read ends as CutShort
    // rather than BadReply.
    oversized.body = QByteArray(5 * 1024 * 1024, ' ');
    const struct {
        const char* name;
        bool query; // else a document read
        DevCloud::Fault fault;
        Kind kind;
        int status;
    } cases[] = {
        {"a status", false, unavailable, Kind::Status, 503},
        {"a status to a query", true, unavailable, Kind::Status, 503},
        {"no answer in time", false, late, Kind::TimedOut, 0},
        {"the connection dropped", false, dropped, Kind::NoAnswer, 0},
        {"a document that is none", false, garbage, Kind::BadReply, 200},
        {"a query reply that is none", true, garbage, Kind::BadReply, 200},
        {"a large query reply that is none", true, largeGarbage, Kind::BadReply, 200},
        {"a document past its bound", false, oversized, Kind::CutShort, 200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        useDeadlineFor(kit, *cloud, c.fault); // a large reply read on a loaded machine is no time-out
        // Clears any fault left over from the previous case, such as an unused repeat of the
        // dropped GET, so each case meets only its own fault.
        cloud->clearFaults();
        cloud->injectFault(c.query ? "POST" : "GET",
                           c.query ? QStringLiteral(":runQuery$") : QStringLiteral("users/1$"), c.fault);
        try {
            if (c.query)
                run(kit.query({QStringLiteral("users"), QStringLiteral("1"), QStringLiteral("screenshots")}));
            else
                run(kit.get({QStringLiteral("users"), QStringLiteral("1")}));
            ADD_FAILURE() << "no failure";
        } catch (const KitError& e) {
            EXPECT_EQ(e.kind, c.kind) << e.what();
            EXPECT_EQ(e.status, c.status) << e.what();
            // The exchange names the HTTP method and the document REST base, so the failure can be
            // told apart by its request.
            const QString method = QLatin1String(c.query ? "POST " : "GET ");
            EXPECT_TRUE(e.exchange.startsWith(method + cloud->documentRestBase()))
                << e.exchange.toStdString();
            // The exchange text must not carry a `key=` query parameter.
            EXPECT_FALSE(e.exchange.contains(QStringLiteral("key="))) << e.exchange.toStdString();
        }
    }
    cloud->clearFaults();
    // A default-constructed kit fails with Kind::Other and an empty exchange.
    FirestoreKit unset;
    try {
        run(unset.get({QStringLiteral("users"), QStringLiteral("1")}));
        ADD_FAILURE() << "no failure";
    } catch (const KitError& e) {
        EXPECT_EQ(e.kind, Kind::Other);
        EXPECT_TRUE(e.exchange.isEmpty());
    }
}

TEST_F(FirestoreKitTest, SetInOrderReplacesTheWholeDocumentWritingFieldsInTheGivenOrder) {
    const QString path = QStringLiteral("users/1/reports/2026-12-14");
    // Pre-stores a field that the write does not send; its absence afterwards shows that the write
    // replaced the document.
    cloud->putDocument(path, {{QStringLiteral("stale"), str(QStringLiteral("gone after the write"))}});
    run(kit.setInOrder({QStringLiteral("users"), QStringLiteral("1"), QStringLiteral("reports"),
                        QStringLiteral("2026-12-14")},
                       {{QStringLiteral("reportTitle"), QStringLiteral("Daily Report")},
                        {QStringLiteral("description"), QStringLiteral("a \"quoted\" line\nand more")},
                        {QStringLiteral("timestamp"), qint64(1765699200123)}}));
    // Exactly one PATCH to the reports path; its body is compared byte for byte.
    const auto patches = cloud->requests("PATCH", QStringLiteral("/reports/"));
    ASSERT_EQ(patches.size(), 1);
    // The fields appear in the order given, not sorted, and the quotes and newline are
    // JSON-escaped.
    EXPECT_EQ(patches[0].body, QByteArray(R"({"fields":{"reportTitle":{"stringValue":"Daily Report"},)"
                                          R"("description":{"stringValue":"a \"quoted\" line\nand more"},)"
                                          R"("timestamp":{"integerValue":"1765699200123"}}})"));
    // Reading back lists the keys alphabetically and without `stale`.
    EXPECT_EQ(cloud->documentFields(path)->keys(),
              (QStringList{QStringLiteral("description"), QStringLiteral("reportTitle"),
                           QStringLiteral("timestamp")}));
}

TEST_F(FirestoreKitTest, AWriteCountsOnlyWhenTheReplyIsTheWrittenDocument) {
    const QStringList report{QStringLiteral("users"), QStringLiteral("1"), QStringLiteral("reports"),
                             QStringLiteral("2026-12-14")};
    // The document exists beforehand, so `update` has a target and the reply body alone decides
    // the outcome.
    cloud->putDocument(QStringLiteral("users/1/reports/2026-12-14"), {});
    // Only a reply whose name is the written document's path counts; a portal page, an object
    // without a name, or another document's name must fail.
    const struct {
        const char* name;
        QByteArray body;
        bool written;
    } replies[] = {
        {"the written document",
         R"({"name":"projects/p/databases/(default)/documents/users/1/reports/2026-12-14","fields":{}})",
         true},
        {"a captive portal's page", "<html><body>Sign in to the guest network</body></html>", false},
        {"an empty object", "{}", false},
        {"another document",
         R"({"name":"projects/p/databases/(default)/documents/users/1/reports/2026-12-15"})", false},
    };
    using Write = std::function<QCoro::Task<>()>;
    // The same reply check applies to all three write calls.
    const QList<std::pair<const char*, Write>> writes{
        {"set",
         [&] {
             return kit.set(report, {{QStringLiteral("a"), 1}});
         }},
        {"setInOrder",
         [&] {
             return kit.setInOrder(report, {{QStringLiteral("a"), 1}});
         }},
        {"update",
         [&] {
             return kit.update(report, {{QStringLiteral("a"), 1}});
         }},
    };
    for (const auto& r : replies) {
        for (const auto& [name, write] : writes) {
            SCOPED_TRACE(std::string(r.name) + ", " + name);
            DevCloud::Fault answer;
            answer.status = 200;
            answer.body = r.body;
            // Re-injected before each write so that every write meets the reply of the current
            // row.
            cloud->injectFault("PATCH", QStringLiteral("reports/2026-12-14$"), answer);
            if (r.written) {
                EXPECT_NO_THROW(run(write()));
            } else {
                try {
                    run(write());
                    ADD_FAILURE() << "taken as written";
                } catch (const KitError& e) {
                    // The message names the status and states that the written document was
                    // missing from the reply.
                    EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(
                        QStringLiteral("HTTP 200 without the written document: ")))
                        << e.what();
                }
            }
        }
    }
}
