// The clerk form: the checks before sending, what add and edit mode send, the result codes,
// and the owner's own account.
#include "ListsHarness.h"

#include "screens/shop/AddClerkViewController.h"
#include "widgets/FormKit.h"
#include "widgets/SwitchControl.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

using Kind = ScreenHarness::HUDKind;

class ClerkFormTest : public ListsHarness {
protected:
    // A null clerk opens the form in add mode, and any record opens it in edit mode for that
    // record. Each success is counted through the finished block.
    AddClerkViewController* openForm(std::shared_ptr<ClerkEntity> clerk = nullptr) {
        form = new AddClerkViewController;
        form->setStyle(clerk ? AddClerkViewController::EditStyle
                             : AddClerkViewController::AddStyle);
        form->setClerkEntity(std::move(clerk));
        form->setFinishedBlock([this] { ++finished; });
        push(form);
        runDue();
        return form;
    }
    // userType defaults to "0"; the owner's-account tests pass "1" together with kOwnerPhone.
    static std::shared_ptr<ClerkEntity> account(const QString& name, const QString& phone,
                                                const QString& isUse,
                                                const QString& userType = QStringLiteral("0")) {
        auto clerk = std::make_shared<ClerkEntity>();
        clerk->userName = name;
        clerk->userPhone = phone;
        clerk->isUse = isUse;
        clerk->userType = userType;
        return clerk;
    }
    QLineEdit* field(const char* name) const { return find<QLineEdit>(QString::fromLatin1(name)); }
    // The switch's object name is "isUserSwitch", while the label next to it is "isUseLabel".
    SwitchControl* isUseSwitch() const { return find<SwitchControl>("isUserSwitch"); }

    AddClerkViewController* form = nullptr;
    int finished = 0;
};

// The checks of the add form, in their order: the first that fails focuses its field and
// nothing is sent; texts that pass are sent exactly as typed.
TEST_F(ClerkFormTest, addFormChecksEachFieldInOrderAndSendsTheTextsAsTyped) {
    struct Case {
        const char* phone;
        const char* password;
        const char* name;
        const char* focused; // null: sent
    };
    // The phone is checked first: a blank at either end or ten digits fails. Then the password,
    // where empty or blank fails, and then the name, where blank fails. Blanks inside or around a
    // password and name that pass are sent unchanged.
    const Case cases[] = {
        {" 13912345678", "abc123", "李四", "userPhoneTextFiled"},
        {"13912345678 ", "abc123", "李四", "userPhoneTextFiled"},
        {"1391234567", "abc123", "李四", "userPhoneTextFiled"},
        {"13912345678", "", "李四", "userPasswordTextFiled"},
        {"13912345678", "   ", "李四", "userPasswordTextFiled"},
        {"13912345678", "abc123", " ", "userNameTextFiled"},
        {"13912345678", "ab c 12", "李四", nullptr},
        {"13912345678", " pass ", " 李 四 ", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.phone) + "|" + c.password + "|" + c.name);
        openForm();
        type("userPhoneTextFiled", QString::fromUtf8(c.phone));
        type("userPasswordTextFiled", QString::fromUtf8(c.password));
        type("userNameTextFiled", QString::fromUtf8(c.name));
        // Clears the focus left by typing, so a focused widget after the tap can only come from a
        // failed check.
        if (QWidget* focused = focusedWidget())
            focused->clearFocus();
        const int before = transport->sentCount();
        // Requests stay unanswered, so the form remains open and its progress message can be read.
        transport->stayQuiet();
        tap("submitButton");
        runDue();
        if (c.focused) {
            EXPECT_EQ(transport->sentCount(), before);
            ASSERT_NE(focusedWidget(), nullptr);
            EXPECT_EQ(focusedWidget()->objectName(), c.focused);
            EXPECT_FALSE(hudShown()) << "no message";
        } else {
            ASSERT_EQ(transport->sentCount(), before + 1);
            EXPECT_EQ(transport->lastSent().methodName, "addClerk");
            EXPECT_EQ(lastParam("keeperphone"), kOwnerPhone);
            EXPECT_EQ(lastParam("clerkphone"), QString::fromUtf8(c.phone));
            EXPECT_EQ(lastParam("pwd"), QString::fromUtf8(c.password));
            EXPECT_EQ(lastParam("name"), QString::fromUtf8(c.name));
            // Nothing in these cases touches the switch, and it starts on.
            EXPECT_EQ(lastParam("isuse"), "1") << "a new clerk starts enabled";
            EXPECT_EQ(hudText(), "正在添加...");
        }
        pop();
        runDue();
    }
}

