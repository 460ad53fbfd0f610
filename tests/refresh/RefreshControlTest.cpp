/*
 * Checks each refresh control on its own. It covers the state numbers, the texts, arrow and
 * spinner of each state, and the 300 ms return to Normal. It also covers starting from code, the
 * list inset a control restores, the row count a pull-up records, whom a control tells and where
 * it sits. Pulls are driven through run steps on a 320 x 480 list, and time moves only through the
 * scheduler.
 */
#include "RefreshFixture.h"

#include "frame/ActivityIndicatorView.h"
#include "frame/refresh/RefreshArrowView.h"

#include <QLabel>

namespace {

using State = TovoRefreshBaseView::TovoRefreshState;
constexpr State Pulling = TovoRefreshBaseView::TovoRefreshStatePulling;
constexpr State Normal = TovoRefreshBaseView::TovoRefreshStateNormal;
constexpr State Refreshing = TovoRefreshBaseView::TovoRefreshStateRefreshing;
constexpr State WillRefresh = TovoRefreshBaseView::TovoRefreshStateWillRefreshing;

class RefreshControlTest : public RefreshFixture {};

// The state values are pinned, so code that stores or compares them as numbers sees exactly these.
TEST_F(RefreshControlTest, stateNumbers) {
    EXPECT_EQ(int(Pulling), 1);
    EXPECT_EQ(int(Normal), 2);
    EXPECT_EQ(int(Refreshing), 3);
    EXPECT_EQ(int(WillRefresh), 4);
}

TEST_F(RefreshControlTest, textsArrowAndSpinnerFollowTheState) {
    const struct {
        const char* name;
        bool pullUp;
        QStringList pull;
        QString normal, pulling, refreshing;
        qreal restingArrow, pullingArrow;
    } cases[] = {
        {"pull-down",
         false,
         {"drag", "-100"},
         "下拉可以刷新",
         "松开即可刷新",
         "正在刷新数据...",
         0,
         180},
        {"pull-up",
         true,
         {"drag", "700"},
         "没想到还可以上拉吧",
         "不松开就不加载",
         "还是被你发现了...",
         180,
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh list for each case, so the other case's state cannot carry over.
        makeList(1000);
        // Both controls share TovoRefreshBaseView, so one set of checks serves both.
        TovoRefreshBaseView* control = c.pullUp ? static_cast<TovoRefreshBaseView*>(footer)
                                                : static_cast<TovoRefreshBaseView*>(header);
        EXPECT_EQ(control->statusLabel()->text(), c.normal);
        EXPECT_EQ(control->arrowImage()->rotation(), c.restingArrow);

        // -100 is 100 points above the top, and 700 is 180 past this list's end at 520; both are
        // beyond 64.
        run(c.pull);
        EXPECT_EQ(control->statusLabel()->text(), c.pulling);
        // The arrows turn opposite ways. The pull-down arrow rests at 0 and turns to 180 when
        // pulled; the pull-up arrow does the reverse.
        EXPECT_EQ(control->arrowImage()->rotation(), c.pullingArrow);

        run({"release"});
        EXPECT_EQ(control->statusLabel()->text(), c.refreshing);
        EXPECT_TRUE(control->arrowImage()->isHidden());
        EXPECT_TRUE(control->activityView()->isAnimating());
        EXPECT_TRUE(control->isRefreshing());

        control->endRefreshing();
        scheduler->advance(300);
        EXPECT_EQ(control->statusLabel()->text(), c.normal);
        EXPECT_FALSE(control->arrowImage()->isHidden());
        EXPECT_EQ(control->arrowImage()->rotation(), c.restingArrow);
        EXPECT_FALSE(control->activityView()->isAnimating());

        // A text set while in a state shows at once.
        control->setPullToRefreshText("拉");
        EXPECT_EQ(control->statusLabel()->text(), "拉");
    }
}

TEST_F(RefreshControlTest, endRefreshingReturnsToNormalAfterThreeTenthsOfASecond) {
    makeList(1000);
    run({"drag", "-100", "release"});
    ASSERT_EQ(header->state(), Refreshing);
    header->endRefreshing();
    // At 299 ms the control is still Refreshing and no time is stored; both change at 300.
    scheduler->advance(299);
    EXPECT_EQ(header->state(), Refreshing);
    EXPECT_FALSE(defaults->contains("TovoRefreshHeaderView"));
    scheduler->advance(1);
    EXPECT_EQ(header->state(), Normal);
    EXPECT_EQ(adapter()->contentInset().top(), 0);
    EXPECT_EQ(adapter()->contentOffsetY(), 0);
    // The time stored is the clock's now at the moment the control returned to Normal.
    EXPECT_EQ(defaults->value("TovoRefreshHeaderView").toDateTime(), clock->now());
    EXPECT_EQ(told, QStringList{"refreshHeaderView"});
}

TEST_F(RefreshControlTest, endRefreshingTwiceOrWhileNormalLeavesTheControlNormal) {
    makeList(200);
    run({"drag", "100", "release"});
    ASSERT_EQ(footer->state(), Refreshing);
    // A second end while the first is pending adds no second return. After 300 ms the control is
    // Normal and the bottom inset back to 0.
    footer->endRefreshing();
    footer->endRefreshing();
    scheduler->advance(300);
    EXPECT_EQ(footer->state(), Normal);
    EXPECT_EQ(adapter()->contentInset().bottom(), 0);
    EXPECT_EQ(adapter()->contentOffsetY(), 0);
    footer->endRefreshing();
    scheduler->advance(1000);
    EXPECT_EQ(footer->state(), Normal);

    // The header never refreshed, so ending it stores no time and, as checked below, leaves no
    // timer pending.
    header->endRefreshing();
    scheduler->advance(1000);
    EXPECT_EQ(header->state(), Normal);
    EXPECT_FALSE(defaults->contains("TovoRefreshHeaderView")) << "no refresh ended";
    EXPECT_EQ(told, QStringList{"refreshFooterView"});
    EXPECT_EQ(scheduler->pendingCount(), 0);
}

TEST_F(RefreshControlTest, beginRefreshingFromCode) {
    makeList(1000);
    // A start from code far down the list scrolls back up so the control is in view.
    adapter()->setContentOffsetY(300);
    header->beginRefreshing();
    EXPECT_EQ(header->state(), Refreshing);
    EXPECT_EQ(adapter()->contentOffsetY(), -64) << "scrolled to show the control";
    EXPECT_EQ(told, QStringList{"refreshHeaderView"});

    // Asked again while refreshing: told again. A pending end belongs to the refresh before.
    header->endRefreshing();
    scheduler->advance(100);
    // This start comes 100 ms into the 300 ms return and cancels the pending end. 1000 ms later
    // the control is still Refreshing, and the target has been told twice.
    header->beginRefreshing();
    EXPECT_EQ(told, (QStringList{"refreshHeaderView", "refreshHeaderView"}));
    scheduler->advance(1000);
    EXPECT_EQ(header->state(), Refreshing);
}

TEST_F(RefreshControlTest, beginRefreshingBeforeTheListIsShownWaitsForIt) {
    // The list is built but not shown, so the start has to wait for it.
    makeList(1000, 0, 0, /*shown=*/false);
    header->beginRefreshing();
    EXPECT_EQ(header->state(), WillRefresh);
    EXPECT_EQ(header->statusLabel()->text(), "下拉可以刷新");
    EXPECT_TRUE(told.isEmpty());
    list->show();
    EXPECT_EQ(header->state(), Refreshing);
    EXPECT_EQ(told, QStringList{"refreshHeaderView"});
    EXPECT_EQ(adapter()->contentInset().top(), 64);
}

TEST_F(RefreshControlTest, theRestingInsetIsTakenFromTheListWhenTheStateChanges) {
    makeList(1000);
    // The screen moves its list's content down after the controls were attached.
    list->setViewportMargins(0, 30, 0, 0);
    // -95 is 65 points beyond the new resting offset of -30.
    run({"drag", "-95", "release"});
    ASSERT_EQ(header->state(), Refreshing);
    EXPECT_EQ(header->scrollViewOriginalInset().top(), 30);
    // The list's own 30-point inset plus the control's 64.
    EXPECT_EQ(adapter()->contentInset().top(), 94);
    header->endRefreshing();
    scheduler->advance(300);
    EXPECT_EQ(adapter()->contentInset().top(), 30);
    // Ending restores the inset read at the state change, so the list rests at -30, not at 0.
    EXPECT_EQ(adapter()->contentOffsetY(), -30);
}

TEST_F(RefreshControlTest, pullUpRecordsTheRowCountWhenItStarts) {
    makeList(1000);
    EXPECT_EQ(footer->lastRefreshCount(), 0);
    run({"drag", "600", "release"});
    // The provider gives 7 rows, and the count is read when the pull-up starts. Changing the
    // provider later does not alter it.
    EXPECT_EQ(footer->lastRefreshCount(), 7);
    adapter()->setRowCountProvider([] { return 20; });
    EXPECT_EQ(footer->lastRefreshCount(), 7);
}

TEST_F(RefreshControlTest, theTargetIsToldOnlyWhileItExistsAndTheCallbackAlways) {
    makeList(1000);
    int callbacks = 0;
    TovoRefresh::addHeaderWithCallback(list.get(), [&] { ++callbacks; });
    auto target = std::make_unique<QObject>();
    TovoRefresh::addHeaderWithTarget(list.get(), target.get(),
                                     [this](TovoRefreshBaseView*) { told << "target"; });
    EXPECT_EQ(TovoRefresh::header(list.get()), header) << "one control per list";
    header->beginRefreshing();
    // The second start comes after the target is gone: the callback runs again but no one is told.
    // The list's first target, replaced by this one, is told neither time.
    target.reset();
    header->beginRefreshing();
    EXPECT_EQ(told, QStringList{"target"});
    EXPECT_EQ(callbacks, 2);
}

TEST_F(RefreshControlTest, controlsSitAboveAndBelowTheContent) {
    makeList(1000);
    // The header sits its 64-point height above the content, and the footer right below the 1000
    // points of content, both 320 wide.
    EXPECT_EQ(header->geometry(), QRect(0, -64, 320, 64));
    EXPECT_EQ(footer->geometry(), QRect(0, 1000, 320, 64));
    adapter()->setContentOffsetY(520);
    // At offset 520 the content ends at 1000 - 520 = 480, the bottom of the 480-point list.
    EXPECT_EQ(footer->geometry().top(), 480) << "just below the visible rows at the end";
    run({"drag", "600"});
    EXPECT_EQ(footer->geometry().top(), 400) << "uncovered by the pull";
    // The 80 points past the end move the viewport up by 80, so the footer shows at 480 - 80 =
    // 400.
    EXPECT_EQ(list->viewport()->geometry().top(), -80);

    makeList(200);
    // 200 points of content would put the footer at 200, but it is kept at the list's bottom, 480.
    EXPECT_EQ(footer->geometry().top(), 480) << "never above the bottom of the list";
    run({"drag", "-30"});
    EXPECT_EQ(header->geometry().top(), -34);
    // A 30-point pull-down moves the viewport and the header down by 30: -64 + 30 = -34.
    EXPECT_EQ(list->viewport()->geometry().top(), 30);
}

} // namespace
