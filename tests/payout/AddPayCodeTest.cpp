// The form that adds or edits a payout account: its checks in order, what it sends, its
// replies, the kinds, and the identity-card number kept out of the log.
#include "PayoutHarness.h"

#include "screens/shop/AddPayCodeViewController.h"
#include "support/LogCapture.h"
#include "widgets/GeoAreaPickerView.h"
#include "widgets/PullDownView.h"
#include "widgets/SegmentedControl.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

using Kind = ScreenHarness::HUDKind;

// Opens the form in add or edit mode and counts how often its finished block runs. It drives the
// bank list, the area picker and the submit button by their object names, as a member would.
class AddPayCodeTest : public PayoutHarness {
protected:
    // The finished block only bumps `finished`. The tests read that count to learn whether the
    // form reported completion, and when.
    AddPayCodeViewController* openAdd() {
        auto* form = new AddPayCodeViewController;
        form->setFinishedBlock([this] { ++finished; });
        push(form);
        return form;
    }
    // The style and the entity are both set before the push. The entity is built from a plain
    // dictionary by PayCodeEntityManager, as the account list would supply it.
    AddPayCodeViewController* openEdit(const QVariantMap& dic) {
        PayCodeEntityManager manager;
        auto* form = new AddPayCodeViewController;
        form->setViewControllerStyle(AddPayCodeViewController::EditStyle);
        form->setPayCodeEntity(manager.makeEntityWithPayCodeDic(dic));
        form->setFinishedBlock([this] { ++finished; });
        push(form);
        return form;
    }
    QLineEdit* field(const char* name) const { return find<QLineEdit>(QString::fromLatin1(name)); }
    PullDownView* bankList() const { return find<PullDownView>(QStringLiteral("bankListView")); }
    SegmentedControl* kinds() const {
        return find<SegmentedControl>(QStringLiteral("payCodeTypeSegmented"));
    }
    void chooseBank(const QString& bank) {
        // indexOf gives -1 for a name that is not in the list's data. ASSERT_GE reports that
        // instead of selecting row -1.
        const int row = int(bankList()->listData().indexOf(bank));
        ASSERT_GE(row, 0) << bank.toStdString() << " is not on the bank list";
        bankList()->selectRow(row);
    }
    // Opens the picker through the area field and accepts what it currently shows. The area is
    // therefore the picker's starting choice, not a fixed text.
    void chooseArea(AddPayCodeViewController* form) {
        tap(QStringLiteral("areaTextFiled"));
        ASSERT_TRUE(form->areaPickerView()->isShowing());
        form->areaPickerView()->doneAction();
    }
    // A bank-card form that passes every check.
    void fillBankCard(AddPayCodeViewController* form) {
        type("userNameTextFiled", "李娜");
        type("idCardTextFiled", "33010619900101002X");
        type("accountTextFiled", "6217000010001234567");
        chooseBank("招商银行");
        chooseArea(form);
    }
    void submit() {
        tap(QStringLiteral("submitButton"));
        // Lets queued work run before the test looks: the send, a scripted reply, or the HUD it
        // brings.
        runDue();
    }

    // Reset by tests that open several forms in a loop, so each case counts only its own
    // completion.
    int finished = 0;
};

TEST_F(AddPayCodeTest, anAddedBankCardIsSentAsTyped) {
    AddPayCodeViewController* form = openAdd();
    EXPECT_EQ(form->title(), "添加账号");
    EXPECT_EQ(bankList()->title(), "请选择银行名称");
    EXPECT_EQ(field("userNameTextFiled")->placeholderText(), "*持卡人");
    EXPECT_EQ(field("accountTextFiled")->placeholderText(), "*银行卡号");
    fillBankCard(form);
    EXPECT_FALSE(field("areaTextFiled")->text().isEmpty());

    // Leaves addPaycode unanswered. That way the sending HUD can be read, and the second submit
    // below lands while the first is still running.
    transport->stayQuiet();
    submit();
    ASSERT_EQ(transport->sentMethods(), QStringList{"addPaycode"});
    const QVariantMap sent = transport->lastSent().params;
    EXPECT_EQ(sent.value("phone"), kOwnerPhone);
    EXPECT_EQ(sent.value("name"), "李娜");
    EXPECT_EQ(sent.value("card"), "33010619900101002X");
    EXPECT_EQ(sent.value("code"), "6217000010001234567");
    // A bank card goes out as type "1". The edit test shows an Alipay account keeping its stored
    // "2".
    EXPECT_EQ(sent.value("type"), "1");
    EXPECT_EQ(sent.value("bank"), "招商银行");
    // Compared with the picker's own string, because chooseArea accepts whatever the picker
    // showed.
    EXPECT_EQ(sent.value("address"), form->areaPickerView()->areaString());
    EXPECT_EQ(hudText(), "正在添加...");

    submit();
    EXPECT_EQ(sentCount("addPaycode"), 1) << "a second tap while the first runs";
}

