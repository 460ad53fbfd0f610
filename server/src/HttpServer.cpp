/*
 * Serves HTTP/1.x on raw non-blocking sockets. A Listener passes each accepted descriptor to
 * HttpServer::accept, which counts it against maximumConnections and creates an HttpConnection,
 * or, past the limit, one that only writes the overloaded response. Each connection moves through
 * Reading, Processing, Writing, Lingering and Closed, driven by a read notifier, a write notifier
 * and one timer. A complete request goes to the handler with an HttpReply holding a serial; the
 * answer comes back through sendReply, which ignores any serial but the current one. closeNow
 * reports to connectionClosed so the open or refused count drops again.
 */
#include "HttpServer.h"

#include <QElapsedTimer>
#include <QSocketNotifier>
#include <QTcpServer>
#include <QTimer>

#include <cerrno>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// What a refused or finished connection may still send us before it is closed: read away so
// that closing does not reset the connection before the client has read its answer.
constexpr qint64 drainLimit = 16 * 1024 * 1024;
// How long a connection closed for writing may go on sending before the socket is closed; each
// read restarts it.
constexpr int lingerMs = 2000;
// Refused connections waiting for their clients to read the 503: beyond this many they are
// closed at once.
constexpr int maximumRefusedLingering = 64;

// Statuses not listed get the phrase "Status"; clients go by the number.
QByteArray reasonPhrase(int status) {
    switch (status) {
    case 100:
        return "Continue";
    case 200:
        return "OK";
    case 400:
        return "Bad Request";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 408:
        return "Request Timeout";
    case 413:
        return "Payload Too Large";
    case 431:
        return "Request Header Fields Too Large";
    case 500:
        return "Internal Server Error";
    case 501:
        return "Not Implemented";
    case 503:
        return "Service Unavailable";
    case 505:
        return "HTTP Version Not Supported";
    default:
        return "Status";
    }
}

// Overriding incomingConnection hands the raw descriptor to HttpServer, so no QTcpSocket is
// created for it.
class Listener final : public QTcpServer {
public:
    explicit Listener(std::function<void(qintptr)> accept, QObject* parent)
        : QTcpServer(parent)
        , m_accept(std::move(accept)) {}

protected:
    void incomingConnection(qintptr descriptor) override { m_accept(descriptor); }

private:
    std::function<void(qintptr)> m_accept;
};

} // namespace

HttpResponse HttpResponse::text(int status, const QByteArray& text) {
    return {status, QByteArrayLiteral("text/plain; charset=utf-8"), text, {}, false};
}

// Content-Length is the body's size even for HEAD, where the body itself is left out, so a HEAD
// answer tells the length a GET would get.
QByteArray HttpServer::serialize(const HttpResponse& response, bool headOnly, bool close) {
    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' +
                      reasonPhrase(response.status) + "\r\n";
    if (!response.contentType.isEmpty())
        head += "Content-Type: " + response.contentType + "\r\n";
    head += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    head += close ? "Connection: close\r\n" : "Connection: keep-alive\r\n";
    for (const auto& [name, value] : response.headers)
        head += name + ": " + value + "\r\n";
    head += "\r\n";
    if (!headOnly)
        head += response.body;
    return head;
}

// One client connection, read and written without blocking on the server's thread.
class HttpConnection final : public QObject {
public:
    // A refused connection never reads: it writes the overloaded response with close set, and it
    // is tallied as refused, not open.
    HttpConnection(HttpServer* server, int descriptor, bool refused)
        : QObject(server)
        , m_server(server)
        , m_fd(descriptor)
        , m_counted(!refused)
        , m_read(descriptor, QSocketNotifier::Read)
        , m_write(descriptor, QSocketNotifier::Write)
        , m_parser(server->options().limits) {
        m_clock.start();
        m_lastActivity = 0;
        // The write notifier stays off until a send would block; on a writable socket it would
        // otherwise fire continually.
        m_write.setEnabled(false);
        connect(&m_read, &QSocketNotifier::activated, this, [this] { onReadable(); });
        connect(&m_write, &QSocketNotifier::activated, this, [this] { flush(); });
        m_timer.setSingleShot(true);
        connect(&m_timer, &QTimer::timeout, this, [this] { onTimeout(); });
        if (refused) {
            m_read.setEnabled(false);
            respond(m_server->options().overloaded, true);
            return;
        }
        armTimer();
    }

