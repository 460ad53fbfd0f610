/*
 * Opens one Qt SQL connection to SQLite or PostgreSQL, checks or migrates its schema, and runs
 * statements through the Sql functions, which prepare each statement text once per connection and
 * reuse it. Cached statements and a lost flag sit in a thread-local map keyed by a unique
 * connection name, so a Database is opened, used and closed on one thread. Failures become
 * DatabaseError values marked retryable or connection-lost from the backend's error code.
 * Transaction begins with a mode-dependent isolation level and rolls back in its destructor unless
 * commit succeeded.
 */
#include "Database.h"

#include "Schema.h"

#include <QAtomicInteger>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// Qt SQL tells connections apart by name, so each connection takes the next counter value. Relaxed
// ordering is enough because only uniqueness matters.
QAtomicInteger<quint64> connectionCounter;

// Any number that no other user of a shared PostgreSQL database takes as its advisory lock:
// the schema is migrated by one instance at a time.
constexpr qint64 migrationLock = 0x4b4f5649524131; // "KOVIRA1"

// Prepared statements per connection, and whether it was found broken. A connection lives
// on one thread, so its statements do too; the map is per thread and keyed by the
// connection's name.
struct ConnectionState {
    // Keyed by the exact SQL text, so two texts differing only in spacing are prepared separately.
    QHash<QString, QSqlQuery> statements;
    // Set by errorOf when a failure counts as connection-lost; it goes away only when close
    // removes the whole entry.
    bool lost = false;
};
// Another thread looking up the same name finds no entry, hence no cached statements and no lost
// flag.
thread_local QHash<QString, ConnectionState> connectionStates;

bool isPostgresDriver(const QSqlDatabase& db) {
    return db.driverName() == QLatin1String("QPSQL");
}

// Long statements (a batch of rows) are cut short in messages.
QString shown(const QString& sql) {
    // For example a 500-character batch insert is shown as its first 300 characters followed by
    // "...".
    return sql.size() <= 300 ? sql : sql.left(300) + QStringLiteral("...");
}

// Retryable means running the transaction again may succeed; lost means the connection should be
// reopened. The message joins what was attempted with the driver's text.
DatabaseError classify(const QSqlDatabase& db, const QString& what, const QSqlError& error) {
    const QString code = error.nativeErrorCode();
    bool retryable = false;
    bool lost = error.type() == QSqlError::ConnectionError;
    if (isPostgresDriver(db)) {
        // serialization_failure, deadlock_detected, lock_not_available
        retryable = code == QLatin1String("40001") || code == QLatin1String("40P01") ||
                    code == QLatin1String("55P03");
        // connection_exception, admin_shutdown, crash_shutdown, cannot_connect_now
        lost = lost || code.startsWith(QLatin1String("08")) || code == QLatin1String("57P01") ||
               code == QLatin1String("57P02") || code == QLatin1String("57P03") || !db.isOpen();
    } else {
        bool ok = false;
        // SQLite extended result codes keep the primary code in the low byte, so 261 (5 + 256)
        // still counts as busy. A non-numeric code leaves ok false and is not retryable.
        const int primary = code.toInt(&ok) & 0xff;
        retryable = ok && (primary == 5 /* SQLITE_BUSY */ || primary == 6 /* SQLITE_LOCKED */);
    }
    return DatabaseError(QStringLiteral("%1: %2").arg(what, error.text()), retryable, lost);
}

// Besides classifying, records a lost connection in this thread's state so isLost reports it to
// the owner.
DatabaseError errorOf(const QSqlDatabase& db, const QString& what, const QSqlError& error) {
    const DatabaseError failure = classify(db, what, error);
    if (failure.connectionLost())
        connectionStates[db.connectionName()].lost = true;
    return failure;
}

QVariant bindable(const QVariant& value) {
    // A null QString would be stored as SQL NULL; texts are never NULL here, only an
    // invalid QVariant stands for NULL.
    if (value.typeId() == QMetaType::QString && value.toString().isNull())
        return QStringLiteral("");
    // Flags are integer columns on both backends; PostgreSQL will not take TRUE for one.
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? 1 : 0;
    return value;
}

