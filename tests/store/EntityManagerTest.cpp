#include "StoreFixture.h"

#include "state/store/ClerkEntityManager.h"
#include "state/store/NewActivityEntityManager.h"
#include "state/store/OldActivityEntityManager.h"
#include "state/store/PayCodeEntityManager.h"

#include <QFile>
#include <QFileInfo>

namespace {

class EntityManagerTest : public StoreFixture {
protected:
    // Builds a clerk reply with every key, deriving the phone from the name, so "a" gives "139a";
    // isUse defaults to "1".
    static QVariantMap clerk(const QString& name, const QString& isUse = "1") {
        return {
            {"UserName", name}, {"UserPhone", "139" + name}, {"UserType", "0"}, {"IsUse", isUse}};
    }
    static QStringList names(const ClerkEntityList& clerks) {
        QStringList result;
        for (const auto& entity : clerks)
            result.append(entity->userName);
        return result;
    }
    // Saves after each insert so the rows take objectIDs in the order given, and the listing tests
    // depend on that order.
    void storeClerks(const QStringList& clerkNames) {
        ClerkEntityManager manager(storeDir());
        for (const QString& name : clerkNames) {
            manager.makeEntityWithClerkDic(clerk(name));
            ASSERT_TRUE(manager.saveContext());
        }
    }
};

// Even on an empty store, each removeAll must save and report true; the four calls log exactly
// four "Context Saved" lines and nothing else.
TEST_F(EntityManagerTest, emptyStoreListsNothingAndRemovingAllStillSaves) {
    NewActivityEntityManager newActivities(storeDir());
    OldActivityEntityManager oldActivities(storeDir());
    PayCodeEntityManager payCodes(storeDir());
    ClerkEntityManager clerks(storeDir());
    EXPECT_TRUE(newActivities.activitys().isEmpty());
    EXPECT_TRUE(oldActivities.activitys().isEmpty());
    EXPECT_TRUE(payCodes.payCodes().isEmpty());
    EXPECT_TRUE(clerks.clerks().isEmpty());

    log.clear();
    EXPECT_TRUE(newActivities.removeAllActivityEnities());
    EXPECT_TRUE(oldActivities.removeAllActivityEnities());
    EXPECT_TRUE(payCodes.removeAllPayCodeEnities());
    EXPECT_TRUE(clerks.removeAllClerkEnities());
    EXPECT_EQ(log.lines(), QStringList(4, "Context Saved"));
}

// A save with nothing pending still succeeds and logs its one line.
TEST_F(EntityManagerTest, savingWithNothingPendingLogsContextSaved) {
    ClerkEntityManager manager(storeDir());
    log.clear();
    EXPECT_TRUE(manager.saveContext());
    EXPECT_EQ(log.lines(), QStringList{"Context Saved"});
}

TEST_F(EntityManagerTest, everyAttributeComesFromItsReplyKey) {
    logIn("13800000001");
    {
        NewActivityEntityManager newActivities(storeDir());
        OldActivityEntityManager oldActivities(storeDir());
        PayCodeEntityManager payCodes(storeDir());
        ClerkEntityManager clerks(storeDir());
        const QVariantMap activity{{"Image", "i.png"},
                                   {"Picture", "p.png"},
                                   {"Title", "母婴节"},
                                   {"Contents", "满100减20"},
                                   {"Other", "x"}};
        // The extra key Other sits alongside the mapped keys; only the four mapped columns are
        // checked.
        newActivities.makeEntityWithActivityDic(activity);
        oldActivities.makeEntityWithActivityDic(
            {{"Image", "oi"}, {"Picture", "op"}, {"Title", "旧"}, {"Contents", "oc"}});
        // userPhone is the logged-in user's, whatever the item says.
        payCodes.makeEntityWithPayCodeDic({{"UserPhone", "999"},
                                           {"BankType", "1"},
                                           {"UserName", "李四"},
                                           {"BankCode", "6222"},
                                           {"IsChoose", "1"},
                                           {"BankName", "工商银行"},
                                           {"BankAddress", "上海"},
                                           {"CardNo", "3101"}});
        clerks.makeEntityWithClerkDic({{"UserName", "王五"},
                                       {"UserPhone", "13900000000"},
                                       {"UserType", "0"},
                                       {"IsUse", "1"}});
        // Saves through the shared CoreDataManager base, stopping at the first failure.
        for (CoreDataManager* manager : std::initializer_list<CoreDataManager*>{
                 &newActivities, &oldActivities, &payCodes, &clerks})
            ASSERT_TRUE(manager->saveContext());
    }

    // Each query pairs with its single expected row; for the pay code the expected phone is the
    // logged-in 13800000001, not the 999 sent in the dictionary.
    const struct {
        const char* query;
        QString row;
    } cases[] = {
        {"SELECT image, picture, title, contents FROM NewActivityEntity",
         "i.png|p.png|母婴节|满100减20"},
        {"SELECT image, picture, title, contents FROM OldActivityEntity", "oi|op|旧|oc"},
        {"SELECT userPhone, bankType, userName, bankCode, isChoose, bankName, bankAddress, "
         "cardNo FROM PayCodeEntity",
         "13800000001|1|李四|6222|1|工商银行|上海|3101"},
        {"SELECT userName, userPhone, userType, isUse FROM ClerkEntity", "王五|13900000000|0|1"},
    };
    // The query text goes into the failure message, so a mismatch names its table.
    for (const auto& c : cases)
        EXPECT_EQ(sql(c.query), QStringList{c.row}) << c.query;

    // A later run reads the same values back.
    OldActivityEntityManager reopened(storeDir());
    // A fresh manager reads the values back from the file, not from any object left over from the
    // block.
    const OldActivityEntityList stored = reopened.activitys();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0]->title, "旧");
    EXPECT_EQ(stored[0]->image, "oi");
    PayCodeEntityManager payCodes(storeDir());
    ASSERT_EQ(payCodes.payCodes().size(), 1);
    EXPECT_EQ(payCodes.payCodes()[0]->bankName, "工商银行");
}

