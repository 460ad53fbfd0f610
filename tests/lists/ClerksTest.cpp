// The clerk list: shown from the store first, page 1 replacing it, later pages appended, the
// filter, and the order in which page replies and failures may arrive.
#include "ListsHarness.h"

#include "frame/refresh/TovoRefresh.h"
#include "frame/refresh/TovoRefreshFooterView.h"
#include "frame/refresh/TovoRefreshHeaderView.h"
#include "screens/shop/AddClerkViewController.h"
#include "screens/shop/MyClerkTableView.h"
#include "screens/shop/MyClerkTableViewCell.h"
#include "screens/shop/MyClerksViewController.h"
#include "widgets/SegmentedControl.h"

#include <QLabel>
#include <QPushButton>

namespace {

class ClerksTest : public ListsHarness {
protected:
    // Opens the list; its pull-down for page 1 is sent and left unanswered.
    MyClerksViewController* openList() {
        list = new MyClerksViewController;
        push(list);
        runDue();
        showNewRows();
        return list;
    }
    void pullDown() {
        TovoRefresh::headerBeginRefreshing(list->myClerkTableView());
        runDue();
    }
    void pullUp() {
        TovoRefresh::footerBeginRefreshing(list->myClerkTableView());
        runDue();
    }
    // Lets the refresh controls come back to rest after a reply.
    void settle() { advance(TovoRefreshBaseView::kTovoRefreshEndDelay); }

    void showFilter(int segment) {
        tap(find<SegmentedControl>(QStringLiteral("clerkStyleSegmentedControl"))
                ->segmentButton(segment));
    }
    QStringList shownPhones() const {
        QStringList phones;
        const MyClerkTableView* table = list->myClerkTableView();
        for (int row = 0; row < table->numberOfRows(); ++row)
            phones << table->clerkAt(row)->userPhone;
        return phones;
    }
    QStringList storedPhones() const {
        QStringList phones;
        for (const auto& clerk : storedClerks())
            phones << clerk->userPhone;
        return phones;
    }
    static QStringList phonesOf(const QJsonArray& clerks) {
        QStringList phones;
        for (const auto& clerk : clerks)
            phones << clerk.toObject().value("UserPhone").toString();
        return phones;
    }
    QString sentPage(int index) const {
        return transport->sent().at(size_t(index)).params.value("page").toString();
    }
    void failCall(int index, bool fault) {
        if (!fault) {
            failLater(index);
            return;
        }
        transport->answerLater(index, {ScriptedTransport::Answer::Kind::Reply,
                                       500,
                                       ScriptedTransport::faultEnvelope("busy"),
                                       {}});
        runDue();
    }
    bool refreshing() const {
        return TovoRefresh::header(list->myClerkTableView())->isRefreshing() ||
               TovoRefresh::footer(list->myClerkTableView())->isRefreshing();
    }

