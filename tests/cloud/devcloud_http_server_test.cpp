#include "devcloud/dev_cloud.h"
#include "support/event_loop.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace std::chrono_literals;

namespace {

// A blocking client socket to 127.0.0.1:port, or -1.
int connectTo(quint16 port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

// Keep-alive requests sent back to back without waiting for replies: every one is answered, in
// order, however many queue up behind a slow one.
TEST(DevCloudHttpServer, TwentyThousandPipelinedRequestsOnOneConnectionAreAllAnswered) {
    DevCloud cloud;
    const quint16 port = cloud.listen(0);
    ASSERT_NE(port, 0);
    // The first answer waits, so the rest arrive while the connection is busy.
    DevCloud::Fault slow;
    slow.delayMs = 300;
    cloud.injectFault("GET", QStringLiteral("^/first$"), slow);

    constexpr int count = 20000;
    QByteArray requests = "GET /first HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    for (int i = 1; i < count; ++i)
        requests += "GET /nothing HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";

    const int fd = connectTo(port);
    ASSERT_GE(fd, 0);
    std::thread writer([&] {
        for (qsizetype sent = 0; sent < requests.size();) {
            const ssize_t n =
                ::send(fd, requests.constData() + sent, size_t(requests.size() - sent), MSG_NOSIGNAL);
            if (n <= 0) return;
            sent += n;
        }
    });
    const QByteArray statusLine = "HTTP/1.1 404 "; // every reply: no such endpoint
    QByteArray replies;
    int answered = 0;
    std::atomic<bool> readerDone = false;
    std::thread reader([&] {
        char chunk[65536];
        qsizetype scanned = 0;
        while (answered < count) {
            const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
            if (n <= 0) break;
            replies.append(chunk, n);
            for (qsizetype at = replies.indexOf(statusLine, scanned); at >= 0;
                 at = replies.indexOf(statusLine, at + 1)) {
                ++answered;
                scanned = at + 1;
            }
        }
        readerDone = true;
    });
    testing_support::waitUntil([&] { return readerDone.load(); }, 60s);
    ::shutdown(fd, SHUT_RDWR); // unblocks both threads whatever happened
    writer.join();
    reader.join();
    ::close(fd);

    EXPECT_EQ(answered, count);
    EXPECT_TRUE(replies.endsWith("}"));
    EXPECT_EQ(cloud.requests("GET", QStringLiteral("^/nothing$")).size(), cloud.options().requestLogLimit);
}
