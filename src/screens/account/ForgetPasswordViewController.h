#pragma once

#include "frame/BaseViewController.h"

#include <functional>

class FormScrollView;
class QLineEdit;
class QPushButton;
class SmsCodeField;

// Sets a new password for a user who cannot log in, proven by an SMS verification code sent
// to the account's mobile number. Reached from the login screen, which receives the number
// back through rsetBlock after a successful reset; the user then logs in with the new
// password.
class ForgetPasswordViewController final : public BaseViewController {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ForgetPasswordViewController)

public:
    explicit ForgetPasswordViewController(QWidget* parent = nullptr);
    ~ForgetPasswordViewController() override;

    // Shown in the phone field when not empty; set before the screen is shown.
    void setUserPhone(const QString& userPhone);
    const QString& userPhone() const { return m_userPhone; }
    // Receives the phone field's text after a successful reset.
    void setRsetBlock(std::function<void(const QString&)> block) { m_rsetBlock = std::move(block); }

    void getCheckCodeAction();
    void getCheckCodeWithUserPhone(const QString& phone);
    void getCheckCodeFinished(const QVariantMap& reply);
    void submitAction();
    void doExchangePasswordWithUserPhone(const QString& phone, const QString& checkCode,
                                         const QString& newPassword);
    void doExchangePasswordFinished(const QVariantMap& reply);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    FormScrollView* m_scrollView;
    QLineEdit* m_userPhoneTextFiled;
    SmsCodeField* m_checkCodeTextFiled;
    QLineEdit* m_newPasswordTextFiled;
    QPushButton* m_submitButton;
    QString m_userPhone;
    std::function<void(const QString&)> m_rsetBlock;
    // A code request is under way: a second tap must not send the user a second code.
    bool m_askingForCode = false;
};
