/*
 * Tests how the entity managers behave when their SQLite store cannot be used: garbage bytes,
 * another program's database, damaged pages, a newer schema, an unreachable directory and a
 * read-only one. Damaged files are renamed with a ".broken-" suffix and never overwrite an earlier
 * one. A newer store and a blocked directory are left untouched. In every case the manager goes on
 * without cache: lists are empty, entities are made in memory, and removes and saves return false
 * with a logged message. StoreFixture supplies the paths, the `log` and `sql`.
 */
#include "StoreFixture.h"

#include "state/store/ClerkEntityManager.h"
#include "state/store/PayCodeEntityManager.h"
#include "state/store/PersistentStoreCoordinator.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <functional>
#include <unistd.h>

namespace {

class BrokenStoreTest : public StoreFixture {
protected:
    // ManualClock's start, 2026-05-20 10:00 in UTC.
    QString movedAsidePath() const { return storePath() + ".broken-20260520-100000"; }

    // Returns an empty array when the file cannot be opened, so a missing aside file compares as
    // empty.
    static QByteArray readAll(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Creates the directory first, and truncates so that shorter content fully replaces what an
    // earlier case wrote.
    void writeStoreFile(const QByteArray& bytes) const {
        QDir().mkpath(storeDir());
        QFile file(storePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    // What every screen relies on when there is no usable store.
    void expectWorkingWithoutCache(ClerkEntityManager& manager) {
        EXPECT_TRUE(manager.clerks().isEmpty());
        // The entity is made but does not appear in the list, because there is no store to hold
        // it.
        const auto made = manager.makeEntityWithClerkDic({{"UserName", "张三"}, {"IsUse", "1"}});
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->userName, "张三");
        EXPECT_TRUE(manager.clerks().isEmpty());
        // The log is cleared so the count covers only the three calls below, each of which logs
        // the message once.
        log.clear();
        EXPECT_FALSE(manager.removeAllClerkEnities());
        EXPECT_FALSE(manager.removeClerkEnities({made}));
        EXPECT_FALSE(manager.saveContext());
        EXPECT_EQ(log.count("Managed Object Context is nil"), 3);
        // No result is checked here; undo and rollback only have to return.
        manager.undo();
        manager.rollback();
    }
    // A new manager on the same directory must create a working store in place of the moved one.
    void expectNewStoreWorks() {
        ClerkEntityManager next(storeDir());
        next.makeEntityWithClerkDic({{"UserName", "new"}});
        EXPECT_TRUE(next.saveContext());
        ASSERT_EQ(next.clerks().size(), 1);
        EXPECT_EQ(next.clerks()[0]->userName, "new");
    }
};

// Random content that changes on every run; 8192 bytes is well past any file header.
QByteArray garbage() {
    QByteArray bytes(8192, '\0');
    for (char& byte : bytes)
        byte = char(QRandomGenerator::global()->bounded(256));
    return bytes;
}

// Builds a valid SQLite file with an unrelated table. The connection lives in its own scope so
// that the handle is destroyed before removeDatabase, which Qt expects.
QByteArray foreignDatabase(const QString& path) {
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "foreign");
        db.setDatabaseName(path);
        db.open();
        QSqlQuery query(db);
        query.exec("CREATE TABLE notes (body TEXT)");
        query.exec("INSERT INTO notes VALUES ('shopping list')");
        db.close();
    }
    QSqlDatabase::removeDatabase("foreign");
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

TEST_F(BrokenStoreTest, aBrokenFileIsMovedAsideAndTheAppGoesOnWithoutCache) {
    const struct {
        const char* name;
        std::function<QByteArray()> make;
        const char* logged;
    } cases[] = {
        {"garbage bytes", [] { return garbage(); },
         "Unresolved error The store file cannot be used, {code = 26"},
        {"another program's database",
         [this] { return foreignDatabase(tempPath("foreign.sqlite")); },
         "Unresolved error The store file belongs to another program, "},
        {"our store with damaged pages",
         [this] {
             {
                 // 300 clerks with 40-character names make the file larger than three 4096-byte
                 // pages. Every byte from offset 4096 onward is then overwritten with a pattern,
                 // leaving the first page intact so the file still starts like a normal store.
                 ClerkEntityManager manager(storeDir());
                 for (int i = 0; i < 300; ++i)
                     manager.makeEntityWithClerkDic(
                         {{"UserName", QString(40, QChar('a' + i % 26))}});
                 EXPECT_TRUE(manager.saveContext());
             }
             QByteArray bytes = readAll(storePath());
             EXPECT_GT(bytes.size(), 3 * 4096);
             for (qsizetype i = 4096; i < bytes.size(); ++i)
                 bytes[i] = char(0xA5 ^ (i & 0xff));
             return bytes;
         },
         "Unresolved error The store file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the previous case's aside file so the expected name is free; otherwise a "-2"
        // suffix would be chosen.
        QFile::remove(movedAsidePath());
        const QByteArray original = c.make();
        writeStoreFile(original);
        {
            // The log is cleared so that its first line is the error from opening this store.
            log.clear();
            ClerkEntityManager manager(storeDir());
            EXPECT_TRUE(manager.clerks().isEmpty());
            ASSERT_FALSE(log.lines().isEmpty());
            EXPECT_TRUE(log.lines()[0].startsWith(c.logged)) << log.lines()[0].toStdString();
            EXPECT_TRUE(log.lines()[0].endsWith("{movedAsideTo = " + movedAsidePath() + "}"))
                << log.lines()[0].toStdString();
            EXPECT_EQ(manager.persistentStoreCoordinator()->movedAsidePath(), movedAsidePath());
            expectWorkingWithoutCache(manager);
        }
        EXPECT_EQ(readAll(movedAsidePath()), original) << "the broken file is kept as it was";
        // After the move nothing is left at the store path, so the next manager starts a new file.
        EXPECT_FALSE(QFileInfo::exists(storePath()));
        expectNewStoreWorks();
        // The new store is removed so the next case writes its own file at this path.
        QFile::remove(storePath());
    }
}

TEST_F(BrokenStoreTest, movingAsideNeverOverwritesAnEarlierBrokenFile) {
    writeStoreFile("first broken file");
    { ClerkEntityManager(storeDir()).clerks(); }
    writeStoreFile("second broken file");
    { ClerkEntityManager(storeDir()).clerks(); }
    EXPECT_EQ(readAll(movedAsidePath()), "first broken file");
    // The second move finds the first aside name taken and appends "-2".
    EXPECT_EQ(readAll(movedAsidePath() + "-2"), "second broken file");
}

// A user_version above what this build writes marks the store as coming from a newer release. That
// store is neither moved aside nor changed, and its row and version survive.
TEST_F(BrokenStoreTest, aStoreOfANewerReleaseIsLeftAlone) {
    {
        ClerkEntityManager manager(storeDir());
        manager.makeEntityWithClerkDic({{"UserName", "kept"}});
        ASSERT_TRUE(manager.saveContext());
    }
    sql("PRAGMA user_version = 7");
    {
        ClerkEntityManager manager(storeDir());
        expectWorkingWithoutCache(manager);
        EXPECT_TRUE(manager.persistentStoreCoordinator()->movedAsidePath().isEmpty());
    }
    EXPECT_EQ(sql("SELECT userName FROM ClerkEntity"), QStringList{"kept"});
    EXPECT_EQ(sql("PRAGMA user_version"), QStringList{"7"});
}

TEST_F(BrokenStoreTest, anUnreachableDirectoryStopsNothing) {
    // A directory under a regular file cannot be created, not even by root.
    QFile blocker(tempPath("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // Creating this path fails because "blocker" is a regular file, not a directory.
    const QString unreachable = tempPath("blocker/Documents");
    {
        log.clear();
        ClerkEntityManager manager(unreachable);
        EXPECT_TRUE(manager.clerks().isEmpty());
        EXPECT_TRUE(log.anyStartsWith("Unresolved error The directory of the store cannot be "
                                      "created, "));
        expectWorkingWithoutCache(manager);
        PayCodeEntityManager payCodes(unreachable);
        EXPECT_TRUE(payCodes.payCodes().isEmpty());
        EXPECT_FALSE(payCodes.removeAllPayCodeEnities());
    }
    // The blocker must still be a regular file and still empty after both managers have run.
    EXPECT_TRUE(QFileInfo(tempPath("blocker")).isFile());
    EXPECT_EQ(readAll(tempPath("blocker")), QByteArray());
}

TEST_F(BrokenStoreTest, aReadOnlyDirectoryStopsNothing) {
    // Permissions do not hold for root; there the directory is made unusable by a directory
    // standing where the store file should be.
    QDir().mkpath(storeDir());
    const bool root = geteuid() == 0;
    if (root)
        ASSERT_TRUE(QDir().mkpath(storePath()));
    else
        ASSERT_TRUE(QFile::setPermissions(storeDir(), QFile::ReadOwner | QFile::ExeOwner));
    {
        ClerkEntityManager manager(storeDir());
        expectWorkingWithoutCache(manager);
        EXPECT_TRUE(manager.persistentStoreCoordinator()->movedAsidePath().isEmpty());
    }
    if (root)
        EXPECT_TRUE(QFileInfo(storePath()).isDir()) << "left where it was";
    else
        QFile::setPermissions(storeDir(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // No regular file was created; in the root case the directory at the store path is not counted
    // as a file.
    EXPECT_EQ(QDir(storeDir()).entryList(QDir::Files).size(), 0);
}

} // namespace
