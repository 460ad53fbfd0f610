// The name, password and shop-address editors: their checks, what they send, and how each
// ends (the record refreshed before an editor closes; a new password ends the session).
#include "PayoutHarness.h"

#include "frame/AlertView.h"
#include "screens/account/EditPasswordViewController.h"
#include "screens/account/EditShopAddressViewController.h"
#include "screens/account/EditUserNameViewController.h"
#include "screens/account/LoginViewController.h"
#include "screens/main/MainViewController.h"
#include "state/Tools.h"
#include "widgets/GeoAreaPickerView.h"
#include "widgets/PickerView.h"
#include "widgets/PickerWheel.h"

#include <QLineEdit>

namespace {

using Kind = ScreenHarness::HUDKind;

// Adds submit, answerRefresh and turnPicker to the payout harness. The tests use them to drive
// each editor to its end.
class EditorsTest : public PayoutHarness {
protected:
    void submit() {
        tap(QStringLiteral("submitButton"));
        runDue();
    }
    // Answers the refresh of the session record that is waiting at index.
    void answerRefresh(int index, const QVariantMap& changes) {
        // Starts from the harness's stored record and marks it as a success with Msg "1". Each
        // change then overrides its key; for example {"UserName", ...} replaces the name the
        // refresh returns.
        QVariantMap fresh = record(true);
        fresh.insert("Msg", "1");
        for (auto it = changes.cbegin(); it != changes.cend(); ++it)
            fresh.insert(it.key(), it.value());
        // Answers the pending call at `index` with an HTTP 200 reply whose body wraps the record
        // as a getUserInfo result. runDue then delivers it.
        transport->answerLater(
            index, {ScriptedTransport::Answer::Kind::Reply,
                    200,
                    ScriptedTransport::resultEnvelope("getUserInfo",
                                                      QJsonDocument::fromVariant(fresh).toJson()),
                    {}});
        runDue();
    }
    void turnPicker(GeoAreaPickerView* picker, const QStringList& place) {
        for (int component = 0; component < place.size(); ++component) {
            // Wheel i is turned to the row titled place[i], the province first. ASSERT_GE reports
            // a name that the wheel does not list.
            PickerWheel* wheel = picker->locatePicker()->wheel(component);
            const int row = int(wheel->titles().indexOf(place[component]));
            ASSERT_GE(row, 0) << place[component].toStdString();
            wheel->turnToRow(row);
        }
    }
};

// --- Name

TEST_F(EditorsTest, theNameIsSentThenTheRecordRefreshedThenTheEditorCloses) {
    auto* editor = new EditUserNameViewController;
    editor->setUserInfo(record(true));
    push(editor);
    EXPECT_EQ(editor->title(), "修改姓名");
    type("userNameTextFiled", "王 小芳");
    // Leaves updateInfo unanswered, so it can be answered later as call 0.
    transport->stayQuiet();
    submit();
    ASSERT_EQ(transport->sentMethods(), QStringList{"updateInfo"});
    const QVariantMap sent = transport->lastSent().params;
    EXPECT_EQ(sent.value("phone"), kOwnerPhone);
    EXPECT_EQ(sent.value("name"), "王 小芳") << "as typed";
    // The address goes out empty when only the name is edited.
    EXPECT_EQ(sent.value("shopaddress"), "");
    EXPECT_EQ(hudText(), "提交修改...");

    // Call 0 is updateInfo. stayQuiet again leaves the getUserInfo refresh that the success starts
    // unanswered, as call 1.
    transport->answerLater(0, {ScriptedTransport::Answer::Kind::Reply,
                               200,
                               ScriptedTransport::resultEnvelope("updateInfo", R"({"Msg":"1"})"),
                               {}});
    transport->stayQuiet();
    runDue();
    EXPECT_EQ(hudKind(), Kind::Success);
    EXPECT_EQ(hudText(), "修改成功");
    ASSERT_EQ(transport->sentMethods().back(), "getUserInfo");
    // Three seconds pass without a refresh answer. The editor stays, so its close waits on the
    // refreshed record and not on a timer.
    advance(3000);
    EXPECT_EQ(topScreen(), editor) << "it waits for the refreshed record";
    submit();
    EXPECT_EQ(sentCount("updateInfo"), 1) << "nothing more is sent meanwhile";

    answerRefresh(1, {{"UserName", "王 小芳"}});
    // Once the refresh is answered, the stored session record holds the new name.
    EXPECT_EQ(Tools::getUserInfoFromUserDefauts()->value("UserName"), "王 小芳");
    advance(0);
    EXPECT_NE(topScreen(), editor);
}

TEST_F(EditorsTest, theNameEditorStaysWhenTheRefreshFails) {
    auto* editor = new EditUserNameViewController;
    editor->setUserInfo(record(true));
    push(editor);
    replyMsg("updateInfo", "1");
    // Only updateInfo is scripted to succeed, so the refresh that follows fails. The editor stays,
    // and the stored name keeps the record's old value.
    transport->failWith("offline");
    submit();
    advance(3000);
    EXPECT_EQ(topScreen(), editor);
    EXPECT_EQ(Tools::getUserInfoFromUserDefauts()->value("UserName"), "王芳");
}

TEST_F(EditorsTest, aBlankOrRefusedNameStays) {
    auto* editor = new EditUserNameViewController;
    editor->setUserInfo(record(true));
    push(editor);
    // A name of blanks sends nothing and gives the name field the focus.
    type("userNameTextFiled", "  ");
    submit();
    EXPECT_EQ(transport->sentCount(), 0);
    EXPECT_EQ(focusedWidget(), find("userNameTextFiled"));

    // Msg "0" and an empty object give the same failure text. In neither case is a refresh sent.
    for (const QByteArray& json : {QByteArray(R"({"Msg":"0"})"), QByteArray("{}")}) {
        type("userNameTextFiled", "王芳");
        transport->replyJson("updateInfo", json);
        submit();
        EXPECT_EQ(hudKind(), Kind::Error);
        EXPECT_EQ(hudText(), "修改失败");
        EXPECT_EQ(sentCount("getUserInfo"), 0);
        EXPECT_EQ(topScreen(), editor);
    }
}

// --- Password

TEST_F(EditorsTest, passwordFieldsAreCheckedInOrder) {
    auto* editor = new EditPasswordViewController;
    push(editor);
    EXPECT_EQ(editor->title(), "修改密码");
    for (const char* name :
         {"oldPasswordTextFiled", "newPasswordTextFiled", "againPasswordTextFiled"})
        EXPECT_EQ(find<QLineEdit>(name)->echoMode(), QLineEdit::Password) << name;

    const struct {
        QString old;
        QString fresh;
        QString again;
        QString focus;
        QString shown;
    } cases[] = {
        {"", "abc", "abc", "oldPasswordTextFiled", {}},
        {"old", " ", "abc", "newPasswordTextFiled", {}},
        {"old", "abc", "", "againPasswordTextFiled", {}},
        {"old", "abc", "abd", {}, "两次新密码输入不一致"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.old + "/" + c.fresh + "/" + c.again).toStdString());
        type("oldPasswordTextFiled", c.old);
        type("newPasswordTextFiled", c.fresh);
        type("againPasswordTextFiled", c.again);
        submit();
        EXPECT_EQ(transport->sentCount(), 0);
        if (c.shown.isEmpty()) {
            EXPECT_EQ(focusedWidget(), find(c.focus));
        } else {
            EXPECT_EQ(hudKind(), Kind::Error);
            EXPECT_EQ(hudText(), c.shown);
        }
        // Lets the clock run past the HUD of this case before the next case types.
        advance(3000);
    }
}

