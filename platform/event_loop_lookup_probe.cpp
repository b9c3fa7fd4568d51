#include "platform/event_loop_lookup_probe.h"

#ifdef PELMORA_HAVE_CARES
#include "platform/host_lookup_probe.h"

#include <QCoroSignal>
#include <QHash>
#include <QHostAddress>
#include <QHostInfo>
#include <QSocketNotifier>
#include <QTimer>

#include <ares.h>

#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>

namespace {

std::runtime_error probeError(const QString& text) {
    return std::runtime_error(text.toStdString());
}

// One lookup of one host; every probe of that host made while it runs waits for it.
class Lookup : public QObject {
    Q_OBJECT
public:
    explicit Lookup(QString name)
        : host(std::move(name)) {}
    const QString host;
    std::optional<QHostInfo> answer;
Q_SIGNALS:
    void finished();
};

QHostInfo hostInfo(int status, const ares_addrinfo* result) {
    QHostInfo info;
    if (status != ARES_SUCCESS) {
        info.setError(status == ARES_ENOTFOUND || status == ARES_ENODATA ? QHostInfo::HostNotFound
                                                                         : QHostInfo::UnknownError);
        info.setErrorString(QString::fromLatin1(ares_strerror(status)));
        return info;
    }
    QList<QHostAddress> addresses;
    for (const ares_addrinfo_node* node = result ? result->nodes : nullptr; node; node = node->ai_next)
        if (node->ai_addr) addresses << QHostAddress(node->ai_addr);
    info.setAddresses(addresses);
    return info;
}

} // namespace

class EventLoopLookupProbe::Resolver : public QObject {
public:
    explicit Resolver(QString servers)
        : m_servers(std::move(servers)) {
        static std::once_flag library;
        std::call_once(library, [] { ares_library_init(ARES_LIB_INIT_ALL); });
        m_timeout.setSingleShot(true);
        m_timeout.setTimerType(Qt::PreciseTimer);
        connect(&m_timeout, &QTimer::timeout, this, [this] { process(ARES_SOCKET_BAD, ARES_SOCKET_BAD); });
    }

    ~Resolver() override { close(); } // nobody waits any more: every probe holds the resolver

    bool isRunning() const { return !m_running.isEmpty(); }

    // The lookup of `host` in flight, or a new one; it may have its answer already (hosts file).
    std::shared_ptr<Lookup> lookupOf(const QString& host) {
        if (const auto running = m_running.find(host); running != m_running.end()) return running.value();
        auto lookup = std::make_shared<Lookup>(host);
        if (m_reopen && m_running.isEmpty()) close();
        if (!m_channel && !open()) {
            QHostInfo failed;
            failed.setError(QHostInfo::UnknownError);
            failed.setErrorString(m_openError);
            lookup->answer = failed;
            return lookup;
        }
        m_running.insert(host, lookup);
        ares_addrinfo_hints hints{};
        hints.ai_family = AF_UNSPEC; // A and AAAA, as the system resolver asks
        // Only whether an address comes back counts: no ordering, which opens a socket per address.
        hints.ai_flags = ARES_AI_NOSORT;
        const QByteArray name = host.toUtf8();
        ares_getaddrinfo(m_channel, name.constData(), nullptr, &hints, &Resolver::answered,
                         new Pending{this, lookup});
        armTimeout();
        return lookup;
    }

private:
    struct Pending {
        Resolver* resolver;
        std::shared_ptr<Lookup> lookup;
    };

    bool open() {
        ares_options options{};
        int mask = ARES_OPT_SOCK_STATE_CB | ARES_OPT_TIMEOUTMS | ARES_OPT_TRIES;
        options.sock_state_cb = &Resolver::socketState;
        options.sock_state_cb_data = this;
        // Two tries within about the probe's deadline: one lost datagram is not "offline".
        options.timeout = 1500;
        options.tries = 2;
#ifdef ARES_OPT_QUERY_CACHE
        // Newer c-ares keeps answers for up to an hour by default: a host that answered once would stay
        // "online" after the network went. Each probe asks the network.
        options.qcache_max_ttl = 0;
        mask |= ARES_OPT_QUERY_CACHE;
#endif
        int status = ares_init_options(&m_channel, &options, mask);
        if (status == ARES_SUCCESS && !m_servers.isEmpty())
            status = ares_set_servers_ports_csv(m_channel, m_servers.toLatin1().constData());
        if (status != ARES_SUCCESS) {
            m_openError =
                QStringLiteral("resolver unavailable: ") + QString::fromLatin1(ares_strerror(status));
            if (m_channel) ares_destroy(m_channel);
            m_channel = nullptr;
            return false;
        }
        return true;
    }

    void close() {
        m_reopen = false;
        m_timeout.stop();
        if (m_channel) ares_destroy(m_channel);
        m_channel = nullptr;
    }

