// The connectivity probe's resolver on the event loop, against a name server the test runs on 127.0.0.1.
#include "platform/event_loop_lookup_probe.h"

#include "support/event_loop.h"

#include <QHash>
#include <QNetworkDatagram>
#include <QSet>
#include <QTimer>
#include <QUdpSocket>

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace std::chrono_literals;
using testing_support::run;
using testing_support::waitUntil;

namespace {

// A name server that answers A questions from a table (AAAA with no records), unknown names with
// NXDOMAIN, and `silent` names never; every answer after `delay`.
class NameServer {
public:
    NameServer() {
        m_socket.bind(QHostAddress::LocalHost, 0);
        QObject::connect(&m_socket, &QUdpSocket::readyRead, [this] { read(); });
    }
    QString address() const { return QStringLiteral("127.0.0.1:%1").arg(m_socket.localPort()); }

    QHash<QByteArray, QList<quint32>> answers;
    QSet<QByteArray> silent;
    std::chrono::milliseconds delay{0};
    QHash<QByteArray, int> aQuestions; // per name

private:
    void read() {
        while (m_socket.hasPendingDatagrams()) {
            const QNetworkDatagram datagram = m_socket.receiveDatagram();
            const QByteArray q = datagram.data();
            qsizetype at = 12;
            QByteArrayList labels;
            while (at < q.size() && q[at] != 0) {
                const int length = uchar(q[at]);
                labels << q.mid(at + 1, length);
                at += length + 1;
            }
            const QByteArray name = labels.join('.').toLower();
            const int type = (uchar(q[at + 1]) << 8) | uchar(q[at + 2]);
            const QByteArray question = q.mid(12, at + 5 - 12);
            if (type == 1) ++aQuestions[name];
            if (silent.contains(name)) continue;

            const bool known = answers.contains(name);
            const QList<quint32> records = known && type == 1 ? answers.value(name) : QList<quint32>();
            QByteArray r = q.left(2);
            r += char(0x81);
            r += char(known ? 0x80 : 0x83); // NOERROR or NXDOMAIN
            r += QByteArray::fromHex("0001");
            r += char(0);
            r += char(records.size());
            r += QByteArray::fromHex("00000000");
            r += question;
            for (quint32 v4 : records) {
                r += QByteArray::fromHex("c00c000100010000003c0004");
                for (int shift : {24, 16, 8, 0})
                    r += char((v4 >> shift) & 0xFF);
            }
            const QHostAddress to = datagram.senderAddress();
            const quint16 port = quint16(datagram.senderPort());
            QTimer::singleShot(delay, &m_socket,
                               [this, r, to, port] { m_socket.writeDatagram(r, to, port); });
        }
    }

    QUdpSocket m_socket;
};

struct Outcome {
    std::optional<bool> online; // empty when the probe threw
    std::string error;
};

QCoro::Task<Outcome> caught(QCoro::Task<bool> probe) {
    Outcome outcome;
    try {
        outcome.online = co_await std::move(probe);
    } catch (const std::runtime_error& e) {
        outcome.error = e.what();
    }
    co_return outcome;
}

class EventLoopLookup : public ::testing::Test {
protected:
    void SetUp() override {
        if (!EventLoopLookupProbe::isAvailable()) GTEST_SKIP() << "built without c-ares";
    }
};

} // namespace

TEST_F(EventLoopLookup, AnswersMapToOnlineOrThrow) {
    NameServer server;
    server.answers.insert("probe.test", {0xC0000207}); // 192.0.2.7
    EventLoopLookupProbe probe(server.address());
    const Outcome found = run(caught(probe.probe(QStringLiteral("probe.test"), 3000ms)));
    EXPECT_EQ(found.online, std::optional<bool>(true)) << found.error;
    const Outcome unknown = run(caught(probe.probe(QStringLiteral("gone.test"), 3000ms)));
    EXPECT_FALSE(unknown.online.has_value());
    EXPECT_NE(unknown.error.find("gone.test"), std::string::npos) << unknown.error;
    EXPECT_FALSE(probe.isLookupRunning());
}