TEST_F(EntityManagerTest, missingReplyKeyIsStoredEmpty) {
    {
        NewActivityEntityManager manager(storeDir());
        // Picture is left out entirely, while Contents is present but empty.
        const auto made =
            manager.makeEntityWithActivityDic({{"Image", "i"}, {"Title", "t"}, {"Contents", ""}});
        EXPECT_TRUE(made->picture.isNull());
        ASSERT_TRUE(manager.saveContext());
    }
    // The absent key is stored as NULL, whereas the empty text is stored as an empty string; the
    // two stay distinct both in the file and when read back.
    EXPECT_EQ(sql("SELECT image, picture, title, contents FROM NewActivityEntity"),
              QStringList{"i|<null>|t|"});

    NewActivityEntityManager reopened(storeDir());
    const NewActivityEntityList stored = reopened.activitys();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_TRUE(stored[0]->picture.isNull());
    EXPECT_TRUE(stored[0]->contents.isEmpty());
    EXPECT_FALSE(stored[0]->contents.isNull()) << "an empty text stays an empty text";
}

TEST_F(EntityManagerTest, replyValuesThatAreNotTextsAreStoredAsTheirText) {
    ClerkEntityManager manager(storeDir());
    // A reply decoded from JSON may carry numbers where the service usually sends texts.
    const auto made = manager.makeEntityWithClerkDic({{"UserName", QVariantList{"a"}},
                                                      {"UserPhone", 13900000000LL},
                                                      {"UserType", 1.0},
                                                      {"IsUse", QVariant()}});
    EXPECT_TRUE(made->userName.isNull());
    EXPECT_EQ(made->userPhone, "13900000000");
    EXPECT_EQ(made->userType, "1");
    EXPECT_TRUE(made->isUse.isNull());
    EXPECT_TRUE(manager.saveContext());
}

// The writer lists its own pending insert, while the other manager and the file see nothing until
// the save.
TEST_F(EntityManagerTest, insertsAreHeldUntilSaved) {
    ClerkEntityManager writer(storeDir());
    ClerkEntityManager reader(storeDir());
    writer.makeEntityWithClerkDic(clerk("a"));
    EXPECT_EQ(names(writer.clerks()), QStringList{"a"}) << "a context sees its own inserts";
    EXPECT_TRUE(reader.clerks().isEmpty());
    EXPECT_EQ(sql("SELECT count(*) FROM ClerkEntity"), QStringList{"0"});

    ASSERT_TRUE(writer.saveContext());
    EXPECT_EQ(names(reader.clerks()), QStringList{"a"});
}

TEST_F(EntityManagerTest, listingKeepsStoredOrderAcrossRemovalsAndRuns) {
    // Stored one per save, so c, a and b get objectIDs 1, 2 and 3, and the listing follows that
    // order.
    storeClerks({"c", "a", "b"});
    {
        ClerkEntityManager manager(storeDir());
        const ClerkEntityList listed = manager.clerks();
        ASSERT_EQ(names(listed), (QStringList{"c", "a", "b"}));
        // Removal saves at once; with b gone, number 3 is the highest free, so d can take it, and
        // removing c then leaves a before d.
        EXPECT_TRUE(manager.removeClerkEnities({listed[2]})) << "removing the last row";
        manager.makeEntityWithClerkDic(clerk("d"));
        ASSERT_TRUE(manager.saveContext());
        EXPECT_TRUE(manager.removeClerkEnities({listed[0]}));
    }
    ClerkEntityManager reopened(storeDir());
    EXPECT_EQ(names(reopened.clerks()), (QStringList{"a", "d"}));
}

