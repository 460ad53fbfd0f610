// The password reset reached from the login screen: the get-code button with its countdown,
// the checks of the submit, every result code, and the number handed back to the login.
#include "frame/BaseNavigationController.h"
#include "frame/BaseViewController.h"
#include "screens/account/ForgetPasswordViewController.h"
#include "screens/account/LoginViewController.h"
#include "support/LogCapture.h"
#include "support/ScreenHarness.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

using Kind = ScreenHarness::HUDKind;

// An empty root screen, so the login can be pushed over it and later popped back to.
class RootScreen final : public BaseViewController {};

class ForgetPasswordTest : public ScreenHarness {
protected:
    void SetUp() override {
        ScreenHarness::SetUp();
        showRoot(new RootScreen);
        login = new LoginViewController;
        // Every test starts with the login on top. openReset then pushes the reset over it.
        push(login);
    }

    // The reset opened from the login screen with account typed there.
    ForgetPasswordViewController* openReset(const QString& account = {}) {
        // The account is typed on the login screen, because the reset copies it from there when it
        // opens.
        type(QStringLiteral("userAccountTextFiled"), account);
        tap(QStringLiteral("forgetPasswordButton"));
        return topScreenAs<ForgetPasswordViewController>();
    }

    QString codeButtonTitle() const {
        return find<QPushButton>(QStringLiteral("getCodeButton"))->text();
    }

    LoginViewController* login = nullptr;
};

TEST_F(ForgetPasswordTest, opensFromLoginWithTheTypedNumberAndTheNavigationBarShown) {
    // The login hides the navigation bar; the reset must show it again.
    ASSERT_TRUE(navigation()->isNavigationBarHidden()) << "the login screen hides it";
    ForgetPasswordViewController* reset = openReset(QStringLiteral("13800000001"));
    ASSERT_NE(reset, nullptr);
    EXPECT_EQ(reset->title(), "重置密码");
    EXPECT_FALSE(navigation()->isNavigationBarHidden());
    EXPECT_EQ(find<QLineEdit>(QStringLiteral("userPhoneTextFiled"))->text(), "13800000001");
    EXPECT_EQ(find<QLineEdit>(QStringLiteral("newPasswordTextFiled"))->echoMode(),
              QLineEdit::Password);
    EXPECT_EQ(codeButtonTitle(), "获取验证码");
    // An empty list means no text on the screen is reported as not fitting.
    EXPECT_EQ(unfitTexts(), QStringList{});

    // Going back and reopening with spaces only shows that a blank account is not copied.
    pop();
    openReset(QStringLiteral("   "));
    EXPECT_EQ(find<QLineEdit>(QStringLiteral("userPhoneTextFiled"))->text(), "")
        << "a blank account is not handed over";
}

TEST_F(ForgetPasswordTest, getCodeWithAnInvalidNumberFocusesThePhoneAndSendsNothing) {
    openReset();
    // Each number is invalid: the first has ten digits, the second is empty, and the third has
    // eleven digits but starts with 2.
    for (const QString& phone :
         {QStringLiteral("1380000000"), QStringLiteral(""), QStringLiteral("23800000001")}) {
        SCOPED_TRACE(phone.toStdString());
        type(QStringLiteral("userPhoneTextFiled"), phone);
        // Focus is moved away first, so a move back to the phone field can be seen.
        find(QStringLiteral("newPasswordTextFiled"))->setFocus();
        tap(QStringLiteral("getCodeButton"));
        EXPECT_EQ(focusedWidget(), find(QStringLiteral("userPhoneTextFiled")));
        EXPECT_EQ(transport->sentCount(), 0);
        EXPECT_FALSE(hudShown());
    }
}

TEST_F(ForgetPasswordTest, aSentCodeStartsTheCountdownAndASecondTapWaitsForIt) {
    openReset(QStringLiteral("13800000001"));
    // The reply is only delivered by runDue, so the progress text "获取验证码..." can be checked before
    // it arrives.
    transport->replyJson("getIdentifyingCode", R"({"Msg":"1"})");
    tap(QStringLiteral("getCodeButton"));
    ASSERT_EQ(transport->sentCount(), 1);
    EXPECT_EQ(transport->lastSent().methodName, "getIdentifyingCode");
    EXPECT_EQ(transport->lastSent().params.value("phone"), "13800000001");
    EXPECT_EQ(hudText(), "获取验证码...");
    runDue();
    EXPECT_EQ(hudKind(), Kind::Success);
    EXPECT_EQ(hudText(), "获取成功");

    // The countdown starts at 120 seconds: 1 s in it reads 119秒, at 119 s (1000 + 118000 ms) it
    // reads 1秒, and at 120 s it reads 重新获取.
    advance(1000);
    EXPECT_EQ(codeButtonTitle(), "119秒");
    EXPECT_EQ(unfitTexts(), QStringList{});
    tap(QStringLiteral("getCodeButton"));
    EXPECT_EQ(transport->sentCount(), 1) << "no second code during the countdown";
    advance(118000);
    EXPECT_EQ(codeButtonTitle(), "1秒");
    tap(QStringLiteral("getCodeButton"));
    EXPECT_EQ(transport->sentCount(), 1);
    advance(1000);
    EXPECT_EQ(codeButtonTitle(), "重新获取");
    // stayQuiet leaves the new request unanswered; only the fact that it was sent is checked.
    transport->stayQuiet();
    tap(QStringLiteral("getCodeButton"));
    EXPECT_EQ(transport->sentCount(), 2) << "usable again once it reads 重新获取";
}

