// Many clients at once: a points code counts once, a balance never goes below zero and an
// SMS code is spent once, within one service (its workers answer calls side by side) and
// across several services (each on its own thread with its own pool of connections, or a
// process of its own) sharing one database; a service killed outright loses nothing it
// acknowledged.
#include "ServiceFixture.h"

#include "Database.h"

#include "platform/Platform.h"
#include "platform/ServiceConfig.h"
#include "service/SoapRequest.h"
#include "service/XMLParser.h"
#include "support/HttpLoad.h"

#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <csignal>

#include <deque>

namespace {

// A second service on its own thread, on the same database file.
class ServiceThread {
public:
    // The thread is started, then m_context is moved onto it so the queued lambda runs there.
    // BlockingQueuedConnection makes the constructor wait, so capturing options by reference is
    // sound. If start fails, m_port stays 0.
    explicit ServiceThread(ServiceOptions options) {
        m_thread.start();
        m_context.moveToThread(&m_thread);
        QMetaObject::invokeMethod(
            &m_context,
            [&] {
                // The service is built on the new thread, so the objects it creates belong to that
                // thread.
                m_service = std::make_unique<KoviraService>(options);
                QString error;
                if (m_service->start(QHostAddress::LocalHost, 0, &error))
                    m_port = m_service->port();
            },
            Qt::BlockingQueuedConnection);
    }

    // The service is destroyed on its own thread. m_context is moved back from inside the lambda,
    // because moveToThread can only be called from the object's current thread. Only then is the
    // thread stopped.
    ~ServiceThread() {
        QThread* home = QThread::currentThread();
        QMetaObject::invokeMethod(
            &m_context,
            [&] {
                m_service.reset();
                m_context.moveToThread(home);
            },
            Qt::BlockingQueuedConnection);
        // quit ends the event loop, and wait blocks until the thread has exited before the members
        // go.
        m_thread.quit();
        m_thread.wait();
    }

    quint16 port() const { return m_port; }

private:
    // Declared first, so it is destroyed after m_context and m_service.
    QThread m_thread;
    QObject m_context;
    std::unique_ptr<KoviraService> m_service;
    quint16 m_port = 0;
};

// Calls sent all at once, each through its own SoapRequest, to the given ports in turn.
class Burst {
public:
    // The port is set in the process-wide service config just before each request is built and
    // posted, so requests in one burst can go to different services.
    void send(quint16 port, const QString& method, QVariantMap params) {
        ServiceConfig config = Platform::serviceConfig();
        config.port = port;
        Platform::setServiceConfig(config);
        auto request = std::make_unique<SoapRequest>();
        // The slot is added before posting, so a callback that fires at once already has its
        // entry. Callbacks capture the index, and a deque keeps earlier entries in place as more
        // are added.
        const std::size_t index = m_results.size();
        m_results.emplace_back();
        request->postRequestWithSoapNamespace(
            method, &params,
            [this, index](const QVariant& reply) {
                m_results[index].outcome = CallResult::Outcome::Reply;
                m_results[index].reply = reply;
            },
            [this, index](const QString& text) {
                m_results[index].outcome = CallResult::Outcome::Failure;
                m_results[index].text = text;
            },
            [this, index](const QString& text) {
                m_results[index].outcome = CallResult::Outcome::Fault;
                m_results[index].text = text;
            });
        // Requests live as long as the Burst, and their callbacks capture this, so the Burst must
        // outlive every pending request.
        m_requests.push_back(std::move(request));
    }

    // Waits up to 60 seconds for every result to leave None; false means some call got neither a
    // reply nor an error.
    bool finish() {
        return waitUntil(
            [this] {
                return std::all_of(m_results.cbegin(), m_results.cend(), [](const CallResult& r) {
                    return r.outcome != CallResult::Outcome::None;
                });
            },
            60000);
    }

    const std::deque<CallResult>& results() const { return m_results; }

    // Counts the results that match the predicate, for checking how the racing calls were
    // answered.
    int count(const std::function<bool(const CallResult&)>& predicate) const {
        return int(std::count_if(m_results.cbegin(), m_results.cend(), predicate));
    }

private:
    std::vector<std::unique_ptr<SoapRequest>> m_requests;
    std::deque<CallResult> m_results;
};

// The decoded reply of a method's answer, as the app reads it; null when there is none.
QVariantMap replyOf(const QString& method, const QByteArray& answer) {
    QVariant decoded;
    XMLParser parser;
    parser.parseXMLWithData(
        answer, method, [&](const QString& text) { decoded = SoapRequest::decodeReplyText(text); },
        nullptr);
    return decoded.toMap();
}

// Points gained by a credit, read from a decoded reply map.
QString gainedBy(const QVariantMap& reply) {
    return reply.value(QStringLiteral("Integral")).toMap().value(QStringLiteral("Idot")).toString();
}

// The same points, read from a CallResult.
QString gained(const CallResult& reply) {
    return reply.map()
        .value(QStringLiteral("Integral"))
        .toMap()
        .value(QStringLiteral("Idot"))
        .toString();
}

} // namespace

