/*
 * Exercises the screen frame's service calls, progress and result indicators, alerts and user-info
 * refresh through TestScreen on ScreenHarness. The harness supplies a scripted transport, a
 * reachability stub, a controllable clock (advance, runDue) and inspectors for the indicator and
 * the visible alert. Each test scripts the transport's next answer before sending: replyJson,
 * failWith, replyFault, replyWith, or stayQuiet with answerLater for a late answer. showScreen
 * pushes a fresh screen over a root each time, so loops can reuse one harness. The remaining tests
 * cover cancellation on leaving, one-at-a-time submits, and how a refresh merges the reply into
 * the stored session record.
 */
#include "TestScreen.h"

#include "frame/BaseNavigationController.h"
#include "frame/ProgressHUD.h"
#include "screens/account/LoginViewController.h"
#include "state/Tools.h"
#include "support/ScreenHarness.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>

namespace {

using Kind = ScreenHarness::HUDKind;

// The logged-in session record for the refresh tests. Its UserAccount must survive a refresh that
// sends another account, and its IdotCount must stay when the reply has none.
const QVariantMap kOwner{
    {"UserAccount", "13800000001"}, {"UserPhone", "13800000001"}, {"UserType", "1"},
    {"ShopName", "宝贝之家"},       {"UserName", "王店长"},       {"IdotCount", "120"}};

class ScreenServicesTest : public ScreenHarness {
protected:
    // The root under the screen lets the screen be popped or covered later. The pushed screen is
    // the one under test.
    TestScreen* showScreen() {
        auto* root = new TestScreen(QStringLiteral("root"));
        showRoot(root);
        auto* screen = new TestScreen(QStringLiteral("screen"));
        push(screen);
        return screen;
    }
};

TEST_F(ScreenServicesTest, callServiceSendsTheMethodWithItsParametersAndShowsProgress) {
    TestScreen* screen = showScreen();
    // With no answer coming, the call stays in flight, so its progress indicator and spinner can
    // be inspected.
    transport->stayQuiet();
    screen->send();
    ASSERT_EQ(transport->sentCount(), 1);
    EXPECT_EQ(transport->lastSent().methodName, "getThing");
    EXPECT_EQ(transport->lastSent().params.value("phone"), "13800000000");
    // The frame adds version and a 32-character key to the parameters the screen gave.
    EXPECT_TRUE(transport->lastSent().params.contains("version"));
    EXPECT_EQ(transport->lastSent().params.value("key").toString().size(), 32);
    EXPECT_EQ(hudKind(), Kind::Progress);
    EXPECT_EQ(hudText(), "加载中...");
    // The navigation spinner is visible for as long as a call is in flight.
    EXPECT_TRUE(find(QStringLiteral("navigationActivityIndicator"))->isVisible());
}

TEST_F(ScreenServicesTest, outcomesOfACall) {
    enum class Script { Reply, Undecodable, Failure, Fault };
    const struct {
        const char* name;
        Script script;
        bool silent;
        int replies;
        QString msg;
        Kind kind;
        QString text;
        // A hideAfterMs of 0 means the test does not check that the indicator hides.
        int hideAfterMs; // 0: stays
    } cases[] = {
        {"reply reaches the handler", Script::Reply, false, 1, "1", Kind::Progress, "加载中...", 0},
        {"undecodable reply is an empty dictionary", Script::Undecodable, false, 1, "",
         Kind::Progress, "加载中...", 0},
        {"transport failure", Script::Failure, false, 0, "", Kind::Error, "网络连接失败", 3000},
        {"SOAP fault", Script::Fault, false, 0, "", Kind::OutTime, "数据请求失败", 2000},
        {"silent transport failure", Script::Failure, true, 0, "", Kind::None, "", 0},
        {"silent SOAP fault", Script::Fault, true, 0, "", Kind::None, "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestScreen* screen = showScreen();
        switch (c.script) {
        case Script::Reply:
            // A decodable reply reaches the handler with Msg "1", and the progress indicator is
            // left to the handler.
            transport->replyJson("getThing", R"({"Msg":"1","Title":"x"})");
            break;
        case Script::Undecodable:
            // An undecodable body still reaches the handler, as an empty map whose Msg reads as
            // "".
            transport->replyJson("getThing", "not json");
            break;
        case Script::Failure:
            // A transport failure shows an Error indicator for 3000 ms. A SOAP fault shows an
            // OutTime indicator for 2000 ms. Silent calls show neither.
            transport->failWith("connection refused");
            break;
        case Script::Fault:
            transport->replyFault("Server was unable to process request.");
            break;
        }
        ServiceCall call{.method = QStringLiteral("getThing"), .silentFailures = c.silent};
        // Silent cases have no progress text, so their expected kind of None covers both the
        // progress and the failure indicators.
        if (!c.silent)
            call.progressText = QStringLiteral("加载中...");
        screen->send(call);
        // Delivers the scripted answer, which the transport holds until the clock runs due work.
        runDue();
        EXPECT_EQ(screen->replies.size(), c.replies);
        if (c.replies) {
            EXPECT_EQ(screen->replyMsgs.first(), c.msg);
        }
        EXPECT_EQ(hudKind(), c.kind);
        EXPECT_EQ(hudText(), c.text);
        EXPECT_FALSE(find(QStringLiteral("navigationActivityIndicator"))->isVisible())
            << "the call has ended";
        if (c.hideAfterMs) {
            // The hide time is checked exactly: still shown 1 ms before the limit, gone at the
            // limit.
            advance(c.hideAfterMs - 1);
            EXPECT_TRUE(hudShown());
            advance(1);
            EXPECT_FALSE(hudShown());
        }
    }
}

TEST_F(ScreenServicesTest, withoutNetworkNoProgressIsShownButTheCallIsSent) {
    TestScreen* screen = showScreen();
    // Without network the frame skips the progress indicator but still sends the call. The
    // scripted failure then shows the usual error once it is delivered.
    reachability->reachable = false;
    transport->failWith("offline");
    screen->send();
    EXPECT_EQ(transport->sentCount(), 1);
    EXPECT_EQ(hudKind(), Kind::None);
    runDue();
    EXPECT_EQ(hudKind(), Kind::Error);
    EXPECT_EQ(hudText(), "网络连接失败");
}

TEST_F(ScreenServicesTest, resultStatusKindsAndTheirImages) {
    const struct {
        int status;
        Kind kind;
    } cases[] = {{0, Kind::Success}, {1, Kind::Error}, {2, Kind::OutTime}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        TestScreen* screen = showScreen();
        transport->stayQuiet();
        screen->send();
        ProgressHUD* progress = hud();
        screen->showHUDResultStatus(c.status, QStringLiteral("结果"));
        // The result reuses the progress indicator object instead of creating a new one.
        EXPECT_EQ(hud(), progress) << "the progress indicator turns into the result in place";
        EXPECT_EQ(hudKind(), c.kind);
        EXPECT_EQ(hudText(), "结果");
        advance(1999);
        EXPECT_TRUE(hudShown());
        advance(1);
        EXPECT_FALSE(hudShown());
        // A hidden indicator remains the screen's and shows again for the next result.
        screen->showHUDResultStatus(c.status, QStringLiteral("再次"));
        EXPECT_EQ(hud(), progress);
        EXPECT_EQ(hudText(), "再次");
    }
}

TEST_F(ScreenServicesTest, anUnknownStatusKeepsTheImage) {
    TestScreen* screen = showScreen();
    screen->showHUDResultStatus(BaseViewController::ResultOutTime, QStringLiteral("警告"));
    // Status 9 matches no known kind, so the OutTime image from the previous result stays and only
    // the text changes.
    screen->showHUDResultStatus(9, QStringLiteral("其它"));
    EXPECT_EQ(hudKind(), Kind::OutTime);
    EXPECT_EQ(hudText(), "其它");
}

TEST_F(ScreenServicesTest, aNewProgressIndicatorDoesNotLeaveTheOldSpinnerBehind) {
    TestScreen* screen = showScreen();
    screen->showHUDWithView(screen, QStringLiteral("第一"));
    const QPointer<ProgressHUD> first = hud();
    // A second progress indicator is a new object, and the first must be hidden or already
    // deleted, so no spinner stays on screen.
    screen->showHUDWithView(screen, QStringLiteral("第二"));
    ASSERT_NE(hud(), first.data());
    EXPECT_TRUE(first.isNull() || !first->isVisible());
    EXPECT_EQ(hudText(), "第二");

    // A result still counting down finishes on its own.
    screen->showHUDResultStatus(BaseViewController::ResultSuccess, QStringLiteral("完成"));
    const QPointer<ProgressHUD> result = hud();
    // A new progress indicator does not take over a result that is still counting down. The result
    // stays visible on its own timer.
    screen->showHUDWithView(screen, QStringLiteral("第三"));
    ASSERT_FALSE(result.isNull());
    EXPECT_TRUE(result->isVisible());
    advance(2000);
    // Hidden indicators that are no longer in use are released with deferred deletion, so the
    // posted deletes are flushed before the QPointer can read null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(result.isNull()) << "a forgotten indicator is released once hidden";
    EXPECT_EQ(hudText(), "第三");
}

TEST_F(ScreenServicesTest, hideHUDHidesTheIndicatorInUse) {
    TestScreen* screen = showScreen();
    // Calling hideHUD with no indicator must do nothing.
    screen->hideHUD(); // nothing to hide
    screen->showHUDWithView(screen, QStringLiteral("加载中..."));
    screen->hideHUD();
    EXPECT_EQ(hudKind(), Kind::None);
}

TEST_F(ScreenServicesTest, leavingAScreenCancelsItsCallAndItsFailureShowsOnce) {
    const struct {
        const char* name;
        bool byPush;
    } cases[] = {{"covered by another screen", true}, {"popped", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestScreen* screen = showScreen();
        transport->stayQuiet();
        screen->send();
        // The cancel count builds up across loop cases on the same transport, so only the increase
        // is checked.
        const int cancelledBefore = transport->cancelledCount();
        if (c.byPush)
            push(new TestScreen(QStringLiteral("next")));
        else
            pop();
        // Pushing another screen and popping both cancel the in-flight call exactly once.
        EXPECT_EQ(transport->cancelledCount(), cancelledBefore + 1);
        runDue();
        // The screen's own indicator is read, because after a push or pop the screen is no longer
        // on top. The cancelled call shows the network failure text and never reaches the handler.
        ASSERT_NE(screen->hud(), nullptr);
        EXPECT_TRUE(screen->hud()->isShowing());
        EXPECT_EQ(screen->hud()->labelText(), "网络连接失败");
        EXPECT_TRUE(screen->replies.isEmpty());
    }
}

TEST_F(ScreenServicesTest, alertButtonsRunTheirHandlersAfterClosing) {
    TestScreen* screen = showScreen();
    QStringList tapped;
    screen->showAlert(
        QStringLiteral("温馨提示"), QStringLiteral("是否继续？"),
        {{QStringLiteral("取消"), AlertView::ButtonStyle::Cancel, [&] { tapped << "cancel"; }},
         {QStringLiteral("确定"), AlertView::ButtonStyle::Default, [&] {
              tapped << "default";
              // The check runs inside the handler, proving the alert closed before the handler
              // ran. The cancel handler never runs.
              EXPECT_EQ(visibleAlert(), nullptr) << "closed before the handler";
          }}});
    EXPECT_EQ(alertTitle(), "温馨提示");
    EXPECT_EQ(alertMessage(), "是否继续？");
    EXPECT_EQ(alertButtons(), QStringList({"取消", "确定"}));
    tapAlertButton(QStringLiteral("确定"));
    EXPECT_EQ(tapped, QStringList({"default"}));
    EXPECT_EQ(visibleAlert(), nullptr);
}

TEST_F(ScreenServicesTest, anAlertDiesWithItsScreen) {
    TestScreen* screen = showScreen();
    bool ran = false;
    screen->showAlert(
        QStringLiteral("温馨提示"), QString(),
        {{QStringLiteral("确定"), AlertView::ButtonStyle::Cancel, [&] { ran = true; }}});
    ASSERT_NE(visibleAlert(), nullptr);
    pop();
    // Popping deletes the screen later, so deferred deletes are flushed. The alert goes with its
    // screen, and no button handler runs.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(visibleAlert(), nullptr);
    EXPECT_FALSE(ran);
}

TEST_F(ScreenServicesTest, callsInFlightTogetherEachReachTheirOwnHandler) {
    for (const bool secondAnswersFirst : {false, true}) {
        SCOPED_TRACE(secondAnswersFirst ? "second answers first" : "first answers first");
        TestScreen* screen = showScreen();
        QStringList seen;
        transport->stayQuiet();
        screen->callService({.method = QStringLiteral("integralOrder")},
                            [&](const QVariantMap& reply) {
                                seen << "order " + BaseViewController::replyMsg(reply);
                            });
        // Each call gets its own stayQuiet, so both stay in flight at once.
        transport->stayQuiet();
        screen->callService({.method = QStringLiteral("getNewVips")},
                            [&](const QVariantMap& reply) {
                                seen << "vips " + BaseViewController::replyMsg(reply);
                            });
        // The send count builds up across loop cases, so the two sends of this case are the last
        // two indices.
        const int first = transport->sentCount() - 2;
        const auto answer = [&](int index, const char* method, const char* msg) {
            // A late 200 reply whose SOAP result wraps {"Msg":"…"} for the given method. runDue
            // delivers it at once, so the order of answers decides the order of handlers.
            transport->answerLater(index, {ScriptedTransport::Answer::Kind::Reply,
                                           200,
                                           ScriptedTransport::resultEnvelope(
                                               method, QByteArray(R"({"Msg":")") + msg + "\"}"),
                                           {}});
            runDue();
        };
        if (secondAnswersFirst) {
            answer(first + 1, "getNewVips", "2");
            answer(first, "integralOrder", "1");
            EXPECT_EQ(seen, QStringList({"vips 2", "order 1"}));
        } else {
            answer(first, "integralOrder", "1");
            answer(first + 1, "getNewVips", "2");
            EXPECT_EQ(seen, QStringList({"order 1", "vips 2"}));
        }
        // The in-flight count and the spinner drop only after both calls have ended, whichever
        // answered first.
        EXPECT_EQ(screen->serviceCallsInFlight(), 0);
        EXPECT_FALSE(find(QStringLiteral("navigationActivityIndicator"))->isVisible());
    }
}

TEST_F(ScreenServicesTest, leavingAScreenCancelsEveryCallInFlight) {
    TestScreen* screen = showScreen();
    for (int i = 0; i < 3; ++i) {
        transport->stayQuiet();
        screen->send();
    }
    EXPECT_EQ(screen->serviceCallsInFlight(), 3);
    pop();
    // The first pop in this test cancels each of the three in-flight calls once.
    EXPECT_EQ(transport->cancelledCount(), 3);
    runDue();
    // Cancelled calls leave the in-flight count only when their failure is delivered, and none
    // reaches the reply handler.
    EXPECT_EQ(screen->serviceCallsInFlight(), 0);
    EXPECT_TRUE(screen->replies.isEmpty());
}

TEST_F(ScreenServicesTest, aCodeTheScreenDoesNotListNeverLeavesTheProgressUp) {
    const struct {
        const char* name;
        QByteArray json;
        // The screen lists only "1" and "0". Any other Msg, including a missing one or a non-JSON
        // body, skips every handler. The frame then shows an Error with MarkWord, or "系统错误" when
        // there is none.
        QString handledBy; // empty: the frame's rule
        Kind kind;
        QString text;
    } cases[] = {
        {"listed success", R"({"Msg":"1"})", "1", Kind::Success, "成功"},
        {"listed failure keeps its own text", R"({"Msg":"0","MarkWord":"别的"})", "0", Kind::Error,
         "失败"},
        {"unlisted code with MarkWord", R"({"Msg":"-5","MarkWord":"会员姓名过长"})", "",
         Kind::Error, "会员姓名过长"},
        {"unlisted code without MarkWord", R"({"Msg":"7"})", "", Kind::Error, "系统错误"},
        {"no Msg at all", R"({"Title":"x"})", "", Kind::Error, "系统错误"},
        {"not JSON", "oops", "", Kind::Error, "系统错误"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestScreen* screen = showScreen();
        transport->replyJson("getThing", c.json);
        screen->sendListing(
            {.method = QStringLiteral("getThing"), .progressText = QStringLiteral("加载中...")});
        EXPECT_EQ(hudKind(), Kind::Progress);
        runDue();
        EXPECT_EQ(screen->handledBy,
                  c.handledBy.isEmpty() ? QStringList() : QStringList{c.handledBy});
        // Even the listed "0" with a MarkWord shows the handler's own "失败", not the MarkWord.
        // Every case hides after 2000 ms, so no progress indicator is left up.
        EXPECT_EQ(hudKind(), c.kind);
        EXPECT_EQ(hudText(), c.text);
        advance(2000);
        EXPECT_FALSE(hudShown());
    }
}

TEST_F(ScreenServicesTest, aReplyWithNeitherResultNorFaultShowsTheReplyErrorOnce) {
    TestScreen* screen = showScreen();
    // An HTTP 502 HTML page is neither a SOAP result nor a fault. It shows one OutTime "数据请求失败",
    // reaches no handler and ends the call.
    transport->replyWith("<html><body>502 Bad Gateway</body></html>", 502);
    screen->send();
    runDue();
    EXPECT_EQ(hudKind(), Kind::OutTime);
    EXPECT_EQ(hudText(), "数据请求失败");
    EXPECT_TRUE(screen->replies.isEmpty());
    EXPECT_EQ(screen->serviceCallsInFlight(), 0);
    advance(2000);
    EXPECT_FALSE(hudShown());
}

TEST_F(ScreenServicesTest, aSubmitIsSentOnceWhileItRunsAndWhileTheScreenCloses) {
    TestScreen* screen = showScreen();
    transport->stayQuiet();
    EXPECT_TRUE(screen->submit());
    // While the first submit runs, a second one is refused and nothing more is sent.
    EXPECT_FALSE(screen->submit()) << "second tap while the first runs";
    EXPECT_EQ(transport->sentCount(), 1);
    transport->answerLater(0, {ScriptedTransport::Answer::Kind::Reply,
                               200,
                               ScriptedTransport::resultEnvelope("submitThing", R"({"Msg":"1"})"),
                               {}});
    runDue();
    EXPECT_EQ(screen->successes, 1);
    // 1000 ms into the 1500 ms close after success, a submit is still refused. The remaining 500
    // ms close the screen once and run the finish block once.
    advance(1000);
    EXPECT_FALSE(screen->submit()) << "a tap during the close after the success";
    EXPECT_EQ(transport->sentCount(), 1);
    advance(500);
    EXPECT_EQ(screen->finished, 1);
    EXPECT_EQ(topScreen()->objectName(), "root") << "the screen closed once";
    EXPECT_EQ(navigation()->viewControllers().size(), 1);
}

TEST_F(ScreenServicesTest, aSubmitThatFailedCanBeSentAgain) {
    const struct {
        const char* name;
        std::function<void(ScriptedTransport&)> script;
    } cases[] = {
        {"transport failure", [](ScriptedTransport& t) { t.failWith("down"); }},
        {"SOAP fault", [](ScriptedTransport& t) { t.replyFault("boom"); }},
        {"refused", [](ScriptedTransport& t) { t.replyJson("submitThing", R"({"Msg":"0"})"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestScreen* screen = showScreen();
        c.script(*transport);
        EXPECT_TRUE(screen->submit());
        runDue();
        // After a failure, a fault or a refusal ("0" with no listed handler), the submit guard is
        // released, so a later submit is sent again.
        EXPECT_FALSE(screen->isSubmitting());
        transport->stayQuiet();
        EXPECT_TRUE(screen->submit());
    }
}

class UpdateUserInfoTest : public ScreenServicesTest {};

TEST_F(UpdateUserInfoTest, nobodyLoggedInSendsNothing) {
    TestScreen* screen = showScreen();
    // With no stored session there is no phone to send, so nothing goes out.
    screen->updateUserInfo();
    EXPECT_EQ(transport->sentCount(), 0);
}

TEST_F(UpdateUserInfoTest, successRewritesTheRecordButTheAccountAndRunsTheUpdateBlock) {
    logIn(kOwner);
    TestScreen* screen = showScreen();
    int updates = 0;
    screen->setUpdateBlock([&] { ++updates; });
    // The reply tries to change UserAccount and has no IdotCount. The refresh must keep the stored
    // account and the stored 120.
    transport->replyJson("getUserInfo", R"({"Msg":"1","UserPhone":"13800000009","UserType":"0",
        "ShopName":"新店名","ShopOwner":"王","ShopAddress":"路1号","Customers":"8","PayCode":"6222",
        "UserName":"王店长","BankName":"工行","BankAddress":"城西支行","UserAccount":"hijack"})");
    screen->updateUserInfo();
    // A refresh shows no progress indicator at all.
    EXPECT_EQ(hudKind(), Kind::None) << "a refresh shows no progress";
    ASSERT_EQ(transport->sentCount(), 1);
    EXPECT_EQ(transport->lastSent().methodName, "getUserInfo");
    // The phone parameter comes from the stored record's UserPhone.
    EXPECT_EQ(transport->lastSent().params.value("phone"), "13800000001");
    runDue();
    const QVariantMap record = *Tools::getUserInfoFromUserDefauts();
    EXPECT_EQ(record.value("UserAccount"), "13800000001");
    EXPECT_EQ(record.value("UserPhone"), "13800000009");
    EXPECT_EQ(record.value("ShopName"), "新店名");
    EXPECT_EQ(record.value("BankAddress"), "城西支行");
    EXPECT_EQ(record.value("IdotCount"), "120") << "a reply without IdotCount keeps it";
    EXPECT_EQ(updates, 1);
}

TEST_F(UpdateUserInfoTest, otherAnswersChangeNothingAndShowNothing) {
    const struct {
        const char* name;
        std::function<void(ScriptedTransport&)> script;
    } cases[] = {
        {"other code", [](ScriptedTransport& t) { t.replyJson("getUserInfo", R"({"Msg":"0"})"); }},
        {"no object", [](ScriptedTransport& t) { t.replyJson("getUserInfo", "<html>"); }},
        {"transport failure", [](ScriptedTransport& t) { t.failWith("down"); }},
        {"SOAP fault", [](ScriptedTransport& t) { t.replyFault("boom"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Logging in again for each case restores kOwner, so each case checks an untouched record.
        logIn(kOwner);
        TestScreen* screen = showScreen();
        int updates = 0;
        screen->setUpdateBlock([&] { ++updates; });
        c.script(*transport);
        screen->updateUserInfo();
        runDue();
        // A refused code, a non-object body, a transport failure and a SOAP fault all leave the
        // record as it was. They run no update block and show neither an indicator nor an alert.
        EXPECT_EQ(*Tools::getUserInfoFromUserDefauts(), kOwner);
        EXPECT_EQ(updates, 0);
        EXPECT_EQ(hudKind(), Kind::None);
        EXPECT_EQ(visibleAlert(), nullptr);
    }
}

TEST_F(UpdateUserInfoTest, aDisabledAccountIsLoggedOutAfterTheAlert) {
    logIn(kOwner);
    TestScreen* screen = showScreen();
    // Msg "-1" marks a disabled account. An alert appears first, and the session is cleared and
    // the login screen shown only after 确定 is tapped.
    transport->replyJson("getUserInfo", R"({"Msg":"-1"})");
    screen->updateUserInfo();
    runDue();
    EXPECT_EQ(alertTitle(), "温馨提示");
    EXPECT_EQ(alertMessage(),
              "非常抱歉，当前账号已被停用。请在启用后再登陆此账号，或登录其它账号。");
    EXPECT_EQ(alertButtons(), QStringList({"确定"}));
    EXPECT_TRUE(Tools::getUserInfoFromUserDefauts().has_value()) << "nothing happens before 确定";
    tapAlertButton(QStringLiteral("确定"));
    EXPECT_FALSE(Tools::getUserInfoFromUserDefauts().has_value());
    EXPECT_NE(topScreenAs<LoginViewController>(), nullptr);
}

} // namespace
