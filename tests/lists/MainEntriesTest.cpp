// The main screen opens the real clerk and activity screens, and the activities clear its
// new-activity badge.
#include "ListsHarness.h"

#include "screens/main/MainViewController.h"
#include "screens/news/ActivityViewController.h"
#include "screens/shop/MyClerksViewController.h"

namespace {

class MainEntriesTest : public ListsHarness {
protected:
    void SetUp() override {
        ListsHarness::SetUp();
        main = new MainViewController;
        transport->replyJson("getUserInfo",
                             R"({"Msg":"1","UserPhone":"13800000001","UserType":"1",
                                 "ShopName":"宝贝之家","UserName":"王芳","PayCode":"",
                                 "BankAddress":""})");
        showRoot(main);
        runDue();
        transport->replyJson("getActCount", R"({"Amount":"3","ID":"12"})");
        main->getActCount();
        runDue();
        ASSERT_TRUE(main->isActivityBadgeShown());
    }

    MainViewController* main = nullptr;
};

// The activity entry and the notice line open the activities; the badge goes once the
// current list has arrived, and stays gone on return.
TEST_F(MainEntriesTest, theActivitiesOpenFromTheEntryAndTheNoticeAndClearTheBadge) {
    for (const char* control : {"activityButton", "noticeLabel"}) {
        SCOPED_TRACE(control);
        transport->replyJson("getActCount", R"({"Amount":"3","ID":"12"})");
        main->getActCount();
        runDue();
        ASSERT_TRUE(main->isActivityBadgeShown());

        tap(QString::fromLatin1(control));
        ASSERT_NE(topScreenAs<ActivityViewController>(), nullptr);
        EXPECT_TRUE(topScreenAs<ActivityViewController>()->isReload()) << "the badge showed";
        EXPECT_TRUE(main->isActivityBadgeShown()) << "not before the list has arrived";
        ASSERT_EQ(transport->lastSent().methodName, "getActivity");
        answer(transport->sentCount() - 1, R"({"Msg":"1","Activity":[]})");
        pop();
        runDue();
        EXPECT_FALSE(main->isActivityBadgeShown());
        advance(3000);
    }
}

TEST_F(MainEntriesTest, theOwnersThirdToolItemOpensTheClerks) {
    tap(QStringLiteral("toolItem2"));
    EXPECT_NE(topScreenAs<MyClerksViewController>(), nullptr);
}

} // namespace