TEST_F(EditorsTest, leavingTheAgainFieldComparesItWithTheNewPassword) {
    push(new EditPasswordViewController);
    const struct {
        QString fresh;
        QString again;
        bool warned;
    } cases[] = {{"abc", "abd", true}, {"abc", "abc", false}, {"", "abd", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE((c.fresh + "/" + c.again).toStdString());
        type("newPasswordTextFiled", c.fresh);
        // Focusing the "again" field and then another one ends its editing, which is the moment
        // the comparison runs.
        find("againPasswordTextFiled")->setFocus();
        type("againPasswordTextFiled", c.again);
        find("oldPasswordTextFiled")->setFocus();
        EXPECT_EQ(hudText(), c.warned ? "两次密码输入不一致" : "");
        advance(3000);
    }
    EXPECT_EQ(transport->sentCount(), 0);
}

// Every end of editing compares, also one that left the text as it was: the new password
// typed after the "again" field is checked when that field is left again.
TEST_F(EditorsTest, leavingTheAgainFieldUnchangedComparesItAgain) {
    push(new EditPasswordViewController);
    find("againPasswordTextFiled")->setFocus();
    type("againPasswordTextFiled", "abd");
    find("oldPasswordTextFiled")->setFocus();
    EXPECT_EQ(hudText(), "") << "no new password yet";

    type("newPasswordTextFiled", "abc");
    find("againPasswordTextFiled")->setFocus();
    // Passing the focus through the "again" field without typing still compares. The new password
    // typed since then now differs, so the warning appears.
    find("oldPasswordTextFiled")->setFocus();
    EXPECT_EQ(hudText(), "两次密码输入不一致");
    EXPECT_EQ(transport->sentCount(), 0);
}

// A changed password ends the session: the login screen comes up over the main screen.
TEST_F(EditorsTest, aChangedPasswordLogsOut) {
    transport->stayQuiet(); // the main screen's own calls
    auto* main = new MainViewController;
    showRoot(main);
    runDue();
    auto* editor = new EditPasswordViewController;
    push(editor);
    type("oldPasswordTextFiled", "kovira123");
    type("newPasswordTextFiled", "mom2024");
    type("againPasswordTextFiled", "mom2024");
    // Counts the main screen's earlier calls, so that mid(before) holds only the calls this submit
    // made.
    const int before = transport->sentCount();
    replyMsg("updatePwd", "1");
    submit();
    ASSERT_EQ(transport->sentMethods().mid(before), QStringList{"updatePwd"});
    const QVariantMap sent = transport->lastSent().params;
    EXPECT_EQ(sent.value("phone"), kOwnerPhone);
    EXPECT_EQ(sent.value("oldpwd"), "kovira123");
    EXPECT_EQ(sent.value("newpwd"), "mom2024");
    // Success shows an alert, not a HUD. The session record stays until its button is tapped.
    EXPECT_FALSE(hudShown());
    EXPECT_EQ(alertTitle(), "修改成功");
    EXPECT_EQ(alertMessage(), "密码修改成功，请用新密码重新登陆。");
    EXPECT_EQ(alertButtons(), QStringList{"确定"});
    EXPECT_TRUE(Tools::getUserInfoFromUserDefauts().has_value()) << "until 确定";

    tapAlertButton("确定");
    runDue();
    // The record is cleared. The stack then holds just the main screen with the login screen on
    // top, so the editor is gone.
    EXPECT_FALSE(Tools::getUserInfoFromUserDefauts().has_value());
    ASSERT_NE(topScreenAs<LoginViewController>(), nullptr);
    const auto screens = navigation()->viewControllers();
    ASSERT_EQ(screens.size(), 2);
    EXPECT_EQ(screens.first(), main);
}

TEST_F(EditorsTest, aRefusedPasswordChangeSaysWhy) {
    const struct {
        QByteArray json;
        QString shown;
    } cases[] = {
        {R"({"Msg":"0"})", "用户账号不存在"},
        {R"({"Msg":"-1"})", "当前密码验证错误"},
        {R"({"Msg":"-2","MarkWord":"新密码不能为空"})", "新密码不能为空"},
        {"{}", "系统错误"},
    };
    auto* editor = new EditPasswordViewController;
    push(editor);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json.toStdString());
        type("oldPasswordTextFiled", "kovira123");
        type("newPasswordTextFiled", "mom2024");
        type("againPasswordTextFiled", "mom2024");
        transport->replyJson("updatePwd", c.json);
        submit();
        EXPECT_EQ(hudKind(), Kind::Error);
        EXPECT_EQ(hudText(), c.shown);
        EXPECT_EQ(visibleAlert(), nullptr);
        EXPECT_EQ(topScreen(), editor);
        EXPECT_TRUE(Tools::getUserInfoFromUserDefauts().has_value());
        advance(3000);
    }
}

