/*
 * Implements the screen base: lifecycle hooks, service calls with their progress and result
 * indicators, alerts, pushing screens and the session refresh. sendCall makes one SoapRequest per
 * call and keeps it in m_calls. Every outcome goes through callEnded, which marks the request
 * ended once, stops the bar's activity indicator when none remain in flight, and frees ended
 * requests in a later scheduled task. m_submitState lets one submit run at a time and stays
 * Leaving after leaveAfter. Reply and failure handlers hold a QPointer to the screen and do
 * nothing once it is gone.
 */
#include "frame/BaseViewController.h"

#include "frame/ActivityIndicatorView.h"
#include "frame/BaseNavigationController.h"
#include "frame/NavigationItem.h"
#include "frame/Palette.h"
#include "frame/ProgressHUD.h"
#include "frame/ScreenRoutes.h"
#include "frame/UIImage.h"
#include "platform/Log.h"
#include "service/SoapRequest.h"
#include "state/Tools.h"
#include "state/Utility.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QJsonDocument>
#include <QPushButton>

#include <algorithm>
#include <utility>

namespace {

const QString kImageSuccess = QStringLiteral("request_sucesses");
const QString kImageError = QStringLiteral("network_error");
const QString kImageOutTime = QStringLiteral("network_outtime");

} // namespace

const QString BaseViewController::kNetworkErrorText = QStringLiteral("网络连接失败");
const QString BaseViewController::kOutTimeText = QStringLiteral("数据请求失败");
const QString BaseViewController::kSystemErrorText = QStringLiteral("系统错误");

BaseViewController::BaseViewController(QWidget* parent)
    : QWidget(parent)
    , m_navigationItem(new NavigationItem) {
    // With auto-fill on, the screen paints the palette's Window colour behind its children instead
    // of letting what lies beneath show through.
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Palette::screenBackground);
    setPalette(palette);
    watchKeyboard();
}

BaseViewController::~BaseViewController() {
    // The item lives in the navigation bar while the screen is on a stack.
    delete m_navigationItem.data();
}

void BaseViewController::loadViewIfNeeded() {
    // Guards viewDidLoad so it runs once per screen however often the navigation controller asks.
    if (m_viewLoaded)
        return;
    m_viewLoaded = true;
    viewDidLoad();
}

void BaseViewController::viewDidLoad() {
    NavigationItem* item = m_navigationItem;
    // More than one screen on the stack means this one is not the root, so the root never gets a
    // back button.
    const bool pushed =
        m_navigationController && m_navigationController->viewControllers().size() > 1;
    if (pushed && m_isbackButtonItem) {
        QPushButton* back = item->leftButton();
        back->setIcon(UIImage::iconNamed(QStringLiteral("nav_back"), {24, 24}));
        connect(back, &QPushButton::clicked, this, [this] { backButtonItemAction(); });
    }
    // The cancel flag uses the same left button and icon as the back flag, but with
    // cancelButtonAction as its handler.
    if (m_isCancelButtonItem) {
        QPushButton* cancel = item->leftButton();
        cancel->setIcon(UIImage::iconNamed(QStringLiteral("nav_back"), {24, 24}));
        connect(cancel, &QPushButton::clicked, this, [this] { cancelButtonAction(); });
    }
    if (m_isRightItem) {
        // Kept so rightBarButton() and rightItemAction() reach this same button later.
        m_rightBarButton = item->rightButton();
        connect(m_rightBarButton, &QPushButton::clicked, this,
                [this] { rightItemAction(m_rightBarButton); });
    }
}

void BaseViewController::viewWillAppear() {}

void BaseViewController::viewWillDisappear() {
    m_navigationItem->activityIndicator()->stopAnimating();
    // Leaving the top of the stack ends the screen's calls; their failure paths then end through
    // callEnded.
    cancelServiceCalls();
}

BaseNavigationController* BaseViewController::navigationController() const {
    return m_navigationController;
}

void BaseViewController::setNavigationController(BaseNavigationController* navigationController) {
    m_navigationController = navigationController;
}

bool BaseViewController::callService(ServiceCall call, ReplyCases cases, ReplyHandler otherCodes) {
    return sendCall(std::move(call),
                    [this, cases = std::move(cases),
                     otherCodes = std::move(otherCodes)](const QVariantMap& reply) {
                        const QString msg = replyMsg(reply);
                        // The first case whose msg equals the reply's Msg wins, and a case without
                        // a handler swallows that code. Example: with cases for "1" and "0", a
                        // reply whose Msg is "-1" falls through to otherCodes, or to
                        // showUnlistedReply when none is given.
                        for (const ReplyCase& replyCase : cases) {
                            if (replyCase.msg == msg) {
                                if (replyCase.handle)
                                    replyCase.handle(reply);
                                return;
                            }
                        }
                        if (otherCodes)
                            otherCodes(reply);
                        else
                            showUnlistedReply(reply);
                    });
}

