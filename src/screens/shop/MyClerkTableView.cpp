/*
 * Keeps each ClerkEntity as a QVariant in the base table's tableData and builds a
 * MyClerkTableViewCell for each row through a cell factory. A tap on a row and the cell's edit
 * button both reach the event delegate's tableView(list, row).
 */
#include "screens/shop/MyClerkTableView.h"

#include "frame/BaseTableViewEventDelegate.h"
#include "screens/shop/MyClerkTableViewCell.h"

MyClerkTableView::MyClerkTableView(QWidget* parent)
    : BaseTableView(parent) {
    setObjectName(QStringLiteral("myClerkTableView"));
    setIsRefreshFooter(true);
    setCellFactory([](BaseTableView* tableView, int row) -> QWidget* {
        auto* list = static_cast<MyClerkTableView*>(tableView);
        std::shared_ptr<ClerkEntity> clerk = list->clerkAt(row);
        // A row outside tableData, or one that holds another type, gives null and no cell.
        if (!clerk)
            return nullptr;
        auto* cell = new MyClerkTableViewCell(std::move(clerk));
        // The edit button does what a tap on the row does.
        connect(cell, &MyClerkTableViewCell::editRequested, list, [list, row] {
            if (BaseTableViewEventDelegate* delegate = list->eventDelegate())
                delegate->tableView(list, row);
        });
        return cell;
    });
}

MyClerkTableView::~MyClerkTableView() = default;

void MyClerkTableView::showClerks(const ClerkEntityList& clerks) {
    QVariantList rows;
    rows.reserve(clerks.size());
    for (const auto& clerk : clerks)
        rows.append(QVariant::fromValue(clerk));
    setTableData(rows);
    reloadData();
}

std::shared_ptr<ClerkEntity> MyClerkTableView::clerkAt(int row) const {
    return tableData().value(row).value<std::shared_ptr<ClerkEntity>>();
}
