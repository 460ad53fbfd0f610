/*
 * Runs the payout account list. The table view reports pulls and row taps through the event
 * delegate, and ticks and swipes through the two blocks set in the constructor. Every fetch goes
 * through the pull-down refresh: pullDown asks the service, the reply replaces the local store,
 * and the table is redrawn from that store. Setting a default, deleting an account and finishing
 * the add/edit form each end by starting that refresh again, so the list follows the server after
 * each change.
 */
#include "screens/shop/UserPayCodeViewController.h"

#include "frame/refresh/TovoRefresh.h"
#include "screens/shop/AddPayCodeViewController.h"
#include "screens/shop/PayCodeTableView.h"
#include "state/Tools.h"

#include <QPointer>

// The table view is created as a child of this controller, so the raw this captured by its blocks
// lives as long as the view does.
UserPayCodeViewController::UserPayCodeViewController(QWidget* parent)
    : BaseViewController(parent)
    , m_userPayCodeTableView(new PayCodeTableView(this)) {
    setObjectName(QStringLiteral("userPayCodeViewController"));
    setTitle(QStringLiteral("管理账号"));
    m_userPayCodeTableView->setEventDelegate(this);
    m_userPayCodeTableView->setSelectedBlock(
        [this](const std::shared_ptr<PayCodeEntity>& payCode) { selectPayCode(payCode); });
    m_userPayCodeTableView->setDeleteBlock(
        [this](const std::shared_ptr<PayCodeEntity>& payCode) { deletePayCode(payCode); });
}

UserPayCodeViewController::~UserPayCodeViewController() = default;

void UserPayCodeViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    showStoredPayCodes();
    // What is stored shows at once; only an empty list is fetched without being asked.
    if (m_userPayCodeTableView->payCodes().isEmpty())
        reloadPayCodes();
}

void UserPayCodeViewController::reloadPayCodes() {
    TovoRefresh::headerBeginRefreshing(m_userPayCodeTableView);
}

void UserPayCodeViewController::showStoredPayCodes() {
    m_userPayCodeTableView->setPayCodes(m_payCodeEntityManager.payCodes());
}

// The table view argument is ignored; the phone comes from the stored user info.
void UserPayCodeViewController::pullDown(BaseTableView*) {
    getBankCodeListWithUserPhone(Tools::getUserPhoneFromUserInfo());
}

// afterFailure ends the refresh indicator, so a failed fetch does not leave the list waiting.
void UserPayCodeViewController::getBankCodeListWithUserPhone(const QString& userPhone) {
    // The list's own refresh indicator shows the wait. The reply carries identity-card
    // numbers, so it is not written to the log.
    callService({.method = QStringLiteral("getBankCode"),
                 .params = {{QStringLiteral("phone"), userPhone}},
                 .afterFailure = [this] { m_userPayCodeTableView->doneLoadingTableViewData(); }},
                [this](const QVariantMap& reply) { getBankCodeListFinished(reply); });
}

// The store is emptied before the reply is read. A reply whose BankCode is missing or not a list
// therefore leaves the table empty instead of showing the earlier accounts. Each entry is built
// from its map and saved before the next one.
void UserPayCodeViewController::getBankCodeListFinished(const QVariantMap& reply) {
    m_userPayCodeTableView->doneLoadingTableViewData();
    m_payCodeEntityManager.removeAllPayCodeEnities();
    const QVariant list = reply.value(QStringLiteral("BankCode"));
    if (list.typeId() == QMetaType::QVariantList) {
        for (const QVariant& item : list.toList()) {
            m_payCodeEntityManager.makeEntityWithPayCodeDic(item.toMap());
            m_payCodeEntityManager.saveContext();
        }
    }
    showStoredPayCodes();
}

// The add row opens an empty form. Any other row opens the form in edit style for its account, and
// a row that payCodeAtRow gives no account for does nothing.
void UserPayCodeViewController::tableView(BaseTableView*, int row) {
    if (m_userPayCodeTableView->isAddRow(row))
        openForm(nullptr);
    else if (const std::shared_ptr<PayCodeEntity> payCode =
                 m_userPayCodeTableView->payCodeAtRow(row))
        openForm(payCode);
}

