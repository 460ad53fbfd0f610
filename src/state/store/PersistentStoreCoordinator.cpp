/*
 * Keeps one Qt SQLite connection to the store file and verifies the file before writing to it:
 * integrity, application id and schema version, then write-ahead logging, schema upgrade and a
 * check of every entity table's columns. Fetches, saves and metadata access go through a cache of
 * prepared statements keyed by SQL text, and entity statements are also found by entity, kind and
 * attribute. A failure flagged as a broken file closes the connection and renames the file and its
 * companions aside; other failures leave the file and the connection as they are. Until
 * addPersistentStore succeeds, every other operation reports that there is no store.
 */
#include "state/store/PersistentStoreCoordinator.h"

#include "platform/Clock.h"
#include "platform/Platform.h"
#include "state/store/EntityDescription.h"
#include "state/store/ManagedObjectModel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// Primary SQLite result codes that mean the file itself is bad.
constexpr int sqliteCorrupt = 11;
constexpr int sqliteNotADatabase = 26;

// Doubles each inner quote and wraps the whole in quotes, so a name such as my"col becomes
// "my""col" and cannot end the identifier early.
QString quoted(const QString& identifier) {
    return QLatin1Char('"') + QString(identifier).replace(QLatin1Char('"'), QLatin1String("\"\"")) +
           QLatin1Char('"');
}

// Each coordinator needs its own connection name, because adding a database under a name already
// in use replaces that connection; successive calls give -1, -2, -3.
QString nextConnectionName() {
    static quint64 counter = 0;
    return QStringLiteral("KoviraMomStore-%1").arg(++counter);
}

} // namespace

// Only stores its arguments; no file is touched until addPersistentStore. The model is held by
// reference and must outlive the coordinator.
PersistentStoreCoordinator::PersistentStoreCoordinator(const ManagedObjectModel& model,
                                                       QString storePath)
    : m_model(model)
    , m_storePath(std::move(storePath))
    , m_connectionName(nextConnectionName()) {}

// Releasing the connection here also drops every cached query, so no query survives its
// connection.
PersistentStoreCoordinator::~PersistentStoreCoordinator() {
    close();
}

// Pure formatting; moveAside passes the clock's local time and appends -2, -3 and so on while the
// name is taken.
QString PersistentStoreCoordinator::brokenFilePath(const QString& storePath,
                                                   const QDateTime& localTime) {
    return storePath + QStringLiteral(".broken-") +
           localTime.toString(QStringLiteral("yyyyMMdd-HHmmss"));
}

// Returns true at once when a store is already open. On failure close() drops the partly opened
// connection before moveAside renames the file, and the file is moved only when the failure is
// flagged as broken.
bool PersistentStoreCoordinator::addPersistentStore(StoreError* error) {
    if (m_open)
        return true;
    // Collected locally so moveAside can add where the file went even when the caller passes no
    // error.
    StoreError failure;
    if (openAndCheck(&failure))
        return true;
    close();
    if (failure.fileIsBroken)
        moveAside(&failure);
    if (error)
        *error = failure;
    return false;
}

bool PersistentStoreCoordinator::openAndCheck(StoreError* error) {
    const QFileInfo file(m_storePath);
    const QString details = QStringLiteral("{path = %1}").arg(m_storePath);
    // mkpath also succeeds when the directory already exists; its failure is not flagged as
    // broken, so nothing is moved.
    if (!QDir().mkpath(file.absolutePath())) {
        *error = {QStringLiteral("The directory of the store cannot be created"), details, false};
        return false;
    }
    // A directory at the store path is reported as out of reach rather than broken, so moveAside
    // never renames it.
    if (file.exists() && !file.isFile()) {
        *error = {QStringLiteral("The store path is not a file"), details, false};
        return false;
    }

    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    m_db.setDatabaseName(m_storePath);
    // Another connection's lock is waited on for up to 2000 ms before the statement fails as busy.
    m_db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=2000"));
    if (!m_db.open()) {
        *error = errorFrom(m_db.lastError(), QStringLiteral("The store file cannot be opened"));
        return false;
    }
    // Set as soon as the connection exists, so later steps can roll back; when a check below
    // fails, addPersistentStore's close() clears it again.
    m_open = true;

    // Only read the file until it is known to be ours: a file of another program must not
    // be changed, not even its journal mode.
    int version = 0;
    if (!checkIdentity(&version, error))
        return false;
    // Not flagged as broken, so a file from a newer release is left untouched and this coordinator
    // stays without a store.
    if (version > m_model.schemaVersion()) {
        *error = {QStringLiteral("The store file was written by a newer release"),
                  QStringLiteral("{schemaVersion = %1; known = %2; path = %3}")
                      .arg(version)
                      .arg(m_model.schemaVersion())
                      .arg(m_storePath),
                  false};
        return false;
    }
    // Write-ahead logging lets the screens' connections read while one of them saves, and
    // with synchronous=NORMAL a save costs no sync of the disk; a crash can lose the last
    // saves but never damages the file.
    if (!run(QStringLiteral("PRAGMA journal_mode=WAL"), error) ||
        !run(QStringLiteral("PRAGMA synchronous=NORMAL"), error))
        return false;
    // An equal version skips the upgrade; a newly created file has version 0 and runs every step.
    if (version < m_model.schemaVersion() && !upgradeSchema(error))
        return false;
    // Runs even when no upgrade took place, so a file at the current version that lacks a column
    // is still treated as broken.
    return checkTables(error);
}

