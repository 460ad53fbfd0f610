#include "Database.h"

#include "Schema.h"

#include <QAtomicInteger>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

QAtomicInteger<quint64> connectionCounter;

QSqlQuery prepared(QSqlDatabase& db, const QString& sql, const QVariantList& values) {
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        throw DatabaseError(
            QStringLiteral("cannot prepare \"%1\": %2").arg(sql, query.lastError().text()));
    for (const QVariant& value : values) {
        // A null QString would be stored as SQL NULL; texts are never NULL here, only an
        // invalid QVariant stands for NULL.
        if (value.typeId() == QMetaType::QString && value.toString().isNull())
            query.addBindValue(QStringLiteral(""));
        else
            query.addBindValue(value);
    }
    if (!query.exec())
        throw DatabaseError(
            QStringLiteral("statement \"%1\" failed: %2").arg(sql, query.lastError().text()));
    return query;
}

void run(QSqlDatabase& db, const QString& sql) {
    QSqlQuery query(db);
    if (!query.exec(sql))
        throw DatabaseError(
            QStringLiteral("statement \"%1\" failed: %2").arg(sql, query.lastError().text()));
}

} // namespace

Database::Database() = default;

Database::~Database() {
    if (m_connectionName.isEmpty())
        return;
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connectionName);
}

bool Database::open(const QString& path, QString* error) {
    Q_ASSERT(!m_db.isOpen());
    m_path = QFileInfo(path).absoluteFilePath();
    m_thread = QThread::currentThread();
    m_connectionName =
        QStringLiteral("kovira-service-%1").arg(connectionCounter.fetchAndAddRelaxed(1));
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    m_db.setDatabaseName(m_path);
    // Writers wait for each other instead of failing at once.
    m_db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
    if (!m_db.open()) {
        if (error)
            *error = QStringLiteral("cannot open %1: %2").arg(m_path, m_db.lastError().text());
        return false;
    }
    try {
        run(m_db, QStringLiteral("PRAGMA journal_mode=WAL"));
        run(m_db, QStringLiteral("PRAGMA synchronous=NORMAL"));
        run(m_db, QStringLiteral("PRAGMA foreign_keys=ON"));
    } catch (const DatabaseError& failure) {
        if (error)
            *error = QString::fromStdString(failure.what());
        m_db.close();
        return false;
    }
    if (!migrate(error)) {
        m_db.close();
        return false;
    }
    return true;
}

QSqlDatabase& Database::connection() {
    Q_ASSERT_X(QThread::currentThread() == m_thread, "Database::connection",
               "a connection is used only by the thread that opened it");
    return m_db;
}

int Database::currentSchemaVersion() {
    return Schema::migrations().back().version;
}

int Database::schemaVersion() {
    const QVariant exists = Sql::scalar(
        m_db, QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?"),
        {QStringLiteral("schema_version")});
    if (exists.isNull())
        return 0;
    return Sql::scalar(m_db, QStringLiteral("SELECT MAX(version) FROM schema_version")).toInt();
}

bool Database::migrate(QString* error) {
    try {
        Transaction transaction(m_db, Transaction::Mode::Write);
        const int version = schemaVersion();
        if (version > currentSchemaVersion()) {
            if (error)
                *error = QStringLiteral("%1 has schema version %2; this service knows up to %3")
                             .arg(m_path)
                             .arg(version)
                             .arg(currentSchemaVersion());
            return false;
        }
        run(m_db, QStringLiteral("CREATE TABLE IF NOT EXISTS schema_version ("
                                 "version INTEGER NOT NULL, applied_at TEXT NOT NULL)"));
        for (const Schema::Migration& migration : Schema::migrations()) {
            if (migration.version <= version)
                continue;
            for (const QString& statement : migration.statements)
                run(m_db, statement);
            Sql::exec(m_db,
                      QStringLiteral("INSERT INTO schema_version (version, applied_at) "
                                     "VALUES (?, datetime('now'))"),
                      {migration.version});
        }
        transaction.commit();
        return true;
    } catch (const DatabaseError& failure) {
        if (error)
            *error = QStringLiteral("cannot migrate %1: %2")
                         .arg(m_path, QString::fromStdString(failure.what()));
        return false;
    }
}

namespace Sql {

int exec(QSqlDatabase& db, const QString& sql, const QVariantList& values) {
    QSqlQuery query = prepared(db, sql, values);
    return query.numRowsAffected();
}

qint64 insert(QSqlDatabase& db, const QString& sql, const QVariantList& values) {
    QSqlQuery query = prepared(db, sql, values);
    return query.lastInsertId().toLongLong();
}

QList<Row> rows(QSqlDatabase& db, const QString& sql, const QVariantList& values) {
    QSqlQuery query = prepared(db, sql, values);
    QList<Row> result;
    const int columns = query.record().count();
    while (query.next()) {
        Row row;
        row.values.reserve(columns);
        for (int column = 0; column < columns; ++column)
            row.values.append(query.value(column));
        result.append(std::move(row));
    }
    return result;
}

std::optional<Row> one(QSqlDatabase& db, const QString& sql, const QVariantList& values) {
    QList<Row> result = rows(db, sql, values);
    if (result.isEmpty())
        return std::nullopt;
    return result.takeFirst();
}

QVariant scalar(QSqlDatabase& db, const QString& sql, const QVariantList& values) {
    const std::optional<Row> row = one(db, sql, values);
    return row ? row->values.value(0) : QVariant();
}

} // namespace Sql

Transaction::Transaction(QSqlDatabase& db, Mode mode)
    : m_db(db) {
    run(m_db,
        mode == Mode::Write ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN DEFERRED"));
    m_open = true;
}

Transaction::~Transaction() {
    if (!m_open)
        return;
    QSqlQuery query(m_db);
    query.exec(QStringLiteral("ROLLBACK"));
}

void Transaction::commit() {
    run(m_db, QStringLiteral("COMMIT"));
    m_open = false;
}