// The form's finished block holds a QPointer, so if this screen is gone when the form finishes,
// the block does nothing.
void UserPayCodeViewController::openForm(const std::shared_ptr<PayCodeEntity>& payCode) {
    auto* form = new AddPayCodeViewController;
    if (payCode) {
        form->setViewControllerStyle(AddPayCodeViewController::EditStyle);
        form->setPayCodeEntity(payCode);
    }
    const QPointer<UserPayCodeViewController> self(this);
    form->setFinishedBlock([self] {
        if (self)
            self->reloadPayCodes();
    });
    pushScreen(form);
}

void UserPayCodeViewController::selectPayCode(const std::shared_ptr<PayCodeEntity>& payCode) {
    // The default account is already ticked.
    if (PayCodeTableViewCell::isDefault(*payCode))
        return;
    setDefaultPayCodeWithPayCode(payCode->bankCode, payCode->userName);
}

// The handler keyed "1" reports success and refreshes the session record; the last handler covers
// the other replies, shows "账号不存在" and changes nothing.
void UserPayCodeViewController::setDefaultPayCodeWithPayCode(const QString& payCode,
                                                             const QString&) {
    callService({.method = QStringLiteral("updatePaycode"),
                 .params = {{QStringLiteral("phone"), Tools::getUserPhoneFromUserInfo()},
                            {QStringLiteral("paycode"), payCode}},
                 .progressText = QStringLiteral("提交设置..."),
                 .submit = true},
                {{QStringLiteral("1"),
                  [this](const QVariantMap&) {
                      showHUDResultStatus(ResultSuccess, QStringLiteral("设置成功"));
                      // The session record carries the default account: it is refreshed first, and
                      // the list follows once that has succeeded.
                      setUpdateBlock([this] { reloadPayCodes(); });
                      updateUserInfo();
                  }}},
                [this](const QVariantMap&) {
                    showHUDResultStatus(ResultError, QStringLiteral("账号不存在"));
                });
}

// The default account, as the cell judges it, is refused with an alert, and no service call is
// made.
void UserPayCodeViewController::deletePayCode(const std::shared_ptr<PayCodeEntity>& payCode) {
    if (PayCodeTableViewCell::isDefault(*payCode)) {
        showAlert(QStringLiteral("提示"),
                  QStringLiteral("默认账号不能直接删除，请更换默认账号后再删除此条账号记录。"),
                  {{QStringLiteral("确定"), AlertView::ButtonStyle::Cancel, {}}});
        return;
    }
    // The row stays until the list is fetched again after the deletion.
    m_userPayCodeTableView->closeDeleteButtons();
    deletePayCodeWithPhone(Tools::getUserPhoneFromUserInfo(), payCode->bankCode);
}

// Both "1" and "0" lead to deletePayCodeFinished, which tells them apart by the reply's message.
void UserPayCodeViewController::deletePayCodeWithPhone(const QString& phone, const QString& code) {
    callService(
        {.method = QStringLiteral("deletePaycode"),
         .params = {{QStringLiteral("phone"), phone}, {QStringLiteral("code"), code}},
         .progressText = QStringLiteral("正在删除..."),
         .submit = true},
        {{QStringLiteral("1"), [this](const QVariantMap& reply) { deletePayCodeFinished(reply); }},
         {QStringLiteral("0"),
          [this](const QVariantMap& reply) { deletePayCodeFinished(reply); }}});
}

// Only the message "1" counts as success and reloads the list; anything else shows the error text
// and leaves the rows as they are.
void UserPayCodeViewController::deletePayCodeFinished(const QVariantMap& reply) {
    if (replyMsg(reply) == QLatin1String("1")) {
        showHUDResultStatus(ResultSuccess, QStringLiteral("删除成功"));
        reloadPayCodes();
    } else {
        showHUDResultStatus(ResultError, QStringLiteral("用户不存在"));
    }
}

// The table fills the whole controller on every resize.
void UserPayCodeViewController::resizeEvent(QResizeEvent* event) {
    BaseViewController::resizeEvent(event);
    m_userPayCodeTableView->setGeometry(rect());
}
