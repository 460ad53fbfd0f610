// Exchange records: the summaries per tab and range, the lists fetched on first opening, the
// header texts, and list replies that arrive twice, late, or not at all.
#include "RecordsHarness.h"

#include "screens/exchange/ExchangeHeaderView.h"
#include "screens/exchange/MyExchangeViewController.h"
#include "widgets/ProductLineCell.h"
#include "widgets/SectionTableView.h"

#include <QLabel>

namespace {

// Builds a successful summary reply, with Msg "1" as in every answered fetch here. The three
// figures land in the three headers in order: summary("300", "120", "180") shows 300 in the total
// header, 120 in the open header and 180 in the settled header.
QVariantMap summary(const QString& count, const QString& open, const QString& settled) {
    return {{"Msg", "1"}, {"IdotCount", count}, {"IdotSure", open}, {"IdotChanged", settled}};
}

// Each name gets an amount counting up from 1 in list order, so {"纸尿裤L码", "湿巾"} becomes rows
// ending "数量:x1" and "数量:x2". Idot stays 100 for every line, and no check reads it. An empty name
// list still gives Msg "1" with an empty ExgProInfo.
QVariantMap lineReply(const QStringList& names) {
    QVariantList lines;
    int amount = 0;
    for (const QString& name : names)
        lines << QVariantMap{
            {"ProName", name}, {"Amount", QString::number(++amount)}, {"Idot", "100"}};
    return {{"Msg", "1"}, {"ExgProInfo", lines}};
}

// The helpers all reach the widgets through `screen`, so openScreen must run before any of them.
class ExchangeRecordsTest : public RecordsHarness {
protected:
    MyExchangeViewController* openScreen() {
        screen = open<MyExchangeViewController>();
        return screen;
    }
    // The tests pass 0 for the goods tab and 1 for the voucher tab, matching GoodsTab and
    // VoucherTab.
    void showTab(int tab) { select(QStringLiteral("integralStyleSegmented"), tab); }
    SectionTableView* table() const { return screen->tableView(); }
    // Casts the table's section header to ExchangeHeaderView to reach its label, more button and
    // indicator.
    ExchangeHeaderView* header(int section) const {
        return qobject_cast<ExchangeHeaderView*>(table()->headerForSection(section));
    }
    // Reads sections 0 to 2 on either tab: the total, then the open points, then the settled
    // points.
    QStringList headerTexts() const {
        QStringList texts;
        for (int section = 0; section < 3; ++section)
            texts << header(section)->headerLabel()->text();
        return texts;
    }
    // runDue lets anything the tap scheduled run before the test checks calls, rows or HUD text.
    void tapHeader(int section) {
        tap(header(section));
        runDue();
    }
    // Joins title and value with one space, giving strings like "湿巾 数量:x2". A closed section has
    // no rows and yields an empty list.
    QStringList rowsOf(int section) const {
        QStringList rows;
        for (int row = 0; row < table()->numberOfRowsInSection(section); ++row) {
            auto* cell = qobject_cast<ProductLineCell*>(table()->cellForRow(section, row));
            rows << cell->titleLabel()->text() + " " + cell->valueLabel()->text();
        }
        return rows;
    }
    // Switches to the goods tab first because the date button acts on the tab on show. `true`
    // picks the start date, as the sent starttime shows, and leaves the end empty.
    void chooseGoodsRange(const QDate& start) {
        showTab(MyExchangeViewController::GoodsTab);
        tap(QStringLiteral("dateButton"));
        pick(screen->giftExchangeDateAlert(), true, start);
        confirm(screen->giftExchangeDateAlert());
    }