bool BaseViewController::callService(ServiceCall call, ReplyHandler onReply) {
    // Every reply reaches onReply whatever its Msg; an empty handler still lets the call run its
    // indicators and logging.
    return sendCall(std::move(call), [onReply = std::move(onReply)](const QVariantMap& reply) {
        if (onReply)
            onReply(reply);
    });
}

bool BaseViewController::sendCall(ServiceCall call,
                                  std::function<void(const QVariantMap&)> onReply) {
    if (call.submit) {
        // A second submit while one runs, or after leaveAfter has set Leaving, is refused before
        // any indicator shows or any request is made.
        if (m_submitState != SubmitState::Idle)
            return false;
        m_submitState = SubmitState::Running;
    }
    if (!call.progressText.isEmpty())
        showHUDWithView(this, call.progressText);
    m_navigationItem->activityIndicator()->startAnimating();

    m_calls.push_back(std::make_unique<SoapRequest>());
    SoapRequest* request = m_calls.back().get();

    // The handlers live in the call's SoapRequest, which this screen owns; the guard also
    // covers a handler that runs while the screen is being torn down.
    const QPointer<BaseViewController> self(this);
    const bool submit = call.submit;
    // Shared by both failure paths: it reports false when the screen is gone, so nothing is shown
    // on a destroyed screen, and it returns a submit to Idle so the user can try again.
    const auto ended = [self, request, submit] {
        if (!self)
            return false;
        self->callEnded(request);
        if (submit && self->m_submitState == SubmitState::Running)
            self->m_submitState = SubmitState::Idle;
        return true;
    };
    const bool silent = call.silentFailures;
    const auto failed = [self, afterFailure = std::move(call.afterFailure)] {
        if (self && afterFailure)
            afterFailure();
    };
    request->postRequestWithSoapNamespace(
        call.method, &call.params,
        [self, request, submit, label = call.logLabel,
         onReply = std::move(onReply)](const QVariant& reply) {
            if (!self)
                return;
            if (label) {
                // The reply is logged as compact JSON, shortened by logExcerpt; an empty label
                // logs the text alone.
                const QString text = SoapRequest::logExcerpt(
                    reply.isNull() ? QStringLiteral("(null)")
                                   : QString::fromUtf8(QJsonDocument::fromVariant(reply).toJson(
                                         QJsonDocument::Compact)));
                if (label->isEmpty())
                    kLog() << text;
                else
                    kLog() << *label << text;
            }
            // The submit is over once its reply is in; a handler that closes the screen
            // (leaveAfter) keeps further submits away for good.
            if (submit && self->m_submitState == SubmitState::Running)
                self->m_submitState = SubmitState::Idle;
            // The reply handler may close or delete the screen, which is why self is checked again
            // before callEnded.
            onReply(reply.toMap());
            if (self)
                self->callEnded(request);
        },
        [self, ended, silent, failed](const QString&) {
            // Transport failure: the network error shows unless the call is silent, then
            // afterFailure runs.
            if (!ended())
                return;
            if (!silent)
                self->showHUDError();
            failed();
        },
        [self, ended, silent, failed](const QString&) {
            // SOAP fault or unreadable reply: the timeout indicator shows instead, under the same
            // silence and afterFailure rules.
            if (!ended())
                return;
            if (!silent)
                self->showHUDOutTime();
            failed();
        });
    return true;
}

void BaseViewController::callEnded(SoapRequest* request) {
    // A request can end through more than one path, so repeats are ignored and the in-flight count
    // stays right.
    if (std::find(m_endedCalls.cbegin(), m_endedCalls.cend(), request) != m_endedCalls.cend())
        return;
    m_endedCalls.push_back(request);
    // Example: three requests sent and two ended leaves one in flight, so the activity indicator
    // keeps running until the third ends.
    if (serviceCallsInFlight() == 0)
        m_navigationItem->activityIndicator()->stopAnimating();
    // A request is released only once its own handler has returned.
    m_releaseEndedCalls.startOnce(0, [this] {
        // std::exchange empties m_endedCalls as the ended requests are erased from m_calls, so the
        // in-flight count stays m_calls minus m_endedCalls afterwards.
        for (SoapRequest* ended : std::exchange(m_endedCalls, {}))
            std::erase_if(m_calls, [ended](const auto& call) { return call.get() == ended; });
    });
}

int BaseViewController::serviceCallsInFlight() const {
    return int(m_calls.size() - m_endedCalls.size());
}

void BaseViewController::cancelServiceCalls() {
    // Requests are gathered before any cancel, since cancelling can run a failure handler that
    // appends to m_endedCalls while it is being searched.
    std::vector<SoapRequest*> inFlight;
    for (const auto& call : m_calls) {
        if (std::find(m_endedCalls.cbegin(), m_endedCalls.cend(), call.get()) ==
            m_endedCalls.cend())
            inFlight.push_back(call.get());
    }
    for (SoapRequest* request : inFlight)
        request->cancelRequest();
}

void BaseViewController::showUnlistedReply(const QVariantMap& reply) {
    const QString markWord = reply.value(QStringLiteral("MarkWord")).toString();
    showHUDResultStatus(ResultError, markWord.isEmpty() ? kSystemErrorText : markWord);
}

