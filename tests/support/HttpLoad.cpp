/*
 * Runs a load test on a thread of its own. start() stores the plan, resets the counters and starts
 * run(). run() opens up to the plan's number of nonblocking loopback connections and gives each
 * idle one the next request in turn. One poll() loop serves all of them: it first writes a
 * request's bytes, then reads until parseAnswer finds a complete answer. Each answer, timeout or
 * socket error becomes a Result through finish(), which also decides whether the connection is
 * closed or kept for the next request.
 */
#include "HttpLoad.h"

#include <QList>

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Monotonic nanoseconds. Only differences between two calls are used (latency, deadlines, elapsed
// time), never the absolute value.
qint64 nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

int connectTo(quint16 port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    // TCP_NODELAY sends small requests at once instead of letting Nagle's algorithm hold them
    // back, which would add to the measured latency.
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 &&
        errno != EINPROGRESS) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Per-connection state of run(). fd is -1 while no connection is open, and busy runs from launch()
// to finish(). out and sent track how much of the request is written, and in gathers answer bytes
// until they parse. started, set at launch, is the base for latency and the timeout.
struct Client {
    int fd = -1;
    // Taken from each answer's Connection header and reset to true on every fresh connection;
    // false makes finish() close the socket.
    bool keepAliveLearned = true; // the server's "Connection" answer
    std::size_t request = 0;      // index into the plan's requests of the current request
    bool busy = false;
    QByteArray out;
    qsizetype sent = 0;
    QByteArray in;
    qint64 started = 0;
};

// The answer in the buffer, when complete: status, body and whether the server keeps the
// connection. -1 while incomplete.
int parseAnswer(const QByteArray& in, QByteArray* body, bool* keepAlive, qsizetype* consumed) {
    // The head ends at the first blank line; without one the head is still arriving.
    const qsizetype headEnd = in.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return -1;
    // Split on '\n' and trimmed per line, so the '\r' of each CRLF is dropped.
    const QList<QByteArray> lines = in.left(headEnd).split('\n');
    const QList<QByteArray> statusLine = lines.first().trimmed().split(' ');
    // A status line without a second word gives 0, which run() treats as a complete answer with
    // status 0 and no error.
    if (statusLine.size() < 2)
        return 0;
    // Without a Content-Length header the body counts as empty.
    qint64 length = 0;
    *keepAlive = true;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon < 0)
            continue;
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "content-length")
            length = value.toLongLong();
        else if (name == "connection" && value.toLower() == "close")
            *keepAlive = false;
    }
    // Example: with the head ending at offset 40 and Content-Length 10, the answer needs 54 bytes.
    // With 50 in the buffer this returns -1 and run() keeps reading.
    if (in.size() < headEnd + 4 + length)
        return -1;
    *body = in.mid(headEnd + 4, length);
    *consumed = headEnd + 4 + length;
    // The second word of the status line, so "HTTP/1.1 200 OK" gives 200.
    return statusLine[1].toInt();
}

} // namespace

// Content-Length is the body's size in bytes. "Connection: close" is added only when keepAlive is
// false, since HTTP/1.1 connections persist by default.
QByteArray HttpLoad::post(const QByteArray& path, const QByteArray& body, bool keepAlive) {
    return "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" +
           "Content-Type: text/xml; charset=utf-8\r\nContent-Length: " +
           QByteArray::number(body.size()) + "\r\n" + (keepAlive ? "" : "Connection: close\r\n") +
           "\r\n" + body;
}

QByteArray HttpLoad::get(const QByteArray& path, bool keepAlive) {
    return "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" +
           QByteArray(keepAlive ? "" : "Connection: close\r\n") + "\r\n";
}

// The stop flag ends issuing, and the join waits for the answers in flight. A std::thread still
// joinable at destruction would call std::terminate.
HttpLoad::~HttpLoad() {
    m_stop.store(true);
    if (m_thread.joinable())
        m_thread.join();
}

// The previous run must have been waited for, because assigning to a joinable std::thread calls
// std::terminate. The state is reset before the thread starts, so run() sees it.
void HttpLoad::start(Plan plan) {
    m_plan = std::move(plan);
    m_results.clear();
    m_completed.store(0);
    m_finished.store(false);
    m_stop.store(false);
    m_thread = std::thread([this] { run(); });
}

void HttpLoad::wait() {
    if (m_thread.joinable())
        m_thread.join();
}

