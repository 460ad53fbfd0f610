// Performance and ranking: which calls go when, the ranking and new-member pages built from
// their replies, the rank badges of reused headers, and replies that arrive late or together.
#include "RecordsHarness.h"

#include "screens/shop/HeaderView.h"
#include "screens/shop/IntegralContestCell.h"
#include "screens/shop/IntegralContestView.h"
#include "screens/shop/MyIntegralViewController.h"
#include "screens/shop/NewMemberIntegralView.h"
#include "screens/shop/RankingChart.h"
#include "widgets/ProductLineCell.h"
#include "widgets/SectionTableView.h"

#include "frame/Palette.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextDocumentFragment>

namespace {

// Without a valid proList there is no ProList key at all. A string such as "none" still adds the
// key, but it holds no list. A userType of "1" adds a suffix to the shown name: entry("王芳", "1",
// "120", {}, "1") shows as "王芳(店长)".
QVariantMap entry(const QString& name, const QString& order, const QString& idot,
                  const QVariant& proList = {}, const QString& userType = QStringLiteral("0")) {
    QVariantMap map{{"UserName", name}, {"UserType", userType}, {"Idot", idot}, {"Order", order}};
    if (proList.isValid())
        map.insert("ProList", proList);
    return map;
}

// Line n has amount n, so lines(2) gives amounts 1 and 2, and the second row reads "数量:x2".
QVariantList lines(int count) {
    QVariantList list;
    for (int n = 1; n <= count; ++n)
        list << QVariantMap{{"ProName", QStringLiteral("婴儿奶粉%1段").arg(n)},
                            {"Amount", QString::number(n)}};
    return list;
}

// Wraps the entries under OrderResult with Msg "1". An empty list still counts as a successful
// reply.
QVariantMap contestReply(const QVariantList& entries) {
    return {{"Msg", "1"}, {"OrderResult", entries}};
}

class IntegralTest : public RecordsHarness {
protected:
    MyIntegralViewController* openScreen() {
        screen = open<MyIntegralViewController>();
        return screen;
    }
    // Page 0 is the ranking and page 1 is the new members.
    void showPage(int page) { select(QStringLiteral("myIntegralStyleSegmented"), page); }
    IntegralContestView* contest() const { return screen->integralContestView(); }
    NewMemberIntegralView* newMembers() const { return screen->newMemberIntegralView(); }
    // Each ranking entry is its own section, with the entry shown in that section's header.
    HeaderView* header(int section) const {
        return qobject_cast<HeaderView*>(contest()->tableView()->headerForSection(section));
    }
    // Names are read in section order, which follows the reply's order.
    QStringList shownNames() const {
        QStringList names;
        for (int s = 0; s < contest()->tableView()->numberOfSections(); ++s)
            names << header(s)->nameLabel()->text();
        return names;
    }

