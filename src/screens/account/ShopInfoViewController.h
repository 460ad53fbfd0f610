#pragma once

#include "frame/BaseViewController.h"

#include <QVariantMap>

class QVBoxLayout;
class SectionStackView;
class ShopInfoCell;

// The logged-in user's personal information: the shop, the user's name, account and
// password, the default payout account, the shop's address and its member count. Rows lead
// to the editors of the name, the password and (for the shop owner) the shop's address, and to
// the payout accounts. It shows the session record and refreshes it from the service once
// when it opens.
class ShopInfoViewController final : public BaseViewController {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ShopInfoViewController)

public:
    explicit ShopInfoViewController(QWidget* parent = nullptr);
    ~ShopInfoViewController() override;

    void viewDidLoad() override;
    void viewWillAppear() override;

    // Reads the session record again and redraws every row.
    void uploadUserInfo();

    // The payout row's value: "bank(province city): account", or empty without an account.
    static QString payCodeText(const QVariantMap& userInfo);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    ShopInfoCell* addRow(QVBoxLayout* section, const QString& objectName, const QString& title);
    void openNameEditor();
    void openPasswordEditor();
    void openPayCodes();
    void openAddressEditor();

    QVariantMap m_userInfo;
    SectionStackView* m_scrollView;
    QVBoxLayout* m_sections;
    ShopInfoCell* m_shopNameCell = nullptr;
    ShopInfoCell* m_userNameCell = nullptr;
    ShopInfoCell* m_userAccountCell = nullptr;
    ShopInfoCell* m_passwordCell = nullptr;
    ShopInfoCell* m_payCodeCell = nullptr;
    ShopInfoCell* m_shopAddressCell = nullptr;
    ShopInfoCell* m_customersCell = nullptr;
};
