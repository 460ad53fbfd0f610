// The service's HTTP side: reading requests (table of inputs), and what a server on the open
// network must do over real connections: answer a client that half-closed, close silent
// connections, cap open connections with a clear answer, keep calls from waiting for each
// other, refuse calls beyond the queue at once.
#include "HttpRequestParser.h"
#include "ServiceFixture.h"

#include "support/HttpLoad.h"

#include <QSemaphore>

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <mutex>

namespace {

using State = HttpRequestParser::State;

TEST(HttpRequestParserTest, ReadsRequestsWhateverWayTheBytesArrive) {
    const QByteArray post = "POST /Service.asmx?x=1 HTTP/1.1\r\nHost: h\r\n"
                            "Content-Length: 5\r\n\r\nhello";
    const struct {
        const char* name;
        QByteArray bytes;
        QByteArray method;
        QByteArray body;
        bool keepAlive;
    } cases[] = {
        {"get", "GET / HTTP/1.1\r\nHost: h\r\n\r\n", "GET", "", true},
        {"post", post, "POST", "hello", true},
        {"bare line feeds", "POST / HTTP/1.1\nContent-Length: 2\n\nhi", "POST", "hi", true},
        {"chunked",
         "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n"
         "3;ext=1\r\nhel\r\n2\r\nlo\r\n0\r\nTrailer: x\r\n\r\n",
         "POST", "hello", true},
        {"close asked", "GET / HTTP/1.1\r\nConnection: close\r\n\r\n", "GET", "", false},
        {"http 1.0", "GET / HTTP/1.0\r\n\r\n", "GET", "", false},
        {"http 1.0 keep-alive", "GET / HTTP/1.0\r\nConnection: Keep-Alive\r\n\r\n", "GET", "",
         true},
    };
    // In the chunked case the ;ext=1 extension and the trailer header are skipped, so the chunks
    // hel and lo make the body hello; bare line feeds are accepted in place of CR LF.
    for (const auto& c : cases) {
        for (const bool byteByByte : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (byteByByte ? " byte by byte" : " at once"));
            HttpRequestParser parser({});
            if (byteByByte) {
                // Stops one byte short, so the final byte alone completes the request.
                for (qsizetype i = 0; i + 1 < c.bytes.size(); ++i)
                    ASSERT_EQ(parser.feed(c.bytes.mid(i, 1)), State::Incomplete);
                ASSERT_EQ(parser.feed(c.bytes.right(1)), State::Complete);
            } else {
                ASSERT_EQ(parser.feed(c.bytes), State::Complete);
            }
            const HttpRequest request = parser.take();
            EXPECT_EQ(request.method, c.method);
            EXPECT_EQ(request.body, c.body);
            EXPECT_EQ(request.keepAlive, c.keepAlive);
            // take() hands over the only buffered request and leaves the parser empty, ready for
            // the next one.
            EXPECT_EQ(parser.state(), State::Incomplete);
            EXPECT_FALSE(parser.hasPartialRequest());
        }
    }
    // target keeps the query string, while path() and query() split it; header() finds
    // Content-Length through a lower-case name.
    HttpRequestParser parser({});
    ASSERT_EQ(parser.feed(post), State::Complete);
    const HttpRequest request = parser.take();
    EXPECT_EQ(request.path(), QStringLiteral("/Service.asmx"));
    EXPECT_EQ(request.query().queryItemValue(QStringLiteral("x")), QStringLiteral("1"));
    EXPECT_EQ(request.header("content-length"), QByteArrayLiteral("5"));
}

// One feed holds a GET, a POST whose one-byte body is x, and GE, the start of a third request.
// After the first take the POST is already buffered, so the state stays Complete; after the
// second, GE is kept as a partial request, and T /c finishes GET /c.
TEST(HttpRequestParserTest, RequestsSentBackToBackAreReadOneAfterAnother) {
    HttpRequestParser parser({});
    ASSERT_EQ(
        parser.feed("GET /a HTTP/1.1\r\n\r\nPOST /b HTTP/1.1\r\nContent-Length: 1\r\n\r\nxGE"),
        State::Complete);
    EXPECT_EQ(parser.take().target, QByteArrayLiteral("/a"));
    ASSERT_EQ(parser.state(), State::Complete);
    EXPECT_EQ(parser.take().body, QByteArrayLiteral("x"));
    EXPECT_TRUE(parser.hasPartialRequest());
    ASSERT_EQ(parser.feed("T /c HTTP/1.1\r\n\r\n"), State::Complete);
    EXPECT_EQ(parser.take().target, QByteArrayLiteral("/c"));
}