    MyIntegralViewController* screen = nullptr;
};

TEST_F(IntegralTest, openingAsksForTheRankingInTheDefaultRange) {
    openScreen();
    EXPECT_EQ(screen->title(), "我的积分");
    // Only the ranking goes out on opening; the new-member page waits for its first showing.
    ASSERT_EQ(transport->sentMethods(), QStringList{"integralOrder"});
    EXPECT_EQ(param(0, "phone"), kOwnerPhone);
    EXPECT_EQ(param(0, "starttime"), "");
    EXPECT_EQ(param(0, "endtime"), "");
    EXPECT_EQ(hudKind(), HUDKind::Progress);
    EXPECT_EQ(hudText(), "正在加载...");
    // The paging scroll area fills the screen below the selector bar.
    EXPECT_EQ(screen->contentScrollView()->height(),
              screen->height() - MyIntegralViewController::kSelectorBarHeight);
}

// The new members load on the first showing of their page, once, even when the page is
// shown again before the reply; afterwards showing it sends nothing.
TEST_F(IntegralTest, theNewMemberPageLoadsOnceOnItsFirstShowing) {
    openScreen();
    showPage(1);
    ASSERT_EQ(sentCount("getNewVips"), 1);
    const int call = lastIndexOf("getNewVips");
    EXPECT_EQ(param(call, "starttime"), "");
    EXPECT_EQ(param(call, "endtime"), "");
    // Page 1 sits one viewport width to the right, so showing it scrolls by exactly that width.
    EXPECT_EQ(screen->contentScrollView()->horizontalScrollBar()->value(),
              screen->contentScrollView()->viewport()->width());
    showPage(0);
    EXPECT_EQ(screen->contentScrollView()->horizontalScrollBar()->value(), 0);
    showPage(1);
    EXPECT_EQ(sentCount("getNewVips"), 1) << "the first call is still on its way";
    // A minimal reply with an empty list ends the pending call. Later showings still send nothing.
    answer(call, {{"Msg", "1"}, {"ShopVips", "3"}, {"NewVips", QVariantList{}}});
    showPage(0);
    showPage(1);
    EXPECT_EQ(sentCount("getNewVips"), 1);
    EXPECT_EQ(sentCount("integralOrder"), 1);
}

// Both pages' calls are on their way together; each reply reaches its own page whichever
// comes first.
TEST_F(IntegralTest, theRankingArrivesAfterTheNewMemberPageWasShown) {
    openScreen();
    showPage(1);
    // Call 0 is the ranking and call 1 is the new members. The new members are answered first
    // here.
    ASSERT_EQ(transport->sentMethods(), (QStringList{"integralOrder", "getNewVips"}));
    answer(1, {{"Msg", "1"},
               {"ShopVips", "5"},
               {"NewVips",
                QVariantList{QVariantMap{
                    {"UserName", "李娜"}, {"UserType", "0"}, {"Vips", "5"}, {"Order", "1"}}}}});
    answer(0, contestReply({entry("王芳", "1", "120", {}, "1"), entry("李娜", "2", "80")}));
    // The ranking reply arrives last and still fills the ranking page. UserType "1" adds the
    // suffix to the first name.
    EXPECT_EQ(shownNames(), (QStringList{"王芳(店长)", "李娜"}));
    EXPECT_EQ(newMembers()->accounts().size(), 1);
    // The HUD is gone once both replies are in.
    EXPECT_FALSE(hudShown());
}

// The dialog of the page on show, confirmed without dates, asks for that page's default range.
TEST_F(IntegralTest, aConfirmedDialogWithoutDatesSendsEmptyTexts) {
    openScreen();
    answer(0, contestReply({}));
    // The date button opens only the dialog of the page on show.
    tap(QStringLiteral("dateSelectedButton"));
    EXPECT_TRUE(screen->contestDateAlertView()->isShowing());
    EXPECT_FALSE(screen->newMemberDateAlertView()->isShowing());
    // Confirming without a pick sends a new ranking call with both texts empty.
    confirm(screen->contestDateAlertView());
    ASSERT_EQ(transport->sentMethods(), (QStringList{"integralOrder", "integralOrder"}));
    EXPECT_EQ(param(1, "starttime"), "");
    EXPECT_EQ(param(1, "endtime"), "");

    showPage(1);
    tap(QStringLiteral("dateSelectedButton"));
    EXPECT_TRUE(screen->newMemberDateAlertView()->isShowing());
    // `true` picks the start date, leaving the end empty in the sent call.
    pick(screen->newMemberDateAlertView(), true, QDate(2015, 3, 10));
    confirm(screen->newMemberDateAlertView());
    const int call = lastIndexOf("getNewVips");
    EXPECT_EQ(sentCount("getNewVips"), 2);
    EXPECT_EQ(param(call, "starttime"), "2015-03-10");
    EXPECT_EQ(param(call, "endtime"), "");
    EXPECT_EQ(screen->contestDateAlertView()->startDate(), "") << "each page keeps its own range";
}

TEST_F(IntegralTest, aChosenStartIsTheEarliestEndOnTheScreensDialog) {
    openScreen();
    tap(QStringLiteral("dateSelectedButton"));
    pick(screen->contestDateAlertView(), true, QDate(2015, 3, 10));
    // The picked start becomes the earliest date the end picker allows, so the end cannot fall
    // before it.
    EXPECT_EQ(screen->contestDateAlertView()->endDatePicker()->datePicker()->minimumDate(),
              QDate(2015, 3, 10));
}

TEST_F(IntegralTest, aReplyWithoutARankingShowsNoRecordAndEmptiesThePage) {
    openScreen();
    answer(0, contestReply({entry("王芳", "1", "120")}));
    ASSERT_EQ(contest()->entries().size(), 1);
    tap(QStringLiteral("dateSelectedButton"));
    confirm(screen->contestDateAlertView());
    // Index 1 is the ranking re-sent by the confirmed dialog. Msg "0" empties the page instead of
    // keeping the earlier entry.
    answer(1, {{"Msg", "0"}});
    EXPECT_EQ(hudKind(), HUDKind::OutTime);
    EXPECT_EQ(hudText(), "没有记录");
    EXPECT_TRUE(contest()->entries().isEmpty());
    EXPECT_EQ(contest()->tableView()->numberOfSections(), 0);
    // With no entries the chart is hidden as well.
    EXPECT_FALSE(contest()->chart()->isVisibleTo(contest()));
}

// A reply for a range the page has left since is not shown under the new one.
TEST_F(IntegralTest, aRankingForAnEarlierRangeIsNotShown) {
    openScreen();
    tap(QStringLiteral("dateSelectedButton"));
    pick(screen->contestDateAlertView(), true, QDate(2024, 1, 1));
    confirm(screen->contestDateAlertView());
    // The new range's reply comes first, and the older one arriving afterwards is dropped.
    answer(1, contestReply({entry("新范围", "1", "9")}));
    answer(0, contestReply({entry("旧范围", "1", "99")}));
    EXPECT_EQ(shownNames(), QStringList{"新范围"});
}

// Ranks 0 to 3 show their medal or mark; any other rank its text in the round label.
TEST_F(IntegralTest, eachRankShowsItsBadge) {
    // Pairs an order text with whether it shows as an image badge or as text.
    struct Case {
        const char* order;
        bool image;
    };
    // Orders 0 to 3 use images, while 4 and 12 show their text.
    const Case cases[] = {{"1", true}, {"2", true},  {"3", true},
                          {"0", true}, {"4", false}, {"12", false}};
    QVariantList entries;
    for (const Case& c : cases)
        entries << entry(QStringLiteral("店员%1").arg(c.order), c.order, "10");
    openScreen();
    answer(0, contestReply(entries));
    for (int s = 0; s < int(std::size(cases)); ++s) {
        SCOPED_TRACE(cases[s].order);
        EXPECT_EQ(header(s)->rankImageView()->isVisibleTo(header(s)), cases[s].image);
        EXPECT_EQ(header(s)->rankLabel()->isVisibleTo(header(s)), !cases[s].image);
        if (!cases[s].image)
            EXPECT_EQ(header(s)->rankLabel()->text(), cases[s].order);
        else
            EXPECT_FALSE(header(s)->rankImageView()->pixmap().isNull());
    }
    // The integral label adds a suffix to the Idot text: "10" shows as "10分".
    EXPECT_EQ(header(1)->integralLabel()->text(), "10分");
}

// A header reused for another account shows that account's badge, not the one before.
TEST_F(IntegralTest, aReusedHeaderShowsTheNewEntrysBadge) {
    openScreen();
    // Order 12 has no image, so the round label shows "12".
    answer(0, contestReply({entry("李娜", "12", "3")}));
    HeaderView* first = header(0);
    ASSERT_TRUE(first->rankLabel()->isVisibleTo(first));
    EXPECT_EQ(first->rankLabel()->text(), "12");

    tap(QStringLiteral("dateSelectedButton"));
    confirm(screen->contestDateAlertView());
    answer(1, contestReply({entry("王芳", "1", "50")}));
    // headersMade staying 1 shows the second reply reused the only header ever built.
    ASSERT_EQ(header(0), first) << "the header is reused";
    EXPECT_EQ(contest()->tableView()->headersMade(), 1);
    // Order 1 switches the reused header to its image and hides the text label.
    EXPECT_TRUE(first->rankImageView()->isVisibleTo(first));
    EXPECT_FALSE(first->rankLabel()->isVisibleTo(first));
    EXPECT_EQ(first->nameLabel()->text(), "王芳");
}

// Only an entry with a product list can unfold; its lines show while it is open.
TEST_F(IntegralTest, anEntryUnfoldsItsProductLines) {
    // A name long enough to wrap past three lines in a product row.
    const QString longName =
        QStringLiteral("特级配方婴幼儿营养米粉含多种维生素与矿物质适合六个月以上宝宝食用的大罐装"
                       "特惠组合套装送量杯与辅食勺一把");
    // Two short lines plus the long one make three products for the first entry.
    QVariantList products = lines(2);
    products << QVariantMap{{"ProName", longName}, {"Amount", "1"}};
    openScreen();
    answer(0, contestReply({entry("王芳", "1", "90", products, "1"),
                            entry("李娜", "2", "10", QStringLiteral("none"))}));
    SectionTableView* table = contest()->tableView();
    EXPECT_TRUE(header(0)->moreButton()->isVisibleTo(header(0)));
    EXPECT_FALSE(header(1)->moreButton()->isVisibleTo(header(1)));
    EXPECT_EQ(table->numberOfRowsInSection(0), 0) << "entries start closed";

    // Tapping the more button opens the entry and checks the button.
    tap(header(0)->moreButton());
    ASSERT_EQ(table->numberOfRowsInSection(0), 3);
    EXPECT_TRUE(contest()->entries()[0]->isOpen);
    EXPECT_TRUE(header(0)->moreButton()->isChecked());
    // Row 1 is the second product line.
    auto* row = qobject_cast<ProductLineCell*>(table->cellForRow(0, 1));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->titleLabel()->text(), "婴儿奶粉2段");
    EXPECT_EQ(row->valueLabel()->text(), "数量:x2");
    EXPECT_EQ(table->cellForRow(0, 0)->height(), ProductLineCell::kMinimumHeight);
    EXPECT_GT(table->cellForRow(0, 2)->height(), ProductLineCell::kMinimumHeight)
        << "a name over three lines makes its row taller";