// quick_check's first row is "ok" for a sound file and otherwise names the first problem. A file
// that is not a database fails at exec, and errorFrom flags that as broken. "Empty" means the file
// open just created: id 0, version 0 and no schema objects. For example, id 0, version 0 and 3
// objects is neither ours nor empty, so the file is flagged as broken and moved aside.
bool PersistentStoreCoordinator::checkIdentity(int* version, StoreError* error) {
    QVariant check;
    if (!run(QStringLiteral("PRAGMA quick_check"), error, &check))
        return false;
    if (check.toString() != QLatin1String("ok")) {
        *error = {QStringLiteral("The store file is damaged"),
                  QStringLiteral("{check = %1; path = %2}").arg(check.toString(), m_storePath),
                  true};
        return false;
    }
    QVariant applicationId;
    QVariant userVersion;
    QVariant objectCount;
    if (!run(QStringLiteral("PRAGMA application_id"), error, &applicationId) ||
        !run(QStringLiteral("PRAGMA user_version"), error, &userVersion) ||
        !run(QStringLiteral("SELECT count(*) FROM sqlite_master"), error, &objectCount))
        return false;
    *version = userVersion.toInt();
    const bool ours = applicationId.toInt() == ManagedObjectModel::applicationId;
    const bool empty = applicationId.toInt() == 0 && *version == 0 && objectCount.toInt() == 0;
    if (!ours && !empty) {
        *error = {QStringLiteral("The store file belongs to another program"),
                  QStringLiteral("{applicationId = %1; userVersion = %2; path = %3}")
                      .arg(applicationId.toInt())
                      .arg(*version)
                      .arg(m_storePath),
                  true};
        return false;
    }
    return true;
}

// BEGIN IMMEDIATE takes the write lock at once, so two coordinators upgrading one file take turns,
// and the second, rereading user_version under the lock, finds nothing left to do.
// upgradeSteps()[n] holds the statements that take version n to n+1; from version 1 with model
// version 3, steps 1 and 2 run.
bool PersistentStoreCoordinator::upgradeSchema(StoreError* error) {
    if (!run(QStringLiteral("BEGIN IMMEDIATE"), error))
        return false;
    // Another connection may have created or upgraded the file since it was checked.
    QVariant userVersion;
    bool ok = run(QStringLiteral("PRAGMA user_version"), error, &userVersion);
    for (int step = userVersion.toInt(); ok && step < m_model.schemaVersion(); ++step) {
        for (const QString& statement : m_model.upgradeSteps()[step]) {
            ok = run(statement, error);
            // The break leaves ok false, which also ends the outer loop.
            if (!ok)
                break;
        }
    }
    // The id and the new version are written in the same transaction as the steps, so a failed
    // upgrade leaves the file at its old version.
    ok = ok &&
         run(QStringLiteral("PRAGMA application_id = %1").arg(ManagedObjectModel::applicationId),
             error) &&
         run(QStringLiteral("PRAGMA user_version = %1").arg(m_model.schemaVersion()), error) &&
         run(QStringLiteral("COMMIT"), error);
    // The rollback's own error is discarded so the caller sees the first failure.
    if (!ok && m_open) {
        StoreError ignored;
        run(QStringLiteral("ROLLBACK"), &ignored);
    }
    return ok;
}