// Prepares on first use; afterwards it only rebinds positional values by index and executes again.
// The returned query still holds its result, and each caller reads it and then calls finish.
QSqlQuery& prepared(QSqlDatabase& db, const QString& sql, const QVariantList& values) {
    auto& cache = connectionStates[db.connectionName()].statements;
    auto it = cache.find(sql);
    if (it == cache.end()) {
        QSqlQuery query(db);
        // Forward-only lets the driver hand rows over without keeping them for backward moves;
        // every reader here only moves forward.
        query.setForwardOnly(true);
        if (!query.prepare(sql))
            throw errorOf(db, QStringLiteral("cannot prepare \"%1\"").arg(shown(sql)),
                          query.lastError());
        // Only a successful prepare is cached, so a statement that fails to prepare is tried again
        // on each call.
        it = cache.insert(sql, query);
    }
    QSqlQuery& query = it.value();
    for (int i = 0; i < values.size(); ++i)
        query.bindValue(i, bindable(values.at(i)));
    if (!query.exec()) {
        const DatabaseError failure = errorOf(
            db, QStringLiteral("statement \"%1\" failed").arg(shown(sql)), query.lastError());
        // finish releases the failed execution before the error leaves, so the cached query is
        // usable on the next call.
        query.finish();
        throw failure;
    }
    return query;
}

} // namespace

Database::Database() = default;

Database::~Database() {
    close();
}

void Database::close() {
    // Closing twice, or closing a never-opened Database, does nothing because the name is empty
    // then.
    if (m_connectionName.isEmpty())
        return;
    Q_ASSERT_X(QThread::currentThread() == m_thread, "Database::close",
               "a connection is closed by the thread that opened it");
    // removeDatabase expects no QSqlQuery or QSqlDatabase still holding the connection, so the
    // cached queries and m_db's handle are released first.
    connectionStates.remove(m_connectionName);
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connectionName);
    m_connectionName.clear();
}

bool Database::open(const QString& location, QString* error) {
    const auto parsed = DatabaseLocation::parse(location, error);
    // When the text does not parse, parse's message stays in error and nothing is opened.
    return parsed && open(*parsed, error);
}

bool Database::open(const DatabaseLocation& location, QString* error, bool migrateSchema) {
    Q_ASSERT(!m_db.isOpen());
    m_location = location;
    if (!connect(error))
        return false;
    // With migration the schema is brought up to date. Without it, the stored version must equal
    // the newest known one exactly; older and newer are both refused.
    if (migrateSchema) {
        if (!migrate(error)) {
            close();
            return false;
        }
        return true;
    }
    try {
        const int version = schemaVersion();
        if (version != currentSchemaVersion()) {
            if (error)
                *error = QStringLiteral("%1 has schema version %2; this service needs %3")
                             .arg(path())
                             .arg(version)
                             .arg(currentSchemaVersion());
            close();
            return false;
        }
    } catch (const DatabaseError& failure) {
        if (error)
            *error = QString::fromStdString(failure.what());
        close();
        return false;
    }
    return true;
}

bool Database::reopen(QString* error) {
    // The new connect takes a fresh name, so the statement cache and lost flag start empty; the
    // location from the last open is reused.
    close();
    return connect(error);
}

bool Database::connect(QString* error) {
    m_thread = QThread::currentThread();
    m_connectionName =
        QStringLiteral("kovira-service-%1").arg(connectionCounter.fetchAndAddRelaxed(1));
    // Every failure path closes, so a failed connect leaves no registered connection behind.
    const auto fail = [&](const QString& message) {
        if (error)
            *error = message;
        close();
        return false;
    };

    if (m_location.isPostgres()) {
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_connectionName);
        if (!m_db.isValid())
            return fail(QStringLiteral("this system has no PostgreSQL driver for Qt SQL "
                                       "(Debian package libqt6sql6-psql)"));
        m_db.setHostName(m_location.host);
        m_db.setPort(m_location.port);
        m_db.setUserName(m_location.user);
        m_db.setPassword(m_location.password);
        m_db.setDatabaseName(m_location.name);
        QStringList options;
        bool timeoutGiven = false;
        // Each location parameter becomes a key=value connect option; connect_timeout=10 is added
        // only when none was given.
        for (const auto& [key, value] : m_location.parameters) {
            options.append(key + u'=' + value);
            timeoutGiven = timeoutGiven || key == QLatin1String("connect_timeout");
        }
        if (!timeoutGiven)
            options.append(QStringLiteral("connect_timeout=10"));
        m_db.setConnectOptions(options.join(u';'));
    } else {
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
        // The file holds password hashes: nobody but its owner reads it. SQLite gives its
        // journal files the same permissions.
        if (!QFileInfo::exists(m_location.path)) {
            QFile file(m_location.path);
            // The file is created with owner-only read and write before SQLite opens it. If
            // creation fails but the file now exists (made meanwhile), it is accepted.
            if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                           QFileDevice::ReadOwner | QFileDevice::WriteOwner) &&
                !QFileInfo::exists(m_location.path))
                return fail(QStringLiteral("cannot create %1: %2")
                                .arg(m_location.path, file.errorString()));
        }
        m_db.setDatabaseName(m_location.path);
        // Writers wait for each other instead of failing at once.
        m_db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
    }
    // Sums of integers come back as integers, not as doubles.
    m_db.setNumericalPrecisionPolicy(QSql::LowPrecisionInt64);
    if (!m_db.open())
        return fail(QStringLiteral("cannot open %1: %2").arg(path(), m_db.lastError().text()));

    try {
        if (m_location.isPostgres()) {
            // Refuses non-UTF8 databases before any schema work, with the message naming the
            // encoding found.
            const QString encoding =
                Sql::scalar(m_db, QStringLiteral("SELECT current_setting('server_encoding')"))
                    .toString();
            if (encoding != QLatin1String("UTF8"))
                return fail(QStringLiteral("%1 stores text as %2; the service needs a UTF8 "
                                           "database (CREATE DATABASE ... ENCODING 'UTF8')")
                                .arg(path(), encoding));
            // Fixes the session time zone to UTC, so results do not depend on the server's
            // configured zone.
            Sql::run(m_db, QStringLiteral("SET TIME ZONE 'UTC'"));
            // A statement stuck behind a lock does not hold a worker for ever.
            Sql::run(m_db, QStringLiteral("SET statement_timeout = 30000"));
        } else {
            // WAL lets readers go on while a writer commits, and with WAL, synchronous NORMAL
            // avoids a sync on every commit. SQLite leaves foreign keys off per connection unless
            // switched on.
            Sql::run(m_db, QStringLiteral("PRAGMA journal_mode=WAL"));
            Sql::run(m_db, QStringLiteral("PRAGMA synchronous=NORMAL"));
            Sql::run(m_db, QStringLiteral("PRAGMA foreign_keys=ON"));
        }
    } catch (const DatabaseError& failure) {
        return fail(QString::fromStdString(failure.what()));
    }
    return true;
}