class ConcurrencyTest : public ServiceTest {
protected:
    // Starts a second service on the same database with its own thread. A port of 0 means it
    // failed to start, and the expectation flags that.
    std::unique_ptr<ServiceThread> startAnotherService() {
        ServiceOptions shared = options();
        shared.console = nullptr; // called from the other thread
        auto other = std::make_unique<ServiceThread>(shared);
        EXPECT_NE(other->port(), 0);
        return other;
    }

    // Builds a raw HTTP post of an Integral call by the clerk for the member. keepAlive chooses
    // whether the connection is reused.
    QByteArray credit(const QString& code, bool keepAlive) {
        return HttpLoad::post(
            "/Service.asmx",
            envelope(QStringLiteral("Integral"), {{QStringLiteral("userphone"), clerk},
                                                  {QStringLiteral("phone"), member},
                                                  {QStringLiteral("procode"), code}}),
            keepAlive);
    }

    // Counts the ledger rows for one code straight from the database.
    int creditsOf(const QString& code) {
        return Sql::scalar(service->database().connection(),
                           QStringLiteral("SELECT COUNT(*) FROM credits WHERE code = ?"), {code})
            .toInt();
    }
};
KOVIRA_ON_BOTH_BACKENDS(ConcurrencyTest);

// Forty calls, alternating owner and clerk, all answer "1". Exactly one gains 30 points, and the
// other 39 name the code in IntegralCode. The ledger holds one row, and the balance is 30.
TEST_P(ConcurrencyTest, SameCodeFromManySimultaneousClientsIsCreditedOnce) {
    const QString code = newMilkCode();
    Burst burst;
    for (int i = 0; i < 40; ++i)
        burst.send(service->port(), QStringLiteral("Integral"),
                   {{QStringLiteral("userphone"), i % 2 ? clerk : owner},
                    {QStringLiteral("phone"), member},
                    {QStringLiteral("procode"), code}});
    ASSERT_TRUE(burst.finish());
    EXPECT_EQ(burst.count([](const CallResult& r) { return r.msg() == QLatin1String("1"); }), 40);
    EXPECT_EQ(burst.count([](const CallResult& r) { return gained(r) == QLatin1String("30"); }), 1);
    EXPECT_EQ(burst.count([&](const CallResult& r) {
        return r.map()
                   .value(QStringLiteral("Integral"))
                   .toMap()
                   .value(QStringLiteral("IntegralCode")) == code;
    }),
              39);
    EXPECT_EQ(creditsOf(code), 1);
    EXPECT_EQ(balanceOf(member), 30);
}

// (round + c) % 3 rotates each code over the services, so each of the 4 codes reaches each service
// 5 times out of 15. That gives 60 replies in all, 4 credits of 30 points, and a balance of 120.
TEST_P(ConcurrencyTest, SameCodeThroughServicesSharingTheDatabaseIsCreditedOnce) {
    const auto second = startAnotherService();
    const auto third = startAnotherService();
    const quint16 ports[] = {service->port(), second->port(), third->port()};
    QStringList codes;
    for (int i = 0; i < 4; ++i)
        codes.append(newMilkCode());
    Burst burst;
    // Every code is sent 15 times, spread over the three services, interleaved.
    for (int round = 0; round < 15; ++round) {
        for (int c = 0; c < codes.size(); ++c)
            burst.send(ports[(round + c) % 3], QStringLiteral("Integral"),
                       {{QStringLiteral("userphone"), clerk},
                        {QStringLiteral("phone"), member},
                        {QStringLiteral("procode"), codes[c]}});
    }
    ASSERT_TRUE(burst.finish());
    EXPECT_EQ(burst.count([](const CallResult& r) { return r.msg() == QLatin1String("1"); }), 60);
    EXPECT_EQ(burst.count([](const CallResult& r) { return gained(r) == QLatin1String("30"); }), 4);
    for (const QString& code : codes)
        EXPECT_EQ(creditsOf(code), 1) << code.toStdString();
    EXPECT_EQ(balanceOf(member), 120);
}