// Follows the refresh the screens do: remove everything, then insert and save each new record.
TEST_F(EntityManagerTest, refreshingAListAsTheScreensDoReplacesIt) {
    storeClerks({"old1", "old2", "old3"});
    ClerkEntityManager screen(storeDir());
    ClerkEntityManager otherScreen(storeDir());
    ASSERT_EQ(otherScreen.clerks().size(), 3);

    const ClerkEntityList shown = screen.clerks();
    ASSERT_TRUE(screen.removeAllClerkEnities());
    for (const char* name : {"new1", "new2"}) {
        screen.makeEntityWithClerkDic(clerk(name));
        ASSERT_TRUE(screen.saveContext());
    }
    EXPECT_EQ(names(screen.clerks()), (QStringList{"new1", "new2"}));
    // The other manager, opened before the refresh, lists the new rows on its next call.
    EXPECT_EQ(names(otherScreen.clerks()), (QStringList{"new1", "new2"}));
    // Records removed from the store keep their values for whoever still shows them.
    EXPECT_EQ(names(shown), (QStringList{"old1", "old2", "old3"}));
}

TEST_F(EntityManagerTest, payCodesOfAnotherUserAreNeitherListedNorRemoved) {
    logIn("13800000001");
    {
        PayCodeEntityManager manager(storeDir());
        manager.makeEntityWithPayCodeDic({{"BankCode", "first-a"}});
        manager.makeEntityWithPayCodeDic({{"BankCode", "first-b"}});
        ASSERT_TRUE(manager.saveContext());
    }
    logIn("13800000002");
    PayCodeEntityManager manager(storeDir());
    // Only the logged-in user's pay codes are listed, so the first user's two rows stay hidden.
    EXPECT_TRUE(manager.payCodes().isEmpty());
    manager.makeEntityWithPayCodeDic({{"BankCode", "second"}});
    ASSERT_EQ(manager.payCodes().size(), 1) << "a pending insert is listed under its user";
    ASSERT_TRUE(manager.saveContext());
    ASSERT_EQ(manager.payCodes().size(), 1);
    EXPECT_EQ(manager.payCodes()[0]->bankCode, "second");

    // removeAll deletes only the current user's rows; the file keeps the first user's two rows,
    // and that is still a success.
    EXPECT_TRUE(manager.removeAllPayCodeEnities());
    EXPECT_TRUE(manager.payCodes().isEmpty());
    EXPECT_EQ(sql("SELECT userPhone, bankCode FROM PayCodeEntity ORDER BY objectID"),
              (QStringList{"13800000001|first-a", "13800000001|first-b"}));

    // Logging in again as the first user changes what the same manager lists, so the filter reads
    // the current user on each call.
    logIn("13800000001");
    QStringList codes;
    for (const auto& payCode : manager.payCodes())
        codes.append(payCode->bankCode);
    EXPECT_EQ(codes, (QStringList{"first-a", "first-b"}));
}

TEST_F(EntityManagerTest, twoManagersOnOneFileSeeEachOthersSaves) {
    ClerkEntityManager first(storeDir());
    ClerkEntityManager second(storeDir());
    first.makeEntityWithClerkDic(clerk("a"));
    first.makeEntityWithClerkDic(clerk("b"));
    ASSERT_TRUE(first.saveContext());
    EXPECT_EQ(names(second.clerks()), (QStringList{"a", "b"}));

    ASSERT_TRUE(second.removeAllClerkEnities());
    EXPECT_TRUE(first.clerks().isEmpty());

    // Both hold pending inserts at once; each save adds its own.
    first.makeEntityWithClerkDic(clerk("x"));
    second.makeEntityWithClerkDic(clerk("y"));
    // The second manager saves first, so y takes the lower objectID and both managers list y
    // before x.
    ASSERT_TRUE(second.saveContext());
    ASSERT_TRUE(first.saveContext());
    EXPECT_EQ(names(first.clerks()), (QStringList{"y", "x"}));
    EXPECT_EQ(names(second.clerks()), (QStringList{"y", "x"}));
}