// False when this thread has no entry for the name, as before any failure or after close.
bool Database::isLost() const {
    const auto it = connectionStates.constFind(m_connectionName);
    return it != connectionStates.cend() && it->lost;
}

QSqlDatabase& Database::connection() {
    Q_ASSERT_X(QThread::currentThread() == m_thread, "Database::connection",
               "a connection is used only by the thread that opened it");
    return m_db;
}

int Database::currentSchemaVersion() {
    // The last listed migration is taken as newest, so migrations are expected in ascending
    // version order.
    return Schema::migrations().back().version;
}

// A database without a schema_version table counts as version 0, so migrate applies every
// migration to it.
int Database::schemaVersion() {
    const QVariant exists =
        m_location.isPostgres()
            ? Sql::scalar(m_db,
                          QStringLiteral("SELECT 1 FROM information_schema.tables "
                                         "WHERE table_schema = current_schema() "
                                         "AND table_name = ?"),
                          {QStringLiteral("schema_version")})
            : Sql::scalar(m_db,
                          QStringLiteral("SELECT 1 FROM sqlite_master "
                                         "WHERE type = 'table' AND name = ?"),
                          {QStringLiteral("schema_version")});
    if (exists.isNull())
        return 0;
    return Sql::scalar(m_db, QStringLiteral("SELECT MAX(version) FROM schema_version")).toInt();
}

bool Database::migrate(QString* error) {
    const Schema::Backend backend =
        m_location.isPostgres() ? Schema::Backend::Postgres : Schema::Backend::Sqlite;
    try {
        // All migration steps share one write transaction, so the early return and any thrown
        // error both leave the destructor to roll everything back.
        Transaction transaction(m_db, Transaction::Mode::Write);
        // Instances starting together: the first migrates, the others wait and find it done.
        if (m_location.isPostgres())
            Sql::scalar(m_db, QStringLiteral("SELECT pg_advisory_xact_lock(?)"), {migrationLock});
        const int version = schemaVersion();
        // A database newer than anything this service knows is refused rather than changed.
        if (version > currentSchemaVersion()) {
            if (error)
                *error = QStringLiteral("%1 has schema version %2; this service knows up to %3")
                             .arg(path())
                             .arg(version)
                             .arg(currentSchemaVersion());
            return false;
        }
        Sql::run(m_db, Schema::forBackend(QStringLiteral("CREATE TABLE IF NOT EXISTS "
                                                         "schema_version (version INTEGER NOT "
                                                         "NULL, applied_at TEXT NOT NULL)"),
                                          backend));
        // Migrations above the stored version run in list order, each recording its version. For
        // example stored 2 with migrations 1 to 4 runs 3 then 4.
        for (const Schema::Migration& migration : Schema::migrations()) {
            if (migration.version <= version)
                continue;
            for (const QString& statement : migration.statements)
                Sql::run(m_db, Schema::forBackend(statement, backend));
            Sql::exec(m_db,
                      QStringLiteral("INSERT INTO schema_version (version, applied_at) "
                                     "VALUES (?, ?)"),
                      {migration.version, QDateTime::currentDateTimeUtc().toString(Qt::ISODate)});
        }
        transaction.commit();
        return true;
    } catch (const DatabaseError& failure) {
        if (error)
            *error = QStringLiteral("cannot migrate %1: %2")
                         .arg(path(), QString::fromStdString(failure.what()));
        return false;
    }
}