    // Tapping the header itself also toggles the entry; the entry without a list stays at zero
    // rows.
    tap(header(1));
    EXPECT_EQ(table->numberOfRowsInSection(1), 0) << "no list, no rows";
    // Tapping header 0 again closes the open entry and unchecks its more button.
    tap(header(0));
    EXPECT_EQ(table->numberOfRowsInSection(0), 0);
    EXPECT_FALSE(header(0)->moreButton()->isChecked());
}

TEST_F(IntegralTest, theNewMemberTotalHasItsNumberInTheAccentColour) {
    openScreen();
    showPage(1);
    EXPECT_EQ(newMembers()->headerLabel()->text().contains("全品项新客总数: "), true);
    // Before any reply the total shows 0 inside its coloured span.
    EXPECT_TRUE(newMembers()->headerLabel()->text().contains(">0</span>")) << "0 before any reply";
    answer(1, {{"Msg", "1"},
               {"ShopVips", "37"},
               {"NewVips",
                QVariantList{QVariantMap{
                    {"UserName", "李娜"}, {"UserType", "0"}, {"Vips", "37"}, {"Order", "1"}}}}});
    QLabel* total = newMembers()->headerLabel();
    // With the markup stripped, the text reads in full, and the number comes from ShopVips.
    EXPECT_EQ(QTextDocumentFragment::fromHtml(total->text()).toPlainText(), "全品项新客总数: 37人");
    // Only the number sits in a span coloured with Palette::rankGreen.
    EXPECT_EQ(total->text(), QStringLiteral("全品项新客总数: <span style=\"color:%1\">37</span>人")
                                 .arg(Palette::css(Palette::rankGreen)))
        << "characters 9 and 10 in the accent colour, the rest as normal";
}

