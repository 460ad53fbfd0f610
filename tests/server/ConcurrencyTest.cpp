// Many clients at once: a points code counts once and a balance never goes below zero, both
// when one service takes the calls one after another and when several services (each on
// its own thread, with its own connection) share one database file.
#include "ServiceFixture.h"

#include "Database.h"

#include "platform/Platform.h"
#include "platform/ServiceConfig.h"
#include "service/SoapRequest.h"

#include <QThread>

#include <deque>

namespace {

// A second service on its own thread, on the same database file.
class ServiceThread {
public:
    explicit ServiceThread(ServiceOptions options) {
        m_thread.start();
        m_context.moveToThread(&m_thread);
        QMetaObject::invokeMethod(
            &m_context,
            [&] {
                m_service = std::make_unique<KoviraService>(options);
                QString error;
                if (m_service->start(QHostAddress::LocalHost, 0, &error))
                    m_port = m_service->port();
            },
            Qt::BlockingQueuedConnection);
    }

    ~ServiceThread() {
        QThread* home = QThread::currentThread();
        QMetaObject::invokeMethod(
            &m_context,
            [&] {
                m_service.reset();
                m_context.moveToThread(home);
            },
            Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }

    quint16 port() const { return m_port; }

private:
    QThread m_thread;
    QObject m_context;
    std::unique_ptr<KoviraService> m_service;
    quint16 m_port = 0;
};

// Calls sent all at once, each through its own SoapRequest, to the given ports in turn.
class Burst {
public:
    void send(quint16 port, const QString& method, QVariantMap params) {
        ServiceConfig config = Platform::serviceConfig();
        config.port = port;
        Platform::setServiceConfig(config);
        auto request = std::make_unique<SoapRequest>();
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
        m_requests.push_back(std::move(request));
    }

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

    int count(const std::function<bool(const CallResult&)>& predicate) const {
        return int(std::count_if(m_results.cbegin(), m_results.cend(), predicate));
    }

private:
    std::vector<std::unique_ptr<SoapRequest>> m_requests;
    std::deque<CallResult> m_results;
};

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
    std::unique_ptr<ServiceThread> startAnotherService() {
        ServiceOptions shared = options();
        shared.console = nullptr; // called from the other thread
        auto other = std::make_unique<ServiceThread>(shared);
        EXPECT_NE(other->port(), 0);
        return other;
    }

    int creditsOf(const QString& code) {
        return Sql::scalar(service->database().connection(),
                           QStringLiteral("SELECT COUNT(*) FROM credits WHERE code = ?"), {code})
            .toInt();
    }
};
KOVIRA_ON_BOTH_BACKENDS(ConcurrencyTest);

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
        clock->advance(61 * 1000);
        ASSERT_EQ(
            call(QStringLiteral("getExcashCode"), {{QStringLiteral("userphone"), clerk},
                                                   {QStringLiteral("phone"), phone},
                                                   {QStringLiteral("idot"), QStringLiteral("600")}})
                .msg(),
            QStringLiteral("1"));
        const QString cashCode = lastSmsCode(phone);

        Burst burst;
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
