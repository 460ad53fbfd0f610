#pragma once

#include "frame/BaseTableView.h"
#include "state/store/ActivityEntity.h"

#include <QList>

#include <memory>

using ActivityList = QList<std::shared_ptr<ActivityEntity>>;

// The activity list: the current activities (tab 0) or the past ones (tab 1), one
// ActivityTableViewCell per activity, with the pull-down refresh.
class ActivityTableView final : public BaseTableView {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ActivityTableView)

public:
    static constexpr int CurrentStyle = 0;
    static constexpr int PastStyle = 1;

    explicit ActivityTableView(QWidget* parent = nullptr);
    ~ActivityTableView() override;

    // The current activities and the past ones; reloadActivities() shows the changes.
    void setActivityData(const ActivityList& activities) { m_activityData = activities; }
    const ActivityList& activityData() const { return m_activityData; }
    void setOldActivityData(const ActivityList& activities) { m_oldActivityData = activities; }
    const ActivityList& oldActivityData() const { return m_oldActivityData; }
    // Which of the two lists the rows show.
    void setActivityStyle(int style) { m_activityStyle = style; }
    int activityStyle() const { return m_activityStyle; }

    // Rebuilds the rows from the list of the current style.
    void reloadActivities();
    // The activity of a row on show, or null.
    std::shared_ptr<ActivityEntity> activityAt(int row) const;

private:
    ActivityList m_activityData;
    ActivityList m_oldActivityData;
    int m_activityStyle = CurrentStyle;
};