    static void answered(void* data, int status, int, ares_addrinfo* result) {
        std::unique_ptr<Pending> pending(static_cast<Pending*>(data));
        const std::shared_ptr<Lookup> lookup = pending->lookup;
        lookup->answer = hostInfo(status, result);
        if (result) ares_freeaddrinfo(result);
        if (status == ARES_EDESTRUCTION) return; // the resolver is going, and nobody waits for it
        Resolver* self = pending->resolver;
        self->m_running.remove(lookup->host);
        // A network that failed may be another one now: the configuration is read anew next time.
        if (status != ARES_SUCCESS && status != ARES_ENOTFOUND && status != ARES_ENODATA)
            self->m_reopen = true;
        Q_EMIT lookup->finished();
    }

    static void socketState(void* data, ares_socket_t socket, int readable, int writable) {
        auto* self = static_cast<Resolver*>(data);
        if (!readable && !writable) {
            const auto closed = self->m_sockets.find(socket);
            if (closed == self->m_sockets.end()) return;
            // Possibly from inside one of these notifiers' own signal: deleted afterwards.
            for (std::unique_ptr<QSocketNotifier>* n : {&closed->second.read, &closed->second.write}) {
                if (!*n) continue;
                (*n)->setEnabled(false);
                n->release()->deleteLater();
            }
            self->m_sockets.erase(closed);
            return;
        }
        Watch& watch = self->m_sockets[socket];
        const auto notifier = [self, socket](std::unique_ptr<QSocketNotifier>& n,
                                             QSocketNotifier::Type type) {
            if (n) return;
            n = std::make_unique<QSocketNotifier>(qintptr(socket), type);
            connect(n.get(), &QSocketNotifier::activated, self, [self, socket, type] {
                if (type == QSocketNotifier::Read)
                    self->process(socket, ARES_SOCKET_BAD);
                else
                    self->process(ARES_SOCKET_BAD, socket);
            });
        };
        notifier(watch.read, QSocketNotifier::Read);
        notifier(watch.write, QSocketNotifier::Write);
        watch.read->setEnabled(readable != 0);
        watch.write->setEnabled(writable != 0);
    }

    void process(ares_socket_t read, ares_socket_t write) {
        if (!m_channel) return;
        ares_process_fd(m_channel, read, write);
        armTimeout();
    }

    void armTimeout() {
        timeval left{};
        if (!m_channel || !ares_timeout(m_channel, nullptr, &left)) {
            m_timeout.stop();
            return;
        }
        m_timeout.start(int(left.tv_sec * 1000 + (left.tv_usec + 999) / 1000));
    }

    struct Watch {
        std::unique_ptr<QSocketNotifier> read;
        std::unique_ptr<QSocketNotifier> write;
    };

    const QString m_servers;
    ares_channel m_channel = nullptr;
    QString m_openError;
    bool m_reopen = false;
    std::map<ares_socket_t, Watch> m_sockets;
    QTimer m_timeout;
    QHash<QString, std::shared_ptr<Lookup>> m_running;
};

EventLoopLookupProbe::EventLoopLookupProbe(QString servers)
    : m_resolver(std::make_shared<Resolver>(std::move(servers))) {}

EventLoopLookupProbe::~EventLoopLookupProbe() = default;

bool EventLoopLookupProbe::isLookupRunning() const {
    return m_resolver->isRunning();
}

bool EventLoopLookupProbe::isAvailable() {
    return true;
}

QCoro::Task<bool> EventLoopLookupProbe::probe(const QString& hostName, std::chrono::milliseconds deadline) {
    // Copies: neither the caller's text nor this object need outlive the first suspension.
    const QString host = hostName;
    const std::shared_ptr<Resolver> resolver = m_resolver;
    const std::shared_ptr<Lookup> lookup = resolver->lookupOf(host);
    if (!lookup->answer) co_await qCoro(lookup.get(), &Lookup::finished, deadline);
    if (!lookup->answer)
        throw probeError(
            QStringLiteral("DNS lookup of %1 timed out after %2 ms").arg(host).arg(deadline.count()));
    co_return HostLookupProbe::isOnline(*lookup->answer, host);
}

#include "event_loop_lookup_probe.moc"

#else

EventLoopLookupProbe::EventLoopLookupProbe(QString) {}
EventLoopLookupProbe::~EventLoopLookupProbe() = default;
bool EventLoopLookupProbe::isLookupRunning() const {
    return false;
}
bool EventLoopLookupProbe::isAvailable() {
    return false;
}
QCoro::Task<bool> EventLoopLookupProbe::probe(const QString&, std::chrono::milliseconds) {
    throw std::runtime_error("built without c-ares");
    co_return false;
}

#endif