namespace Sql {

bool isPostgres(const QSqlDatabase& db) {
    return isPostgresDriver(db);
}

void run(QSqlDatabase& db, const QString& sql) {
    QSqlQuery query(db);
    if (!query.exec(sql))
        throw errorOf(db, QStringLiteral("statement \"%1\" failed").arg(shown(sql)),
                      query.lastError());
}

int exec(QSqlDatabase& db, const QString& sql, const QVariantList& values) {
    QSqlQuery& query = prepared(db, sql, values);
    // Read before finish, which discards the query's result.
    const int changed = query.numRowsAffected();
    query.finish();
    return changed;
}

qint64 insert(QSqlDatabase& db, const QString& sql, const QVariantList& values) {
    // RETURNING reads the new id the same way on both backends (the PostgreSQL driver's
    // lastInsertId is an OID, not the row's id).
    QSqlQuery& query = prepared(db, sql + QStringLiteral(" RETURNING id"), values);
    const qint64 id = query.next() ? query.value(0).toLongLong() : 0;
    query.finish();
    // No returned row, or an id reading as 0, throws instead of returning 0.
    if (id == 0)
        throw DatabaseError(QStringLiteral("statement \"%1\" gave no row id").arg(shown(sql)));
    return id;
}

QList<Row> rows(QSqlDatabase& db, const QString& sql, const QVariantList& values) {
    QSqlQuery& query = prepared(db, sql, values);
    QList<Row> result;
    const int columns = query.record().count();
    while (query.next()) {
        Row row;
        row.values.reserve(columns);
        for (int column = 0; column < columns; ++column)
            row.values.append(query.value(column));
        result.append(std::move(row));
    }
    // next returns false both at the end and on a fetch error, so lastError tells a failure
    // partway through from a normal end.
    const QSqlError failure = query.lastError();
    query.finish();
    if (failure.isValid())
        throw errorOf(db, QStringLiteral("reading \"%1\" failed").arg(shown(sql)), failure);
    return result;
}

std::optional<Row> one(QSqlDatabase& db, const QString& sql, const QVariantList& values) {
    // The whole result is fetched even though only the first row is kept.
    QList<Row> result = rows(db, sql, values);
    if (result.isEmpty())
        return std::nullopt;
    return result.takeFirst();
}

QVariant scalar(QSqlDatabase& db, const QString& sql, const QVariantList& values) {
    const std::optional<Row> row = one(db, sql, values);
    // No row gives an invalid QVariant; a SQL NULL comes back as a null QVariant, which isNull
    // also reports, as schemaVersion relies on.
    return row ? row->values.value(0) : QVariant();
}

} // namespace Sql

Transaction::Transaction(QSqlDatabase& db, Mode mode)
    : m_db(db) {
    // PostgreSQL writes run SERIALIZABLE, so conflicting writers fail with 40001, which classify
    // marks retryable; reads get a read-only repeatable-read snapshot. On SQLite, IMMEDIATE takes
    // the write lock at BEGIN, so waiting on a busy database happens there and not partway
    // through.
    QString begin;
    if (Sql::isPostgres(db))
        begin = mode == Mode::Write
                    ? QStringLiteral("BEGIN ISOLATION LEVEL SERIALIZABLE")
                    : QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ, READ ONLY");
    else
        begin = mode == Mode::Write ? QStringLiteral("BEGIN IMMEDIATE")
                                    : QStringLiteral("BEGIN DEFERRED");
    Sql::run(m_db, begin);
    // Set only after BEGIN succeeded; a failing BEGIN throws from the constructor, so no
    // destructor runs and no ROLLBACK is sent.
    m_open = true;
}

Transaction::~Transaction() {
    if (!m_open)
        return;
    // The ROLLBACK result is not checked, since a destructor must not throw.
    QSqlQuery query(m_db);
    query.exec(QStringLiteral("ROLLBACK"));
}

void Transaction::commit() {
    // A COMMIT that fails leaves the transaction to the destructor's ROLLBACK (SQLite keeps
    // it open after a failed COMMIT; PostgreSQL has already ended it).
    Sql::run(m_db, QStringLiteral("COMMIT"));
    // Cleared only after COMMIT succeeds; if run throws, m_open stays true and the destructor
    // rolls back.
    m_open = false;
}