// Limits are 256 head bytes and 100 body bytes. Chunk size 65 is hex for 101, one over the body
// limit, so it fails before any chunk data arrives; three bytes after a chunk size of 1 fail with
// 400; 300 bytes of header with no blank line pass the head limit and give 431.
TEST(HttpRequestParserTest, RefusesWhatItCannotOrMustNotRead) {
    HttpRequestParser::Limits limits;
    limits.maximumHeadBytes = 256;
    limits.maximumBodyBytes = 100;
    const struct {
        const char* name;
        QByteArray bytes;
        int status;
    } cases[] = {
        {"not a request line", "HELLO\r\n\r\n", 400},
        {"other protocol", "GET / SPDY/3\r\n\r\n", 400},
        {"http 2", "GET / HTTP/2.0\r\n\r\n", 505},
        {"folded header", "GET / HTTP/1.1\r\nA: b\r\n c\r\n\r\n", 400},
        {"length not a number", "POST / HTTP/1.1\r\nContent-Length: 1x\r\n\r\n", 400},
        {"signed length", "POST / HTTP/1.1\r\nContent-Length: +1\r\n\r\n", 400},
        {"length and chunks",
         "POST / HTTP/1.1\r\nContent-Length: 1\r\n"
         "Transfer-Encoding: chunked\r\n\r\n",
         400},
        {"unknown encoding", "POST / HTTP/1.1\r\nTransfer-Encoding: gzip\r\n\r\n", 501},
        {"declared body too large", "POST / HTTP/1.1\r\nContent-Length: 101\r\n\r\n", 413},
        {"chunks too large", "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n65\r\n", 413},
        {"chunk size not hex", "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n", 400},
        {"chunk longer than said",
         "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n"
         "1\r\nabc\r\n",
         400},
        {"head too large", "GET / HTTP/1.1\r\nX: " + QByteArray(300, 'a'), 431},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HttpRequestParser parser(limits);
        EXPECT_EQ(parser.feed(c.bytes), State::Failed);
        EXPECT_EQ(parser.failureStatus(), c.status);
        EXPECT_FALSE(parser.failureReason().isEmpty());
    }
    HttpRequestParser parser(limits);
    // The declared 1000 bytes break the limit, yet the body is still tracked: 1000 minus the 5
    // bytes already fed leaves 995.
    ASSERT_EQ(parser.feed("POST / HTTP/1.1\r\nContent-Length: 1000\r\n\r\n12345"), State::Failed);
    EXPECT_EQ(parser.remainingBodyBytes(), 995);
}

// With Expect: 100-continue and only the head received, the parser waits and wants an interim
// answer until continueSent() is called; when the body comes in the same feed, the request
// completes and no 100 Continue is wanted.
TEST(HttpRequestParserTest, AsksForTheBodyOnlyWhenTheClientWaitsForLeave) {
    HttpRequestParser parser({});
    ASSERT_EQ(parser.feed("POST / HTTP/1.1\r\nExpect: 100-continue\r\nContent-Length: 2\r\n\r\n"),
              State::Incomplete);
    EXPECT_TRUE(parser.wantsContinue());
    parser.continueSent();
    EXPECT_FALSE(parser.wantsContinue());
    ASSERT_EQ(parser.feed("ok"), State::Complete);
    HttpRequestParser withBody({});
    ASSERT_EQ(withBody.feed("POST / HTTP/1.1\r\nExpect: 100-continue\r\nContent-Length: 2\r\n\r\n"
                            "ok"),
              State::Complete);
    EXPECT_FALSE(withBody.wantsContinue());
}

// A client socket driven without blocking, so the service on this thread keeps running.
class RawClient {
public:
    // connect runs while the socket is still blocking; O_NONBLOCK is set only afterwards, so each
    // later recv returns at once when nothing has arrived.
    explicit RawClient(quint16 port) {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        m_connected = ::connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        ::fcntl(m_fd, F_SETFL, ::fcntl(m_fd, F_GETFL) | O_NONBLOCK);
    }
    ~RawClient() { ::close(m_fd); }

