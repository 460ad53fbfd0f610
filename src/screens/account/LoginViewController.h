#pragma once

#include "frame/BaseViewController.h"
#include "platform/Scheduler.h"

#include <functional>

class CustomerTextFiled;
class QPushButton;
class QScrollArea;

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

protected:
    void keyboardWillShow(int height) override;
    void keyboardWillHide() override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void closeKeyboard();

    QScrollArea* m_scrollView;
    QWidget* m_content;
    CustomerTextFiled* m_userAccountTextFiled;
    CustomerTextFiled* m_userPasswordTextFiled;
    QPushButton* m_loginButton;
    std::function<void()> m_loginFinishedBlock;
    // The account of the login in flight: the one the service checked.
    QString m_sentAccount;
    int m_keyboardHeight = 0;
};
