#pragma once

#include "frame/BaseTableView.h"
#include "state/store/ClerkEntityManager.h"

// The clerk list: one MyClerkTableViewCell per account, with the pull-down refresh and the
// pull-up for the next page. Its tableData holds the accounts on show.
class MyClerkTableView final : public BaseTableView {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MyClerkTableView)

public:
    explicit MyClerkTableView(QWidget* parent = nullptr);
    ~MyClerkTableView() override;

    // Shows clerks (tableData) and redraws.
    void showClerks(const ClerkEntityList& clerks);
    // The account of a row, or null.
    std::shared_ptr<ClerkEntity> clerkAt(int row) const;
};