    bool connected() const { return m_connected; }
    void send(const QByteArray& bytes) {
        // MSG_NOSIGNAL turns a send on a closed connection into an error return instead of
        // SIGPIPE, and the assertion then fails; a short send on the non-blocking socket fails it
        // too.
        ASSERT_EQ(::send(m_fd, bytes.constData(), std::size_t(bytes.size()), MSG_NOSIGNAL),
                  bytes.size());
    }
    void shutdownWrite() { ::shutdown(m_fd, SHUT_WR); }

    // Reads until the service closes the connection (true) or the time-out passes.
    bool readUntilClosed(int timeoutMs = 10000) {
        return waitUntil([this] { return readSome(); }, timeoutMs);
    }
    // Reads until the text has arrived.
    bool readUntil(const QByteArray& text, int timeoutMs = 10000) {
        return waitUntil(
            [&] {
                readSome();
                return m_received.contains(text);
            },
            timeoutMs);
    }
    const QByteArray& received() const { return m_received; }

private:
    // True once the other side closed.
    bool readSome() {
        if (m_closed)
            return true;
        char chunk[4096];
        for (;;) {
            const ssize_t n = ::recv(m_fd, chunk, sizeof chunk, 0);
            if (n > 0) {
                m_received.append(chunk, n);
                continue;
            }
            // recv returning 0 is an orderly close, and any error other than EAGAIN or EINTR, such
            // as a reset, counts as closed too; EAGAIN means nothing more for now, so false is
            // returned.
            if (n == 0 || (errno != EAGAIN && errno != EINTR))
                m_closed = true;
            return m_closed;
        }
    }

    int m_fd = -1;
    bool m_connected = false;
    bool m_closed = false;
    QByteArray m_received;
};

// "HTTP/1.1 " is 9 characters, so mid(9, 3) is the status: "HTTP/1.1 503 ..." gives 503. Anything
// else, an empty answer included, gives 0, which matches no expected status.
int statusOf(const QByteArray& answer) {
    return answer.startsWith("HTTP/1.1 ") ? answer.mid(9, 3).toInt() : 0;
}

} // namespace

class HttpFrontEndTest : public ServiceTest {
protected:
    // A one-second idle time-out, four connections, two workers and a queue of one keep every
    // limit small enough to reach with a few clients.
    ServiceOptions options() override {
        ServiceOptions options = ServiceTest::options();
        options.idleTimeoutMs = 1000;
        options.maximumConnections = 4;
        options.workers = 2;
        options.maximumQueuedCalls = 1;
        // UserLogin and getUserInfo each add a permit to m_loginsStarted and then block until the
        // test releases m_loginGate, so a test can keep workers busy as long as it needs.
        options.callStarted = [this](const QString& method) {
            if (method == QLatin1String("UserLogin") || method == QLatin1String("getUserInfo")) {
                m_loginsStarted.release();
                m_loginGate.acquire();
            }
        };
        return options;
    }

    void TearDown() override {
        // Whatever a failed test left waiting goes on.
        m_loginGate.release(100);
        ServiceTest::TearDown();
    }

    QByteArray soap(const QString& method, const QList<QPair<QString, QString>>& params,
                    bool keepAlive = false) {
        return HttpLoad::post("/Service.asmx", envelope(method, params), keepAlive);
    }

    QByteArray login() {
        return soap(QStringLiteral("UserLogin"),
                    {{QStringLiteral("phone"), owner}, {QStringLiteral("pwd"), ownerPassword}});
    }

    QByteArray userInfo() {
        return soap(QStringLiteral("getUserInfo"), {{QStringLiteral("phone"), owner}});
    }

    QByteArray notice() {
        return soap(QStringLiteral("getNotice"), {{QStringLiteral("phone"), owner}});
    }

    // Held logins and getUserInfo calls: they wait in callStarted until released.
    QSemaphore m_loginGate;
    // Nothing acquires m_loginsStarted, so available() is the number of held calls that have
    // reached callStarted.
    QSemaphore m_loginsStarted;
};
KOVIRA_ON_BOTH_BACKENDS(HttpFrontEndTest);