// Each round uses a new member, phone 13700000100 to 13700000104, and races a product exchange
// against a 600-point cash exchange. Ending at 300 from 900 means either one costs 600. Exactly
// one call wins.
TEST_P(ConcurrencyTest, ExchangesRacingOnOneBalanceNeverOverdrawIt) {
    const auto second = startAnotherService();
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        const QString phone = QStringLiteral("1370000010%1").arg(round);
        admin().addMember(
            {phone, QString(), QString(), QStringLiteral("x"), shopId, clerk, clock->now(), false});
        givePoints(phone, 30); // 900: either exchange alone fits, both together do not
        const QString milk = newMilkCode();
        ASSERT_EQ(call(QStringLiteral("getExproCode"), {{QStringLiteral("userphone"), clerk},
                                                        {QStringLiteral("phone"), phone},
                                                        {QStringLiteral("procode"), milk}})
                      .msg(),
                  QStringLiteral("1"));
        const QString productCode = lastSmsCode(phone);
        // Moves the clock past the one minute that must pass between codes to the same phone, so
        // the cash code can be sent.
        clock->advance(61 * 1000);
        ASSERT_EQ(
            call(QStringLiteral("getExcashCode"), {{QStringLiteral("userphone"), clerk},
                                                   {QStringLiteral("phone"), phone},
                                                   {QStringLiteral("idot"), QStringLiteral("600")}})
                .msg(),
            QStringLiteral("1"));
        const QString cashCode = lastSmsCode(phone);

        Burst burst;
        // Round parity swaps which service takes which exchange.
        burst.send(round % 2 ? service->port() : second->port(), QStringLiteral("exchangeProducts"),
                   {{QStringLiteral("userphone"), clerk},
                    {QStringLiteral("phone"), phone},
                    {QStringLiteral("procode"), milk},
                    {QStringLiteral("identcode"), productCode}});
        burst.send(round % 2 ? second->port() : service->port(), QStringLiteral("exchangeCash"),
                   {{QStringLiteral("userphone"), owner},
                    {QStringLiteral("idot"), QStringLiteral("600")},
                    {QStringLiteral("phone"), phone},
                    {QStringLiteral("identcode"), cashCode}});
        ASSERT_TRUE(burst.finish());
        EXPECT_EQ(burst.count([](const CallResult& r) { return r.msg() == QLatin1String("1"); }),
                  1);
        // The loser is told the points do not cover it.
        EXPECT_EQ(burst.count([](const CallResult& r) {
            return r.field(QStringLiteral("MarkWord"))
                .startsWith(QStringLiteral("会员可兑换积分不足"));
        }),
                  1);
        EXPECT_EQ(balanceOf(phone), 300);
    }
}

// With 1200 points, twenty tries at one 100-point voucher over two services succeed once. The
// other 19 answer "-6", and the balance ends at 1100.
TEST_P(ConcurrencyTest, OneVoucherCodeSentManyTimesAtOnceIsSpentOnce) {
    const auto second = startAnotherService();
    givePoints(member, 40); // 1200
    ASSERT_EQ(
        call(QStringLiteral("getExcashCode"), {{QStringLiteral("userphone"), clerk},
                                               {QStringLiteral("phone"), member},
                                               {QStringLiteral("idot"), QStringLiteral("100")}})
            .msg(),
        QStringLiteral("1"));
    const QString code = lastSmsCode(member);
    Burst burst;
    for (int i = 0; i < 20; ++i)
        burst.send(i % 2 ? service->port() : second->port(), QStringLiteral("exchangeCash"),
                   {{QStringLiteral("userphone"), clerk},
                    {QStringLiteral("idot"), QStringLiteral("100")},
                    {QStringLiteral("phone"), member},
                    {QStringLiteral("identcode"), code}});
    ASSERT_TRUE(burst.finish());
    EXPECT_EQ(burst.count([](const CallResult& r) { return r.msg() == QLatin1String("1"); }), 1);
    EXPECT_EQ(burst.count([](const CallResult& r) { return r.msg() == QLatin1String("-6"); }), 19);
    EXPECT_EQ(balanceOf(member), 1100);
}

// Works at the raw HTTP level: 60 separate connections without keep-alive, 20 to each instance.
// Every answer must be status 200 with Msg "1". Only one credits 30 points, and 59 report the code
// as used.
TEST_P(ConcurrencyTest, OneCodeSentSixtyTimesAtOnceToThreeInstancesIsCreditedOnce) {
    const auto second = startAnotherService();
    const auto third = startAnotherService();
    const quint16 ports[] = {service->port(), second->port(), third->port()};
    const QString code = newMilkCode();
    // Sixty connections open at once, twenty to each instance.
    HttpLoad::Plan plan;
    for (int i = 0; i < 60; ++i)
        plan.requests.push_back({ports[i % 3], credit(code, false)});
    plan.connections = 60;
    plan.keepAlive = false;
    HttpLoad load;
    load.start(plan);
    ASSERT_TRUE(waitUntil([&] { return load.isFinished(); }, 60000));
    ASSERT_EQ(load.results().size(), 60u);
    int credited = 0;
    int toldUsed = 0;
    for (const HttpLoad::Result& result : load.results()) {
        ASSERT_EQ(result.status, 200) << result.error.toStdString() << result.body.toStdString();
        const QVariantMap reply = replyOf(QStringLiteral("Integral"), result.body);
        EXPECT_EQ(reply.value(QStringLiteral("Msg")).toString(), QStringLiteral("1"));
        credited += gainedBy(reply) == QLatin1String("30");
        toldUsed += reply.value(QStringLiteral("Integral"))
                        .toMap()
                        .value(QStringLiteral("IntegralCode"))
                        .toString() == code;
    }
    EXPECT_EQ(credited, 1);
    EXPECT_EQ(toldUsed, 59);
    EXPECT_EQ(creditsOf(code), 1);
    EXPECT_EQ(balanceOf(member), 30);
}

