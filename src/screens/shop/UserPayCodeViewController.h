#pragma once

#include "frame/BaseTableViewEventDelegate.h"
#include "frame/BaseViewController.h"
#include "state/store/PayCodeEntityManager.h"

#include <memory>

class PayCodeTableView;

// The logged-in user's payout accounts: shown from the local store at once, fetched again
// by pulling down (or at once when none is stored). A tick makes an account the default, a
// swipe deletes one, and the rows open the form that adds or edits an account.
class UserPayCodeViewController final : public BaseViewController,
                                        public BaseTableViewEventDelegate {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(UserPayCodeViewController)

public:
    explicit UserPayCodeViewController(QWidget* parent = nullptr);
    ~UserPayCodeViewController() override;

    void viewDidLoad() override;

    void getBankCodeListWithUserPhone(const QString& userPhone);
    void getBankCodeListFinished(const QVariantMap& reply);
    void setDefaultPayCodeWithPayCode(const QString& payCode, const QString& name);
    void deletePayCodeWithPhone(const QString& phone, const QString& code);
    void deletePayCodeFinished(const QVariantMap& reply);

    // BaseTableViewEventDelegate
    void pullDown(BaseTableView* tableView) override;
    void tableView(BaseTableView* tableView, int row) override;

    PayCodeTableView* userPayCodeTableView() const { return m_userPayCodeTableView; }
    PayCodeEntityManager& payCodeEntityManager() { return m_payCodeEntityManager; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Starts the list's pull-down refresh, as a pull would.
    void reloadPayCodes();
    void showStoredPayCodes();
    void selectPayCode(const std::shared_ptr<PayCodeEntity>& payCode);
    void deletePayCode(const std::shared_ptr<PayCodeEntity>& payCode);
    void openForm(const std::shared_ptr<PayCodeEntity>& payCode);

    PayCodeEntityManager m_payCodeEntityManager;
    PayCodeTableView* m_userPayCodeTableView;
};
