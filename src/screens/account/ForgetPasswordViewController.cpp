/*
 * Resets a forgotten password on a scrolling form with a phone number, an SMS code and a new
 * password. The code field's button calls getCheckCodeAction, which asks getIdentifyingCode to
 * send a code. A successful request starts the field's countdown, and m_askingForCode stops a
 * second request while one is under way. Submitting checks all three fields and calls
 * resetUserPwd. On success the phone text goes to the reset block, and the screen leaves after a
 * pause.
 */
#include "screens/account/ForgetPasswordViewController.h"

#include "frame/Palette.h"
#include "widgets/FormKit.h"
#include "widgets/FormScrollView.h"
#include "widgets/SmsCodeCountdown.h"
#include "widgets/SmsCodeField.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int kLabelWidth = 70;
// Width of the code button, given to the SmsCodeField that holds it.
constexpr int kCodeButtonWidth = 120;
constexpr int kCodeButtonFontPx = 16;
} // namespace

ForgetPasswordViewController::ForgetPasswordViewController(QWidget* parent)
    : BaseViewController(parent)
    , m_scrollView(new FormScrollView(this))
    , m_userPhoneTextFiled(FormKit::textField(QStringLiteral("userPhoneTextFiled"),
                                              QStringLiteral("请输入手机号码")))
    , m_checkCodeTextFiled(new SmsCodeField(QStringLiteral("checkCodeTextFiled"),
                                            QStringLiteral("请输入验证码"), kCodeButtonWidth))
    , m_newPasswordTextFiled(FormKit::passwordField(QStringLiteral("newPasswordTextFiled"),
                                                    QStringLiteral("请输入新密码")))
    , m_submitButton(
          FormKit::submitButton(QStringLiteral("submitButton"), QStringLiteral("确认重置"))) {
    setObjectName(QStringLiteral("forgetPasswordViewController"));
    setTitle(QStringLiteral("重置密码"));
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Palette::formBackground);
    setPalette(colours);

    // A keyboard hint for digits and dial characters only; it does not reject other input.
    m_userPhoneTextFiled->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    QFont buttonFont = m_checkCodeTextFiled->getCodeButton()->font();
    buttonFont.setPixelSize(kCodeButtonFontPx);
    m_checkCodeTextFiled->getCodeButton()->setFont(buttonFont);

    QVBoxLayout* form = m_scrollView->formLayout();
    form->addWidget(
        FormKit::labeledRow(QStringLiteral("手机号"), m_userPhoneTextFiled, kLabelWidth));
    form->addWidget(
        FormKit::labeledRow(QStringLiteral("验证码"), m_checkCodeTextFiled, kLabelWidth));
    form->addWidget(
        FormKit::labeledRow(QStringLiteral("新密码"), m_newPasswordTextFiled, kLabelWidth));
    form->addSpacing(Metrics::fieldSpacing * 2);
    form->addWidget(m_submitButton);

    connect(m_checkCodeTextFiled, &SmsCodeField::codeRequested, this,
            &ForgetPasswordViewController::getCheckCodeAction);
    connect(m_submitButton, &QPushButton::clicked, this,
            &ForgetPasswordViewController::submitAction);
}

ForgetPasswordViewController::~ForgetPasswordViewController() = default;

void ForgetPasswordViewController::setUserPhone(const QString& userPhone) {
    m_userPhone = userPhone;
    // An empty number leaves the field as it is, so setUserPhone("") does not clear it.
    if (!userPhone.isEmpty())
        m_userPhoneTextFiled->setText(userPhone);
}

void ForgetPasswordViewController::getCheckCodeAction() {
    // A number that fails requireMobileNumber stops here, and no request is sent.
    if (!FormKit::requireMobileNumber(m_userPhoneTextFiled))
        return;
    getCheckCodeWithUserPhone(m_userPhoneTextFiled->text());
}

