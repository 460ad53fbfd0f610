// The account screens against the substitute service with its demo shop, in this process over
// real HTTP: a password reset with the code from the SMS outbox, then a login with the new
// password; a logout from the settings and a login as another user without a restart.
#include "support/DemoShopTest.h"

#include "frame/AlertView.h"
#include "frame/BaseNavigationController.h"
#include "frame/ProgressHUD.h"
#include "screens/account/ForgetPasswordViewController.h"
#include "screens/account/LoginViewController.h"
#include "screens/account/SettingViewController.h"
#include "screens/main/MainViewController.h"
#include "state/Tools.h"
#include "support/QtPrinters.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Every wait against the real HTTP service may take up to 20 seconds before it fails.
constexpr int kTimeoutMs = 20000;

// Finds the field by object name, clears it and sends one key press for each character, so the
// screen sees typing rather than setText. A missing field fails the test, but the ASSERT only
// returns from this helper.
void typeInto(QWidget* screen, const char* field, const QString& text) {
    auto* edit = screen->findChild<QLineEdit*>(QString::fromLatin1(field));
    ASSERT_NE(edit, nullptr) << field;
    edit->clear();
    for (const QChar c : text) {
        // Key code 0 carrying the character as text makes the line edit insert exactly that text.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(edit, &press);
    }
}

void click(QWidget* screen, const char* button) {
    // QAbstractButton::click emits clicked at once, so the screen's handler has run by the time
    // this returns.
    auto* target = screen->findChild<QAbstractButton*>(QString::fromLatin1(button));
    ASSERT_NE(target, nullptr) << button;
    target->click();
}

class AccountEndToEnd : public DemoShopTest {
protected:
    void SetUp() override {
        DemoShopTest::SetUp();
        // If the base setup failed, nothing below can run against the service.
        if (HasFatalFailure())
            return;
        // The test needs the clerk's login answer from the demo shop to be "1" before any screen
        // opens.
        clerk = demo.login(QStringLiteral("店员"));
        ASSERT_EQ(clerk.loginAnswer, "1");
        // Nobody logged in: the main screen opens the login over itself.
        main = new MainViewController;
        window = std::make_unique<BaseNavigationController>(main);
        window->show();
    }

    // Polls until the top screen is a LoginViewController. It returns null on timeout, so every
    // caller asserts on the result.
    LoginViewController* waitForLogin() {
        LoginViewController* login = nullptr;
        waitUntil(
            [&] {
                login = qobject_cast<LoginViewController*>(window->topViewController());
                return login != nullptr;
            },
            kTimeoutMs);
        return login;
    }
    bool waitForTop(BaseViewController* screen) {
        return waitUntil([&] { return window->topViewController() == screen; }, kTimeoutMs);
    }
    void logIn(LoginViewController* login, const QString& phone, const QString& password) {
        typeInto(login, "userAccountTextFiled", phone);
        typeInto(login, "userPasswordTextFiled", password);
        click(login, "loginButton");
    }

    DemoData::Login clerk;
    MainViewController* main = nullptr;
};

TEST_F(AccountEndToEnd, aResetPasswordWithTheTextedCodeLogsIn) {
    LoginViewController* login = waitForLogin();
    ASSERT_NE(login, nullptr);
    typeInto(login, "userAccountTextFiled", clerk.phone);
    click(login, "forgetPasswordButton");
    // The reset screen is pushed synchronously by the tap, so it is checked without waiting.
    auto* reset = qobject_cast<ForgetPasswordViewController*>(window->topViewController());
    ASSERT_NE(reset, nullptr);

    click(reset, "getCodeButton");
    // The code is read from the service's SMS outbox for this phone, exactly as a user would
    // receive it.
    ASSERT_TRUE(waitUntil([&] { return !demo.lastSmsCode(clerk.phone).isEmpty(); }, kTimeoutMs))
        << "the service texts a code to the account's phone";
    // The HUD's success text confirms that the screen has handled the service's reply.
    ASSERT_TRUE(waitUntil([&] { return reset->hud() && reset->hud()->labelText() == "获取成功"; },
                          kTimeoutMs));
    const QString code = demo.lastSmsCode(clerk.phone);
    EXPECT_EQ(code.size(), 6);

    // A wrong code first: the service refuses it and the old password still works.
    const QString wrong = code == QLatin1String("000000") ? "111111" : "000000";
    typeInto(reset, "checkCodeTextFiled", wrong);
    typeInto(reset, "newPasswordTextFiled", QStringLiteral("newpass88"));
    click(reset, "submitButton");
    ASSERT_TRUE(waitUntil([&] { return reset->hud() && reset->hud()->labelText() == "验证码错误"; },
                          kTimeoutMs));

    typeInto(reset, "checkCodeTextFiled", code);
    click(reset, "submitButton");
    // After a successful reset, the reset screen leaves and the login shows the phone it was
    // given.
    ASSERT_TRUE(waitForTop(login)) << "back at the login after the reset";
    EXPECT_EQ(login->findChild<QLineEdit*>(QStringLiteral("userAccountTextFiled"))->text(),
              clerk.phone);

    typeInto(login, "userPasswordTextFiled", clerk.password);
    click(login, "loginButton");
    // The clerk's original password is now refused with "密码错误".
    ASSERT_TRUE(waitUntil([&] { return login->hud() && login->hud()->labelText() == "密码错误"; },
                          kTimeoutMs))
        << "the old password no longer works";
    typeInto(login, "userPasswordTextFiled", QStringLiteral("newpass88"));
    click(login, "loginButton");
    ASSERT_TRUE(waitForTop(main));
    // The logged-in phone comes from the stored user info, which confirms that the new password
    // opened a session.
    EXPECT_EQ(Tools::getUserPhoneFromUserInfo(), clerk.phone);
}

TEST_F(AccountEndToEnd, logoutAndLogInAsAnotherUser) {
    LoginViewController* login = waitForLogin();
    ASSERT_NE(login, nullptr);
    logIn(login, owner.phone, owner.password);
    ASSERT_TRUE(waitForTop(main));
    // The owner's session must count as a shopkeeper, in contrast with the clerk's at the end.
    ASSERT_TRUE(Tools::isShopkeeper());

    click(main, "settingButton");
    auto* settings = qobject_cast<SettingViewController*>(window->topViewController());
    ASSERT_NE(settings, nullptr);
    // The logout action is called directly. Its alert must be the only AlertView in the window,
    // with "确定" as the last button.
    settings->loginOutAction();
    const QList<AlertView*> alerts = window->findChildren<AlertView*>();
    ASSERT_EQ(alerts.size(), 1);
    ASSERT_EQ(alerts.first()->buttonTitles(), (QStringList{"取消", "确定"}));
    alerts.first()->buttons().last()->click();

    login = waitForLogin();
    ASSERT_NE(login, nullptr) << "the login screen comes back over the main screen";
    // The main screen stays at the root of the stack under the login.
    EXPECT_EQ(window->viewControllers().first(), main);
    logIn(login, clerk.phone, clerk.password);
    ASSERT_TRUE(waitForTop(main));
    EXPECT_EQ(Tools::getUserPhoneFromUserInfo(), clerk.phone);
    // The stored user info now belongs to the clerk, not to the owner.
    EXPECT_FALSE(Tools::isShopkeeper());
}

} // namespace
