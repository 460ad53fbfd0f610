/*
 * Checks that BaseTableView connects its built-in refresh controls to its event delegate. A
 * pull-down or pull-up drag reaches the delegate as pullDown or pullUp, doneLoadingTableViewData
 * ends the refresh, and a tap still selects its row. Each test builds a 375 x 600 list of 12
 * labels, each 75 points high. Its delegate, Screen, records every call in order, so a test
 * compares the whole sequence of calls. Rows are reached with real mouse events sent through drag.
 */
#include "RefreshFixture.h"

#include "frame/BaseTableView.h"
#include "frame/BaseTableViewEventDelegate.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>

namespace {

using State = TovoRefreshBaseView::TovoRefreshState;
constexpr State Normal = TovoRefreshBaseView::TovoRefreshStateNormal;
constexpr State Refreshing = TovoRefreshBaseView::TovoRefreshStateRefreshing;

// Stands in for the screen that owns the list. Each delegate call appends one entry to events, and
// tests compare the whole list, so an extra or missing call fails.
struct Screen final : BaseTableViewEventDelegate {
    void pullDown(BaseTableView*) override { events << "pullDown"; }
    void pullUp(BaseTableView*) override { events << "pullUp"; }
    void tableView(BaseTableView*, int row) override {
        events << QStringLiteral("row %1").arg(row);
    }
    QStringList events;
};

class BaseTableViewRefreshTest : public RefreshFixture {
protected:
    void SetUp() override {
        RefreshFixture::SetUp();
        table = std::make_unique<BaseTableView>();
        table->resize(375, 600);
        table->setEventDelegate(&screen);
        // Each row is a label of its tableData string, fixed at 75 points. So 12 rows make 900
        // points of content, and the last row ends 300 points below the 600-point view.
        table->setCellFactory([](BaseTableView* view, int row) {
            auto* cell = new QLabel(view->tableData().at(row).toString());
            cell->setFixedHeight(75);
            return cell;
        });
        for (int i = 0; i < 12; ++i)
            table->tableData() << QStringLiteral("row %1").arg(i);
        table->reloadData();
        table->show();
    }
    void TearDown() override {
        // The list is destroyed before the fixture's own teardown runs.
        table.reset();
        RefreshFixture::TearDown();
    }
    RefreshScrollAdapter* tableAdapter() const {
        return RefreshScrollAdapter::forScrollArea(table.get());
    }
    // Sends a press at fromY, moves in 20-point steps toward toY, a last move at toY and a release
    // there. With fromY equal to toY the loop sends no step, so drag(w, 10, 10) is a press, one
    // move in place and a release, which the list takes as a tap.
    void drag(QWidget* widget, int fromY, int toY) {
        auto send = [widget](QEvent::Type type, int y, Qt::MouseButton button,
                             Qt::MouseButtons held) {
            const QPointF position(20, y);
            QMouseEvent event(type, position, widget->mapToGlobal(position), button, held,
                              Qt::NoModifier);
            QApplication::sendEvent(widget, &event);
        };
        send(QEvent::MouseButtonPress, fromY, Qt::LeftButton, Qt::LeftButton);
        const int step = toY > fromY ? 20 : -20;
        for (int y = fromY + step; step > 0 ? y < toY : y > toY; y += step)
            send(QEvent::MouseMove, y, Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseMove, toY, Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, toY, Qt::LeftButton, Qt::NoButton);
    }

    Screen screen;
    std::unique_ptr<BaseTableView> table;
};

TEST_F(BaseTableViewRefreshTest, pullingDownARowAsksTheScreenAndDoneLoadingEndsIt) {
    TovoRefreshHeaderView* header = TovoRefresh::header(table.get());
    ASSERT_NE(header, nullptr) << "always attached";
    // The pointer moves 190 points down over row 0, far enough to start a pull, and the release
    // must not also select the row.
    drag(table->cellForRow(0), 10, 200);
    EXPECT_EQ(screen.events, QStringList{"pullDown"}) << "no row was selected by the drag";
    EXPECT_EQ(header->state(), Refreshing);

    table->doneLoadingTableViewData();
    // A refresh takes 300 ms on the scheduler to end, and only then is the control Normal and the
    // list back at offset 0.
    scheduler->advance(300);
    EXPECT_EQ(header->state(), Normal);
    EXPECT_EQ(tableAdapter()->contentOffsetY(), 0);

    // A tap still selects its row.
    screen.events.clear();
    drag(table->cellForRow(1), 10, 10);
    EXPECT_EQ(screen.events, QStringList{"row 1"});
}

TEST_F(BaseTableViewRefreshTest, beginRefreshingFromCodeSendsPullDownAsAPullWould) {
    TovoRefresh::headerBeginRefreshing(table.get());
    EXPECT_EQ(screen.events, QStringList{"pullDown"});
}

TEST_F(BaseTableViewRefreshTest, thePullUpControlComesAndGoesWithIsRefreshFooter) {
    EXPECT_TRUE(TovoRefresh::isFooterHidden(table.get()));
    table->setIsRefreshFooter(true);
    TovoRefreshFooterView* footer = TovoRefresh::footer(table.get());
    ASSERT_NE(footer, nullptr);
    EXPECT_FALSE(footer->isHidden());

    // 12 rows of 75 points in a 600-point list: the end is at offset 300.
    tableAdapter()->setDragging(true);
    // This is 65 points past the end, one more than the 64 a pull has to go beyond.
    tableAdapter()->setContentOffsetY(300 + 65);
    tableAdapter()->setDragging(false);
    EXPECT_EQ(screen.events, QStringList{"pullUp"});
    // The pull-up control records the list's 12 rows when its refresh starts.
    EXPECT_EQ(footer->lastRefreshCount(), 12);
    table->doneLoadingTableViewData();
    scheduler->advance(300);
    EXPECT_EQ(footer->state(), Normal);

    table->setIsRefreshFooter(false);
    EXPECT_TRUE(footer->isHidden());
    tableAdapter()->setDragging(true);
    // Pulling 100 points past the end would start a refresh if the control were shown.
    tableAdapter()->setContentOffsetY(300 + 100);
    tableAdapter()->setDragging(false);
    EXPECT_EQ(screen.events, QStringList{"pullUp"}) << "a hidden control ignores the list";
}

} // namespace