    // Stays null until openScreen.
    MyExchangeViewController* screen = nullptr;
};

TEST_F(ExchangeRecordsTest, openingAsksForTheGoodsSummaryAndShowsZerosUntilItComes) {
    openScreen();
    EXPECT_EQ(screen->title(), "我的兑换");
    // Only the goods summary goes out on opening. Empty start and end texts ask for the default
    // range.
    ASSERT_EQ(transport->sentMethods(), QStringList{"getProIdot"});
    EXPECT_EQ(param(0, "phone"), kOwnerPhone);
    EXPECT_EQ(param(0, "starttime"), "");
    EXPECT_EQ(param(0, "endtime"), "");
    EXPECT_EQ(hudText(), "正在加载...");
    // Each header shows zero until the summary reply arrives.
    EXPECT_EQ(headerTexts(),
              (QStringList{"代垫禾悦商品总积分：0分", "可兑换产品(0分)", "已兑换产品(0分)"}));
    // The total header never expands, so it has no more button; the two list headers do.
    EXPECT_FALSE(header(0)->headerMoreButton()->isVisibleTo(header(0)));
    EXPECT_TRUE(header(1)->headerMoreButton()->isVisibleTo(header(1)));
    EXPECT_TRUE(header(2)->headerMoreButton()->isVisibleTo(header(2)));
}

// The open points are those still to be settled, the settled ones the exchanged; each tab
// words them its own way.
TEST_F(ExchangeRecordsTest, theHeadersShowEachTabsOpenAndSettledPoints) {
    openScreen();
    // Index 0 is the summary sent on opening. Its reply also hides the HUD.
    answer(0, summary("300", "120", "180"));
    EXPECT_FALSE(hudShown());
    EXPECT_EQ(headerTexts(),
              (QStringList{"代垫禾悦商品总积分：300分", "可兑换产品(120分)", "已兑换产品(180分)"}));
    // The voucher tab has its own figures and shows zeros until its own summary, call 1, comes
    // back.
    showTab(MyExchangeViewController::VoucherTab);
    EXPECT_EQ(headerTexts(),
              (QStringList{"代金券总积分：0分", "可兑换积分：0分", "已兑换产品(0分)"}));
    answer(1, summary("50", "20", "30"));
    EXPECT_EQ(headerTexts(),
              (QStringList{"代金券总积分：50分", "可兑换积分：20分", "已兑换产品(30分)"}));
    // On the voucher tab, only the settled section has a more button.
    EXPECT_FALSE(header(1)->headerMoreButton()->isVisibleTo(header(1)));
    EXPECT_TRUE(header(2)->headerMoreButton()->isVisibleTo(header(2)));

    // Returning to goods shows the figures already received; no call is sent.
    showTab(MyExchangeViewController::GoodsTab);
    EXPECT_EQ(headerTexts()[1], "可兑换产品(120分)");
}

TEST_F(ExchangeRecordsTest, aSummaryWithoutAFigureShowsZero) {
    openScreen();
    // IdotSure and IdotChanged are missing here, and both read as 0.
    answer(0, {{"Msg", "1"}, {"IdotCount", "12"}});
    EXPECT_EQ(headerTexts(),
              (QStringList{"代垫禾悦商品总积分：12分", "可兑换产品(0分)", "已兑换产品(0分)"}));
}

// The voucher summary comes on the tab's first showing, once, however often the tabs change.
TEST_F(ExchangeRecordsTest, theVoucherTabsFirstShowingAsksForItsSummaryOnce) {
    openScreen();
    showTab(MyExchangeViewController::VoucherTab);
    showTab(MyExchangeViewController::GoodsTab);
    showTab(MyExchangeViewController::VoucherTab);
    // The voucher summary goes out on its first showing only. The second showing adds nothing.
    ASSERT_EQ(transport->sentMethods(), (QStringList{"getProIdot", "getCashIdot"}));
    EXPECT_EQ(param(1, "starttime"), "");
    EXPECT_EQ(param(1, "endtime"), "");
    // The replies arrive in reverse order of sending, and each still reaches its own tab.
    answer(1, summary("50", "20", "30"));
    answer(0, summary("300", "120", "180"));
    showTab(MyExchangeViewController::GoodsTab);
    showTab(MyExchangeViewController::VoucherTab);
    // Two calls in total: one summary per tab.
    EXPECT_EQ(transport->sentCount(), 2);
}

// First opening fetches; closing and opening again with the list in shows it without a call.
TEST_F(ExchangeRecordsTest, aListIsFetchedOnFirstOpeningOnly) {
    openScreen();
    answer(0, summary("300", "120", "180"));
    // Section 1 holds the open products. Opening it for the first time sends the list fetch.
    tapHeader(1);
    ASSERT_EQ(sentCount("getExgProducts"), 1);
    const int call = lastIndexOf("getExgProducts");
    EXPECT_EQ(param(call, "starttime"), "");
    EXPECT_EQ(hudText(), "获取可兑换...");
    EXPECT_TRUE(screen->canExchangeIsOpen());
    // The indicator turns to 180 while a section is open and back to 0 when it closes.
    EXPECT_EQ(header(1)->indicatorAngle(), 180);
    answer(call, lineReply({"纸尿裤L码", "湿巾"}));
    // The amounts 1 and 2 come from lineReply's count in name order.
    EXPECT_EQ(rowsOf(1), (QStringList{"纸尿裤L码 数量:x1", "湿巾 数量:x2"}));

    tapHeader(1);
    EXPECT_FALSE(screen->canExchangeIsOpen());
    EXPECT_EQ(header(1)->indicatorAngle(), 0);
    // Closing hides the rows but keeps the received list, so reopening shows both rows without a
    // call.
    EXPECT_TRUE(rowsOf(1).isEmpty());
    tapHeader(1);
    EXPECT_EQ(rowsOf(1).size(), 2);
    // The count is 2: the summary plus the one list fetch.
    EXPECT_EQ(transport->sentCount(), 2) << "nothing fetched again";

    tapHeader(2);
    ASSERT_EQ(sentCount("getExgedProducts"), 1);
    EXPECT_EQ(hudText(), "获取已兑换...");
    answer(lastIndexOf("getExgedProducts"), lineReply({"奶瓶"}));
    EXPECT_EQ(rowsOf(2), QStringList{"奶瓶 数量:x1"});
    // Filling section 2 leaves section 1's rows as they were.
    EXPECT_EQ(rowsOf(1).size(), 2);
}

// Tapped again before its list arrives, a section sends no second call; the one reply fills
// the list once.
TEST_F(ExchangeRecordsTest, aSectionTappedTwiceBeforeItsListArrivesFetchesOnce) {
    openScreen();
    // With no reply in between, three taps toggle open, closed, open. Still only one fetch goes
    // out.
    tapHeader(1);
    tapHeader(1);
    tapHeader(1);
    ASSERT_EQ(sentCount("getExgProducts"), 1);
    EXPECT_TRUE(screen->canExchangeIsOpen());
    answer(lastIndexOf("getExgProducts"), lineReply({"纸尿裤L码", "湿巾"}));
    // The list holds 2 lines, not a copy per tap.
    EXPECT_EQ(screen->canExchangeData().size(), 2);
    EXPECT_EQ(rowsOf(1), (QStringList{"纸尿裤L码 数量:x1", "湿巾 数量:x2"}));
}

// A list asked for under the old range and answered after a new range was chosen is dropped.
TEST_F(ExchangeRecordsTest, aListForTheOldRangeIsNotShownUnderTheNewOne) {
    openScreen();
    tapHeader(1);
    const int oldCall = lastIndexOf("getExgProducts");
    // The new range closes the section, so the next tap opens it and fetches for 2024-03-01.
    chooseGoodsRange(QDate(2024, 3, 1));
    tapHeader(1);
    ASSERT_EQ(sentCount("getExgProducts"), 2) << "the new range fetches its own list";
    const int newCall = lastIndexOf("getExgProducts");
    EXPECT_EQ(param(newCall, "starttime"), "2024-03-01");

    // The older call is answered last and dropped. Neither the stored list nor the rows take its
    // line.
    answer(oldCall, lineReply({"旧范围的产品"}));
    EXPECT_TRUE(screen->canExchangeData().isEmpty());
    EXPECT_TRUE(rowsOf(1).isEmpty());
    answer(newCall, lineReply({"新范围的产品"}));
    EXPECT_EQ(rowsOf(1), QStringList{"新范围的产品 数量:x1"});
}

// The fetch operations show what they were asked for, whichever range the tab's dialog holds.
TEST_F(ExchangeRecordsTest, eachFetchShowsTheRangeItWasAskedFor) {
    openScreen();
    answer(0, summary("0", "0", "0"));
    const QString phone = kOwnerPhone;
    const QString start = QStringLiteral("2015-03-01");
    const QString end = QStringLiteral("2015-03-31");

    // The summary fetch is called directly with an explicit range. Its reply updates the headers
    // like the opening one.
    screen->getGiftIntegralDataWithUserPhone(phone, start, end);
    EXPECT_EQ(lastParam("starttime"), start);
    EXPECT_EQ(lastParam("endtime"), end);
    // sentCount() - 1 is the index of the call just sent.
    answer(transport->sentCount() - 1, summary("300", "120", "180"));
    EXPECT_EQ(headerTexts(),
              (QStringList{"代垫禾悦商品总积分：300分", "可兑换产品(120分)", "已兑换产品(180分)"}));

    // Pairs each list fetch with its method name and the tab and section whose rows it fills.
    struct Case {
        void (MyExchangeViewController::*fetch)(const QString&, const QString&, const QString&);
        const char* method;
        int tab;
        int section;
    };
    const Case cases[] = {
        {&MyExchangeViewController::getExgProductsDataWithPhone, "getExgProducts", 0, 1},
        {&MyExchangeViewController::getExgedProductsDataWithPhone, "getExgedProducts", 0, 2},
        {&MyExchangeViewController::getExgedCashesDataWithUserPhone, "getExgedCashes", 1, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        showTab(c.tab);
        // The section is opened and its own fetch answered empty, so the rows checked afterwards
        // can only come from the direct call.
        tapHeader(c.section);
        answer(lastIndexOf(c.method), lineReply({}));
        (screen->*c.fetch)(phone, start, end);
        // The direct call sends at once, without runDue.
        ASSERT_EQ(transport->lastSent().methodName, c.method);
        EXPECT_EQ(lastParam("starttime"), start);
        answer(transport->sentCount() - 1, lineReply({"纸尿裤L码"}));
        EXPECT_EQ(rowsOf(c.section), QStringList{"纸尿裤L码 数量:x1"});
    }
}

// Choosing the range the goods tab already has, while its list is on its way: the reopened
// section still gets its rows, once.
TEST_F(ExchangeRecordsTest, theSameRangeChosenAgainStillFillsItsList) {
    openScreen();
    tapHeader(1);
    tap(QStringLiteral("dateButton"));
    // Confirming without picking a date still closes the open section.
    confirm(screen->giftExchangeDateAlert());
    EXPECT_FALSE(screen->canExchangeIsOpen());
    tapHeader(1);
    // The goods list may have been asked for more than once here. Every such call is answered, and
    // the rows must still appear exactly once.
    for (int call = 0; call < transport->sentCount(); ++call)
        if (transport->sent().at(size_t(call)).methodName == "getExgProducts")
            answer(call, lineReply({"纸尿裤L码"}));
    EXPECT_EQ(rowsOf(1), QStringList{"纸尿裤L码 数量:x1"});
}

// A new goods range empties and closes both goods lists and asks for the goods summary; the
// voucher tab keeps its range, summary and open list.
TEST_F(ExchangeRecordsTest, aNewGoodsRangeClosesTheGoodsSectionsOnly) {
    openScreen();
    answer(0, summary("300", "120", "180"));
    tapHeader(1);
    answer(lastIndexOf("getExgProducts"), lineReply({"纸尿裤L码"}));
    tapHeader(2);
    answer(lastIndexOf("getExgedProducts"), lineReply({"奶瓶"}));
    showTab(MyExchangeViewController::VoucherTab);
    answer(lastIndexOf("getCashIdot"), summary("50", "20", "30"));
    tapHeader(2);
    answer(lastIndexOf("getExgedCashes"), lineReply({"50积分代金券"}));
    // The baseline once all three lists and both summaries are in.
    const int sentBefore = transport->sentCount();

    chooseGoodsRange(QDate(2024, 3, 1));
    // Only the goods summary goes out, for the new start. The closed lists wait for their next
    // opening.
    ASSERT_EQ(transport->sentCount(), sentBefore + 1);
    EXPECT_EQ(transport->lastSent().methodName, "getProIdot");
    EXPECT_EQ(lastParam("starttime"), "2024-03-01");
    EXPECT_FALSE(screen->canExchangeIsOpen());
    EXPECT_FALSE(screen->exchangedIsOpen());
    EXPECT_TRUE(screen->canExchangeData().isEmpty());
    EXPECT_TRUE(screen->exchangedData().isEmpty());
    EXPECT_TRUE(rowsOf(1).isEmpty());
    EXPECT_TRUE(rowsOf(2).isEmpty());

    showTab(MyExchangeViewController::VoucherTab);
    // Showing the voucher tab sends nothing: its summary and its open list are already in.
    EXPECT_EQ(transport->sentCount(), sentBefore + 1);
    EXPECT_TRUE(screen->cashExchangedIsOpen());
    EXPECT_EQ(rowsOf(2), QStringList{"50积分代金券 数量:x1"});
    EXPECT_EQ(headerTexts()[0], "代金券总积分：50分");
    // The voucher dialog keeps its empty start while the goods range changes.
    EXPECT_EQ(screen->cashExchangeDateAlert()->startDate(), "");
}

TEST_F(ExchangeRecordsTest, aListReplyWithoutAListSaysSo) {
    // Pairs each list with its tab, section, method and the message shown when no list comes back.
    struct Case {
        int tab;
        int section;
        const char* method;
        const char* message;
    };
    const Case cases[] = {{0, 1, "getExgProducts", "没有可兑换产品"},
                          {0, 2, "getExgedProducts", "没有已兑换产品"},
                          {1, 2, "getExgedCashes", "没有已兑换产品"}};
    openScreen();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        showTab(c.tab);
        tapHeader(c.section);
        ASSERT_EQ(transport->lastSent().methodName, c.method);
        // Msg "0" with no list key is what these sections treat as no list.
        answer(transport->sentCount() - 1, {{"Msg", "0"}});
        // The settled goods list and the voucher list share one message; the open goods list has
        // its own.
        EXPECT_EQ(hudKind(), HUDKind::OutTime);
        EXPECT_EQ(hudText(), c.message);
        EXPECT_TRUE(rowsOf(c.section).isEmpty());
    }
}

// A failed fetch leaves the list empty, so the next opening fetches again.
TEST_F(ExchangeRecordsTest, aSectionWhoseFetchFailedFetchesAgain) {
    openScreen();
    tapHeader(2);
    // A failed fetch shows the network failure text instead of rows.
    failLater(lastIndexOf("getExgedProducts"));
    EXPECT_EQ(hudText(), "网络连接失败");
    // The section stays open although it is empty.
    EXPECT_TRUE(screen->exchangedIsOpen());
    EXPECT_TRUE(rowsOf(2).isEmpty());
    tapHeader(2); // closes
    tapHeader(2); // opens: fetches again
    // The empty list is why the second opening fetches again.
    EXPECT_EQ(sentCount("getExgedProducts"), 2);
}

TEST_F(ExchangeRecordsTest, theVoucherTabsSummarySectionsDoNothing) {
    openScreen();
    showTab(MyExchangeViewController::VoucherTab);
    const int sent = transport->sentCount();
    // Sections 0 and 1 on the voucher tab send nothing, and they don't open the settled section.
    tapHeader(0);
    tapHeader(1);
    EXPECT_EQ(transport->sentCount(), sent);
    EXPECT_FALSE(screen->cashExchangedIsOpen());
}

} // namespace
