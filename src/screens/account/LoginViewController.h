#pragma once

#include "frame/BaseViewController.h"
#include "platform/Scheduler.h"

#include <functional>

class CustomerTextFiled;
class FormScrollView;
class QPushButton;
class QVBoxLayout;

// Sign-in of a shop owner or clerk with a mobile number and a password. A successful login
// stores the session record, runs loginFinishedBlock and leaves the screen 1.5 seconds later.
class LoginViewController final : public BaseViewController {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LoginViewController)

public:
    explicit LoginViewController(QWidget* parent = nullptr);
    ~LoginViewController() override;

    // Run once after a successful login, before the screen leaves.
    void setLoginFinishedBlock(std::function<void()> block) {
        m_loginFinishedBlock = std::move(block);
    }
    const std::function<void()>& loginFinishedBlock() const { return m_loginFinishedBlock; }

    void viewWillAppear() override;
    void viewWillDisappear() override;

    void loginAction();
    void doLoginRequestWithAccount(const QString& account, const QString& password);
    void doLoginRequestFinished(const QVariantMap& reply);
    void dismissToMainVC();
    // Opens the password reset with the account typed so far; the number it reset comes
    // back into the account field.
    void forgetPasswordAction();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void closeKeyboard();

    FormScrollView* m_scrollView;
    CustomerTextFiled* m_userAccountTextFiled;
    CustomerTextFiled* m_userPasswordTextFiled;
    QPushButton* m_loginButton;
    std::function<void()> m_loginFinishedBlock;
    // Where the fields and the login button are stacked (the way to a password reset joins
    // them).
    QVBoxLayout* m_formFields = nullptr;
    // The account of the login in flight: the one the service checked.
    QString m_sentAccount;
};
