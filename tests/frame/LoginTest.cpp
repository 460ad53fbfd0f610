/*
 * Exercises LoginViewController inside ScreenHarness, which supplies a scripted transport, a fake
 * clock, reachability and ways to inspect the HUD, alerts and focus. Each test starts with a plain
 * root screen and the login screen pushed over it, whose finished block counts its calls and notes
 * whether login was still on top. Tests type into the account and password fields by object name,
 * tap the login button, then run due work to deliver the scripted reply. They cover layout, the
 * request sent, each result code, the stored user record, double taps, offline and fault replies,
 * cancelling on leave, and keyboard focus.
 */
#include "OwnerReply.h"
#include "TestScreen.h"

#include "frame/BaseNavigationController.h"
#include "frame/ProgressHUD.h"
#include "screens/account/LoginViewController.h"
#include "state/Tools.h"
#include "state/store/ClerkEntityManager.h"
#include "support/ScreenHarness.h"

#include <QLineEdit>

namespace {

using Kind = ScreenHarness::HUDKind;

class LoginTest : public ScreenHarness {
protected:
    void SetUp() override {
        ScreenHarness::SetUp();
        root = new TestScreen(QStringLiteral("main"));
        showRoot(root);
        login = new LoginViewController;
        // Records whether login was still on top when the block ran; the success test uses this to
        // show the block runs before the screen leaves.
        login->setLoginFinishedBlock([this] {
            ++finished;
            finishedWhileLoginOnTop = topScreen() == login;
        });
        push(login);
    }

    void logInAs(const QString& account, const QString& password) {
        type(QStringLiteral("userAccountTextFiled"), account);
        type(QStringLiteral("userPasswordTextFiled"), password);
        tap(QStringLiteral("loginButton"));
    }

