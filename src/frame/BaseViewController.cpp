#include "frame/BaseViewController.h"

#include "frame/ActivityIndicatorView.h"
#include "frame/BaseNavigationController.h"
#include "frame/NavigationItem.h"
#include "frame/ProgressHUD.h"
#include "frame/UIImage.h"
#include "platform/Log.h"
#include "screens/account/LoginViewController.h"
#include "service/SoapRequest.h"
#include "state/Tools.h"
#include "state/Utility.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QJsonDocument>
#include <QPushButton>

namespace {

const QString kImageSuccess = QStringLiteral("request_sucesses");
const QString kImageError = QStringLiteral("network_error");
const QString kImageOutTime = QStringLiteral("network_outtime");

} // namespace

const QString BaseViewController::kNetworkErrorText = QStringLiteral("网络连接失败");
const QString BaseViewController::kOutTimeText = QStringLiteral("数据请求失败");

BaseViewController::BaseViewController(QWidget* parent)
    : QWidget(parent)
    , m_navigationItem(new NavigationItem) {
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(0xf2, 0xf2, 0xf2));
    setPalette(palette);
    watchKeyboard();
}

BaseViewController::~BaseViewController() {
    // The item lives in the navigation bar while the screen is on a stack.
    delete m_navigationItem.data();
}

void BaseViewController::loadViewIfNeeded() {
    if (m_viewLoaded)
        return;
    m_viewLoaded = true;
    viewDidLoad();
}

void BaseViewController::viewDidLoad() {
    NavigationItem* item = m_navigationItem;
    const bool pushed =
        m_navigationController && m_navigationController->viewControllers().size() > 1;
    if (pushed && m_isbackButtonItem) {
        QPushButton* back = item->leftButton();
        back->setIcon(UIImage::iconNamed(QStringLiteral("nav_back"), {24, 24}));
        connect(back, &QPushButton::clicked, this, [this] { backButtonItemAction(); });
    }
    if (m_isCancelButtonItem) {
        QPushButton* cancel = item->leftButton();
        cancel->setIcon(UIImage::iconNamed(QStringLiteral("nav_back"), {24, 24}));
        connect(cancel, &QPushButton::clicked, this, [this] { cancelButtonAction(); });
    }
    if (m_isRightItem) {
        m_rightBarButton = item->rightButton();
        connect(m_rightBarButton, &QPushButton::clicked, this,
                [this] { rightItemAction(m_rightBarButton); });
    }
}

void BaseViewController::viewWillAppear() {}

void BaseViewController::viewWillDisappear() {
    m_navigationItem->activityIndicator()->stopAnimating();
    if (m_soapRequest)
        m_soapRequest->cancelRequest();
}

BaseNavigationController* BaseViewController::navigationController() const {
    return m_navigationController;
}

void BaseViewController::setNavigationController(BaseNavigationController* navigationController) {
    m_navigationController = navigationController;
}

SoapRequest& BaseViewController::soapRequest() {
    if (!m_soapRequest)
        m_soapRequest = std::make_unique<SoapRequest>();
    return *m_soapRequest;
}

void BaseViewController::callService(ServiceCall call, ReplyHandler onReply) {
    if (!call.progressText.isEmpty())
        showHUDWithView(this, call.progressText);
    m_navigationItem->activityIndicator()->startAnimating();

    // The handlers live in this screen's SoapRequest and die with it; the guard also covers
    // a handler that runs while the screen is being torn down.
    const QPointer<BaseViewController> self(this);
    const auto ended = [self] {
        if (self && self->m_navigationItem)
            self->m_navigationItem->activityIndicator()->stopAnimating();
    };
    const bool silent = call.silentFailures;
    soapRequest().postRequestWithSoapNamespace(
        call.method, &call.params,
        [self, ended, label = call.logLabel, onReply = std::move(onReply)](const QVariant& reply) {
            if (!self)
                return;
            ended();
            if (!label.isEmpty()) {
                const QString text =
                    reply.isNull() ? QStringLiteral("(null)")
                                   : QString::fromUtf8(QJsonDocument::fromVariant(reply).toJson(
                                         QJsonDocument::Compact));
                kLog() << label << text;
            }
            if (onReply)
                onReply(reply.toMap());
        },
        [self, ended, silent](const QString&) {
            if (!self)
                return;
            ended();
            if (!silent)
                self->showHUDError();
        },
        [self, ended, silent](const QString&) {
            if (!self)
                return;
            ended();
            if (!silent)
                self->showHUDOutTime();
        });
}

const QStringList& BaseViewController::userInfoReplyKeys() {
    static const QStringList keys = {
        UserInfoKey::UserPhone,   UserInfoKey::UserType,    UserInfoKey::ShopName,
        UserInfoKey::ShopOwner,   UserInfoKey::ShopAddress, UserInfoKey::Customers,
        UserInfoKey::PayCode,     UserInfoKey::UserName,    UserInfoKey::BankName,
        UserInfoKey::BankAddress, UserInfoKey::IdotCount,
    };
    return keys;
}

QString BaseViewController::replyMsg(const QVariantMap& reply) {
    return reply.value(QStringLiteral("Msg")).toString();
}

void BaseViewController::showHUDWithView(QWidget* view, const QString& labelText) {
    if (!Utility::isNetworkReachable())
        return;
    if (m_hud) {
        // A result indicator still counting down its hide delay finishes on its own; a
        // progress indicator would otherwise stay on screen for good.
        if (m_hud->isShowing() && m_hud->mode() == ProgressHUD::Mode::Indeterminate)
            m_hud->hideHUD();
        m_hud->releaseWhenHidden();
    }
    m_hud = new ProgressHUD(view ? view : this);
    m_hud->setMode(ProgressHUD::Mode::Indeterminate);
    m_hud->setLabelText(labelText);
    m_hud->showOn();
}