// Each entity table needs objectID, objectToken and one column per attribute, and the metadata
// table needs key and value; extra columns are allowed.
bool PersistentStoreCoordinator::checkTables(StoreError* error) {
    for (const EntityDescription* entity : m_model.entities()) {
        QStringList required{QStringLiteral("objectID"), QStringLiteral("objectToken")};
        for (const AttributeDescription& attribute : entity->attributes())
            required.append(attribute.name);
        if (!checkColumns(entity->name(), required, error))
            return false;
    }
    return checkColumns(ManagedObjectModel::metadataTable(),
                        {QStringLiteral("key"), QStringLiteral("value")}, error);
}

bool PersistentStoreCoordinator::checkColumns(const QString& table, const QStringList& required,
                                              StoreError* error) {
    QSqlQuery query(m_db);
    // table_info gives one row per column with the name in column 1; a missing table gives no rows
    // rather than an error, so its first required column is reported missing.
    if (!query.exec(QStringLiteral("PRAGMA table_info(%1)").arg(quoted(table)))) {
        *error = errorFrom(query.lastError(), QStringLiteral("The store file cannot be read"));
        return false;
    }
    QSet<QString> columns;
    while (query.next())
        columns.insert(query.value(1).toString());
    for (const QString& column : required) {
        // A missing column is flagged as broken, so the file is moved aside rather than patched.
        if (!columns.contains(column)) {
            *error = {QStringLiteral("The store file does not match the model"),
                      QStringLiteral("{entity = %1; attribute = %2; path = %3}")
                          .arg(table, column, m_storePath),
                      true};
            return false;
        }
    }
    return true;
}

// For one-off statements that bypass the cache; firstValue gets the first column of the first row,
// or an invalid QVariant when there is no row.
bool PersistentStoreCoordinator::run(const QString& sql, StoreError* error, QVariant* firstValue) {
    QSqlQuery query(m_db);
    if (!query.exec(sql)) {
        *error = errorFrom(query.lastError(), QStringLiteral("The store file cannot be used"));
        return false;
    }
    if (firstValue)
        *firstValue = query.next() ? query.value(0) : QVariant();
    return true;
}

bool PersistentStoreCoordinator::runPrepared(const QString& sql, StoreError* error) {
    QSqlQuery* query = prepared(sql, error);
    if (!query)
        return false;
    if (!query->exec()) {
        *error = errorFrom(query->lastError(), QStringLiteral("The store file cannot be used"));
        return false;
    }
    return true;
}

// Keyed by the exact SQL text; a query lives until close() and the returned pointer is owned by
// the map. A failed prepare is not cached, so the next call tries again.
QSqlQuery* PersistentStoreCoordinator::prepared(const QString& sql, StoreError* error) {
    auto it = m_statements.find(sql);
    if (it != m_statements.end())
        return it->second.get();
    auto query = std::make_unique<QSqlQuery>(m_db);
    if (!query->prepare(sql)) {
        *error = errorFrom(query->lastError(), QStringLiteral("The store file cannot be used"));
        return nullptr;
    }
    return m_statements.emplace(sql, std::move(query)).first->second.get();
}

// m_entityStatements holds pointers into m_statements; close() clears both together, so no pointer
// outlives its query.
QSqlQuery* PersistentStoreCoordinator::statement(const EntityDescription& entity, Statement kind,
                                                 const QString& attribute, StoreError* error) {
    // Saves run for every row a screen stores: the statement is found without building
    // its text.
    const auto key = std::make_tuple(&entity, kind, attribute);
    if (auto it = m_entityStatements.find(key); it != m_entityStatements.end())
        return it->second;
    QStringList columns;
    for (const AttributeDescription& description : entity.attributes())
        columns.append(quoted(description.name));
    QString sql;
    switch (kind) {
    case Statement::Select:
        // For an entity with attributes a and b filtered on userPhone this gives SELECT objectID,
        // objectToken, "a", "b" FROM "<entity>" WHERE "userPhone" IS ? ORDER BY objectID.
        sql = QStringLiteral("SELECT objectID, objectToken, %1 FROM %2")
                  .arg(columns.join(", "), quoted(entity.name()));
        if (!attribute.isEmpty())
            sql += QStringLiteral(" WHERE %1 IS ?").arg(quoted(attribute));
        sql += QStringLiteral(" ORDER BY objectID");
        break;
    case Statement::Insert:
        // objectID is left out so SQLite assigns it; with 8 attributes the placeholders are "?"
        // followed by ", ?" eight times, the token first and then the values.
        sql = QStringLiteral("INSERT INTO %1 (objectToken, %2) VALUES (?%3)")
                  .arg(quoted(entity.name()), columns.join(", "),
                       QStringLiteral(", ?").repeated(columns.size()));
        break;
    case Statement::Delete:
        // Matching the token too keeps a delete from removing a later row that reuses the same
        // objectID.
        sql = QStringLiteral("DELETE FROM %1 WHERE objectID = ? AND objectToken = ?")
                  .arg(quoted(entity.name()));
        break;
    }
    QSqlQuery* query = prepared(sql, error);
    if (query)
        m_entityStatements.emplace(key, query);
    return query;
}

