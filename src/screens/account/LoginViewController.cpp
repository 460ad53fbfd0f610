/*
 * Builds the sign-in form and drives one login round trip. The constructor stacks a logo, a brand
 * label, the account and password fields, the login button and a password-reset link in a centred
 * column inside a scroll view. loginAction checks both fields and passes them to
 * doLoginRequestWithAccount, which keeps the account in m_sentAccount and calls the "UserLogin"
 * service. doLoginRequestFinished then chooses the outcome from the reply's msg code. On success
 * it stores the session record, runs the finished block and leaves the screen. The navigation bar
 * is hidden while this screen is shown and restored when it goes.
 */
#include "screens/account/LoginViewController.h"

#include "frame/BaseNavigationController.h"
#include "frame/CustomerTextFiled.h"
#include "frame/Palette.h"
#include "frame/UIImage.h"
#include "platform/Log.h"
#include "screens/account/ForgetPasswordViewController.h"
#include "state/Tools.h"
#include "state/Utility.h"
#include "state/store/ClerkEntityManager.h"
#include "widgets/FormKit.h"
#include "widgets/FormScrollView.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Caps the width of the fields column. The minimum width set after the column joins the form uses
// it as well.
constexpr int kFieldWidth = 300;
constexpr int kLogoSize = 96;
} // namespace

LoginViewController::LoginViewController(QWidget* parent)
    : BaseViewController(parent)
    , m_scrollView(new FormScrollView(this))
    , m_userAccountTextFiled(new CustomerTextFiled)
    , m_userPasswordTextFiled(new CustomerTextFiled)
    , m_loginButton(FormKit::submitButton(QStringLiteral("loginButton"), QStringLiteral("登录"))) {
    setObjectName(QStringLiteral("loginViewController"));
    setTitle(QStringLiteral("登陆"));

    auto* logo = new QLabel;
    logo->setObjectName(QStringLiteral("logoImageView"));
    logo->setPixmap(UIImage::imageNamed(QStringLiteral("logo"), {kLogoSize, kLogoSize}));
    logo->setAlignment(Qt::AlignCenter);
    logo->setFixedHeight(kLogoSize);
    auto* brand = new QLabel(QStringLiteral("禾悦妈妈"));
    brand->setObjectName(QStringLiteral("brandLabel"));
    QFont brandFont = brand->font();
    brandFont.setPixelSize(22);
    brandFont.setBold(true);
    brand->setFont(brandFont);
    brand->setStyleSheet(QStringLiteral("color: %1;").arg(Palette::css(Palette::accent)));
    brand->setAlignment(Qt::AlignCenter);

    m_userAccountTextFiled->setObjectName(QStringLiteral("userAccountTextFiled"));
    m_userAccountTextFiled->setTextFiledIcon(
        UIImage::imageNamed(QStringLiteral("login_account"), {15, 15}));
    m_userAccountTextFiled->setPlaceholderText(QStringLiteral("手机号码"));
    // Asks the input method for a keypad of dialable characters, since the account is a phone
    // number.
    m_userAccountTextFiled->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    m_userPasswordTextFiled->setObjectName(QStringLiteral("userPasswordTextFiled"));
    m_userPasswordTextFiled->setTextFiledIcon(
        UIImage::imageNamed(QStringLiteral("login_password"), {15, 15}));
    m_userPasswordTextFiled->setPlaceholderText(QStringLiteral("密码"));
    m_userPasswordTextFiled->setEchoMode(QLineEdit::Password);

    // The fields and the button keep a phone's width, centred on a wider window.
    auto* fields = new QWidget;
    fields->setObjectName(QStringLiteral("loginFields"));
    fields->setMaximumWidth(kFieldWidth);
    auto* column = new QVBoxLayout(fields);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    // Both text fields get the same fixed height, taken from Metrics.
    for (QWidget* field : {static_cast<QWidget*>(m_userAccountTextFiled),
                           static_cast<QWidget*>(m_userPasswordTextFiled)}) {
        field->setFixedHeight(Metrics::fieldHeight);
        column->addWidget(field);
    }
    column->addSpacing(24);
    column->addWidget(m_loginButton);
    // Keeps the column so the reset link added below lands in the same stack as the fields and the
    // button.
    m_formFields = column;

    auto* forgetPassword = new QPushButton(QStringLiteral("忘记密码?"));
    forgetPassword->setObjectName(QStringLiteral("forgetPasswordButton"));
    forgetPassword->setFlat(true);
    forgetPassword->setCursor(Qt::PointingHandCursor);
    forgetPassword->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; font-size: %2px; border: none; padding: 6px 0; }")
            .arg(Palette::css(Palette::accent))
            .arg(Metrics::labelFontPx));
    // The reset link joins the column after the button and sits at its right edge.
    column->addWidget(forgetPassword, 0, Qt::AlignRight);

    QVBoxLayout* form = m_scrollView->formLayout();
    // The 90-point top inset sets the logo's distance from the top. The side and bottom insets
    // come from the shared margin.
    form->setContentsMargins(Metrics::margin, 90, Metrics::margin, Metrics::margin);
    form->setSpacing(0);
    form->addWidget(logo);
    form->addSpacing(10);
    form->addWidget(brand);
    form->addSpacing(34);
    form->addWidget(fields, 0, Qt::AlignHCenter);
    // Keeps the column from shrinking below the field width, except on a screen too narrow for it.
    // With a screen width of 320 and a margin of 15, the minimum is min(300, 290) = 290.
    fields->setMinimumWidth(qMin(kFieldWidth, Metrics::screenWidth - 2 * Metrics::margin));

    // The lambdas use this controller as their context, so the connections end when the controller
    // is destroyed.
    connect(m_loginButton, &QPushButton::clicked, this, [this] { loginAction(); });
    connect(forgetPassword, &QPushButton::clicked, this, [this] { forgetPasswordAction(); });
    // Return in the account field goes on to the password; in the password it closes the
    // keyboard.
    connect(m_userAccountTextFiled, &QLineEdit::returnPressed, this,
            [this] { m_userPasswordTextFiled->setFocus(); });
    connect(m_userPasswordTextFiled, &QLineEdit::returnPressed, this, [this] { closeKeyboard(); });
}

