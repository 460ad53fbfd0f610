// Gift and voucher exchange: the starting mode, the mode change, the deduction check, the code
// request with its countdown, the voucher exchange and the member login of goods mode, with
// every answer of the four calls.
#include "MembersHarness.h"

#include "frame/ScreenRoutes.h"
#include "platform/Platform.h"
#include "platform/UserDefaults.h"
#include "screens/exchange/GiftExchangeViewController.h"
#include "screens/exchange/MemberIntegralAndGiftViewController.h"
#include "screens/points/MemberRegisterViewController.h"
#include "state/Tools.h"
#include "widgets/AutocompletionTableView.h"
#include "widgets/SegmentedControl.h"

#include <QAbstractButton>
#include <QPushButton>

namespace {

// Builds each exchange screen directly rather than from the main screen, choosing its starting
// mode through the stored style.
class ExchangeTest : public MembersHarness {
protected:
    // A null style removes the stored key, for the absent case. Advancing by kModeChangeMs lets
    // the starting mode change finish before positions or visibility are checked.
    GiftExchangeViewController* openExchange(const char* style, const QString& phone = {}) {
        if (style)
            Platform::userDefaults().setValue(DefaultsKey::ExchangeStyle, QString::fromUtf8(style));
        else
            Platform::userDefaults().remove(DefaultsKey::ExchangeStyle);
        auto* screen = new GiftExchangeViewController;
        screen->setMemberPhone(phone);
        push(screen);
        advance(GiftExchangeViewController::kModeChangeMs);
        return screen;
    }
    SegmentedControl* segments() const {
        return find<SegmentedControl>(QStringLiteral("giftExchangeTypeSegmentedControl"));
    }
    // False both for a widget that does not exist and for one that is hidden.
    bool shown(const char* name) const {
        QWidget* widget = find(QString::fromUtf8(name));
        return widget && widget->isVisible();
    }
    // The widget's y within its parent, used to compare positions before and after a mode change.
    int top(const char* name) const { return find(QString::fromUtf8(name))->y(); }
    QAbstractButton* getCodeButton() const {
        return find<QAbstractButton>(QStringLiteral("getCodeButton"));
    }

    // Fills in valid values for all three voucher fields, so that only the scripted answer decides
    // the outcome.
    void fillVoucher(const QString& deduction = QStringLiteral("200")) {
        type(QStringLiteral("deductionIntegralTextFiled"), deduction);
        type(QStringLiteral("memberPhoneTextFiled"), kMemberPhone);
        type(QStringLiteral("checkCodeTextFiled"), QStringLiteral("123456"));
    }
    // Runs the registration offer's "前往注册" and checks it opens the form with the number.
    void expectRegistrationOffer(const char* title) {
        EXPECT_EQ(alertTitle(), QString::fromUtf8(title));
        EXPECT_EQ(alertMessage(), "会员不存在，是否前往会员注册？");
        ASSERT_EQ(alertButtons(), (QStringList{"取消", "前往注册"}));
        tapAlertButton(QStringLiteral("前往注册"));
        // The registration form must open with the member's number already in its phone field; pop
        // then returns to the exchange screen.
        ASSERT_NE(topScreenAs<MemberRegisterViewController>(), nullptr);
        EXPECT_EQ(text(QStringLiteral("memberPhoneTextFiled")), kMemberPhone);
        pop();
    }
};

TEST_F(ExchangeTest, TheStoredStyleChoosesTheStartingMode) {
    const struct {
        const char* style;
        int segment;
        const char* submit;
    } cases[] = {
        {nullptr, 1, "确认兑换"},
        {"Voucher", 1, "确认兑换"},
        {"Kovira", 0, "查询积分"},
    };
    // An absent style and "Voucher" both start in segment 1, with the deduction and code fields
    // shown; "Kovira" starts in segment 0. Each case pops its screen before the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.style ? c.style : "absent");
        auto* screen = openExchange(c.style);
        EXPECT_EQ(screen->title(), "会员兑换");
        EXPECT_EQ(segments()->selectedSegmentIndex(), c.segment);
        EXPECT_EQ(shown("deductionIntegralTextFiled"), c.segment == 1);
        EXPECT_EQ(shown("checkCodeTextFiled"), c.segment == 1);
        EXPECT_TRUE(shown("memberPhoneTextFiled"));
        EXPECT_EQ(find<QPushButton>(QStringLiteral("submitButton"))->text(),
                  QString::fromUtf8(c.submit));
        pop();
    }
}

