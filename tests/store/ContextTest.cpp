/*
 * Tests the object context behind the entity managers. Each case builds managers on the fixture's
 * per-test store directory, then checks both the objects they hand out and the rows that plain SQL
 * finds in the file. The cases cover object identity per row, undo and redo across saves,
 * rollback, reset, objects from another manager or from a reused row number, a save that fails,
 * and the bound on the undo history. Pending inserts and deletes already show in a manager's
 * listing, so listings and stored rows are compared separately.
 */
#include "StoreFixture.h"

#include "state/store/ClerkEntityManager.h"
#include "state/store/NewActivityEntityManager.h"

#include <QFileInfo>

namespace {

class ContextTest : public StoreFixture {
protected:
    // Keeps list order, so a whole listing compares against a QStringList in one assertion.
    static QStringList titles(const NewActivityEntityList& activities) {
        QStringList result;
        for (const auto& entity : activities)
            result.append(entity->title);
        return result;
    }
    // Reads the file itself, ordered by objectID, so it shows only what was saved and never a
    // pending change.
    QStringList storedTitles() const {
        return sql("SELECT title FROM NewActivityEntity ORDER BY objectID");
    }
};

// None of these calls may open or create the store: the file must still be absent afterwards, so
// each must return quietly while no context exists yet.
TEST_F(ContextTest, passingOnDoesNothingBeforeTheContextExists) {
    NewActivityEntityManager manager(storeDir());
    manager.undo();
    manager.redo();
    manager.rollback();
    manager.reset();
    EXPECT_FALSE(QFileInfo::exists(storePath())) << "the store was opened";
}

// Two listings after a save must hand out one shared object for the one row, compared by raw
// pointer, and a saved object has a positive objectID.
TEST_F(ContextTest, theSameRowIsTheSameObject) {
    NewActivityEntityManager manager(storeDir());
    manager.makeEntityWithActivityDic({{"Title", "a"}});
    ASSERT_TRUE(manager.saveContext());
    const auto first = manager.activitys();
    const auto second = manager.activitys();
    ASSERT_EQ(first.size(), 1);
    EXPECT_EQ(first[0].get(), second[0].get());
    EXPECT_GT(first[0]->objectID(), 0);
}

TEST_F(ContextTest, undoTakesBackOneChangeAtATime) {
    NewActivityEntityManager manager(storeDir());
    const auto a = manager.makeEntityWithActivityDic({{"Title", "a"}});
    manager.makeEntityWithActivityDic({{"Title", "b"}});
    manager.undo();
    EXPECT_EQ(titles(manager.activitys()), QStringList{"a"});
    manager.redo();
    EXPECT_EQ(titles(manager.activitys()), (QStringList{"a", "b"}));
    ASSERT_TRUE(manager.saveContext());

    // Undo reaches past a save: the removed record comes back as a new row.
    ASSERT_TRUE(manager.removeActivityEnities({a}));
    EXPECT_EQ(storedTitles(), QStringList{"b"});
    manager.undo();
    // The re-inserted a is pending and listed after b; once saved it gets a higher objectID, so
    // the file order is also b then a.
    EXPECT_EQ(titles(manager.activitys()), (QStringList{"b", "a"}));
    ASSERT_TRUE(manager.saveContext());
    EXPECT_EQ(storedTitles(), (QStringList{"b", "a"}));

    // A saved insert undone is a pending delete.
    manager.undo();
    // The undo just before consumed the removal of a, so this one reaches the insert of b even
    // though that insert was saved earlier.
    EXPECT_EQ(titles(manager.activitys()), QStringList{"a"}) << "b's insert undone";
    manager.redo();
    EXPECT_EQ(titles(manager.activitys()), (QStringList{"b", "a"}));
    // Redoing the insert cancels the pending delete of the saved row, leaving nothing to save.
    EXPECT_FALSE(manager.managedObjectContext()->hasChanges());
}

TEST_F(ContextTest, rollbackDropsPendingChangesAndTheUndoHistory) {
    NewActivityEntityManager manager(storeDir());
    manager.makeEntityWithActivityDic({{"Title", "kept"}});
    ASSERT_TRUE(manager.saveContext());

    ManagedObjectContext* context = manager.managedObjectContext();
    ASSERT_NE(context, nullptr);
    // Deleting through the context rather than the manager leaves the delete pending instead of
    // saving it.
    context->deleteObject(manager.activitys().value(0));
    manager.makeEntityWithActivityDic({{"Title", "dropped"}});
    // The listing already hides the pending delete and shows the pending insert.
    EXPECT_EQ(titles(manager.activitys()), QStringList{"dropped"});
    manager.rollback();
    EXPECT_FALSE(context->hasChanges());
    // Rollback drops both pending changes and empties the undo stack, so neither can be redone or
    // undone afterwards.
    EXPECT_FALSE(context->canUndo());
    EXPECT_EQ(titles(manager.activitys()), QStringList{"kept"});
    ASSERT_TRUE(manager.saveContext());
    EXPECT_EQ(storedTitles(), QStringList{"kept"});
}

TEST_F(ContextTest, resetForgetsObjectsHandedOutBefore) {
    NewActivityEntityManager manager(storeDir());
    manager.makeEntityWithActivityDic({{"Title", "a"}});
    ASSERT_TRUE(manager.saveContext());
    const NewActivityEntityList before = manager.activitys();
    manager.makeEntityWithActivityDic({{"Title", "pending"}});

    manager.reset();
    // After reset the context no longer knows the earlier objects, so removing them deletes
    // nothing, yet the call still reports true; the pending insert was discarded by reset and
    // never reaches the file.
    EXPECT_TRUE(manager.removeActivityEnities(before)) << "nothing to save";
    EXPECT_EQ(storedTitles(), QStringList{"a"});
    const NewActivityEntityList after = manager.activitys();
    ASSERT_EQ(titles(after), QStringList{"a"});
    // The same row now comes back as a fresh object, not the one handed out before reset.
    EXPECT_NE(after[0].get(), before[0].get());
}

TEST_F(ContextTest, objectsOfAnotherManagerAreNotRemoved) {
    NewActivityEntityManager first(storeDir());
    NewActivityEntityManager second(storeDir());
    first.makeEntityWithActivityDic({{"Title", "a"}});
    ASSERT_TRUE(first.saveContext());
    // The second manager does not own these objects, so nothing is deleted, but the call still
    // reports success.
    EXPECT_TRUE(second.removeActivityEnities(first.activitys()));
    EXPECT_EQ(storedTitles(), QStringList{"a"});
}

TEST_F(ContextTest, aRowNumberUsedAgainIsAnotherObject) {
    NewActivityEntityManager first(storeDir());
    NewActivityEntityManager second(storeDir());
    first.makeEntityWithActivityDic({{"Title", "a"}});
    first.makeEntityWithActivityDic({{"Title", "b"}});
    ASSERT_TRUE(first.saveContext());
    const NewActivityEntityList held = first.activitys();

    // The other screen replaces the last row; SQLite numbers the new row like the old one.
    ASSERT_TRUE(second.removeActivityEnities({second.activitys().value(1)}));
    second.makeEntityWithActivityDic({{"Title", "c"}});
    ASSERT_TRUE(second.saveContext());
    // Row 2 now holds c under the same objectID that b had.
    ASSERT_EQ(sql("SELECT objectID FROM NewActivityEntity ORDER BY objectID"),
              (QStringList{"1", "2"}));

    const NewActivityEntityList listed = first.activitys();
    EXPECT_EQ(titles(listed), (QStringList{"a", "c"}));
    // The first manager keeps its object for the unchanged row but gives a new object for row 2,
    // because that row now holds different content.
    EXPECT_EQ(listed[0].get(), held[0].get());
    EXPECT_NE(listed[1].get(), held[1].get());
    // Removing the record this screen still holds leaves the new row alone.
    EXPECT_TRUE(first.removeActivityEnities({held[1]}));
    EXPECT_EQ(storedTitles(), (QStringList{"a", "c"}));
}

TEST_F(ContextTest, failedSaveReportsFalseAndKeepsTheChanges) {
    ClerkEntityManager manager(storeDir());
    manager.makeEntityWithClerkDic({{"UserName", "a"}});
    // Someone else breaks the table under the open store.
    sql("DROP TABLE ClerkEntity");
    // Cleared after the DROP so that only the save's own message is counted: exactly one line,
    // starting with "Unresolved error ".
    log.clear();
    EXPECT_FALSE(manager.saveContext());
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(log.lines()[0].startsWith("Unresolved error ")) << log.lines()[0].toStdString();
    // The failed insert stays pending rather than being discarded, and the store file is left in
    // place.
    EXPECT_TRUE(manager.managedObjectContext()->hasChanges());
    EXPECT_TRUE(QFileInfo::exists(storePath()));
}

TEST_F(ContextTest, undoHistoryIsBounded) {
    NewActivityEntityManager manager(storeDir());
    // Makes levelsOfUndo + 10 inserts and then undoes as many times; only levelsOfUndo steps are
    // kept, so exactly 10 inserts remain.
    for (int i = 0; i < ManagedObjectContext::levelsOfUndo + 10; ++i)
        manager.makeEntityWithActivityDic({{"Title", QString::number(i)}});
    for (int i = 0; i < ManagedObjectContext::levelsOfUndo + 10; ++i)
        manager.undo();
    EXPECT_EQ(manager.activitys().size(), 10) << "the oldest inserts are beyond undo";
}

} // namespace