// The request asks for keep-alive and the client then half-closes: the service must still send the
// answer and then close, which readUntilClosed reports as true.
TEST_P(HttpFrontEndTest, AClientThatHalfClosesAfterItsRequestStillGetsTheAnswer) {
    RawClient client(service->port());
    ASSERT_TRUE(client.connected());
    client.send(soap(QStringLiteral("getNotice"), {{QStringLiteral("phone"), owner}}, true));
    client.shutdownWrite();
    ASSERT_TRUE(client.readUntilClosed());
    EXPECT_EQ(statusOf(client.received()), 200);
    EXPECT_TRUE(client.received().contains("getNoticeResult"));
}

TEST_P(HttpFrontEndTest, SilentConnectionsAreClosedAndAHalfSentRequestIsToldSo) {
    RawClient silent(service->port());
    RawClient halfSent(service->port());
    halfSent.send("POST /Service.asmx HTTP/1.1\r\nContent-Length: 500\r\n\r\n<soap");
    // Both connections must be counted as open before the one-second idle time-out is relied on.
    ASSERT_TRUE(waitUntil([&] { return service->openConnections() == 2; }));
    ASSERT_TRUE(silent.readUntilClosed());
    ASSERT_TRUE(halfSent.readUntilClosed());
    // The silent connection is closed without a byte, while the one that sent a head and 5 of its
    // 500 body bytes gets a 408 carrying a SOAP client fault.
    EXPECT_TRUE(silent.received().isEmpty());
    EXPECT_EQ(statusOf(halfSent.received()), 408);
    EXPECT_TRUE(halfSent.received().contains("soap:Client"));
    EXPECT_TRUE(waitUntil([&] { return service->openConnections() == 0; }));
}

// Four idle clients fill the cap of four, so a fifth is answered 503 and closed. Destroying one
// idle client closes its socket; once the count drops to three, a new client is served.
TEST_P(HttpFrontEndTest, ConnectionsOverTheCapAreToldTheServiceIsBusyAndLaterOnesGetThrough) {
    std::vector<std::unique_ptr<RawClient>> idle;
    for (int i = 0; i < 4; ++i)
        idle.push_back(std::make_unique<RawClient>(service->port()));
    ASSERT_TRUE(waitUntil([&] { return service->openConnections() == 4; }));
    RawClient refused(service->port());
    refused.send(notice());
    ASSERT_TRUE(refused.readUntilClosed());
    EXPECT_EQ(statusOf(refused.received()), 503);
    EXPECT_TRUE(refused.received().contains("Retry-After: 1"));
    EXPECT_TRUE(refused.received().contains("the service is busy"));

    idle.pop_back();
    ASSERT_TRUE(waitUntil([&] { return service->openConnections() == 3; }));
    RawClient admitted(service->port());
    admitted.send(notice());
    ASSERT_TRUE(admitted.readUntilClosed());
    EXPECT_EQ(statusOf(admitted.received()), 200);
}

// The login blocks one of the two workers in callStarted; the other answers getNotice while the
// login is still unfinished, and one release lets the login end with 200.
TEST_P(HttpFrontEndTest, AHeldLoginDoesNotHoldOtherCalls) {
    HttpLoad logins;
    logins.start({{{service->port(), login()}}, 1, false});
    ASSERT_TRUE(waitUntil([&] { return m_loginsStarted.available() == 1; }));
    // The one login is held on one worker; the other worker answers meanwhile.
    const CallResult answered =
        call(QStringLiteral("getNotice"), {{QStringLiteral("phone"), owner}});
    EXPECT_EQ(answered.outcome, CallResult::Outcome::Reply);
    EXPECT_FALSE(logins.isFinished());
    m_loginGate.release();
    ASSERT_TRUE(waitUntil([&] { return logins.isFinished(); }));
    ASSERT_EQ(logins.results().size(), 1u);
    EXPECT_EQ(logins.results().front().status, 200);
}

