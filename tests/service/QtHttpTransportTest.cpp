/*
 * Checks the Qt HTTP transport end to end against a real TCP server on loopback, so both the bytes
 * sent and the handling of replies are tested. LoopbackHttpServer buffers each socket's bytes
 * until a full header block and its announced body have arrived. It then records the request and
 * answers according to its Mode. The fixture's post() builds an HttpRequest and sends both
 * transport callbacks into one Result, whose reports counter lets a test wait for an outcome and
 * check that exactly one arrived. The last test sends a SoapRequest through the platform's
 * configured transport to the same server.
 */
#include "platform/QtHttpTransport.h"
#include "platform/Platform.h"
#include "platform/ServiceConfig.h"
#include "service/SoapRequest.h"
#include "support/WaitFor.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace {

// A one-purpose HTTP server on loopback: records each request and answers as told.
class LoopbackHttpServer {
public:
    // Reply answers in full. NeverAnswer reads the request and stays silent. StopMidReply
    // announces 1000 body bytes more than it writes, so the reply never completes. Trickle keeps
    // sending single bytes of a reply that never ends.
    enum class Mode { Reply, NeverAnswer, StopMidReply, Trickle };

    // Listening on port 0 lets the system pick a free port, which port() reads back. Each socket
    // is the context object of its own readyRead connection, so that connection ends when the
    // socket is destroyed.
    LoopbackHttpServer() {
        EXPECT_TRUE(m_server.listen(QHostAddress::LocalHost, 0));
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            // One newConnection signal can cover several waiting sockets, so the loop drains them
            // all.
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                ++connections;
                QObject::connect(socket, &QTcpSocket::readyRead, socket,
                                 [this, socket] { onData(socket); });
            }
        });
    }

    quint16 port() const { return m_server.serverPort(); }
    // The trailing question mark belongs to the path, and the first test expects it to appear
    // unchanged in the request line.
    QUrl url() const {
        return QUrl(QStringLiteral("http://127.0.0.1:%1/Service.asmx?").arg(port()));
    }

    Mode mode = Mode::Reply;
    QByteArray replyBody = "hello";
    int replyStatus = 200;

    // Counted apart from requests, so a test can tell whether separate calls shared a TCP
    // connection.
    int connections = 0;
    int requests = 0;
    QByteArray requestLine;
    QMap<QByteArray, QByteArray> headers; // lower-case names
    // Only the most recent complete request is kept; each new one overwrites requestLine, headers
    // and body.
    QByteArray body;

private:
    // Runs on every readyRead, so a request split across reads is put back together in the
    // socket's buffer. It returns early until the blank line and Content-Length body bytes are
    // present. For example, if the header ends at index 100 and Content-Length is 5, at least 100
    // + 4 + 5 = 109 bytes must be buffered.
    void onData(QTcpSocket* socket) {
        QByteArray& buffer = m_buffers[socket];
        buffer += socket->readAll();
        const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return;
        QMap<QByteArray, QByteArray> parsed;
        const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon > 0)
                parsed.insert(lines[i].left(colon).trimmed().toLower(),
                              lines[i].mid(colon + 1).trimmed());
        }
        // A missing Content-Length reads as 0, so such a request counts as complete as soon as its
        // headers end.
        const qsizetype length = parsed.value("content-length").toLongLong();
        if (buffer.size() < headerEnd + 4 + length)
            return;
        ++requests;
        requestLine = lines.value(0).trimmed();
        headers = parsed;
        body = buffer.mid(headerEnd + 4, length);
        // Emptying the buffer lets a later request on the same socket start clean.
        buffer.clear();
        // The reason phrase is a fixed X; the tests only look at the status code and the body.
        const QByteArray head = "HTTP/1.1 " + QByteArray::number(replyStatus) +
                                " X\r\nContent-Type: text/xml; charset=utf-8\r\nContent-Length: ";
        switch (mode) {
        case Mode::Reply:
            socket->write(head + QByteArray::number(replyBody.size()) + "\r\n\r\n" + replyBody);
            socket->flush();
            // The server closes only when the client asked for it, and the first test requires the
            // transport to send Connection: close.
            if (parsed.value("connection").toLower() == "close")
                socket->disconnectFromHost();
            break;
        case Mode::NeverAnswer:
            break;
        case Mode::StopMidReply:
            // The connection stays open with 1000 announced bytes unsent, so only the transport's
            // silence limit can end the call.
            socket->write(head + QByteArray::number(replyBody.size() + 1000) + "\r\n\r\n" +
                          replyBody);
            socket->flush();
            break;
        case Mode::Trickle: {
            // One byte of a long body every 20 ms: never silent for long, never done.
            socket->write(head + "100000\r\n\r\n");
            // The timer is a child of the socket, so it is deleted along with the socket.
            auto* timer = new QTimer(socket);
            QObject::connect(timer, &QTimer::timeout, socket, [socket] {
                socket->write("x");
                socket->flush();
            });
            timer->start(20);
            break;
        }
        }
    }

    QTcpServer m_server;
    QMap<QTcpSocket*, QByteArray> m_buffers;
};