TEST_F(IntegralTest, aNewMemberReplyWithoutAListStillShowsItsTotal) {
    openScreen();
    showPage(1);
    // Msg "0" with a ShopVips value still updates the total. The list stays empty, the more button
    // stays hidden, and no HUD message shows.
    answer(1, {{"Msg", "0"}, {"ShopVips", "4"}});
    EXPECT_TRUE(newMembers()->accounts().isEmpty());
    EXPECT_FALSE(newMembers()->moreButton()->isVisibleTo(newMembers()));
    EXPECT_EQ(QTextDocumentFragment::fromHtml(newMembers()->headerLabel()->text()).toPlainText(),
              "全品项新客总数: 4人");
    EXPECT_FALSE(hudShown());
}

// The unfolded list shows one row per account; unfolded stays unfolded across replies.
TEST_F(IntegralTest, theNewMemberListUnfoldsAndStaysSoForTheNextReply) {
    // The first account has UserType "1", so its name gets the suffix and its rank shows an image.
    // The second has order 15, so its rank shows as text.
    const QVariantList accounts{
        QVariantMap{{"UserName", "王芳"}, {"UserType", "1"}, {"Vips", "6"}, {"Order", "1"}},
        QVariantMap{{"UserName", "李娜"}, {"UserType", "0"}, {"Vips", "2"}, {"Order", "15"}}};
    openScreen();
    showPage(1);
    answer(1, {{"Msg", "1"}, {"ShopVips", "8"}, {"NewVips", accounts}});
    SectionTableView* table = newMembers()->tableView();
    // The list starts folded.
    EXPECT_EQ(table->numberOfRowsInSection(0), 0);
    tap(newMembers()->moreButton());
    ASSERT_EQ(table->numberOfRowsInSection(0), 2);
    auto* second = qobject_cast<IntegralContestCell*>(table->cellForRow(0, 1));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->nameLabel()->text(), "李娜");
    // The count label shows the account's Vips.
    EXPECT_EQ(second->countLabel()->text(), "数量:x2");
    EXPECT_EQ(second->rankLabel()->text(), "15");
    auto* first = qobject_cast<IntegralContestCell*>(table->cellForRow(0, 0));
    EXPECT_EQ(first->nameLabel()->text(), "王芳(店长)");
    EXPECT_TRUE(first->rankImageView()->isVisibleTo(first));

    tap(QStringLiteral("dateSelectedButton"));
    confirm(screen->newMemberDateAlertView());
    // The reply after a new confirmed range has one account. The fold state carries over, so one
    // row shows.
    answer(lastIndexOf("getNewVips"),
           {{"Msg", "1"}, {"ShopVips", "2"}, {"NewVips", accounts.mid(1)}});
    EXPECT_EQ(table->numberOfRowsInSection(0), 1) << "still unfolded";
    tap(newMembers()->moreButton());
    EXPECT_EQ(table->numberOfRowsInSection(0), 0);
}

