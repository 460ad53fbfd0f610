#pragma once

#include "frame/BaseViewController.h"
#include "screens/exchange/ExchangeSuccessModel.h"

#include <QStringList>
#include <QVariant>

#include <memory>
#include <vector>

class GroupedTableView;

// The outcome of one exchange of products by code: the member's points left, the points
// deducted, the products exchanged with their cost, and the refused codes.
class KoviraGiftExchangeCompleteViewController final : public BaseViewController {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KoviraGiftExchangeCompleteViewController)

public:
    explicit KoviraGiftExchangeCompleteViewController(QWidget* parent = nullptr);
    ~KoviraGiftExchangeCompleteViewController() override;

    // The "Exchange" dictionary of the exchange reply; absent leaves the lists empty.
    QVariant exchangeCompleteDic;

    void viewDidLoad() override;
    // Home: back to the main screen.
    void rightItemAction(QAbstractButton* button) override;

    const std::vector<std::shared_ptr<ExchangeSuccessModel>>& products() const {
        return m_products;
    }
    QStringList errorCodes() const { return m_errorCodes; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void reloadTable();

    QVariant m_exIdot;
    QVariant m_idot;
    std::vector<std::shared_ptr<ExchangeSuccessModel>> m_products;
    QStringList m_errorCodes;
    GroupedTableView* m_tableView = nullptr;
};