// Collects whichever callback fired. reports counts both kinds, so a value above 1 means the
// transport reported twice.
struct Result {
    bool finished = false;
    bool failed = false;
    int status = 0;
    QByteArray body;
    QString failure;
    int reports = 0;
};

class QtHttpTransportTest : public ::testing::Test {
protected:
    // A maxReplyBytes of 0 means no cap, as the size test's "no limit" case shows with a
    // 200000-byte reply. The returned call is kept by each test for as long as it waits.
    std::unique_ptr<HttpCall> post(const QUrl& url, const QByteArray& body, int timeoutMs = 30000,
                                   int deadlineMs = 0, qint64 maxReplyBytes = 0) {
        HttpRequest request;
        request.url = url;
        request.body = body;
        request.timeoutMs = timeoutMs;
        request.deadlineMs = deadlineMs;
        request.maxReplyBytes = maxReplyBytes;
        request.headers = {{"Content-Type", "text/xml; charset=utf-8"},
                           {"Content-Length", QByteArray::number(body.size())}};
        return transport.post(
            request,
            [this](int status, const QByteArray& replyBody) {
                result.finished = true;
                result.status = status;
                result.body = replyBody;
                ++result.reports;
            },
            [this](const QString& description) {
                result.failed = true;
                result.failure = description;
                ++result.reports;
            });
    }

    QtHttpTransport transport;
    LoopbackHttpServer server;
    Result result;
};

TEST_F(QtHttpTransportTest, postsHeadersAndBodyAsGivenAndDeliversTheReply) {
    // A non-ASCII body shows that bytes pass through unchanged and that Content-Length counts
    // bytes, not characters.
    const QByteArray body = QStringLiteral("<x>宝贝</x>").toUtf8();
    auto call = post(server.url(), body);
    // No callback may run before post() returns; results must come later, during the wait.
    EXPECT_EQ(result.reports, 0) << "never from inside post()";
    ASSERT_TRUE(waitFor([&] { return result.reports > 0; }));
    EXPECT_TRUE(result.finished);
    EXPECT_EQ(result.status, 200);
    EXPECT_EQ(result.body, "hello");
    EXPECT_EQ(server.requestLine, "POST /Service.asmx? HTTP/1.1");
    EXPECT_EQ(server.headers.value("content-type"), "text/xml; charset=utf-8");
    EXPECT_EQ(server.headers.value("content-length"), QByteArray::number(body.size()));
    EXPECT_EQ(server.headers.value("connection").toLower(), "close");
    // The transport adds no SOAPAction header of its own.
    EXPECT_FALSE(server.headers.contains("soapaction"));
    EXPECT_EQ(server.body, body);
}

// A 500 status still counts as a reply, with its body delivered, rather than as a failure.
TEST_F(QtHttpTransportTest, anyHttpStatusCountsAsAReply) {
    server.replyStatus = 500;
    server.replyBody = "<faultstring>no</faultstring>";
    auto call = post(server.url(), "x");
    ASSERT_TRUE(waitFor([&] { return result.reports > 0; }));
    EXPECT_TRUE(result.finished);
    EXPECT_EQ(result.status, 500);
    EXPECT_EQ(result.body, server.replyBody);
}

// Both modes leave the connection open without a complete reply. Under a 300 ms silence limit each
// must fail with the timed-out text.
TEST_F(QtHttpTransportTest, silentServerEndsInFailureAtTheTimeOut) {
    for (auto mode :
         {LoopbackHttpServer::Mode::NeverAnswer, LoopbackHttpServer::Mode::StopMidReply}) {
        // Result is reset so the second mode is checked from zero reports.
        result = {};
        server.mode = mode;
        auto call = post(server.url(), "x", 300);
        ASSERT_TRUE(waitFor([&] { return result.reports > 0; }, 10000));
        EXPECT_TRUE(result.failed);
        EXPECT_EQ(result.failure, HttpTransport::timedOutDescription);
        // Waiting 50 ms on a condition that never holds gives any late second report time to show
        // up.
        waitFor([] { return false; }, 50);
        EXPECT_EQ(result.reports, 1);
    }
}