// After a first save the file exists with user_version 2, an empty StoreMetadata table, the
// expected application_id and the WAL journal mode.
TEST_F(EntityManagerTest, schemaIsVersionedAndWriteAheadLogged) {
    ClerkEntityManager manager(storeDir());
    ASSERT_TRUE(manager.saveContext());
    EXPECT_TRUE(QFileInfo::exists(storePath()));
    EXPECT_EQ(sql("PRAGMA user_version"), QStringList{"2"});
    EXPECT_EQ(sql("SELECT count(*) FROM StoreMetadata"), QStringList{"0"});
    EXPECT_EQ(sql("PRAGMA application_id"), QStringList{QString::number(0x4B4D4F4D)});
    EXPECT_EQ(sql("PRAGMA journal_mode"), QStringList{"wal"});
}

TEST_F(EntityManagerTest, clerksCachedForOneAccountAreDroppedWhenAnotherLogsIn) {
    logIn("13800000001");
    // Called before any clerks are stored, this records the owner and succeeds.
    ASSERT_TRUE(ClerkEntityManager::forgetClerksUnlessOwnedBy("13800000001", storeDir()));
    storeClerks({"a", "b"});
    {
        PayCodeEntityManager payCodes(storeDir());
        payCodes.makeEntityWithPayCodeDic({{"BankCode", "first"}});
        ASSERT_TRUE(payCodes.saveContext());
    }
    ClerkEntityManager screen(storeDir());
    // clerkListOwner reads the recorded owner, not the phone of the current login.
    EXPECT_EQ(screen.clerkListOwner(), "13800000001");

    // The same account again (a new login after logging out) keeps its list.
    ASSERT_TRUE(ClerkEntityManager::forgetClerksUnlessOwnedBy("13800000001", storeDir()));
    EXPECT_EQ(names(screen.clerks()), (QStringList{"a", "b"}));

    // A different phone empties ClerkEntity and records the new owner; the pay codes are left as
    // they are.
    ASSERT_TRUE(ClerkEntityManager::forgetClerksUnlessOwnedBy("13800000002", storeDir()));
    EXPECT_TRUE(screen.clerks().isEmpty()) << "another shop's staff is never listed";
    EXPECT_EQ(sql("SELECT count(*) FROM ClerkEntity"), QStringList{"0"});
    EXPECT_EQ(screen.clerkListOwner(), "13800000002");
    EXPECT_EQ(sql("SELECT userPhone, bankCode FROM PayCodeEntity"),
              QStringList{"13800000001|first"})
        << "payout accounts are kept per user already";
}

TEST_F(EntityManagerTest, clerksCachedBeforeOwnersWereRecordedAreDropped) {
    // Builds a version-1 file by hand: clerk rows, no StoreMetadata and user_version 1.
    storeClerks({"unknown shop"});
    // The file as the release before kept it: no table of store metadata, version 1.
    sql("DROP TABLE StoreMetadata");
    sql("PRAGMA user_version = 1");
    ASSERT_EQ(sql("PRAGMA user_version"), QStringList{"1"});

    // Forgetting upgrades the file to version 2 and records the owner, and it drops the clerks
    // because they had no recorded owner to match.
    ASSERT_TRUE(ClerkEntityManager::forgetClerksUnlessOwnedBy("13800000001", storeDir()));
    EXPECT_EQ(sql("PRAGMA user_version"), QStringList{"2"});
    EXPECT_EQ(sql("SELECT key, value FROM StoreMetadata"),
              QStringList{"ClerkOwnerPhone|13800000001"});
    EXPECT_TRUE(ClerkEntityManager(storeDir()).clerks().isEmpty());
}

TEST_F(EntityManagerTest, forgettingClerksWithoutAUsableStoreReportsFalse) {
    // A plain file named blocker stands where a directory is needed, so no store can be created
    // under it.
    QFile blocker(tempPath("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString unreachable = tempPath("blocker/Documents");
    // Forgetting then reports false, and clerkListOwner on such a path is null rather than empty.
    EXPECT_FALSE(ClerkEntityManager::forgetClerksUnlessOwnedBy("13800000001", unreachable));
    ClerkEntityManager manager(unreachable);
    EXPECT_TRUE(manager.clerkListOwner().isNull());
}

TEST_F(EntityManagerTest, storeLivesInTheDefaultDirectoryUnlessTold) {
    CoreDataManager::setDefaultDocumentsDirectory(storeDir());
    // The manager fixes its path when it is built, so clearing the default right afterwards does
    // not move it.
    ClerkEntityManager manager;
    CoreDataManager::setDefaultDocumentsDirectory(QString());
    EXPECT_EQ(manager.storeFilePath(), storePath());
    EXPECT_EQ(CoreDataManager::storeFileName(), "KoviraMom.sqlite");
    // Clearing with an empty string restores a non-empty default that differs from the test
    // directory.
    EXPECT_FALSE(CoreDataManager::defaultDocumentsDirectory().isEmpty());
    EXPECT_NE(CoreDataManager::defaultDocumentsDirectory(), storeDir());
}

} // namespace