    MyClerksViewController* list = nullptr;
};

TEST_F(ClerksTest, showsTheStoredListAtOnceAndAsksForPageOne) {
    storeClerks(clerkRun(1, 3));
    openList();

    EXPECT_EQ(list->title(), "我的店员");
    EXPECT_EQ(shownPhones(), phonesOf(clerkRun(1, 3))) << "before any reply";
    ASSERT_EQ(transport->sentMethods(), QStringList{"getClerk"});
    EXPECT_EQ(lastParam("phone"), kOwnerPhone);
    EXPECT_EQ(lastParam("page"), "1");
    EXPECT_EQ(lastParam("row"), "20");
    EXPECT_EQ(list->page(), 1);
    EXPECT_FALSE(hudShown()) << "no progress indicator: the list's own control shows the wait";
}

TEST_F(ClerksTest, theOwnerIsListedWithTheShopkeeperMarkUnderTheEnabledFilter) {
    openList();
    answer(0, clerkReply({clerkRecord("王芳", kOwnerPhone, "1", "1"),
                          clerkRecord("李娜", "13900000002")}));

    const MyClerkTableView* table = list->myClerkTableView();
    ASSERT_EQ(table->numberOfRows(), 2);
    auto name = [&](int row) {
        return table->cellForRow(row)->findChild<QLabel*>("nameLabel")->text();
    };
    EXPECT_EQ(name(0), "王芳(店长)");
    EXPECT_EQ(name(1), "李娜");
    EXPECT_EQ(table->cellForRow(0)->findChild<QLabel*>("phoneLabel")->text(), "手机号:13800000001");
    EXPECT_EQ(table->cellForRow(0)->height(), MyClerkTableViewCell::kHeight);
}

// Each account's "IsUse" against the filter that shows it: only the exact texts "1" and "0"
// belong to a filter.
TEST_F(ClerksTest, eachFilterShowsExactlyItsIsUse) {
    struct Case {
        const char* isUse;
        bool enabled;
        bool disabled;
    };
    const Case cases[] = {{"1", true, false}, {"0", false, true},   {"2", false, false},
                          {"", false, false}, {" 1", false, false}, {"01", false, false}};
    QJsonArray clerks;
    for (size_t n = 0; n < std::size(cases); ++n)
        clerks.append(clerkRecord(QStringLiteral("店员%1").arg(n),
                                  QStringLiteral("1390000000%1").arg(n), cases[n].isUse));
    openList();
    answer(0, clerkReply(clerks));

    const QStringList enabled = shownPhones();
    showFilter(1);
    const QStringList disabled = shownPhones();
    for (size_t n = 0; n < std::size(cases); ++n) {
        const QString phone = QStringLiteral("1390000000%1").arg(n);
        SCOPED_TRACE(std::string("IsUse \"") + cases[n].isUse + "\"");
        EXPECT_EQ(enabled.contains(phone), cases[n].enabled);
        EXPECT_EQ(disabled.contains(phone), cases[n].disabled);
    }
    EXPECT_EQ(storedClerks().size(), qsizetype(std::size(cases))) << "all are stored";
    showFilter(0);
    EXPECT_EQ(shownPhones(), enabled);
}

// A first page whose reply has no list of accounts empties the store and the list.
TEST_F(ClerksTest, aFirstPageWithoutAListEmptiesTheStoreAndTheList) {
    const char* replies[] = {R"({"Msg":"1"})", R"({"Msg":"1","MyClerk":null})",
                             R"({"Msg":"1","MyClerk":"none"})", R"({"Msg":"0","MyClerk":{}})",
                             "not json"};
    for (const char* reply : replies) {
        SCOPED_TRACE(reply);
        storeClerks(clerkRun(1, 2));
        transport = std::make_shared<ScriptedTransport>();
        Platform::setTransport(transport);
        openList();
        ASSERT_EQ(shownPhones().size(), 2);
        answer(0, reply);
        EXPECT_TRUE(shownPhones().isEmpty());
        EXPECT_TRUE(storedClerks().isEmpty());
        settle();
        EXPECT_FALSE(refreshing());
        pop();
        runDue();
    }
}

TEST_F(ClerksTest, pullingUpAppendsTheNextPageAndPullingDownReplacesEverything) {
    openList();
    answer(0, clerkReply(clerkRun(1, 20)));
    settle();
    pullUp();
    ASSERT_EQ(transport->sentCount(), 2);
    EXPECT_EQ(sentPage(1), "2");
    answer(1, clerkReply(clerkRun(21, 5)));
    settle();
    EXPECT_EQ(shownPhones(), phonesOf(clerkRun(1, 25)));
    EXPECT_EQ(storedPhones(), phonesOf(clerkRun(1, 25)));

    // A short page is no end signal: the next pull-up asks for page 3.
    pullUp();
    EXPECT_EQ(sentPage(2), "3");
    answer(2, clerkReply({}));
    settle();
    EXPECT_EQ(shownPhones().size(), 25);

    pullDown();
    EXPECT_EQ(sentPage(3), "1");
    answer(3, clerkReply(clerkRun(50, 2)));
    EXPECT_EQ(shownPhones(), phonesOf(clerkRun(50, 2)));
    EXPECT_EQ(storedPhones(), phonesOf(clerkRun(50, 2)));
    EXPECT_EQ(list->page(), 1);
}

// A pull-down while a pull-up is in flight, its reply arriving before or after the pull-up's:
// the page-2 reply belongs to the listing the pull-down replaced and changes nothing, so the
// store never holds page 2 alone, and the next pull-up asks for page 2 again.
TEST_F(ClerksTest, aPullDownDuringAPullUpKeepsTheListWhole) {
    for (const bool pageOneFirst : {false, true}) {
        SCOPED_TRACE(pageOneFirst ? "page 1 answers first" : "page 2 answers first");
        transport = std::make_shared<ScriptedTransport>();
        Platform::setTransport(transport);
        openList();
        answer(0, clerkReply(clerkRun(1, 20)));
        settle();
        pullUp();   // call 1: page 2
        pullDown(); // call 2: page 1
        ASSERT_EQ(transport->sentCount(), 3);
        ASSERT_EQ(sentPage(1), "2");
        ASSERT_EQ(sentPage(2), "1");

        const QByteArray pageTwo = clerkReply(clerkRun(21, 20));
        // Page 1 now: one account more at the front shifts everything by one.
        QJsonArray newPageOne = clerkRun(0, 1);
        for (const auto& clerk : clerkRun(1, 19))
            newPageOne.append(clerk);
        if (pageOneFirst) {
            answer(2, clerkReply(newPageOne));
            EXPECT_EQ(storedPhones(), phonesOf(newPageOne));
            answer(1, pageTwo);
        } else {
            answer(1, pageTwo);
            EXPECT_EQ(storedPhones(), phonesOf(clerkRun(1, 20)))
                << "the earlier listing is still whole";
            answer(2, clerkReply(newPageOne));
        }
        settle();
        EXPECT_EQ(storedPhones(), phonesOf(newPageOne));
        EXPECT_EQ(shownPhones(), phonesOf(newPageOne));
        EXPECT_EQ(list->page(), 1);
        EXPECT_FALSE(refreshing());

        pullUp();
        EXPECT_EQ(sentPage(3), "2");
        pop();
        runDue();
    }
}

// A pull-up that fails gives its page back: the next pull-up asks for the same page, and the
// list keeps what it showed. Failing pull-downs keep page 1.
TEST_F(ClerksTest, aFailedPullUpIsAskedForAgain) {
    for (const bool fault : {false, true}) {
        SCOPED_TRACE(fault ? "SOAP fault" : "transport failure");
        transport = std::make_shared<ScriptedTransport>();
        Platform::setTransport(transport);
        openList();
        answer(0, clerkReply(clerkRun(1, 20)));
        settle();
        pullUp();
        failCall(1, fault);
        EXPECT_TRUE(hudShown()) << "the failure is reported";
        settle();
        EXPECT_FALSE(refreshing()) << "the controls come back to rest";
        EXPECT_EQ(list->page(), 1);
        EXPECT_EQ(shownPhones().size(), 20);

        pullUp();
        EXPECT_EQ(sentPage(2), "2");
        answer(2, clerkReply(clerkRun(21, 3)));
        EXPECT_EQ(shownPhones(), phonesOf(clerkRun(1, 23)));

        pullDown();
        failCall(3, fault);
        EXPECT_EQ(list->page(), 1);
        EXPECT_EQ(shownPhones().size(), 23) << "a failed refresh keeps the list";
        pop();
        runDue();
    }
}

// An account added between two fetches shifts the pages: the record that moved onto page 2
// is listed already and is skipped.
TEST_F(ClerksTest, aPullUpSkipsAccountsAlreadyListed) {
    openList();
    answer(0, clerkReply(clerkRun(1, 20)));
    settle();
    pullUp();
    QJsonArray shifted = clerkRun(20, 1);
    for (const auto& clerk : clerkRun(21, 5))
        shifted.append(clerk);
    answer(1, clerkReply(shifted));

    EXPECT_EQ(shownPhones(), phonesOf(clerkRun(1, 25)));
    EXPECT_EQ(storedPhones(), phonesOf(clerkRun(1, 25)));
}

TEST_F(ClerksTest, aRowAndItsEditButtonOpenTheEditFormTheAddButtonTheAddForm) {
    openList();
    answer(0, clerkReply({clerkRecord("王芳", kOwnerPhone, "1", "1"),
                          clerkRecord("李娜", "13900000002")}));
    settle();

    tap(list->myClerkTableView()->cellForRow(0));
    auto* form = topScreenAs<AddClerkViewController>();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->style(), AddClerkViewController::EditStyle);
    EXPECT_EQ(form->clerkEntity()->userPhone, kOwnerPhone);
    pop();
    runDue();