TEST_F(QtHttpTransportTest, aReplyThatTricklesInEndsAtTheDeadline) {
    server.mode = LoopbackHttpServer::Mode::Trickle;
    // The silence limit alone never ends this call: a byte arrives every 20 ms.
    auto call = post(server.url(), "x", 200, 400);
    ASSERT_TRUE(waitFor([&] { return result.reports > 0; }, 10000));
    EXPECT_TRUE(result.failed);
    EXPECT_EQ(result.failure, HttpTransport::timedOutDescription);
    waitFor([] { return false; }, 50);
    EXPECT_EQ(result.reports, 1);
}

TEST_F(QtHttpTransportTest, aReplyOverTheSizeLimitFailsTheCall) {
    // "under the limit" uses a body exactly equal to the limit and still succeeds, so the cap is
    // inclusive. A failing case is decided from the announced Content-Length.
    const struct {
        const char* name;
        qint64 bodySize;
        qint64 limit;
        bool fails;
    } cases[] = {
        {"under the limit", 1000, 1000, false},
        {"announced length over the limit", 5000, 1000, true},
        {"no limit", 200000, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        result = {};
        server.replyBody = QByteArray(c.bodySize, 'x');
        auto call = post(server.url(), "x", 30000, 0, c.limit);
        ASSERT_TRUE(waitFor([&] { return result.reports > 0; }, 10000));
        EXPECT_EQ(result.failed, c.fails);
        if (c.fails)
            EXPECT_EQ(result.failure, HttpTransport::tooLargeDescription);
        else
            EXPECT_EQ(result.body.size(), c.bodySize);
    }
}

TEST_F(QtHttpTransportTest, cancelReportsOneFailureAndEachCallOpensItsOwnConnection) {
    server.mode = LoopbackHttpServer::Mode::NeverAnswer;
    auto call = post(server.url(), "x");
    // Waiting until the server holds the request makes sure cancel() hits a call that is in
    // flight.
    ASSERT_TRUE(waitFor([&] { return server.requests == 1; }));
    call->cancel();
    // A second cancel must not add a second report.
    call->cancel();
    ASSERT_TRUE(waitFor([&] { return result.reports > 0; }));
    waitFor([] { return false; }, 50);
    EXPECT_EQ(result.reports, 1);
    EXPECT_TRUE(result.failed);
    EXPECT_EQ(result.failure, HttpTransport::cancelledDescription);

    server.mode = LoopbackHttpServer::Mode::Reply;
    for (int i = 0; i < 2; ++i) {
        result = {};
        auto next = post(server.url(), "y");
        ASSERT_TRUE(waitFor([&] { return result.reports > 0; }));
    }
    // One connection for the cancelled call plus one for each of the two later calls gives 3.
    EXPECT_EQ(server.connections, 3);
}

TEST_F(QtHttpTransportTest, connectionRefusedIsAFailure) {
    quint16 closedPort = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        closedPort = probe.serverPort();
    }
    auto call =
        post(QUrl(QStringLiteral("http://127.0.0.1:%1/Service.asmx?").arg(closedPort)), "x");
    ASSERT_TRUE(waitFor([&] { return result.reports > 0; }));
    EXPECT_TRUE(result.failed);
    // Only a non-empty description is required, since the text of a refusal depends on the system.
    EXPECT_FALSE(result.failure.isEmpty());
}

// Points the platform's service config at the loopback server and installs a QtHttpTransport. It
// then posts through SoapRequest and parses the captured body as XML, to check that markup in a
// value survives escaping on the wire.
TEST_F(QtHttpTransportTest, soapRequestValueWithMarkupArrivesAsTypedAtARealServer) {
    ServiceConfig config = ServiceConfig::fromBuild();
    config.host = "127.0.0.1";
    config.port = server.port();
    Platform::setServiceConfig(config);
    Platform::setTransport(std::make_shared<QtHttpTransport>());
    server.replyBody = "<r><checkVipResult>{\"Msg\":\"1\"}</checkVipResult></r>";

    QVariant reply;
    {
        SoapRequest request;
        QVariantMap params{{"phone", "a&b<c>"}};
        request.postRequestWithSoapNamespace("checkVip", &params,
                                             [&](const QVariant& r) { reply = r; }, {}, {});
        ASSERT_TRUE(waitFor([&] { return reply.isValid(); }));
    }
    Platform::reset();

    // A real XML reader is used, so a value that was not escaped would either raise a reader error
    // or come back different.
    QXmlStreamReader reader(server.body);
    QString phone;
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement &&
            reader.name() == QLatin1String("phone"))
            phone = reader.readElementText();
    }
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    EXPECT_EQ(phone, "a&b<c>");
    EXPECT_EQ(reply.toMap().value("Msg").toString(), "1");
}

} // namespace
