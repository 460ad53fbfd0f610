#pragma once

#include "frame/BaseViewController.h"
#include "platform/Scheduler.h"

#include <QPointer>
#include <QVariantMap>

class AutocompletionTableView;
class FormScrollView;
class QGraphicsOpacityEffect;
class QLabel;
class QLineEdit;
class QPushButton;
class QVariantAnimation;
class SegmentedControl;
class SmsCodeField;

// Where a shop redeems a member's points. Goods mode logs the member in and opens the goods
// the member can and cannot afford, from which an exchange by product code starts. Voucher
// mode deducts a number of points for a voucher, confirmed by an SMS code the member receives.
// "ExchangeStyle" chooses the mode the screen starts in.
class GiftExchangeViewController final : public BaseViewController {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(GiftExchangeViewController)

public:
    enum Mode { GoodsMode = 0, VoucherMode = 1 };
    static constexpr int kModeChangeMs = 300;
    // How far the fields below the deduction move when it comes or goes.
    static constexpr int kRowStep = 55;

    explicit GiftExchangeViewController(QWidget* parent = nullptr);
    ~GiftExchangeViewController() override;

    // A member to start with; set before the push.
    void setMemberPhone(const QString& phone) { m_memberPhone = phone; }
    QString memberPhone() const { return m_memberPhone; }
    // The whole reply of the latest successful member login.
    QVariantMap memberIntegralInfo() const { return m_memberIntegralInfo; }
    Mode mode() const;

    // The integer a text starts with, after leading blanks, with an optional sign; 0 when it
    // does not start with a number.
    static qint64 integerValueOf(const QString& text);

    void viewDidLoad() override;
    void viewWillAppear() override;

    // The recent-member-phone suggestions under the member phone field.
    AutocompletionTableView* autoCompleter();

    // User actions.
    void giftExchangeTypeAction(int segment);
    void deductionDidEndEditing();
    void getCheckCodeAction();
    void submitAction();
    void pushToMemberRegisterVC();

    // Service calls.
    void getMemberIntegralWithMemberPhone(const QString& phone);
    void getExchangeGiftDataWithMemberPhone(const QString& phone, const QString& type);
    void getCheckCodeWithMemberPhone(const QString& phone, const QString& idot);
    void doVoucherExchangeWithDeduction(const QString& deduction, const QString& memberPhone,
                                        const QString& checkCode);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildContent();
    // Places the fields for a mode between goods (0) and voucher (1).
    void layoutFields(qreal voucherShare);
    // Ends a mode change: the fields where the mode puts them, the suggestions under the
    // member phone field.
    void finishModeChange();
    // The submit button's title and the hint under it.
    void showModeTexts(Mode mode);
    void closeKeyboard();
    void offerRegistration(const QString& title);
    void showExchangeList(const QString& phone, const QVariantMap& reply);
    void voucherExchangeFinished(const QVariantMap& reply);

    QString m_memberPhone;
    QVariantMap m_memberIntegralInfo;
    QWidget* m_modeBar = nullptr;
    SegmentedControl* m_giftExchangeTypeSegmentedControl = nullptr;
    FormScrollView* m_scrollView = nullptr;
    QWidget* m_fieldsArea = nullptr;
    QLineEdit* m_deductionIntegralTextFiled = nullptr;
    QGraphicsOpacityEffect* m_deductionOpacity = nullptr;
    QLabel* m_deductionTitle = nullptr;
    QGraphicsOpacityEffect* m_deductionTitleOpacity = nullptr;
    QLabel* m_memberPhoneTitle = nullptr;
    QLabel* m_checkCodeTitle = nullptr;
    QLineEdit* m_memberPhoneTextFiled = nullptr;
    SmsCodeField* m_checkCodeTextFiled = nullptr;
    QPushButton* m_submitButton = nullptr;
    QLabel* m_hintLabel = nullptr;
    QPointer<AutocompletionTableView> m_autoCompleter;
    QVariantAnimation* m_modeAnimation = nullptr;
    ScheduledTask m_modeChange;
    qreal m_voucherShare = 1.0;
};
