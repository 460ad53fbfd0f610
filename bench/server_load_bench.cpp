// kovira-service under load, on a brand-sized database (kovira-service --fill-brand), with
// real service processes and 32 clients on connections of their own (scripts/bench-service
// runs it on SQLite and PostgreSQL). Per configuration:
//   - a bare route of the same HTTP server (GET /health, answered without a worker): the
//     ceiling of the front end, and the baseline the read method is compared with;
//   - getScanResult (a read) and Integral (a crediting, one fresh code per call): calls per
//     second and latency percentiles;
//   - getNotice latency alone and while a stream of logins (a password hash each) runs.
// Every request is built before its run starts; every answer's HTTP status and result code
// are checked afterwards and failures are counted and printed.
#include "BrandDataSet.h"
#include "Database.h"

#include "platform/ServiceConfig.h"
#include "service/SoapRequest.h"
#include "service/XMLParser.h"
#include "support/HttpLoad.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QLoggingCategory>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTextStream>

#include <algorithm>
#include <memory>

namespace {

// One stream on standard output, made on first use and shared by every part of the bench; lines
// end with Qt::endl so each one is flushed at once.
QTextStream& out() {
    static QTextStream stream(stdout);
    return stream;
}

// Builds one complete HTTP POST for a SOAP method: the given parameters plus a request key and
// version "1.0", wrapped into an envelope and handed to HttpLoad::post. The key is computed when
// the request is built, from the date of that moment, so every request of a run carries the key of
// the day it was built on.
QByteArray envelope(const QString& method, const QList<QPair<QString, QString>>& params) {
    QVariantMap map;
    for (const auto& [name, value] : params)
        map.insert(name, value);
    // The key uses the build's prefix. The service's --key-prefix defaults to that same build
    // value, so the bench needs no prefix option as long as the service is started without one.
    map.insert(QStringLiteral("key"),
               SoapRequest::requestKey(ServiceConfig::fromBuild().keyPrefix, QDate::currentDate()));
    map.insert(QStringLiteral("version"), QStringLiteral("1.0"));
    const auto body =
        SoapRequest::envelope(method, &map, QStringLiteral("http://127.0.0.1:8088/QVTRShop/"));
    return HttpLoad::post("/Service.asmx", body->toUtf8(), true);
}

// Reads the "Msg" field of a reply. The parser passes the method's result text to the callback,
// which decodes it and takes Msg. If the callback never runs, for example on a body with no result
// for this method, an empty string comes back. The callers then count that as a failure, since it
// is not "1".
QString msgOf(const QString& method, const QByteArray& answer) {
    QString msg;
    XMLParser parser;
    parser.parseXMLWithData(
        answer, method,
        [&](const QString& text) {
            msg =
                SoapRequest::decodeReplyText(text).toMap().value(QStringLiteral("Msg")).toString();
        },
        nullptr);
    return msg;
}

// Summary of one run: calls per second, median and 99th-percentile latency in milliseconds, and
// how many answers came back and how many of them failed the check. It stays all zeros when no
// answer arrived.
struct Outcome {
    double perSecond = 0;
    double p50Ms = 0;
    double p99Ms = 0;
    int answers = 0;
    int failures = 0;
};

// Runs a plan and checks each answer: status 200 and, for a method, result code "1".
Outcome measure(HttpLoad::Plan plan, const QString& method) {
    // Results and elapsed time are read only after wait returns.
    HttpLoad load;
    load.start(std::move(plan));
    load.wait();
    Outcome outcome;
    std::vector<qint64> latencies;
    for (const HttpLoad::Result& result : load.results()) {
        latencies.push_back(result.latencyNs);
        // With an empty method only the HTTP status is checked, as for the bare route. Otherwise
        // the reply must also decode to Msg "1".
        const bool ok = result.status == 200 &&
                        (method.isEmpty() || msgOf(method, result.body) == QLatin1String("1"));
        outcome.failures += ok ? 0 : 1;
    }
    // Every result is counted, failed ones included, so the throughput and percentiles below
    // include failed calls too.
    outcome.answers = int(latencies.size());
    if (latencies.empty())
        return outcome;
    std::sort(latencies.begin(), latencies.end());
    // Nearest-rank percentile over the sorted latencies, converted from nanoseconds to
    // milliseconds, with the index clamped to the last element. With 1,000 latencies p50 is index
    // 500 and p99 index 990. With 50 latencies p99 is index 49, since 49.5 truncates to 49.
    const auto at = [&](double share) {
        return double(latencies[std::min(latencies.size() - 1,
                                         size_t(share * double(latencies.size())))]) /
               1e6;
    };
    // Divides by the run's measured elapsed time, not by the planned duration.
    outcome.perSecond = double(latencies.size()) / load.elapsedSeconds();
    outcome.p50Ms = at(0.50);
    outcome.p99Ms = at(0.99);
    return outcome;
}

// A negative field width left-aligns the label in 34 characters. The numbers get fixed widths so
// that rows of different runs line up.
QString row(const QString& what, const Outcome& outcome) {
    return QStringLiteral("  %1 %2 calls/s   p50 %3 ms   p99 %4 ms   (%5 answers, %6 failed)")
        .arg(what, -34)
        .arg(outcome.perSecond, 8, 'f', 0)
        .arg(outcome.p50Ms, 6, 'f', 2)
        .arg(outcome.p99Ms, 6, 'f', 2)
        .arg(outcome.answers)
        .arg(outcome.failures);
}

// Starts service processes and owns them. The destructor stops them all, so one configuration's
// processes end when its Instances goes out of scope.
class Instances {
public:
    bool start(const QString& binary, const QString& db, int count, int workers) {
        // With --port 0 the system picks a free port. This pattern reads it back from the line the
        // service prints once it is listening.
        static const QRegularExpression listening(
            QStringLiteral("on http://127\\.0\\.0\\.1:(\\d+)/"));
        for (int i = 0; i < count; ++i) {
            auto process = std::make_unique<QProcess>();
            // Merged channels let the listening line be found on either output stream, and put any
            // error text into what is printed on failure.
            process->setProcessChannelMode(QProcess::MergedChannels);
            // --quiet limits the service's console to SMS lines and failures. The higher
            // --max-connections and --idle-timeout keep the clients' long-lived connections from
            // being answered busy or dropped during a run; the defaults would be 256 connections
            // and 10 s.
            process->start(binary, {QStringLiteral("--db"), db, QStringLiteral("--port"),
                                    QStringLiteral("0"), QStringLiteral("--quiet"),
                                    QStringLiteral("--workers"), QString::number(workers),
                                    QStringLiteral("--max-connections"), QStringLiteral("1024"),
                                    QStringLiteral("--idle-timeout"), QStringLiteral("120")});
            QByteArray printed;
            quint16 port = 0;
            // Output is accumulated because the line may arrive in pieces. The loop gives up once
            // 60 s pass with no new output, or when the process stops producing any.
            while (port == 0 && process->waitForReadyRead(60000)) {
                printed += process->readAll();
                const auto match = listening.match(QString::fromUtf8(printed));
                if (match.hasMatch())
                    port = quint16(match.captured(1).toUInt());
            }
            // On failure, processes already started stay in m_processes, and the destructor still
            // stops them.
            if (port == 0) {
                out() << "the service did not start: " << printed << Qt::endl;
                return false;
            }
            ports.append(port);
            m_processes.push_back(std::move(process));
        }
        return true;
    }