    tap(list->myClerkTableView()->cellForRow(1)->findChild<QPushButton*>("clerkEditButton"));
    form = topScreenAs<AddClerkViewController>();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->clerkEntity()->userPhone, "13900000002");
    pop();
    runDue();

    tap(QStringLiteral("addClerkButton"));
    form = topScreenAs<AddClerkViewController>();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->title(), "新增店员");
}

// After the form's success the list asks for page 1 again and shows the change.
TEST_F(ClerksTest, aSuccessfulChangeReloadsTheFirstPage) {
    openList();
    answer(0, clerkReply({clerkRecord("李娜", "13900000002")}));
    settle();
    tap(list->myClerkTableView()->cellForRow(0));
    tap(QStringLiteral("isUserSwitch"));
    replyJson("updateClerk", {{"Msg", "1"}});
    tap(QStringLiteral("submitButton"));
    runDue();
    advance(1500);
    ASSERT_EQ(topScreen(), list);
    runDue();

    EXPECT_EQ(transport->lastSent().methodName, "getClerk");
    EXPECT_EQ(lastParam("page"), "1");
    answer(transport->sentCount() - 1, clerkReply({clerkRecord("李娜", "13900000002", "0")}));
    EXPECT_TRUE(shownPhones().isEmpty()) << "no longer enabled";
    showFilter(1);
    EXPECT_EQ(shownPhones(), QStringList{"13900000002"});
}

} // namespace
