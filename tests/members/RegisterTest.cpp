// Member registration: the checks of the form in their order, the member check when the
// clerk leaves the phone field, the birthday picker, the registration's answers, and the
// success screen's ways on.
#include "MembersHarness.h"

#include "frame/ScreenRoutes.h"
#include "screens/exchange/GiftExchangeViewController.h"
#include "screens/points/MemberRegisterCompleteViewController.h"
#include "screens/points/MemberRegisterViewController.h"
#include "state/Tools.h"
#include "widgets/DateWheelPicker.h"
#include "widgets/VellDatePickerView.h"

#include <QLabel>
#include <QPushButton>

namespace {

// Fixture for the registration form. openForm may preset the member's phone, and fillForm leaves
// only the name empty.
class RegisterTest : public MembersHarness {
protected:
    MemberRegisterViewController* openForm(const QString& presetPhone = {}) {
        auto* form = new MemberRegisterViewController;
        form->setMemberPhone(presetPhone);
        push(form);
        return form;
    }

    // pickerUp is false when the picker has not been created yet, so it can be asked before the
    // birthday field is ever tapped.
    VellDatePickerView* picker() const { return find<VellDatePickerView>("datePickerView"); }
    bool pickerUp() const { return picker() && picker()->isShowing(); }

    void chooseBirthday(const QDate& date) {
        tap(QStringLiteral("birthdayTextFiled"));
        find<DateWheelPicker>(QStringLiteral("datePicker"))->setDate(date);
        tap(QStringLiteral("doneButton"));
        advance(VellDatePickerView::kSlideMs);
    }

