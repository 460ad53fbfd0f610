#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QThread>
#include <QVariantList>

#include <optional>
#include <stdexcept>

// A failed statement. Handlers let it propagate: the request's transaction is rolled back
// and the caller gets a server fault instead of a half-done change.
class DatabaseError : public std::runtime_error {
public:
    explicit DatabaseError(const QString& message)
        : std::runtime_error(message.toStdString()) {}
};

// The service's SQLite file: one connection owned by the thread that opened it (Qt SQL
// connections must not cross threads), WAL journal, foreign keys on, and the schema
// brought up to date on open. Several services (processes or threads) may share one file;
// SQLite's locks and the busy time-out order their writes.
class Database final {
public:
    Database();
    ~Database();
    Q_DISABLE_COPY_MOVE(Database)

    // Opens (creating when missing) and migrates. False with a description on failure,
    // also when the file was written by a newer service.
    bool open(const QString& path, QString* error);
    bool isOpen() const { return m_db.isOpen(); }
    QString path() const { return m_path; }
    // The connection; only valid on the thread that opened the database.
    QSqlDatabase& connection();

    // The schema version this build writes.
    static int currentSchemaVersion();
    int schemaVersion();

private:
    bool migrate(QString* error);

    QSqlDatabase m_db;
    QString m_connectionName;
    QString m_path;
    QThread* m_thread = nullptr;
};

// Statement helpers over one connection. Every statement is prepared with bound values;
// results are read out completely before returning so no statement stays open across a
// COMMIT.
namespace Sql {

struct Row {
    QVariantList values;
    QVariant operator[](int column) const { return values.value(column); }
    QString text(int column) const { return values.value(column).toString(); }
    qint64 number(int column) const { return values.value(column).toLongLong(); }
};

// Runs a statement; returns the number of rows it changed.
int exec(QSqlDatabase& db, const QString& sql, const QVariantList& values = {});
// Runs an INSERT; returns the new row id.
qint64 insert(QSqlDatabase& db, const QString& sql, const QVariantList& values = {});
QList<Row> rows(QSqlDatabase& db, const QString& sql, const QVariantList& values = {});
std::optional<Row> one(QSqlDatabase& db, const QString& sql, const QVariantList& values = {});
// The first column of the first row, or a null variant when there is no row.
QVariant scalar(QSqlDatabase& db, const QString& sql, const QVariantList& values = {});

} // namespace Sql

// One transaction on a connection. Writers take the write lock at the start (BEGIN
// IMMEDIATE) so that a read followed by a write can never be overtaken by another writer.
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