// Appends to rows without clearing them. Values come from columns 2 to count+1, in attribute
// order. On failure, fail() may close the store and move the file aside before the error is
// returned.
bool PersistentStoreCoordinator::fetchRows(const FetchRequest& request, QList<Row>* rows,
                                           StoreError* error) {
    StoreError failure;
    if (!m_open) {
        failure = {QStringLiteral("There is no store to fetch from"),
                   QStringLiteral("{path = %1}").arg(m_storePath), false};
    } else {
        const EntityDescription& entity = *request.entity;
        if (QSqlQuery* query =
                statement(entity, Statement::Select, request.predicateAttribute, &failure)) {
            // Fills the one placeholder that the WHERE clause adds.
            if (request.hasPredicate())
                query->bindValue(0, request.predicateValue);
            if (query->exec()) {
                const int count = int(entity.attributes().size());
                while (query->next()) {
                    Row row;
                    row.key = {query->value(0).toLongLong(), query->value(1).toLongLong()};
                    row.values.reserve(count);
                    for (int i = 2; i < count + 2; ++i) {
                        const QVariant value = query->value(i);
                        row.values.append(value.isNull() ? QString() : value.toString());
                    }
                    rows->append(std::move(row));
                }
                // Ends the read so this connection holds no snapshot between calls.
                query->finish();
                return true;
            }
            failure = errorFrom(query->lastError(), QStringLiteral("The store cannot be read"));
            // Finished on error too, so the cached query holds no read either way.
            query->finish();
        }
    }
    fail(failure);
    if (error)
        *error = failure;
    return false;
}

// Deletes run before inserts, all inside one BEGIN IMMEDIATE, and each loop stops at the first
// failure. A delete that matches no row still succeeds. Empty changes still begin and commit a
// transaction. insertedRows is written only after a successful commit.
bool PersistentStoreCoordinator::saveChanges(const Changes& changes, QList<RowKey>* insertedRows,
                                             StoreError* error) {
    StoreError failure;
    bool ok = m_open;
    if (!ok) {
        failure = {QStringLiteral("There is no store to save to"),
                   QStringLiteral("{path = %1}").arg(m_storePath), false};
    } else {
        ok = runPrepared(QStringLiteral("BEGIN IMMEDIATE"), &failure);
        QList<RowKey> inserted;
        for (const auto& [entity, key] : changes.deletes) {
            if (!ok)
                break;
            QSqlQuery* query = statement(*entity, Statement::Delete, QString(), &failure);
            ok = query != nullptr;
            if (ok) {
                query->bindValue(0, key.rowId);
                query->bindValue(1, key.token);
                ok = query->exec();
                if (!ok)
                    failure = errorFrom(query->lastError(), QStringLiteral("Deleting failed"));
            }
        }
        for (const auto& [entity, values] : changes.inserts) {
            if (!ok)
                break;
            QSqlQuery* query = statement(*entity, Statement::Insert, QString(), &failure);
            ok = query != nullptr;
            if (ok) {
                // The shift clears the sign bit and the OR sets the lowest bit, so the token is
                // positive and never 0, the default of RowKey; a draw of 0 gives 1.
                const qint64 token =
                    qint64(QRandomGenerator::global()->generate64() >> 1) | 1; // positive
                query->bindValue(0, token);
                for (int i = 0; i < values.size(); ++i)
                    query->bindValue(i + 1, values[i]);
                ok = query->exec();
                // lastInsertId is the objectID SQLite assigned, paired with the token just bound.
                if (ok)
                    inserted.append({query->lastInsertId().toLongLong(), token});
                else
                    failure = errorFrom(query->lastError(), QStringLiteral("Inserting failed"));
            }
        }
        // COMMIT runs only when every change succeeded; otherwise the transaction is rolled back
        // below.
        ok = ok && runPrepared(QStringLiteral("COMMIT"), &failure);
        if (ok) {
            if (insertedRows)
                *insertedRows = std::move(inserted);
            return true;
        }
        // The rollback's error is discarded so failure keeps the first cause.
        if (m_open) {
            StoreError ignored;
            run(QStringLiteral("ROLLBACK"), &ignored);
        }
    }
    fail(failure);
    if (error)
        *error = failure;
    return false;
}

