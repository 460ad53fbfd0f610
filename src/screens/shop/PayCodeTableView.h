#pragma once

#include "frame/BaseTableView.h"
#include "screens/shop/PayCodeTableViewCell.h"
#include "state/store/PayCodeEntityManager.h"

// The payout-account list, in two sections: the row that adds an account, then one row per
// account in stored order with the hint about the tick box under them. Rows of the second
// section can be swiped to uncover their delete button; the add row cannot.
//
// Rows as the event delegate sees them: 0 the add row, 1 the gap closing the first section,
// then the accounts, then the hint.
class PayCodeTableView final : public BaseTableView {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PayCodeTableView)

public:
    using PayCodeBlock = PayCodeTableViewCell::PayCodeBlock;

    static constexpr int kAddRowHeight = 44;
    static constexpr int kSectionGap = 10;
    static constexpr int kFooterHeight = 21;
    static const QString kAddRowText; // "新增资金账号"
    static const QString kFooterText; // "  ※点击一行后面的勾选框可将该行设置为默认账户"

    explicit PayCodeTableView(QWidget* parent = nullptr);
    ~PayCodeTableView() override;

    // Shows these accounts (redraws every row).
    void setPayCodes(const PayCodeEntityList& payCodes);
    const PayCodeEntityList& payCodes() const { return m_payCodes; }

    // Run with an account whose delete button was tapped.
    void setDeleteBlock(PayCodeBlock block) { m_deleteBlock = std::move(block); }
    // Run with an account whose tick box was tapped.
    void setSelectedBlock(PayCodeBlock block) { m_selectedBlock = std::move(block); }

    static constexpr int kAddRow = 0;
    bool isAddRow(int row) const { return row == kAddRow; }
    // The account of a row; null for the add row, the gap and the hint.
    std::shared_ptr<PayCodeEntity> payCodeAtRow(int row) const;
    // The row of the index-th account.
    PayCodeTableViewCell* payCodeCell(int index) const;
    // Closes an uncovered delete button.
    void closeDeleteButtons();

private:
    QWidget* makeRow(int row);

    PayCodeEntityList m_payCodes;
    PayCodeBlock m_deleteBlock;
    PayCodeBlock m_selectedBlock;
};
