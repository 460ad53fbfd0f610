/*
 * Drives BaseTableView directly with a delegate that records its calls. Rows are built by a cell
 * factory from tableData when reloadData runs, and a tap on a cell reaches the delegate's row
 * callback. Refresh entry points forward only to handlers the delegate overrides. The reloading
 * flag and the footer property emit signals. No fixture is used: each test builds its own table.
 */
#include "frame/BaseTableView.h"
#include "frame/BaseTableViewEventDelegate.h"
#include "support/QtPrinters.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Overrides only pullDown and the row callback, so sendPullUp exercises a handler this delegate
// leaves at its default.
struct RecordingDelegate final : BaseTableViewEventDelegate {
    void pullDown(BaseTableView*) override { events << "pullDown"; }
    void tableView(BaseTableView*, int row) override {
        events << QStringLiteral("select %1").arg(row);
    }
    QStringList events;
};

// A tap on a cell is a press followed by a release at the widget's centre, both sent through the
// event system so the widget's own mouse handling runs.
void click(QWidget* widget) {
    const QPointF centre = QRectF(widget->rect()).center();
    QMouseEvent press(QEvent::MouseButtonPress, centre, widget->mapToGlobal(centre), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, centre, widget->mapToGlobal(centre),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &release);
}

TEST(BaseTableView, rowsFollowTableDataAndTapsReachTheDelegate) {
    BaseTableView table;
    table.resize(375, 400);
    RecordingDelegate delegate;
    table.setEventDelegate(&delegate);
    table.setCellFactory([](BaseTableView* view, int row) {
        auto* cell = new QLabel(view->tableData().at(row).toString());
        cell->setFixedHeight(75);
        return cell;
    });
    // Editing tableData alone does not change the rows; reloadData rebuilds them, as the
    // removeFirst step further down also shows.
    table.tableData() << "甲"
                      << "乙"
                      << "丙";
    table.reloadData();
    table.show();
    ASSERT_EQ(table.numberOfRows(), 3);
    EXPECT_EQ(qobject_cast<QLabel*>(table.cellForRow(1))->text(), "乙");
    click(table.cellForRow(2));
    EXPECT_EQ(delegate.events, QStringList({"select 2"}));

    table.tableData().removeFirst();
    table.reloadData();
    EXPECT_EQ(table.numberOfRows(), 2);
    // After the first item is removed two rows remain, at indices 0 and 1, so row 2 no longer has
    // a cell.
    EXPECT_EQ(table.cellForRow(2), nullptr);
}

TEST(BaseTableView, refreshEntryPointsReachOnlyWhatTheDelegateImplements) {
    BaseTableView table;
    table.sendPullDown(); // no delegate: nothing happens
    RecordingDelegate delegate;
    table.setEventDelegate(&delegate);
    table.sendPullDown();
    table.sendPullUp(); // not implemented by this delegate
    EXPECT_EQ(delegate.events, QStringList({"pullDown"}));
}

TEST(BaseTableView, doneLoadingEndsTheReloadAndTellsTheControls) {
    BaseTableView table;
    QSignalSpy done(&table, &BaseTableView::loadingDone);
    QSignalSpy footer(&table, &BaseTableView::refreshFooterChanged);
    // reloadTableViewDataSource sets the reloading flag, and doneLoadingTableViewData clears it
    // and emits loadingDone once.
    table.reloadTableViewDataSource();
    EXPECT_TRUE(table.isReloading());
    table.doneLoadingTableViewData();
    EXPECT_FALSE(table.isReloading());
    EXPECT_EQ(done.count(), 1);
    table.setIsRefreshFooter(true);
    ASSERT_EQ(footer.count(), 1);
    EXPECT_TRUE(footer.first().first().toBool());
    EXPECT_TRUE(table.isRefreshFooter());
}

} // namespace
