// What a call costs in kovira-service, against a read-only call answered in-process
// (getNotice: parse, key check, one read transaction, reply) as the baseline of each run:
//   - a crediting (Integral: a write transaction with its WAL commit),
//   - a login (UserLogin: PBKDF2 at the service's default iterations),
//   - the same read-only call over loopback HTTP through the service's front end,
//   - 20 crediting clients over HTTP, each on a connection of its own, per call.
// Requests are built before the timed loop and every answer's status is checked.
// Compare the times of one run with each other, not across machines.
#include "BrandAdmin.h"
#include "Database.h"
#include "KoviraService.h"
#include "PasswordHasher.h"

#include "platform/ServiceConfig.h"
#include "service/SoapRequest.h"
#include "support/HttpLoad.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// The seeded shop's staff login, also sent as userphone when crediting; member is the phone
// credited.
const QString owner = QStringLiteral("13800000000");
const QString member = QStringLiteral("13700000001");
const QString password = QStringLiteral("bench-pass");

// Turns name-value pairs into call parameters and adds key from the build's key prefix and today's
// date; a parameter also named key is replaced.
QByteArray envelope(const QString& method, const QList<QPair<QString, QString>>& params) {
    QVariantMap map;
    for (const auto& [name, value] : params)
        map.insert(name, value);
    map.insert(QStringLiteral("key"), SoapRequest::requestKey(ServiceConfig::fromBuild().keyPrefix,
                                                              QDateTime::currentDateTime().date()));
    return SoapRequest::envelope(method, &map, QStringLiteral("http://127.0.0.1:8088/QVTRShop/"))
        ->toUtf8();
}

// A zero-interval timer tests done on every pass of the event loop, so network and service events
// keep flowing while waiting; done is tested once first so a finished wait returns without
// entering the loop.
void waitFor(const std::function<bool()>& done) {
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    check.start(0);
    if (!done())
        loop.exec();
}

// One service with a shop, a member and a stock of unused codes.
class BenchService {
public:
    // Port 0 lets the system pick a free port; failing to start ends the process through qFatal.
    // The shop, its owner as staff, the member, one product and a notice are written in one write
    // transaction.
    explicit BenchService(int passwordIterations) {
        ServiceOptions options;
        options.dbPath = m_dir.filePath(QStringLiteral("bench.sqlite"));
        options.passwordIterations = passwordIterations;
        service = std::make_unique<KoviraService>(options);
        QString error;
        if (!service->start(QHostAddress::LocalHost, 0, &error))
            qFatal("cannot start the service: %s", qPrintable(error));
        BrandAdmin admin(service->database().connection(), service->hasher());
        Transaction transaction(service->database().connection(), Transaction::Mode::Write);
        const QDateTime now = QDateTime::currentDateTime();
        const qint64 shop = admin.addShop(QStringLiteral("门店"), QStringLiteral("地址"), now);
        admin.addStaff({shop, owner, QStringLiteral("店长"), 1, password, true, true, now});
        admin.addMember({member, QStringLiteral("会员"), QStringLiteral("2026-01-01"),
                         QStringLiteral("x"), shop, owner, now, false});
        m_product = admin.addProduct({QStringLiteral("P1"), QStringLiteral("奶粉"),
                                      QStringLiteral("/images/milk-powder.png"), 30, 600, 1});
        admin.publishNotice(QStringLiteral("通告"), now.addSecs(-60));
        transaction.commit();
    }

    // Issues count fresh codes for the product in a write transaction of their own; each crediting
    // request is given a different one.
    QStringList codes(int count) {
        BrandAdmin admin(service->database().connection(), service->hasher());
        Transaction transaction(service->database().connection(), Transaction::Mode::Write);
        const QStringList list = admin.issueCodes(m_product, count, BrandAdmin::CodeStyle::QrLabel);
        transaction.commit();
        return list;
    }

    std::unique_ptr<KoviraService> service;

private:
    QTemporaryDir m_dir;
    qint64 m_product = 0;
};

// One manager for all HTTP runs, with proxies off so loopback calls go straight to the service.
QNetworkAccessManager& network() {
    static QNetworkAccessManager manager;
    manager.setProxy(QNetworkProxy::NoProxy);
    return manager;
}

// Calls answer in-process with one prepared body for every iteration; any status other than 200
// marks the run as failed.
void BM_InProcess_GetNotice_Baseline(benchmark::State& state) {
    BenchService bench(PasswordHasher::defaultIterations);
    const QByteArray body =
        envelope(QStringLiteral("getNotice"), {{QStringLiteral("phone"), owner}});
    for (auto _ : state) {
        int status = 0;
        benchmark::DoNotOptimize(bench.service->answer(body, &status));
        if (status != 200)
            state.SkipWithError("getNotice failed");
    }
}
BENCHMARK(BM_InProcess_GetNotice_Baseline)->Unit(benchmark::kMicrosecond);