    ~HttpConnection() override {
        if (m_fd >= 0)
            ::close(m_fd);
    }

    // An answer for an earlier request, or one that arrives while no request is being processed,
    // is dropped. The connection closes after the answer when the handler asks, when the client
    // did not keep alive, or when the client has already shut its sending side.
    void sendReply(quint64 serial, HttpResponse response) {
        if (serial != m_serial || m_phase != Phase::Processing)
            return;
        respond(response, response.close || !m_keepAlive || m_peerClosed);
    }

    bool waitsFor(quint64 serial) const {
        return serial == m_serial && m_phase == Phase::Processing;
    }

private:
    enum class Phase { Reading, Processing, Writing, Lingering, Closed };

    qint64 now() const { return m_clock.elapsed(); }

    // Reads until the socket would block, feeding the parser one 16 KiB chunk at a time.
    void onReadable() {
        char chunk[16 * 1024];
        for (;;) {
            const ssize_t n = ::recv(m_fd, chunk, sizeof chunk, 0);
            if (n > 0) {
                m_lastActivity = now();
                // While lingering, bytes are counted and discarded; past 16 MiB the socket is
                // closed at once, and each read restarts the linger timer.
                if (m_phase == Phase::Lingering) {
                    m_drained += n;
                    if (m_drained > drainLimit)
                        return closeNow();
                    m_timer.start(lingerMs);
                    continue;
                }
                // The start of a request is taken at its first byte, for the requestTimeoutMs
                // deadline.
                if (!m_parser.hasPartialRequest() &&
                    m_parser.state() == HttpRequestParser::State::Incomplete)
                    m_requestStarted = now();
                m_parser.feed(chunk, n);
                // A complete request (or a refused one) is handled before more is read:
                // requests sent back to back wait in the kernel, not in our memory.
                if (m_parser.state() != HttpRequestParser::State::Incomplete)
                    break;
                continue;
            }
            if (n == 0) {
                // The client will send nothing more; it may still read what we answer.
                m_peerClosed = true;
                m_read.setEnabled(false);
                break;
            }
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK)
                break;
            return closeNow();
        }
        // A lingering connection closes once the client's end of file arrives, as there is nothing
        // left to wait for.
        if (m_phase == Phase::Lingering) {
            if (m_peerClosed)
                closeNow();
            return;
        }
        // In the other phases input waits in the parser until the current answer has been written.
        if (m_phase == Phase::Reading)
            processInput();
    }

    void processInput() {
        switch (m_parser.state()) {
        case HttpRequestParser::State::Complete: {
            // take resets the parser, which may already hold the next pipelined request; that one
            // is handled after this answer has been written.
            const HttpRequest request = m_parser.take();
            m_keepAlive = request.keepAlive;
            m_headOnly = request.method == "HEAD";
            m_phase = Phase::Processing;
            m_read.setEnabled(false);
            m_timer.stop();
            // Each request gets a new serial, so a late reply meant for an earlier one cannot be
            // taken for this one.
            const quint64 serial = ++m_serial;
            m_server->m_handler(request, HttpReply(this, serial));
            return;
        }
        case HttpRequestParser::State::Failed: {
            m_headOnly = false;
            m_phase = Phase::Processing;
            // A parse failure is answered and the connection closed after it, since the parser has
            // dropped its buffer.
            respond(refusal(m_parser.failureStatus(), m_parser.failureReason()), true);
            return;
        }
        case HttpRequestParser::State::Incomplete:
            if (m_peerClosed) {
                // Gone before finishing a request: nobody to answer.
                closeNow();
                return;
            }
            // The interim 100 Continue is queued while still in Reading, so flush sends it without
            // calling answered.
            if (m_parser.wantsContinue()) {
                m_parser.continueSent();
                queue("HTTP/1.1 100 Continue\r\n\r\n");
            }
            armTimer();
            return;
        }
    }

    HttpResponse refusal(int status, const QString& reason) const {
        const auto& format = m_server->options().refusal;
        // Without a refusal formatter the reason goes out as plain text.
        return format ? format(status, reason) : HttpResponse::text(status, reason.toUtf8() + '\n');
    }

    // Reading is off while the answer is written; answered turns it back on for a kept-alive
    // connection.
    void respond(const HttpResponse& response, bool close) {
        m_phase = Phase::Writing;
        m_closeAfterWrite = close;
        m_read.setEnabled(false);
        queue(HttpServer::serialize(response, m_headOnly, close));
    }

    void queue(const QByteArray& bytes) {
        m_out.append(bytes);
        flush();
    }

    // MSG_NOSIGNAL stops a vanished client from raising SIGPIPE; the error then closes the
    // connection. When a send would block, the write notifier is enabled and calls flush again
    // once the socket can take more.
    void flush() {
        while (m_outPosition < m_out.size()) {
            const ssize_t n = ::send(m_fd, m_out.constData() + m_outPosition,
                                     size_t(m_out.size() - m_outPosition), MSG_NOSIGNAL);
            if (n > 0) {
                m_outPosition += n;
                m_lastActivity = now();
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                m_write.setEnabled(true);
                armTimer();
                return;
            }
            // EPIPE, ECONNRESET: the client is gone.
            return closeNow();
        }
        // Only after every byte has gone out is the buffer cleared, and answered runs only for a
        // response, never after a 100 Continue.
        m_out.clear();
        m_outPosition = 0;
        m_write.setEnabled(false);
        if (m_phase == Phase::Writing)
            answered();
    }

    void answered() {
        if (m_closeAfterWrite) {
            if (m_peerClosed)
                return closeNow();
            // Our side is done; read away whatever the client still sends so that closing
            // does not reset the connection under the answer it has yet to read.
            ::shutdown(m_fd, SHUT_WR);
            m_phase = Phase::Lingering;
            m_read.setEnabled(true);
            m_timer.start(lingerMs);
            return;
        }
        m_phase = Phase::Reading;
        m_lastActivity = now();
        m_requestStarted = now();
        // A request the parser already holds complete or failed, or a client that has closed, is
        // handled at once, because no further read event would come for it.
        if (m_parser.state() != HttpRequestParser::State::Incomplete || m_peerClosed) {
            processInput();
            return;
        }
        m_read.setEnabled(true);
        armTimer();
    }

    // The deadline is the idle limit counted from the last activity, tightened to the request
    // limit from the first byte while a request is partly read. With idle 30000 ms, request 10000
    // ms, first byte at 0 and activity at 8000, min(38000, 10000) sets the timer for 10000. A
    // deadline already past fires at once.
    void armTimer() {
        const HttpServer::Options& options = m_server->options();
        qint64 deadline = m_lastActivity + options.idleTimeoutMs;
        if (m_phase == Phase::Reading && m_parser.hasPartialRequest())
            deadline = std::min(deadline, m_requestStarted + options.requestTimeoutMs);
        m_timer.start(int(std::max<qint64>(0, deadline - now())));
    }

    void onTimeout() {
        switch (m_phase) {
        case Phase::Reading: {
            const HttpServer::Options& options = m_server->options();
            // Both limits are checked again, since activity may have moved the deadline after the
            // timer was set.
            const bool idle = now() - m_lastActivity >= options.idleTimeoutMs;
            const bool late = m_parser.hasPartialRequest() &&
                              now() - m_requestStarted >= options.requestTimeoutMs;
            if (!idle && !late)
                return armTimer();
            // An idle connection between requests is closed without an answer; one with a partly
            // read request first gets 408.
            if (!m_parser.hasPartialRequest())
                return closeNow();
            m_phase = Phase::Processing;
            m_headOnly = false;
            respond(refusal(408, QStringLiteral("the request did not arrive in time")), true);
            return;
        }
        case Phase::Writing:
            // The client stopped reading its answer.
            if (now() - m_lastActivity >= m_server->options().idleTimeoutMs)
                return closeNow();
            // Every send that makes progress moves m_lastActivity, so the timer is armed again
            // from it.
            return armTimer();
        case Phase::Lingering:
            return closeNow();
        // No timeout applies while the handler works; the timer was stopped when the request was
        // taken.
        case Phase::Processing:
        case Phase::Closed:
            return;
        }
    }

    // Runs once; m_fd becomes -1 so the destructor does not close the descriptor again, and
    // deleteLater lets callers still on the stack return before the object goes.
    void closeNow() {
        if (m_phase == Phase::Closed)
            return;
        m_phase = Phase::Closed;
        m_read.setEnabled(false);
        m_write.setEnabled(false);
        m_timer.stop();
        ::close(m_fd);
        m_fd = -1;
        m_server->connectionClosed(this, m_counted);
        deleteLater();
    }

    HttpServer* m_server;
    int m_fd;
    bool m_counted;
    QSocketNotifier m_read;
    QSocketNotifier m_write;
    QTimer m_timer;
    QElapsedTimer m_clock;
    HttpRequestParser m_parser;
    Phase m_phase = Phase::Reading;
    QByteArray m_out;
    qsizetype m_outPosition = 0;
    qint64 m_lastActivity = 0;
    qint64 m_requestStarted = 0;
    qint64 m_drained = 0;
    quint64 m_serial = 0;
    bool m_keepAlive = true;
    bool m_headOnly = false;
    bool m_closeAfterWrite = false;
    bool m_peerClosed = false;
};