TEST_F(ForgetPasswordTest, aDoubleTapAsksForOneCode) {
    openReset(QStringLiteral("13800000001"));
    // With no reply, the first request is still pending when the second tap comes, and that tap
    // must send nothing.
    transport->stayQuiet();
    tap(QStringLiteral("getCodeButton"));
    tap(QStringLiteral("getCodeButton"));
    EXPECT_EQ(transport->sentCount(), 1);
}

TEST_F(ForgetPasswordTest, everyCodeRequestResult) {
    // For each reply: the HUD kind and text, and whether the countdown starts. A Msg other than
    // "1" or "0" shows MarkWord, and a reply without Msg shows 系统错误.
    const struct {
        const char* name;
        QByteArray json;
        Kind kind;
        QString text;
        bool countdown;
    } cases[] = {
        {"sent", R"({"Msg":"1"})", Kind::Success, "获取成功", true},
        {"refused", R"({"Msg":"0"})", Kind::Error, "获取失败", false},
        {"unknown code", R"({"MarkWord":"短信通道繁忙","Msg":"5"})", Kind::Error, "短信通道繁忙",
         false},
        {"no Msg", R"({"phone":"13800000001"})", Kind::Error, "系统错误", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openReset(QStringLiteral("13800000001"));
        transport->replyJson("getIdentifyingCode", c.json);
        // The capture covers only this tap and reply, so the raw JSON must be logged exactly once.
        LogCapture log;
        tap(QStringLiteral("getCodeButton"));
        runDue();
        EXPECT_EQ(log.count(QString::fromUtf8(c.json)), 1) << "the reply is logged bare";
        EXPECT_EQ(hudKind(), c.kind);
        EXPECT_EQ(hudText(), c.text);
        advance(1000);
        // One second later the title reads 119秒 after a sent code, or still 获取验证码 after a failure.
        EXPECT_EQ(codeButtonTitle(), c.countdown ? "119秒" : "获取验证码");
        const int sent = transport->sentCount();
        // A reply is withheld only where a new request is expected to go out.
        if (!c.countdown)
            transport->stayQuiet();
        tap(QStringLiteral("getCodeButton"));
        EXPECT_EQ(transport->sentCount(), c.countdown ? sent : sent + 1)
            << "the button asks again only without a countdown";
        // Popping back to the login lets the next case open a fresh reset with no countdown
        // running.
        pop();
    }
}

TEST_F(ForgetPasswordTest, submitFocusesTheFirstBlankFieldAndSendsNothing) {
    // The first blank field, in the order phone, code, password, takes the focus. Fields holding
    // only spaces count as blank, as in "   " and " ".
    const struct {
        const char* name;
        QString phone, code, password;
        const char* focused;
    } cases[] = {
        {"no phone", "", "123456", "newpass", "userPhoneTextFiled"},
        {"blank phone", "   ", "123456", "newpass", "userPhoneTextFiled"},
        {"no code", "13800000001", "", "newpass", "checkCodeTextFiled"},
        {"no password", "13800000001", "123456", " ", "newPasswordTextFiled"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openReset();
        type(QStringLiteral("userPhoneTextFiled"), c.phone);
        type(QStringLiteral("checkCodeTextFiled"), c.code);
        type(QStringLiteral("newPasswordTextFiled"), c.password);
        tap(QStringLiteral("submitButton"));
        EXPECT_EQ(focusedWidget(), find(QString::fromLatin1(c.focused)));
        EXPECT_EQ(transport->sentCount(), 0);
        EXPECT_FALSE(hudShown());
        pop();
    }
}

// A running countdown does not waive the code check; the one request sent is the code request.
TEST_F(ForgetPasswordTest, anEmptyCodeDuringTheCountdownIsStillRefused) {
    openReset(QStringLiteral("13800000001"));
    transport->replyJson("getIdentifyingCode", R"({"Msg":"1"})");
    tap(QStringLiteral("getCodeButton"));
    runDue();
    advance(5000);
    type(QStringLiteral("newPasswordTextFiled"), QStringLiteral("newpass"));
    tap(QStringLiteral("submitButton"));
    EXPECT_EQ(focusedWidget(), find(QStringLiteral("checkCodeTextFiled")));
    EXPECT_EQ(transport->sentCount(), 1);
}

TEST_F(ForgetPasswordTest, aResetHandsTheNumberToTheLoginAndLeavesAfterOneAndAHalfSeconds) {
    ForgetPasswordViewController* reset = openReset();
    type(QStringLiteral("userPhoneTextFiled"), QStringLiteral("13800000002"));
    type(QStringLiteral("checkCodeTextFiled"), QStringLiteral("654321"));
    // The spaces around the password must reach the service unchanged, though a password of spaces
    // alone counts as blank.
    type(QStringLiteral("newPasswordTextFiled"), QStringLiteral(" new pass "));
    transport->replyJson("resetUserPwd", R"({"Msg":"1"})");
    tap(QStringLiteral("submitButton"));
    ASSERT_EQ(transport->sentCount(), 1);
    EXPECT_EQ(transport->lastSent().methodName, "resetUserPwd");
    EXPECT_EQ(transport->lastSent().params.value("phone"), "13800000002");
    EXPECT_EQ(transport->lastSent().params.value("code"), "654321");
    EXPECT_EQ(transport->lastSent().params.value("newpwd"), " new pass ") << "sent as typed";
    EXPECT_EQ(hudText(), "重置密码...");
    runDue();
    EXPECT_EQ(hudKind(), Kind::Success);
    EXPECT_EQ(hudText(), "重置成功");
    // On success the number is written into the login's account field before the reset leaves.
    EXPECT_EQ(login->findChild<QLineEdit*>(QStringLiteral("userAccountTextFiled"))->text(),
              "13800000002");
    // While the reset is leaving, a second submit sends nothing.
    tap(QStringLiteral("submitButton"));
    EXPECT_EQ(transport->sentCount(), 1) << "no second reset while leaving";
    // The reset leaves 1500 ms after success: it is still on top at 1499 ms, and at 1500 ms the
    // pop starts and takes 1000 ms to animate.
    advance(1499);
    EXPECT_EQ(topScreen(), reset);
    advance(1);
    runDue();
    advance(1000); // the animated pop
    EXPECT_EQ(topScreen(), login);
}

TEST_F(ForgetPasswordTest, everyResetResultThatStays) {
    // Results that keep the reset open: Msg "0" is a wrong code, "-1" an unknown member, and any
    // other Msg or a reply that is not JSON gives 系统错误.
    const struct {
        const char* name;
        QByteArray json;
        Kind kind;
        QString text;
    } cases[] = {
        {"wrong code", R"({"Msg":"0"})", Kind::Error, "验证码错误"},
        {"no such member", R"({"Msg":"-1"})", Kind::Error, "会员不存在"},
        {"unknown code", R"({"Msg":"3"})", Kind::Error, "系统错误"},
        {"no object", "busy", Kind::Error, "系统错误"},
    };
    ForgetPasswordViewController* reset = openReset(QStringLiteral("13800000001"));
    type(QStringLiteral("checkCodeTextFiled"), QStringLiteral("111111"));
    type(QStringLiteral("newPasswordTextFiled"), QStringLiteral("newpass"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        transport->replyJson("resetUserPwd", c.json);
        tap(QStringLiteral("submitButton"));
        runDue();
        EXPECT_EQ(hudKind(), c.kind);
        EXPECT_EQ(hudText(), c.text);
        // Five seconds is well past the 1500 ms leaving delay, so nothing is scheduled to leave.
        advance(5000);
        EXPECT_EQ(topScreen(), reset);
        // The login keeps the number typed in openReset, because a failed reset hands nothing
        // back.
        EXPECT_EQ(login->findChild<QLineEdit*>(QStringLiteral("userAccountTextFiled"))->text(),
                  "13800000001");
    }
    // A transport failure and a service fault each show a message of their own.
    transport->failWith(QStringLiteral("offline"));
    tap(QStringLiteral("submitButton"));
    runDue();
    EXPECT_EQ(hudText(), "网络连接失败");
    transport->replyFault(QStringLiteral("Server was unable to process request."));
    tap(QStringLiteral("submitButton"));
    runDue();
    EXPECT_EQ(hudText(), "数据请求失败");
}

} // namespace
