/*
 * Checks how the offset moves a control through Normal, Pulling and Refreshing. A pull counts only
 * during a drag, and it must go strictly more than 64 points beyond the list's resting edge. It
 * starts a refresh only if it is still that far out when released. A started refresh rests 64
 * points beyond the edge, with that side's inset grown by 64. Each table row gives makeList's
 * sizes, run's steps and the expected states, tells, offset and insets.
 */
#include "RefreshFixture.h"

#include <functional>

namespace {

using State = TovoRefreshBaseView::TovoRefreshState;
constexpr State Pulling = TovoRefreshBaseView::TovoRefreshStatePulling;
constexpr State Normal = TovoRefreshBaseView::TovoRefreshStateNormal;
constexpr State Refreshing = TovoRefreshBaseView::TovoRefreshStateRefreshing;

class RefreshStateMachineTest : public RefreshFixture {};

TEST_F(RefreshStateMachineTest, offsetSequences) {
    const QString head = "refreshHeaderView";
    const QString foot = "refreshFooterView";
    // Each case runs on a fresh list with told cleared, so no state carries from one case to the
    // next.
    const struct Case {
        const char* name;
        int contentHeight;
        int topInset;
        int bottomInset;
        QStringList steps;
        State header;
        State footer;
        QStringList told;
        int offsetAfter;
        int insetTop;
        int insetBottom;
    } cases[] = {
        // 1000 rows of content in a 480 list: resting offsets 0 .. 520.
        {"pull-down released short of 64",
         1000,
         0,
         0,
         {"drag", "-30", "-64", "release"},
         Normal,
         Normal,
         {},
         0,
         0,
         0},
        {"pull-down released past 64",
         1000,
         0,
         0,
         {"drag", "-30", "-65", "release"},
         Refreshing,
         Normal,
         {head},
         -64,
         64,
         0},
        {"pulled past 64, back, released",
         1000,
         0,
         0,
         {"drag", "-70", "-40", "release"},
         Normal,
         Normal,
         {},
         0,
         0,
         0},
        {"past, back and past again",
         1000,
         0,
         0,
         {"drag", "-70", "-40", "-80", "release"},
         Refreshing,
         Normal,
         {head},
         -64,
         64,
         0},
        {"one step from past 64 into the rows",
         1000,
         0,
         0,
         {"drag", "-100", "50", "release"},
         Normal,
         Normal,
         {},
         50,
         0,
         0},
        {"offsets set without a drag", 1000, 0, 0, {"-100", "-10"}, Normal, Normal, {}, -10, 0, 0},
        {"pull-up released short of 64",
         1000,
         0,
         0,
         {"drag", "560", "584", "release"},
         Normal,
         Normal,
         {},
         520,
         0,
         0},
        {"pull-up released past 64",
         1000,
         0,
         0,
         {"drag", "585", "release"},
         Normal,
         Refreshing,
         {foot},
         584,
         0,
         64},
        // Rows that do not fill the list: the pull-up control shows from offset 0; its
        // refresh inset makes up the 280-point shortfall.
        {"pull-up on a list its rows do not fill",
         200,
         0,
         0,
         {"drag", "30", "65", "release"},
         Normal,
         Refreshing,
         {foot},
         64,
         0,
         344},
        {"pull-up short of 64 on a short list",
         200,
         0,
         0,
         {"drag", "64", "release"},
         Normal,
         Normal,
         {},
         0,
         0,
         0},
        {"pull-down on a short list",
         200,
         0,
         0,
         {"drag", "-65", "release"},
         Refreshing,
         Normal,
         {head},
         -64,
         64,
         0},
        // The list's own inset (20 top, 10 bottom) moves every threshold.
        {"top inset: short of 64 beyond it",
         1000,
         20,
         10,
         {"drag", "-84", "release"},
         Normal,
         Normal,
         {},
         -20,
         20,
         10},
        {"top inset: past 64 beyond it",
         1000,
         20,
         10,
         {"drag", "-85", "release"},
         Refreshing,
         Normal,
         {head},
         -84,
         84,
         10},
        {"bottom inset: pull-up past 64",
         1000,
         20,
         10,
         {"drag", "595", "release"},
         Normal,
         Refreshing,
         {foot},
         594,
         20,
         74},
    };
    // For pull-ups, a 1000-point list in 480 ends at 520. So 584 (64 past) stays short, while 585
    // refreshes, resting at 584 with bottom inset 64.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        told.clear();
        makeList(c.contentHeight, c.topInset, c.bottomInset);
        // A list starts with its top inset above the content: with top inset 20 the offset is -20.
        ASSERT_EQ(adapter()->contentOffsetY(), -c.topInset) << "at rest at the top";
        // A 200-point list ends at offset 0, so 65 starts a pull-up. Its bottom inset becomes 344:
        // the 280 points the rows fall short of 480, plus the control's 64.
        run(c.steps);
        EXPECT_EQ(header->state(), c.header);
        EXPECT_EQ(footer->state(), c.footer);
        EXPECT_EQ(told, c.told);
        // Insets of 20 and 10 move the thresholds. A pull-down must pass -84 (20 + 64), so -85
        // refreshes at -84 with top inset 84. The end moves to 530 (1000 - 480 + 10), so 595
        // refreshes at 594 with bottom inset 74.
        EXPECT_EQ(adapter()->contentOffsetY(), c.offsetAfter);
        // A pull that goes back, or straight into the rows, before release ends as Normal. -70
        // then -40 releases short, and -100 then 50 leaves the list at 50.
        EXPECT_EQ(adapter()->contentInset().top(), c.insetTop);
        EXPECT_EQ(adapter()->contentInset().bottom(), c.insetBottom);
    }
}