// The charts draw the totals of the same replies, in ranking order.
TEST_F(IntegralTest, theChartsDrawEachAccountsTotal) {
    openScreen();
    answer(0, contestReply({entry("王芳", "1", "120", {}, "1"), entry("李娜", "2", "80")}));
    // The chart pairs the bare names, without the suffix, with their Idot as numbers, in ranking
    // order.
    const RankingChart::Totals expected{{"王芳", 120}, {"李娜", 80}};
    EXPECT_EQ(contest()->chart()->shownTotals(), expected);
    EXPECT_TRUE(contest()->chart()->isVisibleTo(contest()));

    QVariantList many;
    // Fourteen entries with Idot from 99 down to 86.
    for (int n = 1; n <= 14; ++n)
        many << entry(QStringLiteral("店员%1").arg(n), QString::number(n),
                      QString::number(100 - n));
    showPage(1);
    answer(1, {{"Msg", "1"},
               {"ShopVips", "9"},
               {"NewVips",
                QVariantList{QVariantMap{
                    {"UserName", "李娜"}, {"UserType", "0"}, {"Vips", "9"}, {"Order", "1"}}}}});
    // The new-member chart draws each account's Vips.
    EXPECT_EQ(newMembers()->chart()->shownTotals(), (RankingChart::Totals{{"李娜", 9}}));

    showPage(0);
    tap(QStringLiteral("dateSelectedButton"));
    confirm(screen->contestDateAlertView());
    answer(lastIndexOf("integralOrder"), contestReply(many));
    // Fourteen entries are drawn as only kMaxBars bars.
    EXPECT_EQ(contest()->chart()->shownTotals().size(), RankingChart::kMaxBars);
    EXPECT_EQ(contest()->chart()->titleText(), "积分前6名");

    tap(QStringLiteral("dateSelectedButton"));
    confirm(screen->contestDateAlertView());
    // A single entry with 0 points hides the chart, while its section still shows.
    answer(lastIndexOf("integralOrder"), contestReply({entry("王芳", "0", "0")}));
    EXPECT_FALSE(contest()->chart()->isVisibleTo(contest())) << "nothing to compare";
    EXPECT_EQ(contest()->tableView()->numberOfSections(), 1);
}

} // namespace