TEST_F(EventLoopLookup, ANameInTheHostsFileIsAnsweredWithoutWaiting) {
    NameServer server; // never asked
    EventLoopLookupProbe probe(server.address());
    QCoro::Task<Outcome> local = caught(probe.probe(QStringLiteral("localhost"), 3000ms));
    // Finished before the event loop ran at all: no socket, no timer, no other thread.
    EXPECT_TRUE(local.isReady());
    EXPECT_EQ(run(std::move(local)).online, std::optional<bool>(true));
    EXPECT_TRUE(server.aQuestions.isEmpty());
}

TEST_F(EventLoopLookup, ASilentServerFailsTheProbeAtItsDeadline) {
    NameServer server;
    server.silent.insert("slow.test");
    EventLoopLookupProbe probe(server.address());
    const Outcome slow = run(caught(probe.probe(QStringLiteral("slow.test"), 150ms)));
    EXPECT_FALSE(slow.online.has_value());
    EXPECT_NE(slow.error.find("timed out"), std::string::npos) << slow.error;
    // A probe of the same host while that lookup still runs waits on it and asks nothing new.
    EXPECT_TRUE(probe.isLookupRunning());
    const int asked = server.aQuestions.value("slow.test");
    const Outcome again = run(caught(probe.probe(QStringLiteral("slow.test"), 100ms)));
    EXPECT_NE(again.error.find("timed out"), std::string::npos) << again.error;
    EXPECT_EQ(server.aQuestions.value("slow.test"), asked);
    // The resolver gives up on its own in a few seconds.
    EXPECT_TRUE(waitUntil([&] { return !probe.isLookupRunning(); }, 10s));
}

TEST_F(EventLoopLookup, ACallerThatFindsALookupInFlightTakesItsAnswer) {
    // The 5-second watch and a session start probe at the same moment: one lookup, one answer for both.
    NameServer server;
    server.answers.insert("probe.test", {0x7F000001});
    server.delay = 150ms;
    EventLoopLookupProbe probe(server.address());
    std::optional<Outcome> tick, start;
    auto first = [&]() -> QCoro::Task<> {
        tick = co_await caught(probe.probe(QStringLiteral("probe.test"), 3000ms));
    };
    auto second = [&]() -> QCoro::Task<> {
        start = co_await caught(probe.probe(QStringLiteral("probe.test"), 3000ms));
    };
    auto a = first();
    auto b = second();
    ASSERT_TRUE(waitUntil([&] { return tick && start; }));
    EXPECT_EQ(tick->online, std::optional<bool>(true)) << tick->error;
    EXPECT_EQ(start->online, std::optional<bool>(true)) << start->error;
    EXPECT_EQ(server.aQuestions.value("probe.test"), 1);
}

TEST_F(EventLoopLookup, EachProbeAsksTheServerAgain) {
    // An answer that came a moment ago says nothing of the network now: no answer is kept, even one
    // the server gave a minute to live.
    NameServer server;
    server.answers.insert("probe.test", {0xC0000207});
    EventLoopLookupProbe probe(server.address());
    EXPECT_EQ(run(caught(probe.probe(QStringLiteral("probe.test"), 3000ms))).online,
              std::optional<bool>(true));
    EXPECT_EQ(run(caught(probe.probe(QStringLiteral("probe.test"), 3000ms))).online,
              std::optional<bool>(true));
    EXPECT_EQ(server.aQuestions.value("probe.test"), 2);
    server.answers.remove("probe.test");
    const Outcome gone = run(caught(probe.probe(QStringLiteral("probe.test"), 3000ms)));
    EXPECT_FALSE(gone.online.value_or(false)) << gone.error;
    EXPECT_EQ(server.aQuestions.value("probe.test"), 3);
}
