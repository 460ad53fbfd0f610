// kovira-service: the loyalty service the shop app talks to, on this machine.
#include "BrandDataSet.h"
#include "Database.h"
#include "DemoData.h"
#include "KoviraService.h"
#include "PasswordHasher.h"

#include "platform/Clock.h"
#include "platform/ServiceConfig.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QTextStream>
#include <QTime>

#include <sys/resource.h>

#include <cstdlib>

namespace {

// One stream on standard output, made on first use and shared by all printing.
QTextStream& out() {
    static QTextStream stream(stdout);
    return stream;
}

// Qt::endl flushes each line, so a process reading this output sees it at once.
void print(const QString& line) {
    out() << line << Qt::endl;
}

// Raises the soft limit on open files to the hard one and returns it.
int openFilesAllowed() {
    // If the limit cannot be read, 1024 is assumed.
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return 1024;
    // The limit is raised only when the soft limit is below the hard one. It is read back
    // afterwards, so the value returned is the one actually in force even if setrlimit failed.
    if (limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
        getrlimit(RLIMIT_NOFILE, &limit);
    }
    // The cap of 1 << 20 (1,048,576) keeps a very large or unlimited limit within int.
    return int(std::min<rlim_t>(limit.rlim_cur, 1 << 20));
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kovira-service"));
    // The build supplies the default port, key prefix and endpoint path.
    const ServiceConfig build = ServiceConfig::fromBuild();

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("The KoviraMom loyalty service: SOAP 1.1 over HTTP for the shop app."));
    parser.addHelpOption();
    const QCommandLineOption listenOption(
        QStringLiteral("listen"), QStringLiteral("Address to listen on (default 127.0.0.1)."),
        QStringLiteral("address"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption portOption(
        QStringLiteral("port"), QStringLiteral("Port to listen on (default %1).").arg(build.port),
        QStringLiteral("port"), QString::number(build.port));
    const QCommandLineOption dbOption(
        QStringLiteral("db"),
        QStringLiteral("SQLite file, or PostgreSQL database as postgresql://user@host:port/name "
                       "(default kovira-service.sqlite)."),
        QStringLiteral("path-or-address"), QStringLiteral("kovira-service.sqlite"));
    const QCommandLineOption workersOption(
        QStringLiteral("workers"),
        QStringLiteral("Threads answering calls, each with its own database connection "
                       "(default 4)."),
        QStringLiteral("count"), QStringLiteral("4"));
    const QCommandLineOption connectionsOption(
        QStringLiteral("max-connections"),
        QStringLiteral("Open client connections at most; more are answered busy (default 256)."),
        QStringLiteral("count"), QStringLiteral("256"));
    const QCommandLineOption idleOption(
        QStringLiteral("idle-timeout"),
        QStringLiteral("Seconds a client connection may stay silent (default 10)."),
        QStringLiteral("seconds"), QStringLiteral("10"));
    const QCommandLineOption prefixOption(
        QStringLiteral("key-prefix"),
        QStringLiteral("Request key prefix shared with the app (default %1).").arg(build.keyPrefix),
        QStringLiteral("letters"), build.keyPrefix);
    const QCommandLineOption demoOption(QStringLiteral("demo"),
                                        QStringLiteral("Fill an empty database with a demo shop."));
    const QCommandLineOption codesOption(
        QStringLiteral("codes-dir"),
        QStringLiteral("Where --demo writes the unused points codes (default points-codes)."),
        QStringLiteral("folder"), QStringLiteral("points-codes"));
    const QCommandLineOption fillOption(
        QStringLiteral("fill-brand"),
        QStringLiteral("Fill an empty database with a brand-sized data set (2000 shops, "
                       "1 million members, 10 million points codes, a year of credits and "
                       "exchanges; see --brand-scale), then exit."));
    const QCommandLineOption scaleOption(
        QStringLiteral("brand-scale"),
        QStringLiteral("Size of --fill-brand against the full brand (default 1; 0.01 is a "
                       "hundredth)."),
        QStringLiteral("factor"), QStringLiteral("1"));
    const QCommandLineOption quietOption(QStringLiteral("quiet"),
                                         QStringLiteral("Print only SMS messages and problems."));
    parser.addOptions({listenOption, portOption, dbOption, workersOption, connectionsOption,
                       idleOption, prefixOption, demoOption, codesOption, fillOption, scaleOption,
                       quietOption});
    parser.process(app);

    // --fill-brand works on its own: it fills the database given by --db and exits without
    // serving. The listen, port and prefix options are not checked in this mode.
    if (parser.isSet(fillOption)) {
        bool scaleOk = false;
        const double scale = parser.value(scaleOption).toDouble(&scaleOk);
        // Only a number above 0 and at most 10 is accepted.
        if (!scaleOk || scale <= 0 || scale > 10) {
            print(QStringLiteral("kovira-service: --brand-scale must be a number above 0"));
            return 2;
        }
        Database database;
        QString error;
        if (!database.open(parser.value(dbOption), &error)) {
            print(QStringLiteral("kovira-service: %1").arg(error));
            return 1;
        }
        // The hasher and clock exist only for the fill. Progress lines come back through the
        // callback and are printed with a time stamp.
        const PasswordHasher hasher;
        const SystemClock clock;
        try {
            const auto report = BrandDataSet::fill(
                database, hasher, clock, BrandDataSet::Size::scaled(scale),
                [](const QString& line) {
                    print(QTime::currentTime().toString(QStringLiteral("HH:mm:ss ")) + line);
                });
            print(QStringLiteral("Filled %1 in %2 s: %3 shops, %4 accounts (password %5), "
                                 "%6 members, %7 points codes, %8 credits, %9 exchanges")
                      .arg(database.path())
                      .arg(report.seconds, 0, 'f', 1)
                      .arg(report.shops)
                      .arg(report.staff)
                      .arg(BrandDataSet::staffPassword)
                      .arg(report.members)
                      .arg(report.codes)
                      .arg(report.credits)
                      .arg(report.exchanges));
        } catch (const DatabaseError& failure) {
            print(QStringLiteral("kovira-service: the brand could not be generated: %1")
                      .arg(QString::fromStdString(failure.what())));
            return 1;
        }
        return 0;
    }

    // A string that is not an IP address gives a null QHostAddress. The port is range-checked
    // here, before the cast to quint16 further down.
    const QHostAddress address(parser.value(listenOption));
    bool portOk = false;
    const uint port = parser.value(portOption).toUInt(&portOk);
    if (address.isNull() || !portOk || port > 65535) {
        print(QStringLiteral("kovira-service: --listen needs an IP address and --port a number "
                             "up to 65535"));
        return 2;
    }
    const QString prefix = parser.value(prefixOption);
    // Exactly four characters, each from A to Z.
    if (prefix.size() != 4 || !std::all_of(prefix.cbegin(), prefix.cend(),
                                           [](QChar c) { return c >= u'A' && c <= u'Z'; })) {
        print(QStringLiteral("kovira-service: --key-prefix must be 4 capital letters"));
        return 2;
    }

    // Reads a whole-number option and checks its range. On a bad value it prints the message and
    // exits the process with code 2 at once, so callers only ever get a value in range. For
    // example, --workers 0 prints "--workers must be a whole number from 1 to 256".
    const auto count = [&](const QCommandLineOption& option, int minimum, int maximum) {
        bool ok = false;
        const int value = parser.value(option).toInt(&ok);
        if (!ok || value < minimum || value > maximum) {
            print(QStringLiteral("kovira-service: --%1 must be a whole number from %2 to %3")
                      .arg(option.names().constFirst())
                      .arg(minimum)
                      .arg(maximum));
            std::exit(2);
        }
        return value;
    };

    const bool quiet = parser.isSet(quietOption);
    ServiceOptions options;
    options.dbPath = parser.value(dbOption);
    options.workers = count(workersOption, 1, 256);
    // Seconds become milliseconds; the default of 10 gives 10,000.
    options.idleTimeoutMs = count(idleOption, 1, 3600) * 1000;
    // Every client connection is a descriptor, and so is every database connection: the cap
    // stays below what the system allows this process.
    options.maximumConnections = std::min(count(connectionsOption, 1, 100000),
                                          openFilesAllowed() - 64 - 2 * options.workers);
    options.keyPrefix = prefix;
    // SMS lines always print, without a time stamp. Other lines get a time stamp, and under
    // --quiet only those containing " failed: " are printed.
    options.console = [quiet](const QString& line) {
        if (line.startsWith(QLatin1String("SMS to ")))
            print(line);
        else if (!quiet || line.contains(QLatin1String(" failed: ")))
            print(QTime::currentTime().toString(QStringLiteral("HH:mm:ss ")) + line);
    };
    KoviraService service(options);
    QString error;
    // The database is opened before the server starts listening, so a bad --db fails before any
    // port is taken.
    if (!service.open(&error)) {
        print(QStringLiteral("kovira-service: %1").arg(error));
        return 1;
    }
    if (!service.start(address, quint16(port), &error)) {
        print(QStringLiteral("kovira-service: %1").arg(error));
        return 1;
    }
    // Demo data is seeded after start, using the service's own database, hasher, clock and base
    // URL. A database failure here ends the process with code 1.
    if (parser.isSet(demoOption)) {
        const QString codesDir = QDir(parser.value(codesOption)).absolutePath();
        try {
            const DemoData::Report report =
                DemoData::seed(service.database(), service.hasher(), service.clock(), codesDir,
                               service.baseUrl().toString());
            // The codes folder is named in the description only when the report says data was
            // loaded.
            for (const QString& line :
                 DemoData::describe(report, report.loaded ? codesDir : QString()))
                print(line);
        } catch (const DatabaseError& failure) {
            print(QStringLiteral("kovira-service: demo data could not be loaded: %1")
                      .arg(QString::fromStdString(failure.what())));
            return 1;
        }
    }
    // The load bench waits for this line and takes the port from it.
    print(QStringLiteral("KoviraMom service on %1%2 (database %3)")
              .arg(service.baseUrl().toString(), build.endpointPath, service.dbPath()));
    // Serves until the process is stopped; the event loop's exit code becomes the process's.
    return app.exec();
}
