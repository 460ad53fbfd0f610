#pragma once

#include "frame/BaseViewController.h"
#include "screens/points/IntegralCodeDataModel.h"

#include <QPointer>
#include <QStringList>

#include <memory>

class AutocompletionTableView;
class IntegralGuideView;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QScrollArea;
class SmsCodeField;

// The points desk. Points mode credits the checked codes to a member; exchange mode
// exchanges the products behind them for the member's points after an SMS code the member
// receives. Every code is checked with the service before it joins the list.
class IntegralViewController final : public BaseViewController {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(IntegralViewController)

public:
    enum Style { PointsMode = 0, ExchangeMode = 1 };

    explicit IntegralViewController(QWidget* parent = nullptr);
    ~IntegralViewController() override;

    // Set by the opener before the screen is shown.
    int style = PointsMode;
    QString memberPhone;
    QString integralCode;
    // Every code entered or scanned while the desk is open, rejected ones included.
    std::shared_ptr<QStringList> codeArray = std::make_shared<QStringList>();
    // The records of the accepted codes, in the order accepted; the table shows these.
    std::shared_ptr<IntegralCodeDataList> codeDataArray = std::make_shared<IntegralCodeDataList>();

    // The recent-member-phone suggestions under the member phone field.
    AutocompletionTableView* autoCompleter();

    // "procode": the checked codes' BarCode values joined with "," in list order.
    static QString joinedBarCodes(const IntegralCodeDataList& records);

    void viewDidLoad() override;
    void viewWillAppear() override;
    void viewWillDisappear() override;
    // "多次扫码"
    void rightItemAction(QAbstractButton* button) override;

    // User actions.
    void addCodeAction();
    void getCheckCodeAction();
    void submitAction();
    void deleteRowAtIndex(int row);
    void memberPhoneDidEndEditing();
    void guideTapped();

    // Service calls.
    void getScanResultWithCode(const QString& code);
    void checkVipWithMemberPhone(const QString& phone);
    void doIntegralRequestWithMemberPhone(const QString& phone);
    void getExproCodeWithMemberPhone(const QString& phone);
    void doExchangeRequestWithMemberPhone(const QString& phone, const QString& identCode);

    // The table's rows are rebuilt from the checked-code list.
    void reloadTable();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyboardWillShow(int height) override;
    void keyboardWillHide() override;

private:
    void buildContent();
    void layoutContent();
    void applyGuideRule();
    void closeKeyboard();

    // The crediting or exchange got no answer: it may have been carried out all the same.
    // The listed codes are checked again, those now used leave the list, and the clerk is told.
    void recheckAfterUnknownOutcome();
    void checkVipFinished(const QVariantMap& reply);
    void integralFinished(const QVariantMap& reply);
    void exchangeFinished(const QVariantMap& reply);

    QScrollArea* m_scrollView = nullptr;
    QWidget* m_content = nullptr;
    QLineEdit* m_memberPhoneField = nullptr;
    QLineEdit* m_codeField = nullptr;
    QPushButton* m_addCodeButton = nullptr;
    SmsCodeField* m_checkCodeField = nullptr;
    QPushButton* m_getCodeButton = nullptr;
    QListWidget* m_tableView = nullptr;
    QPushButton* m_submitButton = nullptr;
    QPointer<IntegralGuideView> m_guideView;
    QPointer<AutocompletionTableView> m_autoCompleter;
    // The member phone field is being edited; ending the edit looks the member up once.
    bool m_memberPhoneEditing = false;
    int m_keyboardHeight = 0;
    // On top of its stack: a call that ends by being cancelled is not followed up.
    bool m_onScreen = false;
};