void HttpLoad::run() {
    const std::size_t total = m_plan.requests.size();
    // The client count is clamped to between 1 and the number of requests: 8 connections for 3
    // requests give 3 clients. An empty plan still gets one client, which never launches.
    const int count = std::max(1, std::min<int>(m_plan.connections, int(total)));
    std::vector<Client> clients(static_cast<std::size_t>(count));
    const qint64 begin = nowNs();
    // end 0 means no duration; 250 ms gives begin + 250,000,000 ns.
    const qint64 end = m_plan.durationMs > 0 ? begin + qint64(m_plan.durationMs) * 1000000 : 0;
    // Requests handed out so far (round and round with a duration).
    std::size_t issued = 0;
    // Without a duration each request goes out once. With one, requests go out until the deadline,
    // and with repeat off also at most once each. Stop or an empty plan ends issuing, but requests
    // in flight still complete.
    const auto more = [&] {
        if (total == 0 || m_stop.load())
            return false;
        if (end > 0)
            return nowNs() < end && (m_plan.repeat || issued < total);
        return issued < total;
    };
    // A connection is closed when the server answered "close", the plan does not keep connections
    // alive, or the request failed. The next launch() then reconnects instead of reusing a broken
    // socket.
    const auto finish = [&](Client& client, Result result) {
        result.latencyNs = nowNs() - client.started;
        result.request = client.request;
        const bool failed = !result.error.isEmpty();
        m_results.push_back(std::move(result));
        m_completed.fetch_add(1);
        client.busy = false;
        client.in.clear();
        if (!client.keepAliveLearned || !m_plan.keepAlive || failed) {
            ::close(client.fd);
            client.fd = -1;
        }
    };
    // Requests go to whichever client is idle, in the order issued % total: with 3 requests,
    // issues 0 to 5 pick 0, 1, 2, 0, 1, 2.
    const auto launch = [&](Client& client) {
        client.request = issued % total;
        const Request& request = m_plan.requests[client.request];
        ++issued;
        if (client.fd < 0) {
            client.fd = connectTo(request.port);
            client.keepAliveLearned = true;
        }
        client.out = request.bytes;
        client.sent = 0;
        client.in.clear();
        client.busy = true;
        client.started = nowNs();
        // A failed connect is finished at once with a near-zero latency, which frees the client
        // for the next request.
        if (client.fd < 0)
            finish(client, Result{0, 0, {}, 0, QStringLiteral("cannot connect")});
    };

    std::vector<pollfd> polls(static_cast<std::size_t>(count));
    for (;;) {
        bool anyBusy = false;
        for (Client& client : clients) {
            if (!client.busy && more())
                launch(client);
            anyBusy = anyBusy || client.busy;
        }
        // The loop ends only when no request is in flight after more() refused every idle client.
        if (!anyBusy)
            break;
        for (std::size_t i = 0; i < clients.size(); ++i) {
            const Client& client = clients[i];
            // poll ignores a negative fd, so idle clients take no part. A busy one waits for
            // POLLOUT until its whole request is written, then for POLLIN.
            polls[i].fd = client.busy ? client.fd : -1;
            polls[i].events = client.sent < client.out.size() ? POLLOUT : POLLIN;
            polls[i].revents = 0;
        }
        // The 100 ms limit lets timeouts, the deadline and the stop flag be checked even when no
        // socket is ready. EINTR just goes round again, and any other poll error ends the run.
        if (::poll(polls.data(), polls.size(), 100) < 0 && errno != EINTR)
            break;
        // A request launched before this instant has waited longer than timeoutMs; with 30000 that
        // is 30 s.
        const qint64 late = nowNs() - qint64(m_plan.timeoutMs) * 1000000;
        for (Client& client : clients)
            if (client.busy && client.started < late)
                finish(client, Result{0, 0, {}, 0, QStringLiteral("no answer in time")});
        for (std::size_t i = 0; i < clients.size(); ++i) {
            Client& client = clients[i];
            if (!client.busy || polls[i].revents == 0)
                continue;
            // Partial sends advance sent and the rest goes on a later POLLOUT. MSG_NOSIGNAL turns
            // a closed peer into an EPIPE error instead of a SIGPIPE that would end the test
            // process.
            if (client.sent < client.out.size()) {
                const ssize_t n =
                    ::send(client.fd, client.out.constData() + client.sent,
                           std::size_t(client.out.size() - client.sent), MSG_NOSIGNAL);
                if (n > 0)
                    client.sent += n;
                else if (n < 0 && errno != EAGAIN && errno != EINTR)
                    finish(client,
                           Result{0, 0, {}, 0, QString::fromLocal8Bit(std::strerror(errno))});
                // Reading starts only on a later round, once POLLIN is asked for.
                continue;
            }
            // One recv per readiness; further bytes arrive on later rounds.
            char chunk[65536];
            const ssize_t n = ::recv(client.fd, chunk, sizeof chunk, 0);
            if (n > 0) {
                client.in.append(chunk, n);
                QByteArray body;
                bool keepAlive = true;
                qsizetype consumed = 0;
                // The whole buffer is reparsed after every chunk until the answer is complete.
                const int status = parseAnswer(client.in, &body, &keepAlive, &consumed);
                if (status >= 0) {
                    client.keepAliveLearned = keepAlive;
                    finish(client, Result{0, status, body, 0, QString()});
                }
            } else if (n == 0) {
                // The peer closed the connection before a complete answer arrived.
                finish(client, Result{0, 0, {}, 0, QStringLiteral("closed before the answer")});
            } else if (errno != EAGAIN && errno != EINTR) {
                finish(client, Result{0, 0, {}, 0, QString::fromLocal8Bit(std::strerror(errno))});
            }
        }
    }
    // Closes connections still kept alive after the last answer.
    for (Client& client : clients)
        if (client.fd >= 0)
            ::close(client.fd);
    // Written before the seq_cst store of m_finished, so a caller that sees isFinished() true also
    // reads this value.
    m_elapsedNs = nowNs() - begin;
    m_finished.store(true);
}