TEST_F(ExchangeTest, ChangingTheModeMovesTheFields) {
    openExchange("Kovira");
    const int phoneTop = top("memberPhoneTextFiled");
    const int submitTop = top("submitButton");
    tap(segments()->segmentButton(1));
    // The deduction field shows as soon as the segment is tapped; the positions only settle after
    // the change time.
    EXPECT_TRUE(shown("deductionIntegralTextFiled")) << "fading in at once";
    advance(GiftExchangeViewController::kModeChangeMs);
    // Voucher mode moves the phone field down 55 and the submit button down 110. With the phone
    // field at 100, for example, it moves to 155, and the code field sits at 210.
    EXPECT_EQ(top("memberPhoneTextFiled"), phoneTop + 55);
    EXPECT_EQ(top("checkCodeTextFiled"), phoneTop + 110);
    EXPECT_EQ(top("submitButton"), submitTop + 110);
    EXPECT_TRUE(shown("checkCodeTextFiled"));

    focus(QStringLiteral("deductionIntegralTextFiled"));
    tap(segments()->segmentButton(0));
    // Switching modes takes the keyboard away from whichever field had it.
    EXPECT_EQ(focusedWidget(), nullptr) << "the fields give up the keyboard";
    advance(GiftExchangeViewController::kModeChangeMs);
    EXPECT_FALSE(shown("deductionIntegralTextFiled"));
    EXPECT_FALSE(shown("checkCodeTextFiled"));
    EXPECT_EQ(top("memberPhoneTextFiled"), phoneTop);
    EXPECT_EQ(top("submitButton"), submitTop);
}

// A number preset on the screen does not stop the recent-number suggestions. "13900000002" lacks
// the typed prefix "13912", so it is left out. The list sits just below the phone field's bottom
// edge.
TEST_F(ExchangeTest, APresetMemberStillGetsTheRecentNumbers) {
    for (const char* phone : {"13900000002", "13912340000", "13912345678"})
        Tools::updateAutoUserPhoneWithUserPhone(QString::fromLatin1(phone));
    openExchange("Kovira", kMemberPhone);
    EXPECT_EQ(text(QStringLiteral("memberPhoneTextFiled")), kMemberPhone);
    focus(QStringLiteral("memberPhoneTextFiled"));
    type(QStringLiteral("memberPhoneTextFiled"), QStringLiteral("13912"));
    auto* suggestions = find<AutocompletionTableView>(QStringLiteral("autoCompleter"));
    ASSERT_NE(suggestions, nullptr);
    EXPECT_TRUE(suggestions->isVisible());
    EXPECT_EQ(suggestions->suggestionOptions(), (QStringList{kMemberPhone, "13912340000"}));
    EXPECT_EQ(suggestions->y(),
              find(QStringLiteral("memberPhoneTextFiled"))->geometry().bottom() + 1);
}

// Parsing stops at the first character that is not a digit: "12abc" gives 12 and "1 2" gives 1.
// Leading blanks are skipped (" 7" gives 7). A sign must be followed by a digit, so "- 5" gives 0.
// Text without digits gives 0.
TEST_F(ExchangeTest, IntegerValueOfAText) {
    const struct {
        const char* text;
        qint64 value;
    } cases[] = {{"0", 0},    {"15", 15},
                 {"-5", -5},  {"12abc", 12},
                 {"abc", 0},  {"", 0},
                 {" 7", 7},   {"+0", 0},
                 {"-0", 0},   {"  -3x", -3},
                 {"0007", 7}, {"1 2", 1},
                 {"- 5", 0},  {"99999999999999999999", 922337203685477579}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(GiftExchangeViewController::integerValueOf(QString::fromUtf8(c.text)), c.value);
    }
}

