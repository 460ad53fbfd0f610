/*
 * Gives each test its own PostgreSQL schema on one shared server. A lazily created Server
 * environment finds the server address, either from KOVIRA_TEST_POSTGRES or by running
 * scripts/postgres-server in a temporary folder, and keeps one admin connection. freshDatabase
 * creates a uniquely named schema through that connection and returns the base address with a
 * search_path option pointing at it. drop reads that option back through schemaOf and drops the
 * schema. Because the environment is registered during static initialization, gtest runs its
 * TearDown, which closes the admin connection and stops any server this process started.
 */
#include "TestPostgres.h"

#include "Database.h"
#include "DatabaseLocation.h"

#include <QAtomicInteger>
#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Recovers the schema name from the options parameter that freshDatabase adds. An address that
// cannot be parsed, or that has no such option, gives an empty string, and drop then does nothing.
QString schemaOf(const QString& address) {
    const auto location = DatabaseLocation::parse(address, nullptr);
    if (!location)
        return {};
    for (const auto& [key, value] : location->parameters)
        if (key == QLatin1String("options") && value.startsWith(QLatin1String("-csearch_path=")))
            return value.mid(int(qstrlen("-csearch_path=")));
    return {};
}

class Server final : public ::testing::Environment {
public:
    static Server& instance() {
        // gtest owns and deletes the environment at exit.
        static Server* server = [] {
            auto* created = new Server;
            ::testing::AddGlobalTestEnvironment(created);
            return created;
        }();
        return *server;
    }

    // The address is resolved only once. After the first call, either the address or the failure
    // text is cached and returned, so a server that failed to start is not retried for every test.
    QString address(QString* error) {
        if (!m_address.isEmpty() || !m_failure.isEmpty()) {
            if (error)
                *error = m_failure;
            return m_address;
        }
        m_address = qEnvironmentVariable("KOVIRA_TEST_POSTGRES");
        if (m_address.isEmpty())
            startOwn();
        if (m_address.isEmpty() && error)
            *error = m_failure;
        return m_address;
    }

    // The connection is opened on first use, which needs the address resolved already;
    // freshDatabase does that before calling here. A failure to open is recorded as a test
    // failure, but the unopened Database is still returned.
    Database& admin() {
        if (!m_admin) {
            m_admin = std::make_unique<Database>();
            QString error;
            const auto location = DatabaseLocation::parse(m_address, &error);
            // The schema of the base address is migrated too; tests use their own schemas.
            if (!location || !m_admin->open(*location, &error, true))
                ADD_FAILURE() << "cannot reach the test PostgreSQL server: " << error.toStdString();
        }
        return *m_admin;
    }

    void TearDown() override {
        m_admin.reset();
        if (!m_ownDir)
            return;
        QProcess::execute(QStringLiteral("bash"),
                          {QStringLiteral(KOVIRA_SOURCE_DIR "/scripts/postgres-server"),
                           QStringLiteral("stop"), m_ownDir->path()});
        m_ownDir.reset();
    }

private:
    void startOwn() {
        m_ownDir = std::make_unique<QTemporaryDir>();
        QProcess start;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("KOVIRA_PG_FAST"), QStringLiteral("1"));
        start.setProcessEnvironment(environment);
        start.start(QStringLiteral("bash"),
                    {QStringLiteral(KOVIRA_SOURCE_DIR "/scripts/postgres-server"),
                     QStringLiteral("start"), m_ownDir->path()});
        // Waits up to two minutes. On a timeout or a non-zero exit, the script's error output
        // becomes the cached failure, and the folder is released so TearDown has no server to
        // stop.
        if (!start.waitForFinished(120000) || start.exitCode() != 0) {
            m_failure = QStringLiteral("scripts/postgres-server did not start a server: %1")
                            .arg(QString::fromLocal8Bit(start.readAllStandardError()));
            m_ownDir.reset();
            return;
        }
        // The script prints the address of the started server on standard output.
        m_address = QString::fromLocal8Bit(start.readAllStandardOutput()).trimmed();
    }

    QString m_address;
    QString m_failure;
    std::unique_ptr<QTemporaryDir> m_ownDir;
    std::unique_ptr<Database> m_admin;
};

QAtomicInteger<int> schemaCounter;

} // namespace

QString TestPostgres::freshDatabase(QString* error) {
    Server& server = Server::instance();
    const QString base = server.address(error);
    if (base.isEmpty())
        return {};
    // The process id plus a per-process counter keeps schema names distinct between tests and
    // between test processes sharing one server. For example, the third schema made by process
    // 4242 is test_4242_2, because the counter returns its old value.
    const QString schema = QStringLiteral("test_%1_%2")
                               .arg(QCoreApplication::applicationPid())
                               .arg(schemaCounter.fetchAndAddRelaxed(1));
    try {
        Sql::run(server.admin().connection(), QStringLiteral("CREATE SCHEMA %1").arg(schema));
    } catch (const DatabaseError& failure) {
        if (error)
            *error = QString::fromStdString(failure.what());
        return {};
    }
    // The search_path option is added as a query item of the base address; schemaOf reads it back
    // from there.
    QUrl url(base);
    QUrlQuery query(url);
    query.addQueryItem(QStringLiteral("options"), QStringLiteral("-csearch_path=") + schema);
    url.setQuery(query);
    return url.toString();
}

void TestPostgres::drop(const QString& address) {
    const QString schema = schemaOf(address);
    if (schema.isEmpty())
        return;
    try {
        Sql::run(Server::instance().admin().connection(),
                 QStringLiteral("DROP SCHEMA %1 CASCADE").arg(schema));
    } catch (const DatabaseError&) {
        // Left for the server's end.
    }
}

namespace {
// Registered before the tests run, so the server this process may start is stopped at the end.
const bool environmentRegistered = (Server::instance(), true);
} // namespace