TEST_F(AddPayCodeTest, aSuccessReturnsToTheListAfterOneAndAHalfSeconds) {
    const struct {
        bool edit;
        QString method;
        QString shown;
    } cases[] = {{false, "addPaycode", "添加成功"}, {true, "editPaycode", "编辑成功"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method.toStdString());
        finished = 0;
        AddPayCodeViewController* form =
            c.edit ? openEdit(account("6222000011112222", "1")) : openAdd();
        if (!c.edit)
            fillBankCard(form);
        replyMsg(c.method, "1");
        submit();
        EXPECT_EQ(hudKind(), Kind::Success);
        EXPECT_EQ(hudText(), c.shown);
        // A tap during the success HUD must not send the request again.
        submit();
        EXPECT_EQ(sentCount(c.method), 1) << "the form is closing";
        // The form is still on top and unfinished at 1499 ms, and finished after one more
        // millisecond. This pins the close to exactly 1500 ms after the reply.
        advance(1499);
        EXPECT_EQ(topScreen(), form);
        EXPECT_EQ(finished, 0);
        advance(1);
        EXPECT_EQ(finished, 1);
        EXPECT_NE(topScreen(), form);
    }
}

TEST_F(AddPayCodeTest, aRefusalKeepsTheFormWithItsInputs) {
    const struct {
        QByteArray json;
        QString shown;
    } cases[] = {
        {R"({"Msg":"0"})", "用户不存在"},
        {R"({"Msg":"-1","MarkWord":"该账号已存在"})", "该账号已存在"},
        {R"({"Msg":"-3"})", "系统错误"},
        {"{}", "系统错误"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json.toStdString());
        AddPayCodeViewController* form = openAdd();
        fillBankCard(form);
        transport->replyJson("addPaycode", c.json);
        submit();
        EXPECT_EQ(hudKind(), Kind::Error);
        EXPECT_EQ(hudText(), c.shown);
        // Three seconds is well past the 1500 ms close that follows a success. A form still on top
        // here shows that a refusal never schedules a close.
        advance(3000);
        EXPECT_EQ(topScreen(), form);
        EXPECT_EQ(field("accountTextFiled")->text(), "6217000010001234567");
        EXPECT_EQ(finished, 0);
        // Removes this form so that each case starts from a fresh one.
        pop();
    }
}

TEST_F(AddPayCodeTest, identityCardsOf15Or18CharactersPass) {
    const struct {
        QString card;
        bool passes;
    } cases[] = {
        {"330106900101002", true},
        {"33010619900101002X", true},
        {"33010619900101002x", true},
        {"330106199001010021", true},
        {"3301061990010100", false},
        {"", false},
        {"33010619900101002Y", false},
        {"33010619900101 002", false},
        // One digit too many is refused, never cut to 18 and sent.
        {"3301061990010100212", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.card.toStdString());
        AddPayCodeViewController* form = openAdd();
        fillBankCard(form);
        type("idCardTextFiled", c.card);
        transport->stayQuiet();
        // Passing cases before this one have already sent, and the count carries across cases.
        // Only the difference tells whether this case sent.
        const int before = transport->sentCount();
        submit();
        EXPECT_EQ(transport->sentCount() - before, c.passes ? 1 : 0);
        if (!c.passes) {
            // Input checks show the OutTime kind of HUD, not Error.
            EXPECT_EQ(hudKind(), Kind::OutTime);
            EXPECT_EQ(hudText(), "请输入正确的身份证号");
        }
        pop();
    }
}

