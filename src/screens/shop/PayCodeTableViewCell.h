#pragma once

#include "state/store/PayCodeEntity.h"
#include "widgets/SwipeToDeleteRow.h"

#include <functional>
#include <memory>

class QLabel;
class QPushButton;

// A row of the payout-account list: the holder's name, the kind line (the bank and where it
// is, or the Alipay name), the account number, and the tick box that marks the default
// account. A swipe to the left uncovers its delete button.
class PayCodeTableViewCell final : public SwipeToDeleteRow {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PayCodeTableViewCell)

public:
    using PayCodeBlock = std::function<void(const std::shared_ptr<PayCodeEntity>&)>;

    static constexpr int kHeight = 96;

    explicit PayCodeTableViewCell(std::shared_ptr<PayCodeEntity> payCodeEntity,
                                  QWidget* parent = nullptr);
    ~PayCodeTableViewCell() override;

    const std::shared_ptr<PayCodeEntity>& payCodeEntity() const { return m_payCodeEntity; }
    // Run with the row's account when its tick box is tapped.
    void setSelectedBlock(PayCodeBlock block) { m_selectedBlock = std::move(block); }

    // The tick box.
    void defaultPayCodeAction();

    // "bank (province city)" for a bank card, the name alone for an Alipay account or an
    // account of a kind this app does not know.
    static QString payCodeTypeText(const PayCodeEntity& payCode);
    static bool isDefault(const PayCodeEntity& payCode);

    QLabel* nameLabel() const { return m_nameLabel; }
    QLabel* payCodeTypeLabel() const { return m_payCodeTypeLabel; }
    QLabel* accountLabel() const { return m_accountLabel; }
    QPushButton* selectedButton() const { return m_selectedButton; }

private:
    std::shared_ptr<PayCodeEntity> m_payCodeEntity;
    PayCodeBlock m_selectedBlock;
    QLabel* m_nameLabel;
    QLabel* m_payCodeTypeLabel;
    QLabel* m_accountLabel;
    QPushButton* m_selectedButton;
};