// Only a value that parses to 0 ("0", "abc", " 0") is cleared with a status when focus leaves the
// field. A negative value, a partly numeric one or an empty field stays as typed.
TEST_F(ExchangeTest, ADeductionWorthNothingIsRefusedWhenTheFieldIsLeft) {
    openExchange("Voucher");
    const struct {
        const char* typed;
        bool refused;
    } cases[] = {{"0", true},      {"abc", true}, {" 0", true}, {"-5", false},
                 {"12abc", false}, {"15", false}, {"", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        advance(2000);
        focus(QStringLiteral("deductionIntegralTextFiled"));
        type(QStringLiteral("deductionIntegralTextFiled"), QString::fromUtf8(c.typed));
        leaveField();
        EXPECT_EQ(text(QStringLiteral("deductionIntegralTextFiled")),
                  c.refused ? QString() : QString::fromUtf8(c.typed));
        EXPECT_EQ(hudText(), c.refused ? QStringLiteral("请输入大于0的正整数") : QString());
        if (c.refused) {
            EXPECT_EQ(hudKind(), HUDKind::OutTime);
        }
    }
    // Leaving the field never sends a request, whatever was typed.
    EXPECT_EQ(transport->sentCount(), 0);
}

// The deduction is checked before the phone, and the failing field gets the focus. A 10-digit
// phone is refused. stayQuiet leaves the request unanswered, so the running state and a second tap
// can be observed.
TEST_F(ExchangeTest, TheCodeRequestChecksItsFieldsInOrder) {
    openExchange("Voucher");
    EXPECT_EQ(getCodeButton()->text(), "获取验证码");
    EXPECT_EQ(getCodeButton()->font().pixelSize(), 16);
    EXPECT_EQ(getCodeButton()->width(), 120);
    tap(getCodeButton());
    EXPECT_EQ(focusedWidget(), find(QStringLiteral("deductionIntegralTextFiled")));
    type(QStringLiteral("deductionIntegralTextFiled"), QStringLiteral("200"));
    type(QStringLiteral("memberPhoneTextFiled"), QStringLiteral("1391234567"));
    tap(getCodeButton());
    EXPECT_EQ(focusedWidget(), find(QStringLiteral("memberPhoneTextFiled")));
    EXPECT_EQ(transport->sentCount(), 0);

    type(QStringLiteral("memberPhoneTextFiled"), kMemberPhone);
    transport->stayQuiet();
    tap(getCodeButton());
    ASSERT_EQ(sentCount(QStringLiteral("getExcashCode")), 1);
    // The clerk's phone goes as userphone and the deduction goes as typed text.
    EXPECT_EQ(ownParams(sentParams(QStringLiteral("getExcashCode"))),
              (QVariantMap{{"userphone", kClerkPhone}, {"phone", kMemberPhone}, {"idot", "200"}}));
    EXPECT_EQ(hudText(), "正在获取...");
    EXPECT_EQ(focusedWidget(), nullptr);
    // A second tap while the first request runs sends the member no second code.
    tap(getCodeButton());
    EXPECT_EQ(sentCount(QStringLiteral("getExcashCode")), 1);
}

// Msg "1" sends the code. "0" offers registration with no status. "-1" and "-2" show their own
// timed statuses. Any other Msg shows the generic error whatever its MarkWord. A case with empty
// JSON that is not offline stands for a SOAP fault.
TEST_F(ExchangeTest, EveryAnswerOfTheCodeRequest) {
    const struct {
        const char* name;
        const char* json;
        bool offline;
        HUDKind kind;
        const char* status;
        bool offer;
    } cases[] = {
        {"sent", R"({"Msg":"1"})", false, HUDKind::Success, "获取成功", false},
        {"not a member", R"({"Msg":"0"})", false, HUDKind::None, "", true},
        {"not enough points", R"({"Msg":"-1"})", false, HUDKind::OutTime, "会员积分不够兑换",
         false},
        {"frozen", R"({"Msg":"-2"})", false, HUDKind::OutTime, "会员积分被冻结,请咨询400客服",
         false},
        {"any other", R"({"Msg":"-4","MarkWord":"验证码发送过于频繁，请稍后再试"})", false,
         HUDKind::Error, "系统错误", false},
        {"transport failure", "", true, HUDKind::Error, "网络连接失败", false},
        {"SOAP fault", "", false, HUDKind::OutTime, "数据请求失败", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openExchange("Voucher");
        fillVoucher();
        if (c.offline)
            transport->failWith(QStringLiteral("offline"));
        else if (!*c.json)
            transport->replyFault(QStringLiteral("Server was unable to process request."));
        else
            transport->replyJson(QStringLiteral("getExcashCode"), c.json);
        tap(getCodeButton());
        runDue();
        EXPECT_EQ(hudKind(), c.kind);
        EXPECT_EQ(hudText(), QString::fromUtf8(c.status));
        // Only the successful case leaves the button disabled.
        EXPECT_EQ(!getCodeButton()->isEnabled(), QString::fromUtf8(c.name) == "sent")
            << "only a sent code starts the countdown";
        if (c.offer)
            expectRegistrationOffer("获取失败");
        else
            EXPECT_EQ(visibleAlert(), nullptr);
        pop();
    }
}

// The countdown runs 120 s. 1000 ms in, the button shows "119秒". At 119000 ms it shows "1秒", and a
// click then sends nothing. At 120000 ms it reads "重新获取" and is enabled again.
TEST_F(ExchangeTest, ANewCodeWaitsForTheCountdown) {
    openExchange("Voucher");
    fillVoucher();
    reply(QStringLiteral("getExcashCode"), {{"Msg", "1"}});
    tap(getCodeButton());
    runDue();
    EXPECT_FALSE(getCodeButton()->isEnabled());
    EXPECT_EQ(getCodeButton()->text(), "获取验证码") << "the title changes with the first tick";
    advance(1000);
    EXPECT_EQ(getCodeButton()->text(), "119秒");
    advance(118'000);
    EXPECT_EQ(getCodeButton()->text(), "1秒");
    getCodeButton()->click();
    EXPECT_EQ(sentCount(QStringLiteral("getExcashCode")), 1) << "no request during the wait";
    advance(1000);
    EXPECT_EQ(getCodeButton()->text(), "重新获取");
    EXPECT_TRUE(getCodeButton()->isEnabled());
    transport->stayQuiet();
    tap(getCodeButton());
    EXPECT_EQ(sentCount(QStringLiteral("getExcashCode")), 2);
}

// The deduction is checked first, even when it is only blanks, then a 12-digit phone, then a blank
// code. Each refusal focuses the failing field and sends nothing.
TEST_F(ExchangeTest, TheVoucherSubmitChecksItsFieldsInOrder) {
    const struct {
        const char* name;
        const char* deduction;
        const char* phone;
        const char* code;
        const char* focused;
    } cases[] = {
        {"no deduction", "", "13912345678", "123456", "deductionIntegralTextFiled"},
        {"blank deduction", "  ", "13912345678", "123456", "deductionIntegralTextFiled"},
        {"not a mobile number", "200", "139123456789", "123456", "memberPhoneTextFiled"},
        {"no code", "200", "13912345678", " ", "checkCodeTextFiled"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openExchange("Voucher");
        type(QStringLiteral("deductionIntegralTextFiled"), QString::fromUtf8(c.deduction));
        type(QStringLiteral("memberPhoneTextFiled"), QString::fromUtf8(c.phone));
        type(QStringLiteral("checkCodeTextFiled"), QString::fromUtf8(c.code));
        tap(QStringLiteral("submitButton"));
        EXPECT_EQ(focusedWidget(), find(QString::fromUtf8(c.focused)));
        EXPECT_EQ(transport->sentCount(), 0);
        pop();
    }
    // A refused submit does not store the phone among the recent numbers.
    EXPECT_TRUE(Tools::getAutoUserPhone().isEmpty());

    openExchange("Voucher");
    fillVoucher(QStringLiteral("-5"));
    transport->stayQuiet();
    tap(QStringLiteral("submitButton"));
    ASSERT_EQ(sentCount(QStringLiteral("exchangeCash")), 1);
    EXPECT_EQ(ownParams(sentParams(QStringLiteral("exchangeCash"))),
              (QVariantMap{{"userphone", kClerkPhone},
                           {"idot", "-5"},
                           {"phone", kMemberPhone},
                           {"identcode", "123456"}}))
        << "a negative deduction goes as typed: the service judges it";
    EXPECT_EQ(hudText(), "提交兑换...");
    // A sent exchange puts the member's phone first among the recent numbers.
    EXPECT_EQ(Tools::getAutoUserPhone().value(0), kMemberPhone);
    tap(QStringLiteral("submitButton"));
    EXPECT_EQ(sentCount(QStringLiteral("exchangeCash")), 1) << "a second submit sends nothing";
}

// The deducted and remaining figures may come as strings or as numbers, and both read the same.
// Msg "-1" offers registration. Other failures show the service's MarkWord with only a cancel
// button.
TEST_F(ExchangeTest, EveryAnswerOfTheVoucherExchange) {
    const struct {
        const char* name;
        const char* json;
        const char* title;
        const char* message;
        bool offer;
    } cases[] = {
        {"exchanged", R"({"Msg":"1","ExIdot":"200","Idot":"456"})", "兑换成功",
         "扣除积分:-200\n剩余积分:+456\n请与门店联系并获取兑换产品。", false},
        {"exchanged, figures as numbers", R"({"Msg":"1","ExIdot":15,"Idot":0})", "兑换成功",
         "扣除积分:-15\n剩余积分:+0\n请与门店联系并获取兑换产品。", false},
        {"not a member", R"({"Msg":"-1","MarkWord":"会员不存在"})", "兑换失败",
         "会员不存在，是否前往会员注册？", true},
        {"frozen", R"({"Msg":"-2","MarkWord":"会员积分被冻结,请咨询400客服"})", "兑换失败",
         "会员积分被冻结,请咨询400客服", false},
        {"wrong code", R"({"Msg":"-6","MarkWord":"验证码错误"})", "兑换失败", "验证码错误", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openExchange("Voucher");
        fillVoucher();
        transport->replyJson(QStringLiteral("exchangeCash"), c.json);
        tap(QStringLiteral("submitButton"));
        runDue();
        EXPECT_FALSE(progressShown());
        EXPECT_EQ(alertTitle(), QString::fromUtf8(c.title));
        EXPECT_EQ(alertMessage(), QString::fromUtf8(c.message));
        // The screen stays with its fields as they were.
        EXPECT_EQ(text(QStringLiteral("deductionIntegralTextFiled")), "200");
        EXPECT_EQ(text(QStringLiteral("checkCodeTextFiled")), "123456");
        if (c.offer) {
            expectRegistrationOffer("兑换失败");
        } else {
            EXPECT_EQ(alertButtons(), QStringList{"取消"});
            tapAlertButton(QStringLiteral("取消"));
        }
        pop();
    }
}

TEST_F(ExchangeTest, GoodsModeLogsTheMemberInAndOpensTheGoods) {
    openExchange("Kovira");
    // A 5-digit phone is refused before any request: focus returns to the field.
    type(QStringLiteral("memberPhoneTextFiled"), QStringLiteral("12345"));
    tap(QStringLiteral("submitButton"));
    EXPECT_EQ(focusedWidget(), find(QStringLiteral("memberPhoneTextFiled")));
    EXPECT_EQ(transport->sentCount(), 0);

    type(QStringLiteral("memberPhoneTextFiled"), kMemberPhone);
    transport->stayQuiet();
    // Two silent answers, one for the login and one for the list request that follows it. Each is
    // later answered by its send index through answerLater.
    transport->stayQuiet();
    tap(QStringLiteral("submitButton"));
    ASSERT_EQ(sentCount(QStringLiteral("getVipIntegral")), 1);
    EXPECT_EQ(ownParams(sentParams(QStringLiteral("getVipIntegral"))),
              (QVariantMap{{"phone", kMemberPhone}}));
    EXPECT_EQ(hudText(), "会员登录...");
    EXPECT_EQ(Tools::getAutoUserPhone().value(0), kMemberPhone);
    tap(QStringLiteral("submitButton"));
    EXPECT_EQ(sentCount(QStringLiteral("getVipIntegral")), 1) << "a second tap during the login";

    const QVariantMap login{
        {"Msg", "1"}, {"IdotCount", "856"}, {"IdotSure", "656"}, {"IdotExchange", "200"}};
    // Answers the login, send index 0. Its "1" then leads to the list request with type "1".
    transport->answerLater(
        0, {ScriptedTransport::Answer::Kind::Reply,
            200,
            ScriptedTransport::resultEnvelope(QStringLiteral("getVipIntegral"),
                                              QJsonDocument::fromVariant(login).toJson()),
            {}});
    runDue();
    ASSERT_EQ(sentCount(QStringLiteral("getExchangeList")), 1);
    EXPECT_EQ(ownParams(sentParams(QStringLiteral("getExchangeList"))),
              (QVariantMap{{"phone", kMemberPhone}, {"type", "1"}}));
    EXPECT_EQ(hudText(), "获取可兑换列表...");
    tap(QStringLiteral("submitButton"));
    EXPECT_EQ(transport->sentCount(), 2) << "a second tap while the list comes";

    // The goods screen sends its own request once it opens; this leaves that one unanswered.
    transport->stayQuiet(); // the goods list's own request
    transport->answerLater(
        1,
        {ScriptedTransport::Answer::Kind::Reply,
         200,
         ScriptedTransport::resultEnvelope(
             QStringLiteral("getExchangeList"),
             R"({"Msg":"1","ExchangeList":[{"ProID":"KM-0501","Picture":"","ProName":"安抚牙胶玩具","Idot":"80"},
                    {"ProID":"KM-0503","Picture":"","ProName":"纯棉口水巾 5条装","Idot":"90"}]})"),
         {}});
    runDue();
    auto* goods = topScreenAs<MemberIntegralAndGiftViewController>();
    ASSERT_NE(goods, nullptr);
    // The stack is the root, the exchange screen and a single goods screen, even after the
    // repeated taps.
    EXPECT_EQ(navigation()->viewControllers().size(), 3) << "one goods list";
    EXPECT_EQ(goods->memberPhone(), kMemberPhone);
    // The goods screen receives the login answer unchanged, along with the phone.
    EXPECT_EQ(goods->memberIntegralInfo(), login);
    ASSERT_EQ(goods->canExchangeGiftData().size(), 2);
    EXPECT_EQ(goods->canExchangeGiftData().at(1)->ProName.toString(), "纯棉口水巾 5条装");
    EXPECT_FALSE(progressShown());
}

// Msg "0" offers registration. Any other Msg shows no status and no alert. In no case does the
// list request go out.
TEST_F(ExchangeTest, EveryAnswerOfTheMemberLogin) {
    const struct {
        const char* name;
        const char* json;
        bool offline;
        HUDKind kind;
        const char* status;
        bool offer;
    } cases[] = {
        {"not a member", R"({"Msg":"0"})", false, HUDKind::None, "", true},
        {"any other", R"({"Msg":"-3","MarkWord":"x"})", false, HUDKind::None, "", false},
        {"transport failure", "", true, HUDKind::Error, "网络连接失败", false},
        {"SOAP fault", "", false, HUDKind::OutTime, "数据请求失败", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openExchange("Kovira");
        type(QStringLiteral("memberPhoneTextFiled"), kMemberPhone);
        if (c.offline)
            transport->failWith(QStringLiteral("offline"));
        else if (!*c.json)
            transport->replyFault(QStringLiteral("Server was unable to process request."));
        else
            transport->replyJson(QStringLiteral("getVipIntegral"), c.json);
        tap(QStringLiteral("submitButton"));
        runDue();
        EXPECT_EQ(hudKind(), c.kind);
        EXPECT_EQ(hudText(), QString::fromUtf8(c.status));
        EXPECT_EQ(sentCount(QStringLiteral("getExchangeList")), 0);
        if (c.offer)
            expectRegistrationOffer("登录失败");
        else
            EXPECT_EQ(visibleAlert(), nullptr);
        pop();
    }
}

} // namespace
