/*
 * Lets the logged-in user change their password on a scrolling form with three password fields and
 * a submit button. Submitting checks each field, compares the two new entries, closes the keyboard
 * and calls the updatePwd service with the phone from the session record. Each listed reply goes
 * to doEditPasswordFinished. A success sets m_changed, which blocks further submits and mismatch
 * warnings, and shows an alert whose only button clears the session and pops back to the root
 * screen.
 */
#include "screens/account/EditPasswordViewController.h"

#include "frame/BaseNavigationController.h"
#include "frame/Palette.h"
#include "state/Tools.h"
#include "widgets/EditingEnd.h"
#include "widgets/FormKit.h"
#include "widgets/FormScrollView.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Width of the row labels, shared by all three rows so the fields line up.
constexpr int kLabelWidth = 84;
} // namespace

EditPasswordViewController::EditPasswordViewController(QWidget* parent)
    : BaseViewController(parent)
    , m_scrollView(new FormScrollView(this))
    , m_oldPasswordTextFiled(FormKit::passwordField(QStringLiteral("oldPasswordTextFiled"),
                                                    QStringLiteral("请输入当前密码")))
    , m_newPasswordTextFiled(FormKit::passwordField(QStringLiteral("newPasswordTextFiled"),
                                                    QStringLiteral("请输入新密码")))
    , m_againPasswordTextFiled(FormKit::passwordField(QStringLiteral("againPasswordTextFiled"),
                                                      QStringLiteral("请再次输入新密码")))
    , m_submitButton(
          FormKit::submitButton(QStringLiteral("submitButton"), QStringLiteral("提交"))) {
    setObjectName(QStringLiteral("editPasswordViewController"));
    setTitle(QStringLiteral("修改密码"));
    QVBoxLayout* form = m_scrollView->formLayout();
    form->addWidget(
        FormKit::labeledRow(QStringLiteral("当前密码"), m_oldPasswordTextFiled, kLabelWidth));
    form->addWidget(
        FormKit::labeledRow(QStringLiteral("新密码"), m_newPasswordTextFiled, kLabelWidth));
    form->addWidget(
        FormKit::labeledRow(QStringLiteral("确认新密码"), m_againPasswordTextFiled, kLabelWidth));
    form->addSpacing(Metrics::fieldSpacing);
    form->addWidget(m_submitButton);

    // Each end of editing compares, also one that leaves the text unchanged: the new password
    // may have been changed meanwhile.
    whenEditingEnds(m_againPasswordTextFiled, [this] { againPasswordDidEndEditing(); });
    connect(m_submitButton, &QPushButton::clicked, this, [this] { submitAction(); });
}

EditPasswordViewController::~EditPasswordViewController() = default;

void EditPasswordViewController::againPasswordDidEndEditing() {
    // There is nothing to compare while the new password is empty, and nothing to warn about once
    // the change has gone through.
    if (m_changed || m_newPasswordTextFiled->text().isEmpty())
        return;
    if (m_againPasswordTextFiled->text() != m_newPasswordTextFiled->text())
        showHUDResultStatus(ResultError, QStringLiteral("两次密码输入不一致"));
}

void EditPasswordViewController::submitAction() {
    if (m_changed)
        return;
    // Stops at the first field that fails requireLegalText, in the order shown; the two new
    // entries are compared only after all three fields pass.
    for (QLineEdit* field :
         {m_oldPasswordTextFiled, m_newPasswordTextFiled, m_againPasswordTextFiled})
        if (!FormKit::requireLegalText(field))
            return;
    if (m_againPasswordTextFiled->text() != m_newPasswordTextFiled->text()) {
        showHUDResultStatus(ResultError, QStringLiteral("两次新密码输入不一致"));
        return;
    }
    FormKit::closeKeyboard(this);
    doEditPasswordWithPassword(m_oldPasswordTextFiled->text(), m_newPasswordTextFiled->text());
}

void EditPasswordViewController::doEditPasswordWithPassword(const QString& password,
                                                            const QString& newPassword) {
    const auto finished = [this](const QVariantMap& reply) { doEditPasswordFinished(reply); };
    // A submitting call whose replies 1, 0 and -1 all go to the same handler, which tells them
    // apart.
    callService({.method = QStringLiteral("updatePwd"),
                 .params = {{QStringLiteral("phone"), Tools::getUserPhoneFromUserInfo()},
                            {QStringLiteral("oldpwd"), password},
                            {QStringLiteral("newpwd"), newPassword}},
                 .progressText = QStringLiteral("修改密码..."),
                 .logLabel = QStringLiteral("修改密码:"),
                 .submit = true},
                {{QStringLiteral("1"), finished},
                 {QStringLiteral("0"), finished},
                 {QStringLiteral("-1"), finished}});
}

void EditPasswordViewController::doEditPasswordFinished(const QVariantMap& reply) {
    const QString msg = replyMsg(reply);
    // Reply 1 is success and 0 means no such account; any other reply, -1 included, is shown as a
    // wrong current password.
    if (msg == QLatin1String("1")) {
        m_changed = true;
        // The progress HUD is hidden so the alert is the only thing on screen; the alert's button
        // logs out.
        hideHUD();
        showAlert(QStringLiteral("修改成功"), QStringLiteral("密码修改成功，请用新密码重新登陆。"),
                  {{QStringLiteral("确定"), AlertView::ButtonStyle::Cancel, [this] { logOut(); }}});
    } else if (msg == QLatin1String("0")) {
        showHUDResultStatus(ResultError, QStringLiteral("用户账号不存在"));
    } else {
        showHUDResultStatus(ResultError, QStringLiteral("当前密码验证错误"));
    }
}

void EditPasswordViewController::logOut() {
    // The session record is removed first, so the root screen finds nobody logged in when it shows
    // again.
    Tools::removeUserInfo();
    // The main screen, on top again with nobody logged in, puts the login screen over itself.
    if (BaseNavigationController* navigation = navigationController())
        navigation->popToRootViewControllerAnimated(false);
}

void EditPasswordViewController::resizeEvent(QResizeEvent* event) {
    BaseViewController::resizeEvent(event);
    // The form's scroll view always fills the controller.
    m_scrollView->setGeometry(rect());
}
