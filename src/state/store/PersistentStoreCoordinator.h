#pragma once

#include "state/store/FetchRequest.h"
#include "state/store/StoreError.h"

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <tuple>
#include <utility>

class EntityDescription;
class ManagedObjectModel;
class QSqlError;
class QSqlQuery;

// One connection to the SQLite file of the local store. Several coordinators may have the
// same file open at once; each has its own connection, so what one saves the others read.
//
// A file that is damaged or is not one of our stores is never deleted: it is moved aside
// to "<file>.broken-<yyyyMMdd-HHmmss>" (with its -wal and -shm companions), this coordinator
// stays without a store, and the next coordinator creates a new file. A file that cannot
// be reached (unwritable directory, missing permissions, a newer schema) is left alone.
class PersistentStoreCoordinator {
public:
    PersistentStoreCoordinator(const ManagedObjectModel& model, QString storePath);
    ~PersistentStoreCoordinator();
    Q_DISABLE_COPY_MOVE(PersistentStoreCoordinator)

    const ManagedObjectModel& managedObjectModel() const { return m_model; }
    const QString& storePath() const { return m_storePath; }

    // Opens the file, creating or upgrading its schema; false when there is no usable store.
    bool addPersistentStore(StoreError* error);
    bool hasPersistentStore() const { return m_open; }
    // Where this coordinator moved a broken file; empty when it moved none.
    const QString& movedAsidePath() const { return m_movedAsidePath; }

    // A row: its number and the token that tells it from a later row of the same number.
    struct RowKey {
        qint64 rowId = 0;
        qint64 token = 0;
    };
    struct Row {
        RowKey key;
        QList<QString> values; // in the entity's attribute order; SQL NULL as a null text
    };
    bool fetchRows(const FetchRequest& request, QList<Row>* rows, StoreError* error);

    struct Changes {
        QList<std::pair<const EntityDescription*, RowKey>> deletes;
        QList<std::pair<const EntityDescription*, QList<QString>>> inserts;
        bool isEmpty() const { return deletes.isEmpty() && inserts.isEmpty(); }
    };
    // Applies every change in one transaction, all or nothing. insertedRows receives the row
    // of each insert, in order. Deleting a row that is gone already is no error.
    bool saveChanges(const Changes& changes, QList<RowKey>* insertedRows, StoreError* error);

    // Texts kept with the store as a whole rather than with any object (such as whose list a
    // cache holds). A key never set reads as a null text.
    bool metadataValue(const QString& key, QString* value, StoreError* error);
    bool setMetadataValue(const QString& key, const QString& value, StoreError* error);

    // "<storePath>.broken-<yyyyMMdd-HHmmss>"
    static QString brokenFilePath(const QString& storePath, const QDateTime& localTime);

private:
    bool openAndCheck(StoreError* error);
    bool checkIdentity(int* version, StoreError* error);
    bool upgradeSchema(StoreError* error);
    bool checkTables(StoreError* error);
    bool checkColumns(const QString& table, const QStringList& required, StoreError* error);
    bool run(const QString& sql, StoreError* error, QVariant* firstValue = nullptr);
    QSqlQuery* prepared(const QString& sql, StoreError* error);
    enum class Statement { Select, Insert, Delete };
    // attribute: the predicate's attribute of a Select, empty for all rows.
    QSqlQuery* statement(const EntityDescription& entity, Statement kind, const QString& attribute,
                         StoreError* error);
    // Runs a statement without results through the statement cache (saves run often).
    bool runPrepared(const QString& sql, StoreError* error);
    StoreError errorFrom(const QSqlError& sqlError, const QString& what) const;
    // Records a failure; a broken file ends this store and is moved aside.
    void fail(StoreError& error);
    void close();
    // Adds where the file went (or that it could not be moved) to the error's details.
    void moveAside(StoreError* error);

    const ManagedObjectModel& m_model;
    const QString m_storePath;
    const QString m_connectionName;
    QSqlDatabase m_db;
    std::map<QString, std::unique_ptr<QSqlQuery>> m_statements;
    std::map<std::tuple<const EntityDescription*, Statement, QString>, QSqlQuery*>
        m_entityStatements;
    bool m_open = false;
    QString m_movedAsidePath;
};