// The checks run in order; the first that fails says so, or moves the focus, and stops.
TEST_F(AddPayCodeTest, theFirstFailingCheckStopsTheSubmit) {
    // Each case fills the fields only up to the check it is meant to fail. An empty `shown` marks
    // a check that moves the focus and shows no HUD.
    const struct {
        const char* name;
        QString holder;
        QString card;
        bool bank;
        bool area;
        QString account;
        QString shown;
        QString focus;
    } cases[] = {
        {"blank name", "   ", "1", false, false, "", {}, "userNameTextFiled"},
        {"bad card before no bank", "李娜", "1", false, false, "", "请输入正确的身份证号", {}},
        {"no bank", "李娜", "33010619900101002X", false, true, "6217", "请选择银行名称", {}},
        {"no area", "李娜", "33010619900101002X", true, false, "6217", "请选择银行所在省市", {}},
        {"blank account", "李娜", "33010619900101002X", true, true, " ", {}, "accountTextFiled"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AddPayCodeViewController* form = openAdd();
        // Typing "   " fails the name check, so names are judged after trimming blanks.
        type("userNameTextFiled", c.holder);
        type("idCardTextFiled", c.card);
        type("accountTextFiled", c.account);
        if (c.bank)
            chooseBank("中国银行");
        if (c.area)
            chooseArea(form);
        submit();
        EXPECT_EQ(transport->sentCount(), 0);
        if (c.shown.isEmpty()) {
            EXPECT_FALSE(hudShown());
            EXPECT_EQ(focusedWidget(), find(c.focus));
        } else {
            EXPECT_EQ(hudKind(), Kind::OutTime);
            EXPECT_EQ(hudText(), c.shown);
        }
        pop();
    }
}

// The app does not add Alipay accounts, and says so instead of ignoring the tap.
TEST_F(AddPayCodeTest, addingAnAlipayAccountIsSwitchedOffVisibly) {
    AddPayCodeViewController* form = openAdd();
    fillBankCard(form);
    auto* note = find<QLabel>(QStringLiteral("alipayNoteLabel"));
    auto* submitButton = find<QPushButton>(QStringLiteral("submitButton"));
    EXPECT_FALSE(note->isVisible());

    tap(kinds()->segmentButton(AddPayCodeViewController::AlipaySegment));
    EXPECT_EQ(field("userNameTextFiled")->placeholderText(), "*姓名");
    EXPECT_EQ(field("accountTextFiled")->placeholderText(), "*支付宝账号");
    EXPECT_FALSE(bankList()->isVisible());
    // The disabled button alone could be bypassed. Calling submitAction directly below shows that
    // the form itself still sends nothing.
    EXPECT_FALSE(submitButton->isEnabled());
    EXPECT_TRUE(note->isVisible());
    EXPECT_EQ(note->text(), AddPayCodeViewController::kAlipayNote);
    form->submitAction();
    runDue();
    EXPECT_EQ(transport->sentCount(), 0);

    tap(kinds()->segmentButton(AddPayCodeViewController::BankCardSegment));
    EXPECT_TRUE(submitButton->isEnabled());
    EXPECT_FALSE(note->isVisible());
    EXPECT_TRUE(bankList()->isVisible());
    EXPECT_EQ(field("accountTextFiled")->placeholderText(), "*银行卡号");
    // Back on the bank-card kind, the account field takes digits only again.
    EXPECT_TRUE(field("accountTextFiled")->inputMethodHints().testFlag(Qt::ImhDigitsOnly));
}

// An edit shows the account as stored and sends its own number and kind back.
TEST_F(AddPayCodeTest, anEditSendsTheStoredNumberAndTheAccountsOwnKind) {
    const struct {
        QString type;
        int segment;
        QString bank;
        QString address;
    } cases[] = {
        {"1", AddPayCodeViewController::BankCardSegment, "中国银行", "浙江省 宁波市"},
        {"2", AddPayCodeViewController::AlipaySegment, "支付宝", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type.toStdString());
        AddPayCodeViewController* form = openEdit(account("6222000033334444", "0", c.type));
        EXPECT_EQ(form->title(), "编辑账号");
        EXPECT_EQ(field("userNameTextFiled")->text(), "王芳");
        EXPECT_EQ(field("idCardTextFiled")->text(), "330106198801011234");
        // The field shows the number with a suffix and is read-only. The request still carries the
        // bare stored number, as checked below.
        EXPECT_EQ(field("accountTextFiled")->text(), "6222000033334444(不可编辑)");
        EXPECT_TRUE(field("accountTextFiled")->isReadOnly());
        EXPECT_EQ(field("areaTextFiled")->text(), c.address);
        EXPECT_EQ(bankList()->title(), c.bank);
        EXPECT_EQ(kinds()->selectedSegmentIndex(), c.segment);
        // The kind control is locked during an edit. An Alipay account is edited and sent as type
        // "2" even though adding one is switched off.
        EXPECT_FALSE(kinds()->isEnabled()) << "the number stays, and so does its kind";
        EXPECT_TRUE(find<QPushButton>(QStringLiteral("submitButton"))->isEnabled());

        type("userNameTextFiled", "王小芳");
        transport->stayQuiet();
        submit();
        ASSERT_EQ(transport->sentMethods().back(), "editPaycode");
        const QVariantMap sent = transport->lastSent().params;
        EXPECT_EQ(sent.value("code"), "6222000033334444");
        EXPECT_EQ(sent.value("type"), c.type);
        EXPECT_EQ(sent.value("name"), "王小芳");
        EXPECT_EQ(sent.value("bank"), c.bank);
        EXPECT_EQ(sent.value("address"), c.address);
        EXPECT_EQ(hudText(), "提交修改...");
        pop();
    }
}

TEST_F(AddPayCodeTest, anEditWithoutABankNameAsksForOne) {
    QVariantMap dic = account("6222000033334444");
    // An empty BankName leaves the list on its prompt. The bank check then stops the submit, as it
    // does for a new account.
    dic.insert("BankName", "");
    openEdit(dic);
    EXPECT_EQ(bankList()->title(), "请选择银行名称");
    submit();
    EXPECT_EQ(hudText(), "请选择银行名称");
    EXPECT_EQ(transport->sentCount(), 0);
}

TEST_F(AddPayCodeTest, theIdentityCardNumberNeverReachesTheLog) {
    AddPayCodeViewController* form = openAdd();
    fillBankCard(form);
    QString log;
    {
        // LogCapture collects log lines while it exists. The block ends its capture before the
        // assertions read the joined text.
        const LogCapture capture;
        replyMsg("addPaycode", "1");
        submit();
        log = capture.lines().join('\n');
    }
    EXPECT_TRUE(log.contains("card = ******")) << log.toStdString();
    EXPECT_FALSE(log.contains("33010619900101002X")) << log.toStdString();
    // Only the log is masked; the request still sends the full card number.
    EXPECT_EQ(transport->lastSent().params.value("card"), "33010619900101002X");
}

TEST_F(AddPayCodeTest, theAreaComesFromThePickerOnly) {
    AddPayCodeViewController* form = openAdd();
    GeoAreaPickerView* picker = form->areaPickerView();
    EXPECT_EQ(picker->pickerStyle(), GeoAreaPickerStyle::StateAndCity);
    field("userNameTextFiled")->setFocus();
    tap(QStringLiteral("areaTextFiled"));
    EXPECT_TRUE(picker->isShowing());
    EXPECT_NE(focusedWidget(), field("userNameTextFiled")) << "the keyboard closes";
    // The area field never takes focus. A tap only brings up the picker and takes the focus from
    // the field that had it, so nothing can be typed there.
    EXPECT_EQ(field("areaTextFiled")->focusPolicy(), Qt::NoFocus);
    picker->doneAction();
    EXPECT_EQ(field("areaTextFiled")->text(), picker->areaString());
    EXPECT_EQ(picker->areaString().count(' '), 1) << "province and city";
    EXPECT_FALSE(picker->isShowing());

    tap(QStringLiteral("areaTextFiled"));
    ASSERT_TRUE(picker->isShowing());
    field("accountTextFiled")->setFocus();
    // Focusing any other field hides an open picker.
    EXPECT_FALSE(picker->isShowing()) << "another field sends the picker away";
}

TEST_F(AddPayCodeTest, touchingAFieldFoldsTheBankList) {
    openAdd();
    // Opens the list by hand. Both focusing a text field and tapping the area field must close it
    // again.
    bankList()->foldButtonAction();
    ASSERT_TRUE(bankList()->isOpen());
    field("idCardTextFiled")->setFocus();
    EXPECT_FALSE(bankList()->isOpen());

    bankList()->foldButtonAction();
    ASSERT_TRUE(bankList()->isOpen());
    tap(QStringLiteral("areaTextFiled"));
    EXPECT_FALSE(bankList()->isOpen());
}

} // namespace
