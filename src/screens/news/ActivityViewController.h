#pragma once

#include "frame/BaseTableViewEventDelegate.h"
#include "frame/BaseViewController.h"
#include "state/store/NewActivityEntityManager.h"
#include "state/store/OldActivityEntityManager.h"

#include <functional>
#include <memory>

class ActivityTableView;
class SegmentedControl;

// The brand's activities in two tabs, current and past. Both lists are kept in the local
// store, so the last known ones show at once; opening the screen and pulling down refresh
// the tab on show, and choosing the past tab always fetches it. finishedBlock runs whenever a
// reply of current activities arrives (the main screen hides its new-activity badge). A row
// opens the activity's detail.
class ActivityViewController final : public BaseViewController, public BaseTableViewEventDelegate {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ActivityViewController)

public:
    explicit ActivityViewController(QWidget* parent = nullptr);
    ~ActivityViewController() override;

    // Set by the opener: whether its badge was showing. Nothing here depends on it.
    void setIsReload(bool isReload) { m_isReload = isReload; }
    bool isReload() const { return m_isReload; }
    void setFinishedBlock(std::function<void()> block) { m_finishedBlock = std::move(block); }

    void viewDidLoad() override;

    void getActivityDataWithUserPhone(const QString& userPhone);
    void getHistoryActivityWithUserPhone(const QString& userPhone);
    void getActivityDataFinished(const QVariantMap& reply);
    void getHistoryActivityFinished(const QVariantMap& reply);
    void activityStyleSegmentedAction();

    void pullDown(BaseTableView* tableView) override;
    void tableView(BaseTableView* tableView, int row) override;

    ActivityTableView* activityTableView() const { return m_activityTableView; }

private:
    bool m_isReload = false;
    std::function<void()> m_finishedBlock;
    std::unique_ptr<NewActivityEntityManager> m_newActivityEntityManager;
    std::unique_ptr<OldActivityEntityManager> m_oldActivityEntityManager;
    SegmentedControl* m_activityStyleSegmented;
    ActivityTableView* m_activityTableView;
};
