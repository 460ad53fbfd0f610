#pragma once

#include "frame/BaseTableViewEventDelegate.h"
#include "frame/BaseViewController.h"
#include "screens/shop/ClerkPages.h"
#include "state/store/ClerkEntityManager.h"

#include <memory>

class MyClerkTableView;
class SegmentedControl;

// The shop owner's staff accounts, the owner's own included, under an enabled and a disabled
// filter. The list is kept in the local store and shown from it at once; opening the screen
// refreshes page 1, and pulling up fetches the next page of 20. The add button and a row
// open the clerk form.
class MyClerksViewController final : public BaseViewController, public BaseTableViewEventDelegate {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MyClerksViewController)

public:
    explicit MyClerksViewController(QWidget* parent = nullptr);
    ~MyClerksViewController() override;

    void viewDidLoad() override;

    // Sends getClerk for the page the request asked for.
    void getMyClerkDataWithPhone(const QString& phone, const ClerkPages::Request& page, int row);
    void getMyClerkDataFinished(const QVariantMap& reply, const ClerkPages::Request& page);
    // Rebuilds the shown list from the stored one with the current filter.
    void clerkStyleSegmentedControlAction();
    // Starts a pull-down refresh, as a pull would.
    void reloadMyClerks();

    void pullDown(BaseTableView* tableView) override;
    void pullUp(BaseTableView* tableView) override;
    void tableView(BaseTableView* tableView, int row) override;
    void rightItemAction(QAbstractButton* button) override;

    int page() const { return m_pages.page(); }
    MyClerkTableView* myClerkTableView() const { return m_myClerkTableView; }

private:
    void openClerkForm(const std::shared_ptr<ClerkEntity>& clerk);

    std::unique_ptr<ClerkEntityManager> m_clerkEntityManager;
    ClerkPages m_pages;
    SegmentedControl* m_clerkStyleSegmentedControl;
    MyClerkTableView* m_myClerkTableView;
};
