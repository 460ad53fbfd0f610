#include "screens/account/LoginViewController.h"

#include "frame/BaseNavigationController.h"
#include "frame/CustomerTextFiled.h"
#include "frame/UIImage.h"
#include "platform/Log.h"
#include "state/Tools.h"
#include "state/Utility.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>

namespace {
constexpr int kFieldWidth = 300;
constexpr int kFieldHeight = 44;
constexpr int kContentHeight = 520;
} // namespace

LoginViewController::LoginViewController(QWidget* parent)
    : BaseViewController(parent)
    , m_scrollView(new QScrollArea(this))
    , m_content(new QWidget)
    , m_userAccountTextFiled(new CustomerTextFiled(m_content))
    , m_userPasswordTextFiled(new CustomerTextFiled(m_content))
    , m_loginButton(new QPushButton(QStringLiteral("登录"), m_content)) {
    setObjectName(QStringLiteral("loginViewController"));
    setTitle(QStringLiteral("登陆"));

    m_scrollView->setObjectName(QStringLiteral("scrollView"));
    m_scrollView->setFrameShape(QFrame::NoFrame);
    m_scrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollView->setWidget(m_content);
    m_content->setObjectName(QStringLiteral("loginContent"));
    m_content->installEventFilter(this);

    auto* logo = new QLabel(m_content);
    logo->setObjectName(QStringLiteral("logoImageView"));
    logo->setPixmap(UIImage::imageNamed(QStringLiteral("logo"), {96, 96}));
    logo->setGeometry((375 - 96) / 2, 90, 96, 96);
    auto* brand = new QLabel(QStringLiteral("禾悦妈妈"), m_content);
    brand->setObjectName(QStringLiteral("brandLabel"));
    QFont brandFont = brand->font();
    brandFont.setPixelSize(22);
    brandFont.setBold(true);
    brand->setFont(brandFont);
    brand->setStyleSheet(QStringLiteral("color: #26b597;"));
    brand->setAlignment(Qt::AlignCenter);
    brand->setGeometry(0, 196, 375, 32);

    m_userAccountTextFiled->setObjectName(QStringLiteral("userAccountTextFiled"));
    m_userAccountTextFiled->setTextFiledIcon(
        UIImage::imageNamed(QStringLiteral("login_account"), {15, 15}));
    m_userAccountTextFiled->setPlaceholderText(QStringLiteral("手机号码"));
    m_userAccountTextFiled->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    m_userPasswordTextFiled->setObjectName(QStringLiteral("userPasswordTextFiled"));
    m_userPasswordTextFiled->setTextFiledIcon(
        UIImage::imageNamed(QStringLiteral("login_password"), {15, 15}));
    m_userPasswordTextFiled->setPlaceholderText(QStringLiteral("密码"));
    m_userPasswordTextFiled->setEchoMode(QLineEdit::Password);
    const int left = (375 - kFieldWidth) / 2;
    m_userAccountTextFiled->setGeometry(left, 262, kFieldWidth, kFieldHeight);
    m_userPasswordTextFiled->setGeometry(left, 318, kFieldWidth, kFieldHeight);

    m_loginButton->setObjectName(QStringLiteral("loginButton"));
    m_loginButton->setCursor(Qt::PointingHandCursor);
    m_loginButton->setGeometry(left, 398, kFieldWidth, kFieldHeight);
    QFont buttonFont = m_loginButton->font();
    buttonFont.setPixelSize(17);
    m_loginButton->setFont(buttonFont);
    m_loginButton->setStyleSheet(
        QStringLiteral("QPushButton { background: #26b597; color: white; border: none; "
                       "border-radius: 3px; } QPushButton:pressed { background: #1f9a80; }"));

    connect(m_loginButton, &QPushButton::clicked, this, [this] { loginAction(); });
    // Return in the account field goes on to the password; in the password it closes the
    // keyboard.
    connect(m_userAccountTextFiled, &QLineEdit::returnPressed, this,
            [this] { m_userPasswordTextFiled->setFocus(); });
    connect(m_userPasswordTextFiled, &QLineEdit::returnPressed, this, [this] { closeKeyboard(); });
}

LoginViewController::~LoginViewController() = default;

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
    m_sentAccount = account;
    callService({.method = QStringLiteral("UserLogin"),
                 .params = {{QStringLiteral("phone"), account}, {QStringLiteral("pwd"), password}},
                 .progressText = QStringLiteral("登录中..."),
                 .logLabel = QStringLiteral("用户登陆："),
                 .submit = true},
                [this](const QVariantMap& reply) { doLoginRequestFinished(reply); });
}

void LoginViewController::doLoginRequestFinished(const QVariantMap& reply) {
    const QString msg = replyMsg(reply);
    if (msg == QLatin1String("1")) {
        showHUDResultStatus(ResultSuccess, QStringLiteral("登录成功"));
        QVariantMap userInfo{{UserInfoKey::UserAccount, m_sentAccount}};
        for (const QString& key : Tools::userInfoReplyKeys()) {
            if (reply.contains(key))
                userInfo.insert(key, reply.value(key));
            else if (key != UserInfoKey::IdotCount)
                userInfo.insert(key, QStringLiteral(""));
        }
        Tools::setUserInfo(userInfo);
        if (const auto block = m_loginFinishedBlock)
            block();
        leaveAfter(1500, {}, false);
    } else if (msg == QLatin1String("0")) {
        showHUDResultStatus(ResultError, QStringLiteral("账号不存在"));
    } else if (msg == QLatin1String("2")) {
        hideHUD();
        showAlert(QStringLiteral("温馨提示"),
                  QStringLiteral("恭喜您!您的账号为店长账号，已自动注册激活成功！请重新登陆。"),
                  {{QStringLiteral("确定"), AlertView::ButtonStyle::Cancel, {}}});
    } else if (msg == QLatin1String("-1")) {
        showHUDResultStatus(ResultError, QStringLiteral("密码错误"));
    } else if (msg == QLatin1String("-2")) {
        showHUDResultStatus(ResultOutTime, QStringLiteral("账号被停用"));
    } else {
        showHUDResultStatus(ResultError, QStringLiteral("服务器错误"));
    }
}

void LoginViewController::dismissToMainVC() {
    BaseNavigationController* navigation = navigationController();
    if (navigation && navigation->topViewController() == this)
        navigation->popViewControllerAnimated(false);
}

void LoginViewController::closeKeyboard() {
    m_userAccountTextFiled->clearFocus();
    m_userPasswordTextFiled->clearFocus();
}

void LoginViewController::keyboardWillShow(int height) {
    m_keyboardHeight = height;
    m_scrollView->setGeometry(0, 0, width(), qMax(0, this->height() - height));
}

void LoginViewController::keyboardWillHide() {
    m_keyboardHeight = 0;
    m_scrollView->setGeometry(rect());
}

void LoginViewController::resizeEvent(QResizeEvent* event) {
    BaseViewController::resizeEvent(event);
    m_scrollView->setGeometry(0, 0, width(), qMax(0, height() - m_keyboardHeight));
    m_content->resize(width(), qMax(kContentHeight, height()));
}

bool LoginViewController::eventFilter(QObject* watched, QEvent* event) {
    // A touch outside the fields closes the keyboard.
    if (watched == m_content && event->type() == QEvent::MouseButtonPress)
        closeKeyboard();
    return BaseViewController::eventFilter(watched, event);
}
