#pragma once

#include "frame/BaseViewController.h"
#include "state/store/PayCodeEntity.h"
#include "widgets/GeoAreaPickerDelegate.h"

#include <functional>
#include <memory>

class FormScrollView;
class GeoAreaPickerView;
class PullDownView;
class QLabel;
class QLineEdit;
class QPushButton;
class SegmentedControl;

// The form that adds a payout account (add style) or changes one (edit style): the kind, the
// holder's name and identity-card number, the account number, the bank from the bank list and
// the bank's province and city from the area picker. The app adds bank cards only: with the
// Alipay kind chosen, adding is switched off and a note says so. An edit keeps the account's
// number and kind.
class AddPayCodeViewController final : public BaseViewController, public GeoAreaPickerDelegate {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AddPayCodeViewController)

public:
    enum Style { AddStyle = 0, EditStyle = 1 };
    enum Segment { BankCardSegment = 0, AlipaySegment = 1 };

    static const QString kBankPlaceholder; // "请选择银行名称"
    static const QString kAlipayNote;      // why an Alipay account cannot be added here
    // "BankType" of the kinds.
    static const QString kBankCardType; // "1"
    static const QString kAlipayType;   // "2"

    explicit AddPayCodeViewController(QWidget* parent = nullptr);
    ~AddPayCodeViewController() override;

    // Set by the opener before the screen is shown.
    void setViewControllerStyle(int style) { m_viewControllerStyle = style; }
    int viewControllerStyle() const { return m_viewControllerStyle; }
    // The account being edited (edit style).
    void setPayCodeEntity(std::shared_ptr<PayCodeEntity> payCode) {
        m_payCodeEntity = std::move(payCode);
    }
    const std::shared_ptr<PayCodeEntity>& payCodeEntity() const { return m_payCodeEntity; }
    // Runs after a successful submit, as the form leaves.
    void setFinishedBlock(std::function<void()> block) { m_finishedBlock = std::move(block); }

    void viewDidLoad() override;

    void submitAction();
    // The user chose another kind.
    void payCodeTypeSegmentedAction(int segment);
    void addPayCodeWithUserPhone(const QString& userPhone, const QString& name, const QString& card,
                                 const QString& code, const QString& type, const QString& bankName,
                                 const QString& bankAddress);
    void addPayCodeFinished(const QVariantMap& reply);
    void doEditPayCodeWithUserPhone(const QString& userPhone, const QString& name,
                                    const QString& card, const QString& code, const QString& type,
                                    const QString& bankName, const QString& bankAddress);
    void doEditPaycodeFinished(const QVariantMap& reply);
    // Runs finishedBlock and returns to the list, 1.5 seconds after a success.
    void _popToPayCodeListVC();

    // GeoAreaPickerDelegate: the bank's province and city.
    void pickerArea(GeoAreaPickerView* picker, const QString& areaString) override;

    GeoAreaPickerView* areaPickerView() const { return m_areaPickerView; }
    PullDownView* bankListView() const { return m_bankListView; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildForm();
    void showPayCode(const PayCodeEntity& payCode);
    // Placeholders, keyboard, bank list, submit button and note for the kind.
    void applyKind(int segment);
    void areaFieldTouched();
    void placeBankList();
    QString chosenType() const;
    QVariantMap payCodeParams(const QString& userPhone, const QString& name, const QString& card,
                              const QString& code, const QString& type, const QString& bankName,
                              const QString& bankAddress) const;

    int m_viewControllerStyle = AddStyle;
    std::shared_ptr<PayCodeEntity> m_payCodeEntity;
    std::function<void()> m_finishedBlock;

    FormScrollView* m_contentScrollView;
    SegmentedControl* m_payCodeTypeSegmented;
    QLineEdit* m_userNameTextFiled;
    QLineEdit* m_idCardTextFiled;
    QLineEdit* m_accountTextFiled;
    // Where the bank list sits folded; it unfolds over the rows below.
    QWidget* m_bankListSlot;
    PullDownView* m_bankListView;
    QLineEdit* m_areaTextFiled;
    QPushButton* m_submitButton;
    QLabel* m_alipayNoteLabel;
    GeoAreaPickerView* m_areaPickerView;
};