HttpReply::HttpReply(HttpConnection* connection, quint64 serial)
    : m_connection(connection)
    , m_serial(serial) {}

// With no connection the answer is dropped.
void HttpReply::send(HttpResponse response) const {
    if (m_connection)
        m_connection->sendReply(m_serial, std::move(response));
}

// True only while the connection is processing the request of this very serial.
bool HttpReply::isWanted() const {
    return m_connection && m_connection->waitsFor(m_serial);
}

HttpServer::HttpServer(Options options, Handler handler, QObject* parent)
    : QObject(parent)
    , m_options(std::move(options))
    , m_handler(std::move(handler)) {}

HttpServer::~HttpServer() = default;

bool HttpServer::listen(const QHostAddress& address, quint16 port, QString* error) {
    // The server is the listener's parent, so the listener goes when the server does.
    auto* listener = new Listener([this](qintptr descriptor) { accept(descriptor); }, this);
    // Out of descriptors, the listener pauses; it tries again shortly instead of spinning or
    // giving up for good.
    connect(listener, &QTcpServer::acceptError, this, [listener] {
        QTimer::singleShot(100, listener, [listener] { listener->resumeAccepting(); });
    });
    if (!listener->listen(address, port)) {
        if (error)
            *error = QStringLiteral("cannot listen on %1 port %2: %3")
                         .arg(address.toString())
                         .arg(port)
                         .arg(listener->errorString());
        delete listener;
        return false;
    }
    m_listener = listener;
    return true;
}

quint16 HttpServer::port() const {
    return m_listener ? m_listener->serverPort() : 0;
}

QHostAddress HttpServer::address() const {
    return m_listener ? m_listener->serverAddress() : QHostAddress();
}

void HttpServer::accept(qintptr descriptor) {
    // The descriptor is made non-blocking before a connection uses it, as the read and write loops
    // stop on EAGAIN.
    const int fd = int(descriptor);
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    // Past maximumConnections a connection still gets the overloaded answer, up to 64 such at a
    // time; beyond that it is closed without a word.
    if (m_open >= m_options.maximumConnections) {
        if (m_refused >= maximumRefusedLingering) {
            ::close(fd);
            return;
        }
        ++m_refused;
        new HttpConnection(this, fd, true);
        return;
    }
    ++m_open;
    new HttpConnection(this, fd, false);
}

// counted says which tally the connection was in, as chosen in accept.
void HttpServer::connectionClosed(HttpConnection*, bool counted) {
    if (counted)
        --m_open;
    else
        --m_refused;
}
