#pragma once

#include "DatabaseLocation.h"

#include <QSqlDatabase>
#include <QString>
#include <QThread>
#include <QVariantList>

#include <optional>
#include <stdexcept>

// A failed statement. Handlers let it propagate: the request's transaction is rolled back
// and the caller gets a server fault instead of a half-done change. A transient failure (a
// serialisation conflict with another transaction, a deadlock, a busy SQLite file) is marked
// retryable: running the whole transaction again may succeed.
class DatabaseError : public std::runtime_error {
public:
    explicit DatabaseError(const QString& message, bool retryable = false,
                           bool connectionLost = false)
        : std::runtime_error(message.toStdString())
        , m_retryable(retryable)
        , m_connectionLost(connectionLost) {}

    bool retryable() const { return m_retryable; }
    // The server went away: the connection must be opened again before the next use.
    bool connectionLost() const { return m_connectionLost; }

private:
    bool m_retryable;
    bool m_connectionLost;
};

// One connection to the service's database, owned by the thread that opened it (Qt SQL
// connections must not cross threads): an SQLite file (WAL journal, foreign keys on) or a
// PostgreSQL database (UTF-8, times in UTC, a statement time-out). Several connections,
// threads and processes may share one database; each keeps its own prepared statements.
class Database final {
public:
    Database();
    ~Database();
    Q_DISABLE_COPY_MOVE(Database)

    // Opens the database the --db text names (a path or a postgresql:// address), creating an
    // SQLite file readable by its owner only when missing, and brings the schema up to date.
    // False with a description on failure, also when the data was written by a newer service.
    bool open(const QString& location, QString* error);
    // migrate false: the caller knows the schema is current (another connection of the same
    // service migrated it); a database that is behind is refused.
    bool open(const DatabaseLocation& location, QString* error, bool migrate = true);
    // Opens the same database again after the connection was lost.
    bool reopen(QString* error);
    void close();

    bool isOpen() const { return m_db.isOpen(); }
    // A statement found the server gone; reopen() before using the connection again.
    bool isLost() const;
    // The SQLite file, or the PostgreSQL address without its password.
    QString path() const { return m_location.describe(); }
    const DatabaseLocation& location() const { return m_location; }
    bool isPostgres() const { return m_location.isPostgres(); }
    // The connection; only valid on the thread that opened the database.
    QSqlDatabase& connection();

    // The schema version this build writes.
    static int currentSchemaVersion();
    int schemaVersion();

private:
    bool connect(QString* error);
    bool migrate(QString* error);

    QSqlDatabase m_db;
    QString m_connectionName;
    DatabaseLocation m_location;
    QThread* m_thread = nullptr;
};

// Statement helpers over one connection. Every statement is prepared with bound values and
// kept prepared for the next call on the same connection; results are read out completely
// before returning so no statement stays open across a COMMIT. The same SQL runs on both
// backends: "?" placeholders, flags and booleans as 0 and 1, integers for points and times.
namespace Sql {

struct Row {
    QVariantList values;
    QVariant operator[](int column) const { return values.value(column); }
    QString text(int column) const { return values.value(column).toString(); }
    qint64 number(int column) const { return values.value(column).toLongLong(); }
};

// Runs a statement; returns the number of rows it changed.
int exec(QSqlDatabase& db, const QString& sql, const QVariantList& values = {});
// Runs an INSERT into a table with an "id" column; returns the new row's id.
qint64 insert(QSqlDatabase& db, const QString& sql, const QVariantList& values = {});
QList<Row> rows(QSqlDatabase& db, const QString& sql, const QVariantList& values = {});
std::optional<Row> one(QSqlDatabase& db, const QString& sql, const QVariantList& values = {});
// The first column of the first row, or a null variant when there is no row.
QVariant scalar(QSqlDatabase& db, const QString& sql, const QVariantList& values = {});
// Runs SQL text without parameters and without keeping it prepared (DDL, session settings).
void run(QSqlDatabase& db, const QString& sql);

bool isPostgres(const QSqlDatabase& db);

} // namespace Sql

// One transaction on a connection, equivalent on both backends to running its methods one
// after another:
// - SQLite: writers take the write lock at the start (BEGIN IMMEDIATE), so a read followed
//   by a write can never be overtaken by another writer; readers read one snapshot.
// - PostgreSQL: writers run SERIALIZABLE, so a transaction that would see another's changes
//   half-way fails with a retryable DatabaseError instead of acting on stale reads; readers
//   run REPEATABLE READ, READ ONLY: one snapshot, never refused.
// Rolled back on destruction unless committed.
class Transaction final {
public:
    enum class Mode { Read, Write };
    Transaction(QSqlDatabase& db, Mode mode);
    ~Transaction();
    Q_DISABLE_COPY_MOVE(Transaction)

    void commit();

private:
    QSqlDatabase& m_db;
    bool m_open = false;
};