TEST_F(ClerkFormTest, addFormSendsTheSwitchPosition) {
    openForm();
    EXPECT_EQ(form->title(), "新增店员");
    EXPECT_TRUE(field("userPasswordTextFiled")->isVisible());
    EXPECT_EQ(field("userPasswordTextFiled")->echoMode(), QLineEdit::Password);
    // The switch starts on, so one tap turns it off and "0" is sent.
    tap("isUserSwitch");
    type("userPhoneTextFiled", "13912345678");
    type("userPasswordTextFiled", "abc123");
    type("userNameTextFiled", "李四");
    tap("submitButton");
    runDue();
    EXPECT_EQ(lastParam("isuse"), "0");
}

// Every result code of addClerk and updateClerk: the listed ones with their texts, any other
// by the frame's rule (the reply's "MarkWord", else "系统错误"); only a success closes the form.
TEST_F(ClerkFormTest, resultCodesOfBothModes) {
    struct Case {
        bool edit;
        const char* reply;
        Kind kind;
        const char* text;
    };
    // In add mode, "1", "0" and "-1" have their own texts. "-3" shows the reply's MarkWord, and
    // "7" has no MarkWord, so it shows "系统错误". In edit mode, "-1" here is not a listed code and
    // falls back to its MarkWord.
    const Case cases[] = {
        {false, R"({"Msg":"1"})", Kind::Success, "添加成功"},
        {false, R"({"Msg":"0"})", Kind::Error, "店长不存在"},
        {false, R"({"Msg":"-1"})", Kind::OutTime, "该店员已存在"},
        {false, R"({"Msg":"-3","MarkWord":"请填写密码和姓名"})", Kind::Error, "请填写密码和姓名"},
        {false, R"({"Msg":"7"})", Kind::Error, "系统错误"},
        {true, R"({"Msg":"1"})", Kind::Success, "修改成功"},
        {true, R"({"Msg":"0"})", Kind::Error, "店长不存在"},
        {true, R"({"Msg":"-1","MarkWord":"店员不存在"})", Kind::Error, "店员不存在"},
        {true, R"({"Msg":"-4"})", Kind::Error, "系统错误"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.edit ? "edit " : "add ") + c.reply);
        finished = 0;
        if (c.edit) {
            openForm(account("李娜", "13900000002", "1"));
        } else {
            openForm();
            type("userPhoneTextFiled", "13912345678");
            type("userPasswordTextFiled", "abc123");
            type("userNameTextFiled", "李四");
        }
        // The reply is scripted before the tap, so it is delivered on the next runDue.
        transport->replyJson(c.edit ? "updateClerk" : "addClerk", c.reply);
        tap("submitButton");
        // Before runDue, the progress message of the mode is showing.
        EXPECT_EQ(hudText(), c.edit ? "正在提交..." : "正在添加...");
        runDue();
        EXPECT_EQ(hudKind(), c.kind);
        EXPECT_EQ(hudText(), QString::fromUtf8(c.text));
        // Lets a success message run its course so the form can close.
        advance(1500);
        const bool success = c.kind == Kind::Success;
        EXPECT_EQ(finished, success ? 1 : 0);
        // The form is still on top only when the reply was not a success.
        EXPECT_EQ(topScreen() == form, !success);
        if (!success) {
            pop();
            runDue();
        }
        // Lets the message time out before the next case opens a new form.
        advance(3000);
    }
}

// A second tap on submit while the first is under way, or after its success, sends nothing.
TEST_F(ClerkFormTest, aSecondSubmitSendsNothing) {
    for (const bool edit : {false, true}) {
        SCOPED_TRACE(edit ? "edit" : "add");
        // The transport is shared by both rounds, so counts and call numbers are measured from
        // before.
        const int before = transport->sentCount();
        if (edit) {
            openForm(account("李娜", "13900000002", "1"));
        } else {
            openForm();
            type("userPhoneTextFiled", "13912345678");
            type("userPasswordTextFiled", "abc123");
            type("userNameTextFiled", "李四");
        }
        transport->stayQuiet();
        tap("submitButton");
        // The second tap comes while the first request is still unanswered.
        tap("submitButton");
        runDue();
        EXPECT_EQ(transport->sentCount(), before + 1);

        // Answers this round's request with success.
        answer(before, R"({"Msg":"1"})");
        tap("submitButton");
        runDue();
        // After a success, and before the form has closed, a tap sends nothing.
        EXPECT_EQ(transport->sentCount(), before + 1) << "the form is closing";
        advance(1500);
        EXPECT_NE(topScreen(), form);
    }
}

