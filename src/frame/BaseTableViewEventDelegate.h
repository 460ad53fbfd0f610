#pragma once

class BaseTableView;

// What a list tells its owning screen. Every operation has an empty default, so a screen
// implements only those it cares about.
class BaseTableViewEventDelegate {
public:
    virtual ~BaseTableViewEventDelegate() = default;

    // The pull-down control asks for fresh data.
    virtual void pullDown(BaseTableView* tableView);
    // The pull-up control asks for the next page.
    virtual void pullUp(BaseTableView* tableView);
    // A row was tapped.
    virtual void tableView(BaseTableView* tableView, int row);
};