void BM_InProcess_Integral(benchmark::State& state) {
    BenchService bench(PasswordHasher::defaultIterations);
    // One code per iteration plus a spare, so no request repeats a code; with Iterations(400) that
    // is 401 codes.
    const QStringList codes = bench.codes(int(state.max_iterations) + 1);
    QList<QByteArray> bodies;
    for (const QString& code : codes)
        bodies.append(envelope(QStringLiteral("Integral"), {{QStringLiteral("userphone"), owner},
                                                            {QStringLiteral("phone"), member},
                                                            {QStringLiteral("procode"), code}}));
    int next = 0;
    for (auto _ : state) {
        int status = 0;
        benchmark::DoNotOptimize(bench.service->answer(bodies[next++], &status));
        if (status != 200)
            state.SkipWithError("Integral failed");
    }
}
BENCHMARK(BM_InProcess_Integral)->Unit(benchmark::kMicrosecond)->Iterations(400);

void BM_InProcess_UserLogin(benchmark::State& state) {
    BenchService bench(PasswordHasher::defaultIterations);
    const QByteArray body =
        envelope(QStringLiteral("UserLogin"),
                 {{QStringLiteral("phone"), owner}, {QStringLiteral("pwd"), password}});
    for (auto _ : state) {
        int status = 0;
        benchmark::DoNotOptimize(bench.service->answer(body, &status));
        if (status != 200)
            state.SkipWithError("UserLogin failed");
    }
}
// Fixed at 30 iterations since each login runs PBKDF2 at the default iteration count.
BENCHMARK(BM_InProcess_UserLogin)->Unit(benchmark::kMillisecond)->Iterations(30);

void BM_Http_GetNotice(benchmark::State& state) {
    BenchService bench(PasswordHasher::defaultIterations);
    const QByteArray body =
        envelope(QStringLiteral("getNotice"), {{QStringLiteral("phone"), owner}});
    // The same getNotice body as the baseline, posted to /Service.asmx? on the service's own base
    // URL.
    QNetworkRequest request(
        bench.service->baseUrl().resolved(QUrl(QStringLiteral("/Service.asmx?"))));
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QByteArrayLiteral("text/xml; charset=utf-8"));
    // As the app sends it: a new connection for every call.
    request.setRawHeader("Connection", "close");
    for (auto _ : state) {
        QNetworkReply* reply = network().post(request, body);
        // Waits in a nested event loop until the reply finishes, so the whole round trip,
        // connection setup included, falls inside the iteration.
        waitFor([reply] { return reply->isFinished(); });
        if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200)
            state.SkipWithError("HTTP call failed");
        reply->deleteLater();
    }
}
BENCHMARK(BM_Http_GetNotice)->Unit(benchmark::kMicrosecond);

void BM_Http_20SimultaneousCredits_PerCall(benchmark::State& state) {
    BenchService bench(PasswordHasher::defaultIterations);
    constexpr int clients = 20;
    // 20 codes per iteration plus one, each used by exactly one request; with Iterations(20) that
    // is 401.
    const QStringList codes = bench.codes(int(state.max_iterations) * clients + 1);
    // Twenty connections of their own (the app's transport would open only a few per host),
    // every request built before the loop.
    std::vector<HttpLoad::Plan> rounds;
    int next = 0;
    // One plan per iteration, each with 20 Integral posts, 20 connections and keep-alive off.
    for (qint64 round = 0; round < qint64(state.max_iterations); ++round) {
        HttpLoad::Plan plan;
        for (int i = 0; i < clients; ++i)
            plan.requests.push_back(
                {bench.service->port(),
                 HttpLoad::post("/Service.asmx",
                                envelope(QStringLiteral("Integral"),
                                         {{QStringLiteral("userphone"), owner},
                                          {QStringLiteral("phone"), member},
                                          {QStringLiteral("procode"), codes[next++]}}),
                                false)});
        plan.connections = clients;
        plan.keepAlive = false;
        rounds.push_back(std::move(plan));
    }
    std::size_t round = 0;
    // A new HttpLoad per iteration runs that round's plan; any of the 20 answers not 200 marks the
    // run as failed.
    for (auto _ : state) {
        HttpLoad load;
        load.start(rounds[round++]);
        waitFor([&] { return load.isFinished(); });
        for (const HttpLoad::Result& result : load.results())
            if (result.status != 200)
                state.SkipWithError("a crediting call failed");
    }
    // Calls per second; one call's share of the time is its inverse.
    state.SetItemsProcessed(state.iterations() * clients);
}
BENCHMARK(BM_Http_20SimultaneousCredits_PerCall)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Unknown command-line flags end the program with exit code 1 before any benchmark runs.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
