#pragma once

#include "frame/AlertView.h"
#include "frame/ServiceCall.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <initializer_list>
#include <memory>

class BaseNavigationController;
class NavigationItem;
class ProgressHUD;
class QAbstractButton;
class QPushButton;
class SoapRequest;

// The base of every screen. It owns the screen's SoapRequest and its progress or result
// indicator, offers the login test and the way to the login screen, builds the screen's
// navigation-bar item, refreshes the session record, and cancels the call in flight when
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

    // Created on first use; one per screen.
    SoapRequest& soapRequest();

    // Sends one call through the screen's SoapRequest: shows the progress text (if any),
    // logs the reply under the call's label and hands it to onReply; a transport failure
    // shows showHUDError(), a SOAP fault showHUDOutTime() (unless the call is silent).
    void callService(ServiceCall call, ReplyHandler onReply);
    // The result code of a decoded reply ("1", "0", ...); empty when there is none.
    static QString replyMsg(const QVariantMap& reply);
    // The fields of a login or user-information reply that make up the session record
    // (all but the account typed at login); "IdotCount" is the one a reply may lack.
    static const QStringList& userInfoReplyKeys();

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
    void updateUserInfoFinished(const QVariantMap& reply);
    void watchKeyboard();
    ProgressHUD* resultHUD();

    QPointer<BaseNavigationController> m_navigationController;
    std::unique_ptr<SoapRequest> m_soapRequest;
    QPointer<ProgressHUD> m_hud;
    QPointer<NavigationItem> m_navigationItem;
    QPointer<QPushButton> m_rightBarButton;
    std::function<void()> m_updateBlock;
    bool m_viewLoaded = false;
    bool m_isRightItem = false;
    bool m_isbackButtonItem = false;
    bool m_isCancelButtonItem = false;
};