ProgressHUD* BaseViewController::resultHUD() {
    if (!m_hud)
        m_hud = new ProgressHUD(this);
    m_hud->setMode(ProgressHUD::Mode::CustomView);
    return m_hud;
}

void BaseViewController::showHUDResultStatus(int status, const QString& labelText) {
    ProgressHUD* hud = resultHUD();
    switch (status) {
    case ResultSuccess:
        hud->setCustomImage(kImageSuccess);
        break;
    case ResultError:
        hud->setCustomImage(kImageError);
        break;
    case ResultOutTime:
        hud->setCustomImage(kImageOutTime);
        break;
    default:
        break; // the indicator keeps its image
    }
    hud->setLabelText(labelText);
    hud->showOn(this);
    hud->hideAfterDelay(2000);
}

void BaseViewController::showHUDError() {
    ProgressHUD* hud = resultHUD();
    hud->setCustomImage(kImageError);
    hud->setLabelText(kNetworkErrorText);
    hud->showOn(this);
    hud->hideAfterDelay(3000);
}

void BaseViewController::showHUDOutTime() {
    ProgressHUD* hud = resultHUD();
    hud->setCustomImage(kImageOutTime);
    hud->setLabelText(kOutTimeText);
    hud->showOn(this);
    hud->hideAfterDelay(2000);
}

void BaseViewController::hideHUD() {
    if (m_hud)
        m_hud->hideHUD();
}

AlertView* BaseViewController::showAlert(const QString& title, const QString& message,
                                         std::initializer_list<AlertButton> buttons) {
    QWidget* window = m_navigationController ? static_cast<QWidget*>(m_navigationController)
                                             : static_cast<QWidget*>(this);
    auto* alert = new AlertView(title, message, window, this);
    for (const AlertButton& button : buttons)
        alert->addButton(button.title, button.style, button.handler);
    alert->show();
    return alert;
}

bool BaseViewController::isLogin() const {
    return Tools::getUserInfoFromUserDefauts().has_value();
}

void BaseViewController::pushToLoginVC() {
    if (m_navigationController)
        m_navigationController->pushViewController(new LoginViewController, false);
}

void BaseViewController::updateUserInfo() {
    if (!isLogin())
        return;
    callService({.method = QStringLiteral("getUserInfo"),
                 .params = {{QStringLiteral("phone"), Tools::getUserPhoneFromUserInfo()}},
                 .silentFailures = true},
                [this](const QVariantMap& reply) { updateUserInfoFinished(reply); });
}

void BaseViewController::updateUserInfoFinished(const QVariantMap& reply) {
    const QString msg = replyMsg(reply);
    if (msg == QLatin1String("1")) {
        std::optional<QVariantMap> userInfo = Tools::getUserInfoFromUserDefauts();
        // A session that ended while the refresh was under way stays ended.
        if (!userInfo)
            return;
        // The account stays as typed at login; a field the reply lacks keeps its value.
        for (const QString& key : userInfoReplyKeys()) {
            if (reply.contains(key))
                userInfo->insert(key, reply.value(key));
        }
        Tools::setUserInfo(*userInfo);
        if (const auto block = m_updateBlock)
            block();
    } else if (msg == QLatin1String("-1")) {
        showAlert(
            QStringLiteral("温馨提示"),
            QStringLiteral("非常抱歉，当前账号已被停用。请在启用后再登陆此账号，或登录其它账号。"),
            {{QStringLiteral("确定"), AlertView::ButtonStyle::Cancel, [this] {
                  Tools::removeUserInfo();
                  pushToLoginVC();
              }}});
    }
}

ProgressHUD* BaseViewController::hud() const {
    return m_hud;
}

NavigationItem* BaseViewController::navigationItem() const {
    return m_navigationItem;
}

QPushButton* BaseViewController::rightBarButton() const {
    return m_rightBarButton;
}

void BaseViewController::setTitle(const QString& title) {
    m_navigationItem->setTitleText(title);
}

QString BaseViewController::title() const {
    return m_navigationItem->titleText();
}

void BaseViewController::setTitleView(QWidget* view) {
    m_navigationItem->setTitleView(view);
}

void BaseViewController::backButtonItemAction() {
    if (m_navigationController)
        m_navigationController->popViewControllerAnimated(true);
}

void BaseViewController::cancelButtonAction() {
    // Screens are only ever pushed, never presented, so leaving is a pop.
    if (m_navigationController)
        m_navigationController->popViewControllerAnimated(true);
}

void BaseViewController::rightItemAction(QAbstractButton*) {}

void BaseViewController::keyboardWillShow(int) {}

void BaseViewController::keyboardWillHide() {}

void BaseViewController::watchKeyboard() {
    QInputMethod* inputMethod = QGuiApplication::inputMethod();
    if (!inputMethod)
        return;
    const auto changed = [this, inputMethod] {
        const int height = qRound(inputMethod->keyboardRectangle().height());
        if (inputMethod->isVisible() && height > 0)
            keyboardWillShow(height);
        else
            keyboardWillHide();
    };
    connect(inputMethod, &QInputMethod::visibleChanged, this, changed);
    connect(inputMethod, &QInputMethod::keyboardRectangleChanged, this, changed);
}