    // Each process gets up to 10 s to finish after terminate.
    ~Instances() {
        for (auto& process : m_processes) {
            process->terminate();
            process->waitForFinished(10000);
        }
    }

    // Ports in start order; portFor spreads requests over them round-robin.
    QList<quint16> ports;

private:
    std::vector<std::unique_ptr<QProcess>> m_processes;
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // The app's reply reader logs every reply it decodes.
    QLoggingCategory::setFilterRules(QStringLiteral("kovira.info=false\nkovira.debug=false"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("kovira-service under load"));
    parser.addHelpOption();
    const QCommandLineOption dbOption(QStringLiteral("db"),
                                      QStringLiteral("A database filled with --fill-brand."),
                                      QStringLiteral("path-or-address"));
    const QCommandLineOption instancesOption(QStringLiteral("instances"),
                                             QStringLiteral("Instance counts to try (default 1)."),
                                             QStringLiteral("list"), QStringLiteral("1"));
    const QCommandLineOption clientsOption(QStringLiteral("clients"),
                                           QStringLiteral("Concurrent clients (default 32)."),
                                           QStringLiteral("count"), QStringLiteral("32"));
    const QCommandLineOption secondsOption(QStringLiteral("seconds"),
                                           QStringLiteral("Length of each run (default 8)."),
                                           QStringLiteral("seconds"), QStringLiteral("8"));
    const QCommandLineOption workersOption(QStringLiteral("workers"),
                                           QStringLiteral("Workers per instance (default 4)."),
                                           QStringLiteral("count"), QStringLiteral("4"));
    const QCommandLineOption serviceOption(
        QStringLiteral("service"), QStringLiteral("The kovira-service binary."),
        QStringLiteral("path"), QStringLiteral(KOVIRA_SERVICE_BINARY));
    parser.addOptions(
        {dbOption, instancesOption, clientsOption, secondsOption, workersOption, serviceOption});
    // Handles --help, which prints the usage and exits.
    parser.process(app);
    const QString db = parser.value(dbOption);
    const int clients = parser.value(clientsOption).toInt();
    // Run length is converted to milliseconds for the plans' durationMs.
    const int milliseconds = parser.value(secondsOption).toInt() * 1000;
    const int workers = parser.value(workersOption).toInt();

    Database database;
    QString error;
    // An empty --db is refused here with an empty error text after the colon.
    if (db.isEmpty() || !database.open(db, &error)) {
        out() << "cannot open the database: " << error << Qt::endl;
        return 1;
    }
    QSqlDatabase& sql = database.connection();
    // These counts bound the random picks of codes and members below.
    const int shops =
        int(Sql::scalar(sql, QStringLiteral("SELECT COUNT(*) FROM shops")).toLongLong());
    const int members =
        int(Sql::scalar(sql, QStringLiteral("SELECT COUNT(*) FROM members")).toLongLong());
    const qint64 codes =
        Sql::scalar(sql, QStringLiteral("SELECT COUNT(*) FROM points_codes")).toLongLong();
    out() << "database " << database.path() << ": " << shops << " shops, " << members
          << " members, " << codes << " points codes" << Qt::endl;
    // A fixed seed makes the bench draw the same sequence of positions and members each time.
    QRandomGenerator random(7);

    // Unused codes from all over the code range.
    const auto unusedCodes = [&](int wanted) {
        QStringList found;
        while (found.size() < wanted) {
            // Draws a random position in the code range, turns it into a code with codeAt, and
            // takes up to 50 unused codes (state 0) from there on in code order. This repeats
            // until enough are found. For example, 4,000 codes need at least 80 batches, and a
            // position near the end of the range yields fewer than 50.
            const QString from = BrandDataSet::codeAt(qint64(random.bounded(double(codes))));
            for (const Sql::Row& row :
                 Sql::rows(sql,
                           QStringLiteral("SELECT code FROM points_codes WHERE state = 0 AND "
                                          "code >= ? ORDER BY code LIMIT 50"),
                           {from}))
                found.append(row.text(0));
        }
        // The last batch may overshoot, so the list is cut to the exact count.
        return found.mid(0, wanted);
    };
    // Each shop is represented by its first staff account (index 0).
    const auto staffOf = [&](int shop) { return BrandDataSet::staffPhone(shop, 0); };

    // Each count in the comma-separated list gets fresh processes. The previous count's processes
    // are stopped when its Instances leaves scope at the end of the iteration.
    for (const QString& countText : parser.value(instancesOption).split(u',')) {
        const int count = countText.toInt();
        Instances instances;
        if (!instances.start(parser.value(serviceOption), db, count, workers))
            return 1;
        out() << Qt::endl
              << (database.isPostgres() ? "PostgreSQL" : "SQLite") << ", " << count
              << " instance(s) of " << workers << " workers, " << clients
              << " clients:" << Qt::endl;
        // Request i goes to instance i modulo count. For example, with 3 instances, requests 0, 3,
        // 6 share the first port.
        const auto portFor = [&](std::size_t i) { return instances.ports[qsizetype(i) % count]; };

        // One request per client connection.
        HttpLoad::Plan bare;
        for (int i = 0; i < clients; ++i)
            bare.requests.push_back({portFor(std::size_t(i)), HttpLoad::get("/health", true)});
        bare.connections = clients;
        bare.durationMs = milliseconds;
        const Outcome health = measure(bare, QString());
        out() << row(QStringLiteral("GET /health (bare route)"), health) << Qt::endl;

        HttpLoad::Plan scans;
        // The 4,000 codes are drawn before the run, so the database queries are not part of the
        // timing.
        const QStringList scanCodes = unusedCodes(4000);
        for (int i = 0; i < scanCodes.size(); ++i)
            scans.requests.push_back(
                {portFor(std::size_t(i)), envelope(QStringLiteral("getScanResult"),
                                                   {{QStringLiteral("code"), scanCodes[i]}})});
        scans.connections = clients;
        scans.durationMs = milliseconds;
        const Outcome scan = measure(scans, QStringLiteral("getScanResult"));
        out() << row(QStringLiteral("getScanResult"), scan) << Qt::endl;
        // Read throughput as a share of the bare route's throughput on the same server.
        out() << QStringLiteral("  getScanResult / bare route: %1")
                     .arg(scan.perSecond / health.perSecond, 0, 'f', 2)
              << Qt::endl;

        HttpLoad::Plan credits;
        const QStringList creditCodes = unusedCodes(40000);
        for (int i = 0; i < creditCodes.size(); ++i) {
            // A random member is credited by the first staff of shop member % shops. For example,
            // with 2,000 shops, member 4,567 is credited through shop 567.
            const int member = int(random.bounded(members));
            credits.requests.push_back(
                {portFor(std::size_t(i)),
                 envelope(QStringLiteral("Integral"),
                          {{QStringLiteral("userphone"), staffOf(member % shops)},
                           {QStringLiteral("phone"), BrandDataSet::memberPhone(member)},
                           {QStringLiteral("procode"), creditCodes[i]}})});
        }
        credits.connections = clients;
        credits.durationMs = milliseconds;
        // Each code is sent at most once, since the check expects every crediting to succeed with
        // a fresh code.
        credits.repeat = false;
        out() << row(QStringLiteral("Integral (one fresh code each)"),
                     measure(credits, QStringLiteral("Integral")))
              << Qt::endl;

        // Builds a getNotice plan for shop 0's staff, one request per connection, lasting half a
        // run. The alone and during-logins measurements therefore take half a run each.
        const auto notices = [&](int connections) {
            HttpLoad::Plan plan;
            for (int i = 0; i < connections; ++i)
                plan.requests.push_back(
                    {portFor(std::size_t(i)), envelope(QStringLiteral("getNotice"),
                                                       {{QStringLiteral("phone"), staffOf(0)}})});
            plan.connections = connections;
            plan.durationMs = milliseconds / 2;
            return plan;
        };
        out() << row(QStringLiteral("getNotice alone (1 client)"),
                     measure(notices(1), QStringLiteral("getNotice")))
              << Qt::endl;
        // Eight logins, for the staff of shops 0 to 7, spread over the instances round-robin.
        HttpLoad::Plan logins;
        for (int i = 0; i < 8; ++i)
            logins.requests.push_back(
                {portFor(std::size_t(i)),
                 envelope(QStringLiteral("UserLogin"),
                          {{QStringLiteral("phone"), staffOf(i)},
                           {QStringLiteral("pwd"), BrandDataSet::staffPassword}})});
        logins.connections = 8;
        logins.durationMs = milliseconds / 2;
        HttpLoad loginStream;
        // The login stream runs on its own HttpLoad while measure runs the notice plan, so both
        // share the service. The wait afterwards collects the login results.
        loginStream.start(logins);
        const Outcome notice = measure(notices(1), QStringLiteral("getNotice"));
        loginStream.wait();
        int loginFailures = 0;
        // Same check as in measure: status 200 and Msg "1".
        for (const HttpLoad::Result& result : loginStream.results())
            loginFailures += result.status == 200 && msgOf(QStringLiteral("UserLogin"),
                                                           result.body) == QLatin1String("1")
                                 ? 0
                                 : 1;
        out() << row(QStringLiteral("getNotice during logins (1 client)"), notice) << Qt::endl;
        // Logins per second over the stream's own elapsed time, counting every answer, failed ones
        // included.
        out() << QStringLiteral("  logins meanwhile: %1 /s on 8 clients (%2 failed)")
                     .arg(double(loginStream.results().size()) / loginStream.elapsedSeconds(), 0,
                          'f', 1)
                     .arg(loginFailures)
              << Qt::endl;
    }
    return 0;
}