TEST_P(HttpFrontEndTest, CallsBeyondTheQueueAreRefusedAtOnceNotLeftWaiting) {
    // A login and a getUserInfo hold both workers, a third call waits in the queue, which
    // has room for one.
    std::vector<std::unique_ptr<HttpLoad>> held;
    const QByteArray calls[] = {login(), userInfo(), userInfo()};
    for (int i = 0; i < 3; ++i) {
        held.push_back(std::make_unique<HttpLoad>());
        held.back()->start({{{service->port(), calls[i]}}, 1, false});
        // After each start, held calls plus queued calls must equal the calls sent so far, so each
        // is running or queued before the next goes out and the third lands in the queue.
        ASSERT_TRUE(waitUntil(
            [&] { return m_loginsStarted.available() + service->queuedCalls() == i + 1; }));
    }
    ASSERT_EQ(service->queuedCalls(), 1);
    // With fewer than four connections open, the 503 that follows comes from the full queue, not
    // from the connection cap.
    ASSERT_LT(service->openConnections(), 4);
    HttpLoad extra;
    extra.start({{{service->port(), notice()}}, 1, false});
    ASSERT_TRUE(waitUntil([&] { return extra.isFinished(); }));
    ASSERT_EQ(extra.results().size(), 1u);
    EXPECT_EQ(extra.results().front().status, 503);
    EXPECT_TRUE(extra.results().front().body.contains("the service is busy"));
    m_loginGate.release(3);
    for (const auto& login : held) {
        ASSERT_TRUE(waitUntil([&] { return login->isFinished(); }));
        ASSERT_EQ(login->results().size(), 1u);
        EXPECT_EQ(login->results().front().status, 200);
    }
}

// Three requests go out in one send: a keep-alive SOAP call, a keep-alive GET of /health and a
// closing GET of an unknown path. The answers must follow that order: the first 200 before the
// SOAP result, the second 200 after it, then the 404.
TEST_P(HttpFrontEndTest, RequestsSentBackToBackOnOneConnectionAreAnsweredInOrder) {
    RawClient client(service->port());
    client.send(soap(QStringLiteral("getNotice"), {{QStringLiteral("phone"), owner}}, true) +
                HttpLoad::get("/health", true) + HttpLoad::get("/nothing-here", false));
    ASSERT_TRUE(client.readUntilClosed());
    const QByteArray& all = client.received();
    const qsizetype first = all.indexOf("HTTP/1.1 200");
    const qsizetype second = all.indexOf("HTTP/1.1 200", first + 1);
    const qsizetype third = all.indexOf("HTTP/1.1 404");
    ASSERT_GE(first, 0);
    EXPECT_LT(first, all.indexOf("getNoticeResult"));
    EXPECT_GT(second, all.indexOf("getNoticeResult"));
    EXPECT_GT(third, second);
}

// Only the head goes first; the body is sent once the interim 100 Continue arrives, and
// Connection: close lets readUntilClosed end after the 200.
TEST_P(HttpFrontEndTest, AClientWaitingForLeaveToSendItsBodyGetsIt) {
    RawClient client(service->port());
    const QByteArray body =
        envelope(QStringLiteral("getNotice"), {{QStringLiteral("phone"), owner}});
    client.send("POST /Service.asmx HTTP/1.1\r\nHost: x\r\nExpect: 100-continue\r\n"
                "Connection: close\r\nContent-Length: " +
                QByteArray::number(body.size()) + "\r\n\r\n");
    ASSERT_TRUE(client.readUntil("HTTP/1.1 100 Continue\r\n\r\n"));
    client.send(body);
    ASSERT_TRUE(client.readUntilClosed());
    EXPECT_TRUE(client.received().contains("HTTP/1.1 200 OK"));
    EXPECT_TRUE(client.received().contains("getNoticeResult"));
}

TEST_P(HttpFrontEndTest, PasswordHashesNeverTakeEveryWorker) {
    // Two workers: one login runs, the next waits although a worker is free, and that worker
    // answers the quick call.
    HttpLoad first;
    first.start({{{service->port(), login()}}, 1, false});
    ASSERT_TRUE(waitUntil([&] { return m_loginsStarted.available() == 1; }));
    HttpLoad second;
    second.start({{{service->port(), login()}}, 1, false});
    // The queue holds the second login while only one login is running, so the free worker is left
    // for other calls.
    ASSERT_TRUE(waitUntil([&] { return service->queuedCalls() == 1; }));
    EXPECT_EQ(call(QStringLiteral("getNotice"), {{QStringLiteral("phone"), owner}}).outcome,
              CallResult::Outcome::Reply);
    EXPECT_EQ(m_loginsStarted.available(), 1);
    m_loginGate.release(2);
    ASSERT_TRUE(waitUntil([&] { return first.isFinished() && second.isFinished(); }));
    EXPECT_EQ(first.results().front().status, 200);
    EXPECT_EQ(second.results().front().status, 200);
    // Once both are released, the second login reaches callStarted as well, making two.
    EXPECT_EQ(m_loginsStarted.available(), 2);
}