// A clerk's account: number and name cannot be edited and their stored values are sent; the
// switch, set from the record, is the only thing that changes.
TEST_F(ClerkFormTest, editingAClerkSendsTheStoredNameAndTheSwitch) {
    openForm(account("李娜", "13900000002", "1"));
    EXPECT_EQ(form->title(), "修改店员");
    EXPECT_EQ(find<QPushButton>("submitButton")->text(), "确定修改");
    // The read-only fields show the stored values with a "(不可编辑)" suffix, but the request carries
    // the stored values without it.
    EXPECT_EQ(field("userPhoneTextFiled")->text(), "13900000002(不可编辑)");
    EXPECT_TRUE(field("userPhoneTextFiled")->isReadOnly());
    EXPECT_EQ(field("userNameTextFiled")->text(), "李娜(不可编辑)");
    EXPECT_TRUE(field("userNameTextFiled")->isReadOnly());
    EXPECT_FALSE(field("userPasswordTextFiled")->isVisible());
    EXPECT_TRUE(isUseSwitch()->isOn());
    EXPECT_TRUE(isUseSwitch()->isEnabled());

    // The switch was on from the record, so this tap turns it off and "0" is sent.
    tap("isUserSwitch");
    transport->stayQuiet();
    tap("submitButton");
    runDue();
    ASSERT_EQ(transport->sentMethods(), QStringList{"updateClerk"});
    EXPECT_EQ(lastParam("keeperphone"), kOwnerPhone);
    EXPECT_EQ(lastParam("clerkphone"), "13900000002");
    EXPECT_EQ(lastParam("name"), "李娜");
    // The password field is hidden in edit mode, and the request carries the fixed pwd value this
    // test expects.
    EXPECT_EQ(lastParam("pwd"), "379");
    EXPECT_EQ(lastParam("isuse"), "0");
}

// The owner's own account: the name can be edited and is sent; the switch shows the record's
// state, cannot be moved, and that state is what is sent.
TEST_F(ClerkFormTest, theOwnersOwnAccountSendsTheEditedNameAndItsOwnState) {
    // Runs once with the switch on and once off, with the owner's phone and type "1".
    for (const char* isUse : {"1", "0"}) {
        SCOPED_TRACE(std::string("IsUse ") + isUse);
        const int before = transport->sentCount();
        openForm(account("王芳", kOwnerPhone, QString::fromLatin1(isUse), "1"));
        QLineEdit* name = field("userNameTextFiled");
        EXPECT_EQ(name->text(), "王芳");
        EXPECT_FALSE(name->isReadOnly());
        EXPECT_FALSE(isUseSwitch()->isEnabled()) << "dimmed and not taking touches";
        EXPECT_EQ(find<QLabel>("isUseLabel")->text(), "店长账号不可停用") << "says why";
        const bool on = QString::fromLatin1(isUse) == "1";
        EXPECT_EQ(isUseSwitch()->isOn(), on);
        // A click on the disabled switch leaves its state as it was.
        isUseSwitch()->click();
        EXPECT_EQ(isUseSwitch()->isOn(), on);

        type(name, "王芳芳");
        transport->stayQuiet();
        tap("submitButton");
        runDue();
        ASSERT_EQ(transport->sentCount(), before + 1);
        EXPECT_EQ(lastParam("clerkphone"), kOwnerPhone);
        EXPECT_EQ(lastParam("name"), "王芳芳");
        // The record's own IsUse is sent, whichever state it had.
        EXPECT_EQ(lastParam("isuse"), QString::fromLatin1(isUse));
        pop();
        runDue();
    }
}

// The blank-name check applies to the owner's account too: nothing is sent, and the name field
// takes the focus.
TEST_F(ClerkFormTest, theOwnerCannotBlankTheOwnName) {
    openForm(account("王芳", kOwnerPhone, "1", "1"));
    type("userNameTextFiled", "  ");
    tap("submitButton");
    runDue();
    EXPECT_EQ(transport->sentCount(), 0);
    ASSERT_NE(focusedWidget(), nullptr);
    EXPECT_EQ(focusedWidget()->objectName(), "userNameTextFiled");
}

} // namespace