// A key that was never set gives no row, so value becomes a null text and the call still returns
// true.
bool PersistentStoreCoordinator::metadataValue(const QString& key, QString* value,
                                               StoreError* error) {
    StoreError failure;
    if (!m_open) {
        failure = {QStringLiteral("There is no store to read from"),
                   QStringLiteral("{path = %1}").arg(m_storePath), false};
    } else if (QSqlQuery* query = prepared(QStringLiteral("SELECT value FROM %1 WHERE key = ?")
                                               .arg(quoted(ManagedObjectModel::metadataTable())),
                                           &failure)) {
        query->bindValue(0, key);
        if (query->exec()) {
            *value = query->next() ? query->value(0).toString() : QString();
            query->finish();
            return true;
        }
        failure = errorFrom(query->lastError(), QStringLiteral("The store cannot be read"));
        query->finish();
    }
    fail(failure);
    if (error)
        *error = failure;
    return false;
}

// Runs outside any explicit transaction, so each call commits on its own; INSERT OR REPLACE
// overwrites the value of an existing key.
bool PersistentStoreCoordinator::setMetadataValue(const QString& key, const QString& value,
                                                  StoreError* error) {
    StoreError failure;
    if (!m_open) {
        failure = {QStringLiteral("There is no store to save to"),
                   QStringLiteral("{path = %1}").arg(m_storePath), false};
    } else if (QSqlQuery* query =
                   prepared(QStringLiteral("INSERT OR REPLACE INTO %1 (key, value) VALUES (?, ?)")
                                .arg(quoted(ManagedObjectModel::metadataTable())),
                            &failure)) {
        query->bindValue(0, key);
        query->bindValue(1, value);
        if (query->exec())
            return true;
        failure = errorFrom(query->lastError(), QStringLiteral("Saving failed"));
    }
    fail(failure);
    if (error)
        *error = failure;
    return false;
}

StoreError PersistentStoreCoordinator::errorFrom(const QSqlError& sqlError,
                                                 const QString& what) const {
    // The native code is SQLite's extended code and the low byte is its primary code; for example
    // 267 & 0xff is 11, corrupt. An empty or non-numeric code gives 0, which is not broken.
    const int code = sqlError.nativeErrorCode().toInt() & 0xff;
    return {what,
            QStringLiteral("{code = %1; reason = %2; path = %3}")
                .arg(sqlError.nativeErrorCode(), sqlError.text(), m_storePath),
            code == sqliteCorrupt || code == sqliteNotADatabase};
}

// Only a broken file ends the store; any other failure leaves the connection open for the next
// call.
void PersistentStoreCoordinator::fail(StoreError& error) {
    if (!error.fileIsBroken)
        return;
    close();
    moveAside(&error);
}

void PersistentStoreCoordinator::close() {
    // The cached queries are dropped before the connection is removed, and m_db is reset so no
    // handle to the connection remains.
    m_entityStatements.clear();
    m_statements.clear();
    const bool hadConnection = m_db.isValid();
    m_db.close();
    m_db = QSqlDatabase();
    // removeDatabase is called only when addDatabase ran, so calling close() twice, or before the
    // store was opened, does no harm.
    if (hadConnection)
        QSqlDatabase::removeDatabase(m_connectionName);
    m_open = false;
}

// Does nothing when the file is gone. Candidate names go base, base-2, base-3 and so on, skipping
// any whose name or -wal companion already exists, so the companions can follow without
// overwriting anything. When the main rename fails, the companions stay and m_movedAsidePath keeps
// its old value.
void PersistentStoreCoordinator::moveAside(StoreError* error) {
    if (!QFileInfo::exists(m_storePath))
        return;
    const QString base = brokenFilePath(m_storePath, Platform::clock().localNow());
    QString target = base;
    for (int n = 2; QFileInfo::exists(target) || QFileInfo::exists(target + QStringLiteral("-wal"));
         ++n)
        target = base + QStringLiteral("-%1").arg(n);
    if (!QFile::rename(m_storePath, target)) {
        error->details += QStringLiteral(" {notMovedAside = %1}").arg(target);
        return;
    }
    // The log and the shared-memory index belong to the moved file; left behind, SQLite
    // would apply them to the new one.
    for (const QString& suffix :
         {QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")}) {
        if (QFileInfo::exists(m_storePath + suffix))
            QFile::rename(m_storePath + suffix, target + suffix);
    }
    m_movedAsidePath = target;
    error->details += QStringLiteral(" {movedAsideTo = %1}").arg(target);
}
