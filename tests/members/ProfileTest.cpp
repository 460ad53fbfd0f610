// Profile completion: the birthday from the picker, what updateVipInfo sends, and every answer.
#include "MembersHarness.h"

#include "screens/points/UpDateMemberInfoViewController.h"
#include "widgets/DateWheelPicker.h"
#include "widgets/VellDatePickerView.h"

#include <QPushButton>

namespace {

// Fixture for the profile form. openForm pushes a form for the member's phone, and chooseBirthday
// sets a date only through the picker.
class ProfileTest : public MembersHarness {
protected:
    UpDateMemberInfoViewController* openForm() {
        auto* form = new UpDateMemberInfoViewController;
        form->setMemberPhone(kMemberPhone);
        push(form);
        return form;
    }
    // Taps the birthday field to raise the picker, sets the wheels and taps done. It then waits
    // kSlideMs so the picker has slid away before the next tap.
    void chooseBirthday(const QDate& date) {
        tap(QStringLiteral("birthdayTextFiled"));
        find<DateWheelPicker>(QStringLiteral("datePicker"))->setDate(date);
        tap(QStringLiteral("doneButton"));
        advance(VellDatePickerView::kSlideMs);
    }
};

TEST_F(ProfileTest, WithoutABirthdayThePickerComesUpAndNothingIsSent) {
    auto* form = openForm();
    EXPECT_EQ(form->title(), "完善资料");
    type(QStringLiteral("memberNameTextFiled"), QStringLiteral("林晨"));
    // Submitting without a birthday sends no update and raises the picker in its place.
    tap(QStringLiteral("submitButton"));
    EXPECT_EQ(sentCount(QStringLiteral("updateVipInfo")), 0);
    EXPECT_TRUE(form->datePickerView()->isShowing());

    // The name field taking the keyboard sends the picker away; tapping the birthday brings
    // it back without a keyboard.
    focus(QStringLiteral("memberNameTextFiled"));
    EXPECT_FALSE(form->datePickerView()->isShowing());
    tap(QStringLiteral("birthdayTextFiled"));
    EXPECT_TRUE(form->datePickerView()->isShowing());
    // Tapping the birthday field leaves no widget focused, so no keyboard shows under the picker.
    EXPECT_EQ(focusedWidget(), nullptr);
}

TEST_F(ProfileTest, ThePasswordIsAlwaysSentEmptyAndNoClerk) {
    openForm();
    chooseBirthday(QDate(2025, 11, 2));
    // The sent parameters are the same in shape with or without a name: pwd is always empty and
    // there is no clerk key.
    for (const char* name : {"", "林晨"}) {
        SCOPED_TRACE(name);
        type(QStringLiteral("memberNameTextFiled"), QString::fromUtf8(name));
        // The update is left unanswered, so the progress text "正在提交..." is still up when it is
        // read.
        transport->stayQuiet();
        tap(QStringLiteral("submitButton"));
        EXPECT_EQ(ownParams(sentParams(QStringLiteral("updateVipInfo"))),
                  (QVariantMap{{"phone", kMemberPhone},
                               {"birthday", "2025-11-02"},
                               {"pwd", ""},
                               {"name", QString::fromUtf8(name)}}));
        EXPECT_EQ(hudText(), "正在提交...");
        // The form is popped and a fresh one opened for each round, because the first submit
        // leaves its request waiting.
        pop();
        openForm();
        chooseBirthday(QDate(2025, 11, 2));
    }
}

// Each of the four answers keeps the form on top with its fields as entered. The status shows with
// its own kind and is gone after 2000 ms.
TEST_F(ProfileTest, EveryAnswerOfTheProfileUpdate) {
    const struct {
        const char* name;
        const char* json;
        HUDKind kind;
        const char* status;
    } cases[] = {
        {"saved", R"({"Msg":"1"})", HUDKind::Success, "完善成功"},
        {"no such member", R"({"Msg":"0"})", HUDKind::Error, "会员不存"},
        {"a code with the service's words", R"({"Msg":"-1","MarkWord":"宝宝生日不正确"})",
         HUDKind::Error, "宝宝生日不正确"},
        {"a code without words", R"({"Msg":"-7"})", HUDKind::Error, "系统错误"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* form = openForm();
        chooseBirthday(QDate(2025, 11, 2));
        type(QStringLiteral("memberNameTextFiled"), QStringLiteral("林晨"));
        transport->replyJson(QStringLiteral("updateVipInfo"), c.json);
        tap(QStringLiteral("submitButton"));
        runDue();
        EXPECT_EQ(hudKind(), c.kind);
        EXPECT_EQ(hudText(), QString::fromUtf8(c.status));
        // The screen stays, with the fields as entered.
        EXPECT_EQ(topScreen(), form);
        EXPECT_EQ(text(QStringLiteral("birthdayTextFiled")), "2025-11-02");
        EXPECT_EQ(text(QStringLiteral("memberNameTextFiled")), "林晨");
        advance(2000);
        EXPECT_EQ(hudKind(), HUDKind::None);
        pop();
    }
}

TEST_F(ProfileTest, HomeReturnsToTheMainScreen) {
    // An extra screen sits between root and the form, so home must go back past more than one
    // screen to reach root.
    push(new BaseViewController); // the points results, say
    auto* form = openForm();
    tap(form->rightBarButton());
    EXPECT_EQ(topScreen()->objectName(), "root");
}

} // namespace
