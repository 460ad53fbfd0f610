#pragma once

#include <QString>

class TableAlertView;

// What the summary dialog tells its owner; both have empty defaults.
class TableAlertViewDelegate {
public:
    virtual ~TableAlertViewDelegate() = default;

    // A row was tapped, with the row's text.
    virtual void tableAlert(TableAlertView* tableAlertView, int row, const QString& selectedData);
    // The dialog's button was tapped.
    virtual void tableAlertCancelAction(TableAlertView* tableAlertView);
};