void BaseViewController::leaveAfter(int ms, std::function<void()> beforeLeaving, bool animated) {
    // Set at once rather than when the timer fires, so a submit tapped during the delay is
    // refused.
    m_submitState = SubmitState::Leaving;
    m_leaveTask.startOnce(ms, [this, animated, beforeLeaving = std::move(beforeLeaving)] {
        // beforeLeaving can delete the screen, so the guard is taken before it runs.
        const QPointer<BaseViewController> self(this);
        if (beforeLeaving)
            beforeLeaving();
        if (!self)
            return;
        BaseNavigationController* navigation = navigationController();
        // The pop happens only while this screen is still on top; a screen pushed over it in the
        // meantime is not popped.
        if (navigation && navigation->topViewController() == this)
            navigation->popViewControllerAnimated(animated);
    });
}

QString BaseViewController::replyMsg(const QVariantMap& reply) {
    return reply.value(QStringLiteral("Msg")).toString();
}

void BaseViewController::showHUDWithView(QWidget* view, const QString& labelText) {
    // With the network unreachable no progress indicator is shown at all, and the previous
    // indicator is left as it is.
    if (!Utility::isNetworkReachable())
        return;
    if (m_hud) {
        // A result indicator still counting down its hide delay finishes on its own; a
        // progress indicator would otherwise stay on screen for good.
        if (m_hud->isShowing() && m_hud->mode() == ProgressHUD::Mode::Indeterminate)
            m_hud->hideHUD();
        // The old indicator is dropped from m_hud and freed once hidden, so only the new one is
        // reused by result calls.
        m_hud->releaseWhenHidden();
    }
    m_hud = new ProgressHUD(view ? view : this);
    m_hud->setMode(ProgressHUD::Mode::Indeterminate);
    m_hud->setLabelText(labelText);
    m_hud->showOn();
}

ProgressHUD* BaseViewController::resultHUD() {
    // A result reuses the current indicator, progress or not, and switches it to the custom-view
    // mode, so a result replaces the progress spinner in place; a new one is made on this screen
    // only when none exists.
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
    // Results hide after 2000 ms; the network error in showHUDError stays for 3000.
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
    // The alert goes over the navigation controller when there is one, so it also covers the bar;
    // the screen itself is the fallback.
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

bool BaseViewController::pushScreen(BaseViewController* screen, bool animated) {
    if (!screen)
        return false;
    if (!m_navigationController) {
        // The screen is taken over either way: with no stack to push onto it is deleted rather
        // than left without an owner.
        delete screen;
        return false;
    }
    m_navigationController->pushViewController(screen, animated);
    return true;
}

void BaseViewController::pushToLoginVC() {
    openScreen(Route::Login{}, false);
}

void BaseViewController::updateUserInfo() {
    if (!isLogin())
        return;
    // Silent, so a failed refresh shows no indicator; the reply reaches updateUserInfoFinished
    // whatever its code.
    callService({.method = QStringLiteral("getUserInfo"),
                 .params = {{QStringLiteral("phone"), Tools::getUserPhoneFromUserInfo()}},
                 .silentFailures = true},
                [this](const QVariantMap& reply) { updateUserInfoFinished(reply); });
}

void BaseViewController::updateUserInfoFinished(const QVariantMap& reply) {
    const QString msg = replyMsg(reply);
    // "1" merges the reply into the stored user record; "-1" means the account is disabled and
    // ends the session after the alert; any other code changes nothing.
    if (msg == QLatin1String("1")) {
        std::optional<QVariantMap> userInfo = Tools::getUserInfoFromUserDefauts();
        // A session that ended while the refresh was under way stays ended.
        if (!userInfo)
            return;
        // The account stays as typed at login; a field the reply lacks keeps its value.
        for (const QString& key : Tools::userInfoReplyKeys()) {
            if (reply.contains(key))
                userInfo->insert(key, reply.value(key));
        }
        Tools::setUserInfo(*userInfo);
        // Copied before the call, so a block that replaces or clears m_updateBlock does not
        // destroy the function while it runs.
        if (const auto block = m_updateBlock)
            block();
    } else if (msg == QLatin1String("-1")) {
        showAlert(
            QStringLiteral("温馨提示"),
            QStringLiteral("非常抱歉，当前账号已被停用。请在启用后再登陆此账号，或登录其它账号。"),
            {{QStringLiteral("确定"), AlertView::ButtonStyle::Cancel, [this] {
                  // The stored session is removed before the login screen is pushed, so isLogin()
                  // already returns false there.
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
        // The keyboard rectangle's height is rounded to whole pixels; a visible keyboard that
        // reports zero height counts as hidden.
        const int height = qRound(inputMethod->keyboardRectangle().height());
        if (inputMethod->isVisible() && height > 0)
            keyboardWillShow(height);
        else
            keyboardWillHide();
    };
    connect(inputMethod, &QInputMethod::visibleChanged, this, changed);
    // Both signals lead to the same check, so showing the keyboard and resizing it each report the
    // current height.
    connect(inputMethod, &QInputMethod::keyboardRectangleChanged, this, changed);
}
