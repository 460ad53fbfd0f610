/*
 * Lets the logged-in user change their own name on a one-field scrolling form. The field starts
 * from the name in the session record copy given through setUserInfo. Submitting checks the field
 * and calls updateInfo with the session phone, the name and an empty shop address.
 * doEditUserNameFinished handles both the success reply and every other one. On success the
 * session record is refreshed, and the screen leaves when the update block runs.
 */
#include "screens/account/EditUserNameViewController.h"

#include "frame/Palette.h"
#include "state/Tools.h"
#include "widgets/FormKit.h"
#include "widgets/FormScrollView.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

EditUserNameViewController::EditUserNameViewController(QWidget* parent)
    : BaseViewController(parent)
    , m_scrollView(new FormScrollView(this))
    , m_userNameTextFiled(
          FormKit::textField(QStringLiteral("userNameTextFiled"), QStringLiteral("请输入姓名")))
    , m_submitButton(
          FormKit::submitButton(QStringLiteral("submitButton"), QStringLiteral("提交"))) {
    setObjectName(QStringLiteral("editUserNameViewController"));
    setTitle(QStringLiteral("修改姓名"));
    QVBoxLayout* form = m_scrollView->formLayout();
    form->addWidget(FormKit::labeledRow(QStringLiteral("姓名"), m_userNameTextFiled, 50));
    form->addSpacing(Metrics::fieldSpacing);
    form->addWidget(m_submitButton);
    connect(m_submitButton, &QPushButton::clicked, this, [this] { submitAction(); });
}

EditUserNameViewController::~EditUserNameViewController() = default;

void EditUserNameViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    // Filled here, not in the constructor, so a record set after construction is the one shown; a
    // missing key gives an empty field.
    m_userNameTextFiled->setText(m_userInfo.value(UserInfoKey::UserName).toString());
}

void EditUserNameViewController::submitAction() {
    // While the change or the refresh after it is under way, a further tap does nothing.
    if (serviceCallsInFlight() > 0)
        return;
    if (!FormKit::requireLegalText(m_userNameTextFiled))
        return;
    FormKit::closeKeyboard(this);
    doEditUserNameWithPhone(Tools::getUserPhoneFromUserInfo(), m_userNameTextFiled->text());
}

void EditUserNameViewController::doEditUserNameWithPhone(const QString& phone,
                                                         const QString& userName) {
    callService({.method = QStringLiteral("updateInfo"),
                 .params = {{QStringLiteral("phone"), phone},
                            {QStringLiteral("name"), userName},
                            {QStringLiteral("shopaddress"), QString()}},
                 .progressText = QStringLiteral("提交修改..."),
                 .logLabel = QStringLiteral("修改姓名："),
                 .submit = true},
                {{QStringLiteral("1"),
                  [this](const QVariantMap& reply) { doEditUserNameFinished(reply); }}},
                [this](const QVariantMap& reply) { doEditUserNameFinished(reply); });
}

void EditUserNameViewController::doEditUserNameFinished(const QVariantMap& reply) {
    if (replyMsg(reply) != QLatin1String("1")) {
        showHUDResultStatus(ResultError, QStringLiteral("修改失败"));
        return;
    }
    showHUDResultStatus(ResultSuccess, QStringLiteral("修改成功"));
    // Every screen shows the new name once the record is fresh; the editor leaves then.
    setUpdateBlock([this] { leaveAfter(0); });
    updateUserInfo();
}

void EditUserNameViewController::resizeEvent(QResizeEvent* event) {
    BaseViewController::resizeEvent(event);
    m_scrollView->setGeometry(rect());
}
