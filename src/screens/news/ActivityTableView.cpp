/*
 * Turns the current or past activity list into table rows, and builds each row's cell from the
 * activity in that row. reloadActivities must run after the lists or the style change, or the rows
 * will not follow.
 */
#include "screens/news/ActivityTableView.h"

#include "screens/news/ActivityTableViewCell.h"

ActivityTableView::ActivityTableView(QWidget* parent)
    : BaseTableView(parent) {
    setObjectName(QStringLiteral("activityTableView"));
    setCellFactory([](BaseTableView* tableView, int row) -> QWidget* {
        std::shared_ptr<ActivityEntity> activity =
            static_cast<ActivityTableView*>(tableView)->activityAt(row);
        // A row that holds no activity gets no cell.
        return activity ? new ActivityTableViewCell(std::move(activity)) : nullptr;
    });
}

ActivityTableView::~ActivityTableView() = default;

void ActivityTableView::reloadActivities() {
    const ActivityList& shown = m_activityStyle == PastStyle ? m_oldActivityData : m_activityData;
    QVariantList rows;
    rows.reserve(shown.size());
    for (const auto& activity : shown)
        rows.append(QVariant::fromValue(activity));
    setTableData(rows);
    reloadData();
}

std::shared_ptr<ActivityEntity> ActivityTableView::activityAt(int row) const {
    // An out-of-range row yields an invalid variant, and so a null pointer.
    return tableData().value(row).value<std::shared_ptr<ActivityEntity>>();
}