void ForgetPasswordViewController::getCheckCodeWithUserPhone(const QString& phone) {
    // A tap is ignored while a request is under way, or while the field answers that no new code
    // may be asked for.
    if (m_askingForCode || !m_checkCodeTextFiled->canAskForCode())
        return;
    const auto finished = [this](const QVariantMap& reply) {
        m_askingForCode = false;
        getCheckCodeFinished(reply);
    };
    // The reply goes to the log bare, without a label in front.
    m_askingForCode = callService({.method = QStringLiteral("getIdentifyingCode"),
                                   .params = {{QStringLiteral("phone"), phone}},
                                   .progressText = QStringLiteral("获取验证码..."),
                                   .logLabel = QString(),
                                   .afterFailure = [this] { m_askingForCode = false; }},
                                  finished);
}

void ForgetPasswordViewController::getCheckCodeFinished(const QVariantMap& reply) {
    const QString msg = replyMsg(reply);
    if (msg == QLatin1String("1")) {
        showHUDResultStatus(ResultSuccess, QStringLiteral("获取成功"));
        // The countdown starts only after the service confirms that the code was sent.
        m_checkCodeTextFiled->countdown().start();
    } else if (msg == QLatin1String("0")) {
        showHUDResultStatus(ResultError, QStringLiteral("获取失败"));
    } else {
        showUnlistedReply(reply);
    }
}

void ForgetPasswordViewController::submitAction() {
    // The keyboard is closed first, so even a rejected submit puts it away.
    FormKit::closeKeyboard(this);
    // The cast lets the SmsCodeField join a list of plain line edits. The fields are checked in
    // order, and the first bad one stops the submit.
    for (QLineEdit* field : {m_userPhoneTextFiled, static_cast<QLineEdit*>(m_checkCodeTextFiled),
                             m_newPasswordTextFiled})
        if (!FormKit::requireLegalText(field))
            return;
    doExchangePasswordWithUserPhone(m_userPhoneTextFiled->text(), m_checkCodeTextFiled->text(),
                                    m_newPasswordTextFiled->text());
}

void ForgetPasswordViewController::doExchangePasswordWithUserPhone(const QString& phone,
                                                                   const QString& checkCode,
                                                                   const QString& newPassword) {
    const auto finished = [this](const QVariantMap& reply) { doExchangePasswordFinished(reply); };
    // Replies 1, 0 and -1 all go to doExchangePasswordFinished, which tells them apart.
    callService({.method = QStringLiteral("resetUserPwd"),
                 .params = {{QStringLiteral("phone"), phone},
                            {QStringLiteral("code"), checkCode},
                            {QStringLiteral("newpwd"), newPassword}},
                 .progressText = QStringLiteral("重置密码..."),
                 .logLabel = QStringLiteral("重置密码："),
                 .submit = true},
                {{QStringLiteral("1"), finished},
                 {QStringLiteral("0"), finished},
                 {QStringLiteral("-1"), finished}});
}

void ForgetPasswordViewController::doExchangePasswordFinished(const QVariantMap& reply) {
    const QString msg = replyMsg(reply);
    if (msg == QLatin1String("1")) {
        showHUDResultStatus(ResultSuccess, QStringLiteral("重置成功"));
        // The block is copied before it is called, so the call does not depend on m_rsetBlock
        // staying unchanged while it runs; an empty block is skipped.
        if (const auto block = m_rsetBlock)
            block(m_userPhoneTextFiled->text());
        // Back to the login screen, where the user logs in with the new password.
        leaveAfter(1500);
    } else if (msg == QLatin1String("0")) {
        showHUDResultStatus(ResultError, QStringLiteral("验证码错误"));
    } else {
        // Any reply that is neither 1 nor 0 reaches this branch and is reported as an unknown
        // member.
        showHUDResultStatus(ResultError, QStringLiteral("会员不存在"));
    }
}

void ForgetPasswordViewController::resizeEvent(QResizeEvent* event) {
    BaseViewController::resizeEvent(event);
    m_scrollView->setGeometry(rect());
}