// An instance killed outright (kill -9) in the middle of a stream of credits: every credit a
// client saw acknowledged is in the database, and the member's points are the sum of the
// credits that are there.
TEST_P(ConcurrencyTest, AnInstanceKilledMidStreamLosesNoAcknowledgedCredit) {
    // Runs a separate process of the service on the same database, asking for port 0 so the system
    // picks a free one.
    QProcess instance;
    instance.setProcessChannelMode(QProcess::MergedChannels);
    instance.start(QStringLiteral(KOVIRA_SERVICE_BINARY),
                   {QStringLiteral("--db"), databaseLocation(), QStringLiteral("--port"),
                    QStringLiteral("0"), QStringLiteral("--quiet")});
    quint16 port = 0;
    // The real port is read from the listening line the process prints.
    static const QRegularExpression listening(QStringLiteral("on http://127\\.0\\.0\\.1:(\\d+)/"));
    QByteArray printed;
    ASSERT_TRUE(waitUntil(
        [&] {
            // Output is gathered across polls because the line may arrive in pieces. Polling stops
            // on a match or when the process exits, up to 30 seconds.
            printed += instance.readAll();
            const auto match = listening.match(QString::fromUtf8(printed));
            port = match.hasMatch() ? quint16(match.captured(1).toUInt()) : 0;
            return port != 0 || instance.state() == QProcess::NotRunning;
        },
        30000));
    ASSERT_NE(port, 0) << printed.toStdString();

    // The instance runs on the real clock: the request key is today's.
    const QString key =
        SoapRequest::requestKey(ServiceConfig::fromBuild().keyPrefix, QDate::currentDate());
    // The codes line up with the plan, so result.request indexes the code that request carried.
    QStringList codes;
    HttpLoad::Plan plan;
    // 400 credits, each with a fresh code, sent over 8 keep-alive connections with the key the
    // instance expects today.
    for (int i = 0; i < 400; ++i) {
        codes.append(newMilkCode());
        plan.requests.push_back(
            {port, HttpLoad::post("/Service.asmx",
                                  envelope(QStringLiteral("Integral"),
                                           {{QStringLiteral("userphone"), clerk},
                                            {QStringLiteral("phone"), member},
                                            {QStringLiteral("procode"), codes.last()}},
                                           key),
                                  true)});
    }
    plan.connections = 8;
    HttpLoad load;
    load.start(plan);
    // Killing only after 40 completions leaves some credits acknowledged while others are still in
    // flight.
    ASSERT_TRUE(waitUntil([&] { return load.completed() >= 40; }, 60000));
    ::kill(pid_t(instance.processId()), SIGKILL);
    ASSERT_TRUE(waitUntil([&] { return load.isFinished(); }, 60000));
    // Reaps the killed process.
    instance.waitForFinished(5000);

    int acknowledged = 0;
    int failed = 0;
    // A non-200 result counts as failed. Each 200 must be a 30-point credit whose code is in the
    // ledger exactly once.
    for (const HttpLoad::Result& result : load.results()) {
        if (result.status != 200) {
            ++failed;
            continue;
        }
        const QVariantMap reply = replyOf(QStringLiteral("Integral"), result.body);
        ASSERT_EQ(gainedBy(reply), QStringLiteral("30")) << result.body.toStdString();
        ++acknowledged;
        EXPECT_EQ(creditsOf(codes[qsizetype(result.request)]), 1)
            << "acknowledged credit of " << codes[qsizetype(result.request)].toStdString()
            << " is missing";
    }
    EXPECT_GE(acknowledged, 40);
    // If nothing failed, the kill came too late to test anything.
    EXPECT_GT(failed, 0) << "the instance was killed after the stream had ended";
    const qint64 credits =
        Sql::scalar(service->database().connection(),
                    QStringLiteral("SELECT COUNT(*) FROM credits WHERE member_id = "
                                   "(SELECT id FROM members WHERE phone = ?)"),
                    {member})
            .toLongLong();
    // There may be more credits than acknowledgements, since a credit can be stored without its
    // reply getting through. The balance must still be 30 times the stored count.
    EXPECT_GE(credits, acknowledged);
    EXPECT_EQ(balanceOf(member), 30 * credits);
}