    // A form the service would accept, name left empty.
    void fillForm(const QString& password = QStringLiteral("123456")) {
        type(QStringLiteral("memberPhoneTextFiled"), kMemberPhone);
        type(QStringLiteral("passwordTextFiled"), password);
        type(QStringLiteral("passwordAgainTextFiled"), password);
        chooseBirthday(QDate(2025, 8, 1));
    }
};

// The cases follow the checks in order: phone, password, repeat, match, then birthday. Each stops
// at its first failing check, shown by focusing a field, showing a status, or raising the picker,
// and never by sending.
TEST_F(RegisterTest, SubmitChecksTheFormInOrder) {
    const struct {
        const char* name;
        const char* phone;
        const char* password;
        const char* again;
        bool birthday;
        const char* focused; // the field that takes the keyboard, or ""
        const char* status;  // the status shown, or ""
        bool pickerShown;
    } cases[] = {
        {"not a mobile number", "1391234567", "123456", "123456", true, "memberPhoneTextFiled", "",
         false},
        {"password blank", "13912345678", "", "123456", true, "passwordTextFiled", "", false},
        {"password of spaces", "13912345678", "   ", "   ", true, "passwordTextFiled", "", false},
        {"repeat blank", "13912345678", "123456", "", true, "passwordAgainTextFiled", "", false},
        {"repeat differs by a trailing space", "13912345678", "123456", "123456 ", true, "",
         "两次密码输入不一致", false},
        {"no birthday", "13912345678", "123456", "123456", false, "", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openForm();
        // Whatever field took the keyboard on opening is cleared, so only the submit decides what
        // ends up focused.
        leaveField();
        type(QStringLiteral("memberPhoneTextFiled"), QString::fromUtf8(c.phone));
        type(QStringLiteral("passwordTextFiled"), QString::fromUtf8(c.password));
        type(QStringLiteral("passwordAgainTextFiled"), QString::fromUtf8(c.again));
        if (c.birthday)
            chooseBirthday(QDate(2025, 8, 1));
        tap(QStringLiteral("submitButton"));
        EXPECT_EQ(sentCount(QStringLiteral("Register")), 0);
        const QString focused = focusedWidget() ? focusedWidget()->objectName() : QString();
        EXPECT_EQ(focused, QString::fromUtf8(c.focused));
        EXPECT_EQ(hudText(), QString::fromUtf8(c.status));
        // Only the cases that show a status also check that its kind is Error.
        if (*c.status) {
            EXPECT_EQ(hudKind(), HUDKind::Error);
        }
        EXPECT_EQ(pickerUp(), c.pickerShown);
        pop();
        // After the pop, waiting kSlideMs lets a raised picker finish its slide before the next
        // form opens.
        advance(VellDatePickerView::kSlideMs);
    }
    // No case reached registration, so no member phone was stored.
    EXPECT_TRUE(Tools::getAutoUserPhone().isEmpty()) << "nothing was sent for anybody";
}

TEST_F(RegisterTest, AnEmptyNameIsSentEmptyAndThePhoneRemembered) {
    openForm();
    // A password with spaces at both ends passes the blank check and is sent exactly as typed.
    fillForm(QStringLiteral(" pass word "));
    transport->stayQuiet();
    tap(QStringLiteral("submitButton"));
    ASSERT_EQ(sentCount(QStringLiteral("Register")), 1);
    // userphone is the logged-in clerk's phone and phone is the member's; the empty name is still
    // sent, as an empty string.
    EXPECT_EQ(ownParams(sentParams(QStringLiteral("Register"))),
              (QVariantMap{{"userphone", kClerkPhone},
                           {"phone", kMemberPhone},
                           {"pwd", " pass word "},
                           {"birthday", "2025-08-01"},
                           {"name", ""}}));
    EXPECT_TRUE(progressShown());
    EXPECT_EQ(hudText(), "提交注册...");
    // The member's phone is stored at submit, before any answer arrives.
    EXPECT_EQ(Tools::getAutoUserPhone().value(0), kMemberPhone);

    // A second tap while the registration runs sends nothing.
    tap(QStringLiteral("submitButton"));
    runDue();
    EXPECT_EQ(sentCount(QStringLiteral("Register")), 1);
}

TEST_F(RegisterTest, EveryAnswerOfTheRegistration) {
    RouteStandIn<Route::Scanner> scanner(QStringLiteral("scanner"));
    const struct {
        const char* name;
        // A null failure means json is the reply; "offline" means a transport failure, and any
        // other value means a SOAP fault.
        const char* json; // empty: see failure
        const char* failure;
        const char* alertTitle;
        const char* alertMessage;
        const char* status;
    } cases[] = {
        {"registered", R"({"Msg":"1"})", nullptr, "", "", ""},
        {"already a member", R"({"Msg":"0","MarkWord":"该手机号码已经是禾悦妈妈的会员"})", nullptr,
         "注册失败", "该手机号码已经是禾悦妈妈的会员，是否直接前往积分？", ""},
        {"clerk disabled, with the service's words",
         R"({"Msg":"-1","MarkWord":"门店账号不存在或已停用"})", nullptr, "注册失败",
         "门店账号不存在或已停用", ""},
        {"bad birthday", R"({"Msg":"-4","MarkWord":"宝宝生日不正确"})", nullptr, "注册失败",
         "宝宝生日不正确", ""},
        {"a code without words", R"({"Msg":"-5"})", nullptr, "注册失败",
         "系统错误，请联系技术支持。", ""},
        {"not a dictionary", R"([1,2])", nullptr, "注册失败", "系统错误，请联系技术支持。", ""},
        {"transport failure", "", "offline", "", "", "网络连接失败"},
        {"SOAP fault", "", "fault", "", "", "数据请求失败"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* form = openForm();
        fillForm();
        if (c.failure && QString::fromUtf8(c.failure) == "offline")
            transport->failWith(QStringLiteral("offline"));
        else if (c.failure)
            transport->replyFault(QStringLiteral("Server was unable to process request."));
        else
            transport->replyJson(QStringLiteral("Register"), c.json);
        tap(QStringLiteral("submitButton"));
        runDue();
        // Whatever the answer, no indeterminate progress indicator is left showing on the form.
        EXPECT_FALSE(form->hud() && form->hud()->isShowing() &&
                     form->hud()->mode() == ProgressHUD::Mode::Indeterminate)
            << "the progress indicator never stays up";
        // A successful registration pushes the success screen for the member's phone. It is popped
        // so the checks below run on the form.
        if (QString::fromUtf8(c.name) == "registered") {
            auto* complete = topScreenAs<MemberRegisterCompleteViewController>();
            ASSERT_NE(complete, nullptr);
            EXPECT_EQ(complete->memberPhone(), kMemberPhone);
            pop();
        }
        EXPECT_EQ(alertTitle(), QString::fromUtf8(c.alertTitle));
        EXPECT_EQ(alertMessage(), QString::fromUtf8(c.alertMessage));
        if (*c.status) {
            EXPECT_EQ(hudText(), QString::fromUtf8(c.status));
        }
        // Only this answer offers two buttons. "前往积分" opens the member-points scan for the typed
        // phone.
        if (QString::fromUtf8(c.name) == "already a member") {
            EXPECT_EQ(alertButtons(), (QStringList{"确认", "前往积分"}));
            tapAlertButton(QStringLiteral("前往积分"));
            ASSERT_TRUE(scanner.opened.has_value());
            EXPECT_EQ(scanner.opened->style, Route::Scanner::MemberPointsScan);
            EXPECT_EQ(scanner.opened->memberPhone, kMemberPhone);
            pop();
        } else if (!alertTitle().isEmpty()) {
            EXPECT_EQ(alertButtons(), QStringList{"确认"});
            tapAlertButton(QStringLiteral("确认"));
        }
        // The form is popped, and 3000 ms lets any status clear before the next case.
        pop();
        advance(3000);
    }
}

// The member check runs when the phone field loses focus. A Msg of "1" raises an alert with three
// ways on.
TEST_F(RegisterTest, ARegisteredNumberIsCaughtWhenTheFieldLosesTheKeyboard) {
    RouteStandIn<Route::Scanner> scanner(QStringLiteral("scanner"));
    RouteStandIn<Route::GiftExchange> exchange(QStringLiteral("exchange"));
    openForm();
    reply(QStringLiteral("checkVip"), {{"Msg", "1"}});
    focus(QStringLiteral("memberPhoneTextFiled"));
    type(QStringLiteral("memberPhoneTextFiled"), kMemberPhone);
    // Typing into the field alone sends no check; only leaving the field does.
    EXPECT_EQ(sentCount(QStringLiteral("checkVip")), 0) << "not while typing";
    focus(QStringLiteral("passwordTextFiled"));
    ASSERT_EQ(sentCount(QStringLiteral("checkVip")), 1);
    EXPECT_EQ(ownParams(sentParams(QStringLiteral("checkVip"))),
              (QVariantMap{{"userphone", kClerkPhone}, {"phone", kMemberPhone}}));
    EXPECT_FALSE(progressShown()) << "the lookup runs without a progress indicator";
    runDue();
    EXPECT_EQ(alertTitle(), "温馨提示");
    EXPECT_EQ(alertMessage(), "该手机号已经是禾悦妈妈会员，是否直接前往积分或兑换？");
    EXPECT_EQ(alertButtons(), (QStringList{"前往积分", "前往兑换", "取消"}));

    // Cancel empties the phone field and gives it the keyboard back for another number.
    tapAlertButton(QStringLiteral("取消"));
    EXPECT_EQ(text(QStringLiteral("memberPhoneTextFiled")), "");
    EXPECT_EQ(focusedWidget(), find(QStringLiteral("memberPhoneTextFiled")));

    // The other two buttons lead to crediting and exchanging for that number.
    for (const char* button : {"前往积分", "前往兑换"}) {
        reply(QStringLiteral("checkVip"), {{"Msg", "1"}});
        focus(QStringLiteral("memberPhoneTextFiled"));
        type(QStringLiteral("memberPhoneTextFiled"), kMemberPhone);
        leaveField();
        runDue();
        tapAlertButton(QString::fromUtf8(button));
        // Each button moves on to a screen other than the registration form, which is popped to
        // return to the form.
        ASSERT_NE(topScreenAs<MemberRegisterViewController>(), topScreen());
        pop();
    }
    ASSERT_TRUE(scanner.opened && exchange.opened);
    EXPECT_EQ(scanner.opened->style, Route::Scanner::MemberPointsScan);
    EXPECT_EQ(scanner.opened->memberPhone, kMemberPhone);
    EXPECT_EQ(exchange.opened->memberPhone, kMemberPhone);
}

// A number too short for a mobile number sends no check. A non-member, Msg "0", is checked once
// and raises neither an alert nor a status.
TEST_F(RegisterTest, OnlyAMobileNumberOfANonMemberPassesQuietly) {
    openForm();
    const struct {
        const char* phone;
        const char* answer;
        int lookups;
    } cases[] = {{"1391234", nullptr, 0}, {"13912345678", "0", 1}};
    int lookups = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.phone);
        if (c.answer)
            reply(QStringLiteral("checkVip"), {{"Msg", c.answer}});
        focus(QStringLiteral("memberPhoneTextFiled"));
        type(QStringLiteral("memberPhoneTextFiled"), QString::fromUtf8(c.phone));
        leaveField();
        runDue();
        lookups += c.lookups;
        EXPECT_EQ(sentCount(QStringLiteral("checkVip")), lookups);
        EXPECT_EQ(visibleAlert(), nullptr);
        EXPECT_EQ(hudKind(), HUDKind::None);
    }
}

// Leaving the phone field by tapping submit sends the lookup and the registration together;
// each answer reaches its own handler, whatever the order they come back in.
TEST_F(RegisterTest, TheLookupAndTheRegistrationInFlightTogether) {
    // No progress indicator to take the keyboard away: the submit itself ends the editing.
    reachability->reachable = false;
    openForm();
    type(QStringLiteral("passwordTextFiled"), QStringLiteral("123456"));
    type(QStringLiteral("passwordAgainTextFiled"), QStringLiteral("123456"));
    chooseBirthday(QDate(2025, 8, 1));
    focus(QStringLiteral("memberPhoneTextFiled"));
    type(QStringLiteral("memberPhoneTextFiled"), kMemberPhone);
    // Two quiet answers, one for each request that the single submit sends.
    transport->stayQuiet();
    transport->stayQuiet();
    tap(QStringLiteral("submitButton"));
    ASSERT_EQ(transport->sentMethods(), (QStringList{"checkVip", "Register"}));

    const auto answer = [](const QString& method, const QByteArray& json) {
        ScriptedTransport::Answer reply;
        reply.kind = ScriptedTransport::Answer::Kind::Reply;
        reply.body = ScriptedTransport::resultEnvelope(method, json);
        return reply;
    };
    // The registration's answer is delivered first by index 1, then the check's by index 0,
    // against the order in which they were sent.
    transport->answerLater(
        1, answer(QStringLiteral("Register"), R"({"Msg":"-2","MarkWord":"手机号码格式不正确"})"));
    transport->answerLater(0, answer(QStringLiteral("checkVip"), R"({"Msg":"1"})"));
    runDue();
    // Both alerts are up; alertTitles lists them oldest first, so the registration failure lies
    // under the member alert.
    EXPECT_EQ(alertTitles(), (QStringList{"注册失败", "温馨提示"}));
    EXPECT_EQ(alertMessage(), "该手机号已经是禾悦妈妈会员，是否直接前往积分或兑换？");
    tapAlertButton(QStringLiteral("取消"));
    // Cancelling the member alert uncovers the registration's alert with the service's words.
    EXPECT_EQ(alertMessage(), "手机号码格式不正确");
    EXPECT_FALSE(progressShown());
}

TEST_F(RegisterTest, TheBirthdayComesOnlyFromThePicker) {
    // A preset phone shows in the field when the form opens.
    openForm(kMemberPhone);
    EXPECT_EQ(text(QStringLiteral("memberPhoneTextFiled")), kMemberPhone) << "preset number";
    focus(QStringLiteral("memberNameTextFiled"));

    tap(QStringLiteral("birthdayTextFiled"));
    EXPECT_TRUE(pickerUp());
    EXPECT_EQ(focusedWidget(), nullptr) << "no keyboard: the fields gave it up";
    auto* wheels = find<DateWheelPicker>(QStringLiteral("datePicker"));
    wheels->setDate(QDate(2025, 2, 3));
    tap(QStringLiteral("doneButton"));
    EXPECT_EQ(text(QStringLiteral("birthdayTextFiled")), "2025-02-03");
    advance(VellDatePickerView::kSlideMs);
    // Once the slide has finished, the picker is hidden.
    EXPECT_FALSE(picker()->isVisible());

    // A date chosen and then "取消": the field keeps what it had.
    tap(QStringLiteral("birthdayTextFiled"));
    wheels->setDate(QDate(2024, 12, 24));
    tap(QStringLiteral("cancelButton"));
    EXPECT_EQ(text(QStringLiteral("birthdayTextFiled")), "2025-02-03");
    // "确定" overwrites.
    tap(QStringLiteral("birthdayTextFiled"));
    wheels->setDate(QDate(2024, 12, 24));
    tap(QStringLiteral("doneButton"));
    EXPECT_EQ(text(QStringLiteral("birthdayTextFiled")), "2024-12-24");

    // Another field taking the keyboard sends the picker away.
    tap(QStringLiteral("birthdayTextFiled"));
    EXPECT_TRUE(pickerUp());
    focus(QStringLiteral("passwordTextFiled"));
    EXPECT_FALSE(pickerUp());
    // The birthday field never takes focus, which is why no keyboard comes up and its text changes
    // only through the picker.
    EXPECT_EQ(find(QStringLiteral("birthdayTextFiled"))->focusPolicy(), Qt::NoFocus);
}

// The success screen leads on to the points scan, to exchange with the phone filled in, and back
// to the main screen.
TEST_F(RegisterTest, TheSuccessScreenLeadsOn) {
    RouteStandIn<Route::Scanner> scanner(QStringLiteral("scanner"));
    auto* form = openForm();
    auto* complete = new MemberRegisterCompleteViewController;
    complete->setMemberPhone(kMemberPhone);
    push(complete);
    EXPECT_EQ(complete->title(), "注册成功");
    EXPECT_TRUE(find<QLabel>(QStringLiteral("memberPhoneLabel"))->text().contains(kMemberPhone));

    tap(QStringLiteral("goToIntegralButton"));
    ASSERT_TRUE(scanner.opened);
    EXPECT_EQ(scanner.opened->style, Route::Scanner::MemberPointsScan);
    EXPECT_EQ(scanner.opened->memberPhone, kMemberPhone);
    pop();
    tap(QStringLiteral("goToExchangeButton"));
    auto* exchange = topScreenAs<GiftExchangeViewController>();
    ASSERT_NE(exchange, nullptr);
    EXPECT_EQ(text(QStringLiteral("memberPhoneTextFiled")), kMemberPhone);
    pop();
    ASSERT_EQ(topScreen(), complete);
    tap(QStringLiteral("backToMainButton"));
    EXPECT_EQ(topScreen()->objectName(), "root");
    // Back to main removes every screen but root, including the registration form beneath the
    // success screen.
    EXPECT_EQ(navigation()->viewControllers().size(), 1);
    (void)form;
}

} // namespace