// --- Shop address

TEST_F(EditorsTest, addressesAreSentWithoutBlanks) {
    const struct {
        QString area;
        QString detail;
        QString address;
    } cases[] = {
        {"浙江省 杭州市 滨江区", "江南 大道1号", "浙江省杭州市滨江区江南大道1号"},
        {"湖北省 仙桃市 ", "  仙桃大道 8 号 ", "湖北省仙桃市仙桃大道8号"},
        {"北京市 北京市 朝阳区", "建国路\t88号", "北京市北京市朝阳区建国路\t88号"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EditShopAddressViewController::composeAddress(c.area, c.detail), c.address)
            << c.area.toStdString();
}

TEST_F(EditorsTest, theAddressFromThePickerAndTheDetailIsSentThenTheEditorCloses) {
    auto* editor = new EditShopAddressViewController;
    push(editor);
    EXPECT_EQ(editor->title(), "门店地址");
    GeoAreaPickerView* picker = editor->areaPickerView();
    EXPECT_EQ(picker->pickerStyle(), GeoAreaPickerStyle::StateCityAndDistrict);
    tap(QStringLiteral("areaTextFiled"));
    ASSERT_TRUE(picker->isShowing());
    turnPicker(picker, {"浙江省", "杭州市", "滨江区"});
    // The picker's done button is found by object name inside the picker. It writes the three
    // chosen names, separated by single spaces.
    tap(picker->findChild<QWidget*>(QStringLiteral("doneButton")));
    EXPECT_EQ(find<QLineEdit>(QStringLiteral("areaTextFiled"))->text(), "浙江省 杭州市 滨江区");
    type("detailTextFiled", "江南 大道1号");

    transport->stayQuiet();
    submit();
    ASSERT_EQ(transport->sentMethods(), QStringList{"updateShopadress"});
    EXPECT_EQ(transport->lastSent().params.value("phone"), kOwnerPhone);
    EXPECT_EQ(transport->lastSent().params.value("address"), "浙江省杭州市滨江区江南大道1号");
    EXPECT_EQ(hudText(), "提交修改...");
    submit();
    EXPECT_EQ(sentCount("updateShopadress"), 1) << "a second tap while the first runs";

    // Call 0 is updateShopadress. Its success sends the refresh as call 1, which stayQuiet leaves
    // waiting.
    transport->answerLater(0,
                           {ScriptedTransport::Answer::Kind::Reply,
                            200,
                            ScriptedTransport::resultEnvelope("updateShopadress", R"({"Msg":"1"})"),
                            {}});
    transport->stayQuiet();
    runDue();
    EXPECT_EQ(hudText(), "修改成功");
    ASSERT_EQ(transport->sentMethods().back(), "getUserInfo");
    // The editor stays on top until the refresh is answered, as the name editor does.
    EXPECT_EQ(topScreen(), editor);
    answerRefresh(1, {{"ShopAddress", "浙江省杭州市滨江区江南大道1号"}});
    advance(0);
    EXPECT_NE(topScreen(), editor);
    EXPECT_EQ(Tools::getUserInfoFromUserDefauts()->value("ShopAddress"),
              "浙江省杭州市滨江区江南大道1号");
}

TEST_F(EditorsTest, anAddressNeedsAnAreaAndADetail) {
    auto* editor = new EditShopAddressViewController;
    push(editor);
    type("detailTextFiled", "江南大道1号");
    submit();
    EXPECT_EQ(transport->sentCount(), 0);
    // A missing area is reported by bringing up the picker, not by a HUD.
    EXPECT_TRUE(editor->areaPickerView()->isShowing()) << "a missing area brings up its picker";
    EXPECT_EQ(focusedWidget(), find("areaTextFiled")) << "and has the focus";

    // Accepts the picker's starting choice so that only the blank detail fails next. A detail of
    // blanks moves the focus and leaves the picker closed.
    editor->areaPickerView()->doneAction();
    type("detailTextFiled", "   ");
    submit();
    EXPECT_EQ(transport->sentCount(), 0);
    EXPECT_EQ(focusedWidget(), find("detailTextFiled"));
    EXPECT_FALSE(editor->areaPickerView()->isShowing());
}

TEST_F(EditorsTest, aRefusedAddressSaysWhy) {
    const struct {
        QByteArray json;
        QString shown;
    } cases[] = {
        {R"({"Msg":"0"})", "修改失败"},
        {R"({"Msg":"-5","MarkWord":"别的"})", "系统错误"},
        {"{}", "系统错误"},
    };
    auto* editor = new EditShopAddressViewController;
    push(editor);
    tap(QStringLiteral("areaTextFiled"));
    editor->areaPickerView()->doneAction();
    type("detailTextFiled", "江南大道1号");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json.toStdString());
        transport->replyJson("updateShopadress", c.json);
        submit();
        EXPECT_EQ(hudKind(), Kind::Error);
        EXPECT_EQ(hudText(), c.shown);
        EXPECT_EQ(sentCount("getUserInfo"), 0);
        EXPECT_EQ(topScreen(), editor);
    }
}

} // namespace