TEST_F(RefreshStateMachineTest, pullingStatesWhileDragging) {
    makeList(1000);
    run({"drag", "-65"});
    EXPECT_EQ(header->state(), Pulling);
    run({"-64"});
    // Exactly 64 beyond the top counts as not past.
    EXPECT_EQ(header->state(), Normal) << "back at exactly 64";
    run({"-200"});
    EXPECT_EQ(header->state(), Pulling);
    EXPECT_TRUE(told.isEmpty()) << "nothing starts before letting go";
    run({"release"});
    EXPECT_EQ(header->state(), Refreshing);
    // Refreshing ignores scrolling.
    run({"drag", "-300", "0", "release"});
    EXPECT_EQ(header->state(), Refreshing);
    EXPECT_EQ(told.size(), 1);
}

TEST_F(RefreshStateMachineTest, controlsThatIgnoreScrolling) {
    const struct {
        const char* name;
        std::function<void()> prepare;
        QStringList steps;
        QStringList told;
    } cases[] = {
        {"hidden footer",
         [this] { TovoRefresh::setFooterHidden(list.get(), true); },
         {"drag", "600", "release"},
         {}},
        {"footer shown again",
         [this] {
             TovoRefresh::setFooterHidden(list.get(), true);
             TovoRefresh::setFooterHidden(list.get(), false);
         },
         {"drag", "600", "release"},
         {"refreshFooterView"}},
        {"transparent header", [this] { header->setAlpha(0.01); }, {"drag", "-100", "release"}, {}},
        {"nearly transparent header",
         [this] { header->setAlpha(0.02); },
         {"drag", "-100", "release"},
         {"refreshHeaderView"}},
        {"header not taking touches",
         [this] { header->setUserInteractionEnabled(false); },
         {"drag", "-100", "release"},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        told.clear();
        makeList(1000);
        // Each prepare runs after makeList, on the new list's controls.
        c.prepare();
        run(c.steps);
        // A hidden footer, an alpha of 0.01 and disabled interaction each keep a pull from telling
        // anyone. An alpha of 0.02 and a footer shown again work as usual.
        EXPECT_EQ(told, c.told);
    }
}

} // namespace