    TestScreen* root = nullptr;
    LoginViewController* login = nullptr;
    int finished = 0;
    bool finishedWhileLoginOnTop = false;
};

TEST_F(LoginTest, everyTextFitsInANarrowAndAWideWindow) {
    type(QStringLiteral("userAccountTextFiled"), QStringLiteral("13800000001"));
    // At each width the test checks for clipped texts and checks that the login button stays
    // within 5 pixels of the centre.
    for (const int width : {375, 320, 480}) {
        SCOPED_TRACE(width);
        navigation()->resize(width, navigation()->height());
        EXPECT_EQ(unfitTexts(), QStringList{});
        QWidget* button = find(QStringLiteral("loginButton"));
        EXPECT_NEAR(button->mapTo(login, button->rect().center()).x(), width / 2, 5)
            << "the form stays in the middle";
    }
}

TEST_F(LoginTest, sendsTheTextsAsTypedUnderAProgressIndicator) {
    // The request is left unanswered so the progress indicator can be inspected while it is still
    // shown.
    transport->stayQuiet();
    logInAs(QStringLiteral("13800000001"), QStringLiteral("  pass word "));
    ASSERT_EQ(transport->sentCount(), 1);
    EXPECT_EQ(transport->lastSent().methodName, "UserLogin");
    EXPECT_EQ(transport->lastSent().params.value("phone"), "13800000001");
    // The spaces around the password reach the request unchanged; nothing is trimmed on send, even
    // though the blank-field checks treat whitespace-only text as empty.
    EXPECT_EQ(transport->lastSent().params.value("pwd"), "  pass word ");
    EXPECT_EQ(hudKind(), Kind::Progress);
    EXPECT_EQ(hudText(), "登录中...");
}

TEST_F(LoginTest, aServiceAddressThatAnswersAWebPageShowsTheErrorAndLoginWorksAgain) {
    // A web page in place of the service's reply cannot be read as a result. The OutTime kind is
    // expected, and the button stays usable: a second tap sends a second request.
    transport->replyWith("<!DOCTYPE html><html><head><title>Welcome to nginx!</title></head>"
                         "<body>It works</body></html>");
    logInAs(QStringLiteral("13800000001"), QStringLiteral("kovira123"));
    runDue();
    EXPECT_EQ(hudKind(), Kind::OutTime);
    EXPECT_EQ(hudText(), "数据请求失败");
    EXPECT_EQ(topScreen(), login);

    transport->stayQuiet();
    tap(QStringLiteral("loginButton"));
    EXPECT_EQ(transport->sentCount(), 2) << "the login button is not locked out";
    EXPECT_EQ(hudKind(), Kind::Progress);
}

TEST_F(LoginTest, aDoubleTapLogsInOnce) {
    transport->stayQuiet();
    logInAs(QStringLiteral("13800000001"), QStringLiteral("kovira123"));
    tap(QStringLiteral("loginButton"));
    EXPECT_EQ(transport->sentCount(), 1);
    // Answers the held request with the owner reply. A tap during the leave delay must then send
    // nothing and must not run the block again.
    transport->answerLater(0, {ScriptedTransport::Answer::Kind::Reply,
                               200,
                               ScriptedTransport::resultEnvelope("UserLogin", kOwnerReply),
                               {}});
    runDue();
    EXPECT_EQ(finished, 1);
    tap(QStringLiteral("loginButton")); // during the 1.5 s before the screen leaves
    EXPECT_EQ(transport->sentCount(), 1);
    // The login screen leaves 1500 ms after success, uncovering root.
    advance(1500);
    EXPECT_EQ(topScreen(), root);
    EXPECT_EQ(finished, 1);
}

TEST_F(LoginTest, anotherAccountDoesNotSeeTheClerksCachedForThePreviousShop) {
    // Called with an account other than the one logged in below, before a clerk is saved. After
    // the login, the clerk store must show no clerks.
    ClerkEntityManager::forgetClerksUnlessOwnedBy(QStringLiteral("13800000009"));
    {
        ClerkEntityManager store;
        store.makeEntityWithClerkDic({{"UserName", "别家店员"}, {"UserPhone", "13911112222"}});
        ASSERT_TRUE(store.saveContext());
    }
    transport->replyJson("UserLogin", kOwnerReply); // 13800000001
    logInAs(QStringLiteral("13800000001"), QStringLiteral("kovira123"));
    runDue();
    EXPECT_TRUE(ClerkEntityManager().clerks().isEmpty());
}

// Each Msg code maps to a HUD kind and text. A disabled account uses OutTime, and every other case
// is an error, including a reply without Msg and one that is not JSON. No case stores a record,
// runs the block or leaves the screen.
TEST_F(LoginTest, everyResultCode) {
    const struct {
        const char* name;
        QByteArray json;
        Kind kind;
        QString text;
    } cases[] = {
        {"account missing", R"({"Msg":"0"})", Kind::Error, "账号不存在"},
        {"wrong password", R"({"Msg":"-1"})", Kind::Error, "密码错误"},
        {"account disabled", R"({"Msg":"-2"})", Kind::OutTime, "账号被停用"},
        {"unknown code", R"({"Msg":"7"})", Kind::Error, "服务器错误"},
        {"no Msg", R"({"UserPhone":"13800000001"})", Kind::Error, "服务器错误"},
        {"no object", "Service Unavailable", Kind::Error, "服务器错误"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        transport->replyJson("UserLogin", c.json);
        logInAs(QStringLiteral("13800000001"), QStringLiteral("secret"));
        runDue();
        EXPECT_EQ(hudKind(), c.kind);
        EXPECT_EQ(hudText(), c.text);
        EXPECT_FALSE(Tools::getUserInfoFromUserDefauts().has_value());
        // Five seconds is well past the 1.5 s delay after which a successful login leaves, so a
        // screen still on top here has truly stayed.
        advance(5000);
        EXPECT_EQ(topScreen(), login) << "the screen stays";
        EXPECT_EQ(finished, 0);
    }
}

TEST_F(LoginTest, successStoresTheRecordRunsTheBlockOnceAndLeavesAfterOneAndAHalfSeconds) {
    transport->replyJson("UserLogin", kOwnerReply);
    logInAs(QStringLiteral("13800000001"), QStringLiteral("secret"));
    runDue();
    EXPECT_EQ(hudKind(), Kind::Success);
    EXPECT_EQ(hudText(), "登录成功");
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(finishedWhileLoginOnTop) << "the block runs before the delay";

    // The record is built from the reply plus the account as typed.
    const QVariantMap record = *Tools::getUserInfoFromUserDefauts();
    EXPECT_EQ(record.value("UserAccount"), "13800000001");
    EXPECT_EQ(record.value("UserType"), "1");
    EXPECT_EQ(record.value("ShopName"), "宝贝之家");
    EXPECT_EQ(record.value("BankAddress"), "文一路支行");
    EXPECT_EQ(record.value("IdotCount"), "880");
    EXPECT_FALSE(record.contains("Password")) << "the password is never stored";

    // Advancing 1499 ms and then 1 ms pins the leave delay to exactly 1500 ms. On leaving, the
    // navigation bar that the login screen hid is shown again.
    advance(1499);
    EXPECT_EQ(topScreen(), login);
    advance(1);
    EXPECT_EQ(topScreen(), root);
    EXPECT_FALSE(navigation()->isNavigationBarHidden());
    EXPECT_EQ(finished, 1);
}

TEST_F(LoginTest, theRecordKeepsTheAccountAsTypedAndOmitsAnAbsentIdotCount) {
    transport->replyJson("UserLogin", R"({"Msg":"1","UserPhone":"13900000002","UserType":"0",
        "ShopName":"宝贝之家","ShopOwner":"王芳","ShopAddress":"","Customers":"","PayCode":"",
        "UserName":"李店员","BankName":"","BankAddress":""})");
    logInAs(QStringLiteral("13800000001"), QStringLiteral("secret"));
    runDue();
    const QVariantMap record = *Tools::getUserInfoFromUserDefauts();
    EXPECT_EQ(record.value("UserAccount"), "13800000001");
    EXPECT_EQ(record.value("UserPhone"), "13900000002");
    EXPECT_FALSE(record.contains("IdotCount"));
    // UserAccount keeps the typed text while UserPhone comes from the reply, and the absent
    // IdotCount is left out. The reply's ten fields other than Msg, plus UserAccount, make eleven
    // keys.
    EXPECT_EQ(record.size(), 11);
}

TEST_F(LoginTest, anActivatedOwnerAccountIsToldToLogInAgain) {
    // Msg 2 is not a login: the progress indicator goes away, a one-button alert is shown and no
    // record is stored. Closing the alert leaves the login screen in place.
    transport->replyJson("UserLogin", R"({"Msg":"2"})");
    logInAs(QStringLiteral("13800000001"), QStringLiteral("secret"));
    ASSERT_EQ(hudKind(), Kind::Progress);
    runDue();
    EXPECT_EQ(hudKind(), Kind::None) << "no progress indicator remains";
    EXPECT_EQ(alertTitle(), "温馨提示");
    EXPECT_EQ(alertMessage(), "恭喜您!您的账号为店长账号，已自动注册激活成功！请重新登陆。");
    EXPECT_EQ(alertButtons(), QStringList({"确定"}));
    EXPECT_FALSE(Tools::getUserInfoFromUserDefauts().has_value());
    tapAlertButton(QStringLiteral("确定"));
    EXPECT_EQ(visibleAlert(), nullptr);
    EXPECT_EQ(topScreen(), login);
    EXPECT_EQ(finished, 0);
}

// Blank means empty or whitespace only. The first blank field, the account before the password,
// takes the focus, and nothing is sent or shown.
TEST_F(LoginTest, blankFieldsTakeTheFocusAndSendNothing) {
    const struct {
        const char* name;
        QString account;
        QString password;
        QString focused;
    } cases[] = {
        {"empty account", "", "secret", "userAccountTextFiled"},
        {"two blanks as account", "  ", "secret", "userAccountTextFiled"},
        {"empty password", "13800000001", "", "userPasswordTextFiled"},
        {"blank password", "13800000001", " \t", "userPasswordTextFiled"},
        {"both empty: the account first", "", "", "userAccountTextFiled"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Focus is moved to the button first, so focus landing on a field comes from the login
        // check and not from the previous case.
        find(QStringLiteral("loginButton"))->setFocus();
        logInAs(c.account, c.password);
        ASSERT_NE(focusedWidget(), nullptr);
        EXPECT_EQ(focusedWidget()->objectName(), c.focused);
        EXPECT_EQ(transport->sentCount(), 0);
        EXPECT_EQ(hudKind(), Kind::None) << "no message is shown";
    }
}

TEST_F(LoginTest, withoutNetworkNoIndicatorThenTheFailureForThreeSeconds) {
    // With reachability off, no progress indicator is shown. The failure text appears once the
    // reply is delivered and stays for 3000 ms, checked at 2999 ms and 3000 ms.
    reachability->reachable = false;
    transport->failWith("The Internet connection appears to be offline.");
    logInAs(QStringLiteral("13800000001"), QStringLiteral("secret"));
    EXPECT_EQ(hudKind(), Kind::None);
    runDue();
    EXPECT_EQ(hudKind(), Kind::Error);
    EXPECT_EQ(hudText(), "网络连接失败");
    advance(2999);
    EXPECT_TRUE(hudShown());
    advance(1);
    EXPECT_FALSE(hudShown());
}

TEST_F(LoginTest, aFaultShowsTheRequestFailure) {
    transport->replyFault("Server was unable to process request.");
    logInAs(QStringLiteral("13800000001"), QStringLiteral("secret"));
    runDue();
    EXPECT_EQ(hudKind(), Kind::OutTime);
    EXPECT_EQ(hudText(), "数据请求失败");
}

TEST_F(LoginTest, leavingWhileInFlightCancelsTheLogin) {
    transport->stayQuiet();
    logInAs(QStringLiteral("13800000001"), QStringLiteral("secret"));
    // Popping the screen while its request is unanswered cancels the request. The later delivery
    // shows the network failure text on the screen's own HUD and stores nothing.
    pop();
    EXPECT_EQ(transport->cancelledCount(), 1);
    runDue();
    EXPECT_EQ(login->hud()->labelText(), "网络连接失败");
    EXPECT_FALSE(Tools::getUserInfoFromUserDefauts().has_value());
    EXPECT_EQ(finished, 0);
}

TEST_F(LoginTest, keyboardAndFocusRules) {
    EXPECT_TRUE(navigation()->isNavigationBarHidden()) << "the login screen hides the bar";
    EXPECT_EQ(login->title(), "登陆");
    auto* account = find<QLineEdit>(QStringLiteral("userAccountTextFiled"));
    auto* password = find<QLineEdit>(QStringLiteral("userPasswordTextFiled"));
    ASSERT_TRUE(account && password);
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);

    // Return in the account field moves focus to the password field. Return in the password field
    // clears focus without sending, and a tap on contentView clears focus too.
    account->setFocus();
    pressReturn(QStringLiteral("userAccountTextFiled"));
    EXPECT_EQ(focusedWidget(), password) << "return goes on to the password";
    pressReturn(QStringLiteral("userPasswordTextFiled"));
    EXPECT_EQ(focusedWidget(), nullptr) << "return in the password closes the keyboard";
    EXPECT_EQ(transport->sentCount(), 0) << "and does not log in";

    account->setFocus();
    tap(find(QStringLiteral("contentView")));
    EXPECT_EQ(focusedWidget(), nullptr) << "a touch outside the fields closes the keyboard";
}

} // namespace
