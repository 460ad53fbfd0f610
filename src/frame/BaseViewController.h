#pragma once

#include "frame/AlertView.h"
#include "frame/ScreenRegistry.h"
#include "frame/ServiceCall.h"
#include "platform/Scheduler.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

class BaseNavigationController;
class NavigationItem;
class ProgressHUD;
class QAbstractButton;
class QPushButton;
class SoapRequest;

// The base of every screen. It owns the screen's service calls and its progress or result
// indicator, offers the login test and the way to the login screen, builds the screen's
// navigation-bar item, refreshes the session record, and cancels the calls in flight when
// the screen is covered or left.
//
// The navigation controller calls viewDidLoad() once before the screen first appears, then
// viewWillAppear() and viewWillDisappear() as the screen comes to the top of the stack and
// leaves it. Overrides call the base first.
class BaseViewController : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BaseViewController)

public:
    // Kinds of showHUDResultStatus().
    static constexpr int ResultSuccess = 0;
    static constexpr int ResultError = 1;
    static constexpr int ResultOutTime = 2;

    static const QString kNetworkErrorText; // "网络连接失败"
    static const QString kOutTimeText;      // "数据请求失败"

    explicit BaseViewController(QWidget* parent = nullptr);
    ~BaseViewController() override;

    // Lifecycle, called by the navigation controller.
    virtual void viewDidLoad();
    virtual void viewWillAppear();
    virtual void viewWillDisappear();
    bool isViewLoaded() const { return m_viewLoaded; }
    void loadViewIfNeeded();

    BaseNavigationController* navigationController() const;
    void setNavigationController(BaseNavigationController* navigationController);

    // Sends one call with its own request object, so calls in flight together each reach
    // their own handler: shows the progress text (if any), logs the reply under the call's
    // label and hands it to the case listing its "Msg". A code no case lists goes to
    // otherCodes when given, else to showUnlistedReply(). A transport failure shows
    // showHUDError(); a SOAP fault or an unreadable reply showHUDOutTime() (unless silent).
    // Returns false, sending nothing, for a submit while another submit of this screen is
    // under way (see leaveAfter()).
    bool callService(ServiceCall call, ReplyCases cases, ReplyHandler otherCodes = {});
    // As above, with one handler for every decoded reply whatever its code: for methods whose
    // replies carry no result code.
    bool callService(ServiceCall call, ReplyHandler onReply);
    // The rule for a result code a screen does not list: the reply's "MarkWord" as an error
    // status when it has one, else "系统错误".
    void showUnlistedReply(const QVariantMap& reply);
    static const QString kSystemErrorText; // "系统错误"
    // Calls sent and not yet ended.
    int serviceCallsInFlight() const;
    // Cancels every call in flight; each one's failure handler runs once.
    void cancelServiceCalls();
    // A submit call is running, or the screen is closing after one succeeded.
    bool isSubmitting() const { return m_submitState != SubmitState::Idle; }
    // After a successful submit: no further submit is sent; ms later beforeLeaving runs (the
    // screen's finishedBlock) and the screen leaves its stack, when it is still on top.
    void leaveAfter(int ms, std::function<void()> beforeLeaving = {}, bool animated = true);
    // The result code of a decoded reply ("1", "0", ...); empty when there is none.
    static QString replyMsg(const QVariantMap& reply);

    // Indicators. At most one per screen: a result call reuses the indicator in use.
    void showHUDWithView(QWidget* view, const QString& labelText);
    void showHUDResultStatus(int status, const QString& labelText);
    void showHUDError();
    void showHUDOutTime();
    void hideHUD();
    ProgressHUD* hud() const;

    // A titled alert over the window with the given buttons; a handler runs only while this
    // screen exists.
    struct AlertButton {
        QString title;
        AlertView::ButtonStyle style = AlertView::ButtonStyle::Cancel;
        AlertView::Handler handler;
    };
    AlertView* showAlert(const QString& title, const QString& message,
                         std::initializer_list<AlertButton> buttons);

    // Navigation. Pushes the screen that serves route onto this screen's stack; false when no
    // screen serves it (the control that asked should not have been shown).
    template <typename Route> bool openScreen(const Route& route, bool animated = true) {
        return pushScreen(ScreenRegistry::create(route), animated);
    }
    // Pushes screen, or deletes it when this screen is on no stack; false for null.
    bool pushScreen(BaseViewController* screen, bool animated = true);

    // Session.
    bool isLogin() const;
    void pushToLoginVC();
    void updateUserInfo();
    void setUpdateBlock(std::function<void()> block) { m_updateBlock = std::move(block); }
    const std::function<void()>& updateBlock() const { return m_updateBlock; }

    // Navigation bar. The flags are set before the view loads.
    void setTitle(const QString& title);
    QString title() const;
    void setTitleView(QWidget* view);
    NavigationItem* navigationItem() const;
    void setIsRightItem(bool on) { m_isRightItem = on; }
    bool isRightItem() const { return m_isRightItem; }
    void setIsbackButtonItem(bool on) { m_isbackButtonItem = on; }
    bool isbackButtonItem() const { return m_isbackButtonItem; }
    void setIsCancelButtonItem(bool on) { m_isCancelButtonItem = on; }
    bool isCancelButtonItem() const { return m_isCancelButtonItem; }
    // Exists once the view has loaded with isRightItem set.
    QPushButton* rightBarButton() const;

    virtual void backButtonItemAction();
    virtual void cancelButtonAction();
    // The right button's action; screens with a right button override it.
    virtual void rightItemAction(QAbstractButton* button);

protected:
    // The on-screen keyboard appeared with the given height, or went away.
    virtual void keyboardWillShow(int height);
    virtual void keyboardWillHide();

private:
    enum class SubmitState { Idle, Running, Leaving };

    bool sendCall(ServiceCall call, std::function<void(const QVariantMap&)> onReply);
    void callEnded(SoapRequest* request);
    void updateUserInfoFinished(const QVariantMap& reply);
    void watchKeyboard();
    ProgressHUD* resultHUD();

    QPointer<BaseNavigationController> m_navigationController;
    std::vector<std::unique_ptr<SoapRequest>> m_calls;
    std::vector<SoapRequest*> m_endedCalls;
    ScheduledTask m_releaseEndedCalls;
    SubmitState m_submitState = SubmitState::Idle;
    ScheduledTask m_leaveTask;
    QPointer<ProgressHUD> m_hud;
    QPointer<NavigationItem> m_navigationItem;
    QPointer<QPushButton> m_rightBarButton;
    std::function<void()> m_updateBlock;
    bool m_viewLoaded = false;
    bool m_isRightItem = false;
    bool m_isbackButtonItem = false;
    bool m_isCancelButtonItem = false;
};