LoginViewController::~LoginViewController() = default;

// The bar is hidden only when the screen sits under a navigation controller. viewWillDisappear
// shows it again for the next screen.
void LoginViewController::viewWillAppear() {
    BaseViewController::viewWillAppear();
    if (BaseNavigationController* navigation = navigationController())
        navigation->setNavigationBarHidden(true);
}

void LoginViewController::viewWillDisappear() {
    BaseViewController::viewWillDisappear();
    if (BaseNavigationController* navigation = navigationController())
        navigation->setNavigationBarHidden(false);
}

// Both fields are read before either is checked. The account is checked first, and the first field
// that fails takes the focus. In that case no request is sent.
void LoginViewController::loginAction() {
    const QString account = m_userAccountTextFiled->text();
    const QString password = m_userPasswordTextFiled->text();
    if (!Utility::isLegalText(account)) {
        m_userAccountTextFiled->setFocus();
        return;
    }
    if (!Utility::isLegalText(password)) {
        m_userPasswordTextFiled->setFocus();
        return;
    }
    doLoginRequestWithAccount(account, password);
}

void LoginViewController::doLoginRequestWithAccount(const QString& account,
                                                    const QString& password) {
    // The reply handler records this value rather than re-reading the field, so editing the field
    // while the request runs cannot change the stored account.
    m_sentAccount = account;
    // The progress text shows while the call runs. The reply map goes to doLoginRequestFinished,
    // which handles every status code.
    callService({.method = QStringLiteral("UserLogin"),
                 .params = {{QStringLiteral("phone"), account}, {QStringLiteral("pwd"), password}},
                 .progressText = QStringLiteral("登录中..."),
                 .logLabel = QStringLiteral("用户登陆："),
                 .submit = true},
                [this](const QVariantMap& reply) { doLoginRequestFinished(reply); });
}

// msg is a status code. "1" means success; "0" is an unknown account; "2" is an owner account
// activated just now that must log in again; "-1" is a wrong password; "-2" is a disabled account.
// Anything else counts as a server error.
void LoginViewController::doLoginRequestFinished(const QVariantMap& reply) {
    const QString msg = replyMsg(reply);
    if (msg == QLatin1String("1")) {
        showHUDResultStatus(ResultSuccess, QStringLiteral("登录成功"));
        // The record starts with the account that was sent. Each key from Tools::userInfoReplyKeys
        // is then copied from the reply when present.
        QVariantMap userInfo{{UserInfoKey::UserAccount, m_sentAccount}};
        for (const QString& key : Tools::userInfoReplyKeys()) {
            if (reply.contains(key))
                userInfo.insert(key, reply.value(key));
            else if (key != UserInfoKey::IdotCount)
                userInfo.insert(key, QStringLiteral(""));
        }
        Tools::setUserInfo(userInfo);
        // The cached staff list belongs to one shop: another account must not see it.
        ClerkEntityManager::forgetClerksUnlessOwnedBy(Tools::getUserPhoneFromUserInfo());
        // Calling a local copy keeps the callable alive even if the block replaces
        // m_loginFinishedBlock while it runs.
        if (const auto block = m_loginFinishedBlock)
            block();
        // Leaves the screen after 1500 ms, giving the success status time to be seen.
        leaveAfter(1500, {}, false);
    } else if (msg == QLatin1String("0")) {
        showHUDResultStatus(ResultError, QStringLiteral("账号不存在"));
    } else if (msg == QLatin1String("2")) {
        // Nothing is stored in this case. The progress indicator is hidden and an alert with a
        // single dismiss button takes its place, asking for a fresh login.
        hideHUD();
        showAlert(QStringLiteral("温馨提示"),
                  QStringLiteral("恭喜您!您的账号为店长账号，已自动注册激活成功！请重新登陆。"),
                  {{QStringLiteral("确定"), AlertView::ButtonStyle::Cancel, {}}});
    } else if (msg == QLatin1String("-1")) {
        showHUDResultStatus(ResultError, QStringLiteral("密码错误"));
    } else if (msg == QLatin1String("-2")) {
        showHUDResultStatus(ResultOutTime, QStringLiteral("账号被停用"));
    } else {
        // This also covers a reply with no msg at all.
        showHUDResultStatus(ResultError, QStringLiteral("服务器错误"));
    }
}

void LoginViewController::forgetPasswordAction() {
    // The reset screen is prefilled only when the typed account passes the same check that login
    // uses.
    auto* reset = new ForgetPasswordViewController;
    const QString account = m_userAccountTextFiled->text();
    if (Utility::isLegalText(account))
        reset->setUserPhone(account);
    // The QPointer turns the callback into a no-op if the login screen, and its field, are gone by
    // the time the reset reports a phone.
    const QPointer<CustomerTextFiled> accountField(m_userAccountTextFiled);
    reset->setRsetBlock([accountField](const QString& phone) {
        if (accountField)
            accountField->setText(phone);
    });
    pushScreen(reset);
}

void LoginViewController::dismissToMainVC() {
    BaseNavigationController* navigation = navigationController();
    // Pops only when this screen is on top, so a call made while another screen covers it does
    // nothing.
    if (navigation && navigation->topViewController() == this)
        navigation->popViewControllerAnimated(false);
}

void LoginViewController::closeKeyboard() {
    FormKit::closeKeyboard(this);
}

void LoginViewController::resizeEvent(QResizeEvent* event) {
    BaseViewController::resizeEvent(event);
    // The scroll view is not in a layout, so it is resized by hand to fill the controller.
    m_scrollView->setGeometry(rect());
}
