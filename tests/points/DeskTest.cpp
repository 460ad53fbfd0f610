/*
 * These tests cover the points desk in its two modes. In points mode, typed or preset codes are
 * checked with getScanResult, listed, and then credited to a member phone with Integral. In
 * exchange mode, they are exchanged with getExproCode and exchangeProducts. codeArray records
 * every entered code, while codeDataArray holds only the checked rows the table shows. The scanner
 * shares both lists. Each test scripts the transport (acceptCode, refuseCode, reply, failWith,
 * stayQuiet) before the tap that sends, then calls runDue to deliver the answer. Unanswered
 * crediting or exchange triggers a one-at-a-time recheck of the listed codes, ending in a summary
 * alert.
 */
#include "PointsHarness.h"

#include "frame/AlertView.h"
#include "frame/ScreenRegistry.h"
#include "frame/ScreenRoutes.h"
#include "platform/Platform.h"
#include "platform/UserDefaults.h"
#include "screens/exchange/KoviraGiftExchangeCompleteViewController.h"
#include "screens/points/IntegralCodeDataCell.h"
#include "screens/points/IntegralCompleteViewController.h"
#include "screens/points/IntegralViewController.h"
#include "screens/points/ScanningViewController.h"
#include "state/Tools.h"
#include "widgets/AutocompletionTableView.h"

#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>

namespace {

using Kind = ScreenHarness::HUDKind;

// The fixture's helpers find widgets by object name and drive them as a clerk would, so tests
// never call the desk's handlers except where a test means to bypass the UI.
class DeskTest : public PointsHarness {
protected:
    // The GuideOverlay tests show that a true IsShowIntegralTip is what keeps the guide hidden.
    // The style, phone and preset code are set before push, because the preset code is checked as
    // soon as the desk is shown.
    IntegralViewController* openDesk(int style = IntegralViewController::PointsMode,
                                     const QString& memberPhone = {},
                                     const QString& integralCode = {}) {
        // The guide overlay is its own test; keep it out of the way of the others.
        Platform::userDefaults().setValue(DefaultsKey::IsShowIntegralTip, true);
        auto* desk = new IntegralViewController;
        desk->style = style;
        desk->memberPhone = memberPhone;
        desk->integralCode = integralCode;
        // A preset code is placed in codeArray here. FirstCodeIsCheckedAsSoonAsTheDeskIsBuilt
        // expects it there once, and expects it sent.
        if (!integralCode.isEmpty())
            desk->codeArray->append(integralCode);
        push(desk);
        return desk;
    }

    // Types a code and presses "确认"; the service answers as scripted beforehand.
    void addCode(const QString& code) {
        // The answer must already be scripted: runDue delivers it, and addCode returns with the
        // HUD or table in its final state.
        type(QStringLiteral("codeTextFiled"), code);
        tap(QStringLiteral("addCodeButton"));
        runDue();
    }

    // Each code gets its own accepting answer right before it is added, so the codes land in the
    // table in the given order.
    void addAcceptedCodes(const QStringList& codes) {
        for (const QString& code : codes) {
            acceptCode(code);
            addCode(code);
        }
    }

    QListWidget* table() const { return find<QListWidget>(QStringLiteral("tableView")); }

    // Reads each row's barcode from its cell widget. A row without an IntegralCodeDataCell shows
    // as "?", so the comparison fails instead of crashing.
    QStringList tableCodes() const {
        QStringList codes;
        for (int row = 0; row < table()->count(); ++row) {
            auto* cell =
                qobject_cast<IntegralCodeDataCell*>(table()->itemWidget(table()->item(row)));
            codes << (cell ? cell->barCode() : QStringLiteral("?"));
        }
        return codes;
    }

    QString fieldText(const QString& name) const { return find<QLineEdit>(name)->text(); }

    // Ends the member phone field's editing as the clerk does: the field loses the keyboard.
    void leaveMemberPhoneField() {
        // Focusing the phone field and then moving focus to the code field ends editing. runDue
        // then lets the checkVip lookup be answered.
        auto* field = find<QLineEdit>(QStringLiteral("memberPhoneTextFiled"));
        field->setFocus();
        find(QStringLiteral("codeTextFiled"))->setFocus();
        runDue();
    }
};

// The flow for one typed code: the request, the progress HUD, and then the listed row once the
// service accepts it.
TEST_F(DeskTest, TypedCodeIsCheckedThenListed) {
    IntegralViewController* desk = openDesk();
    EXPECT_EQ(desk->title(), "会员积分");
    EXPECT_EQ(find<QPushButton>(QStringLiteral("submitButton"))->text(), "确认积分");
    EXPECT_FALSE(find(QStringLiteral("checkCodeTextFiled"))->isVisible());
    EXPECT_EQ(desk->rightBarButton()->text(), "多次扫码");

    // Holding the answer makes the in-between state visible: the code is already in codeArray, but
    // no checked row exists yet.
    transport->stayQuiet();
    type(QStringLiteral("codeTextFiled"), QStringLiteral("A1001"));
    tap(QStringLiteral("addCodeButton"));
    ASSERT_EQ(transport->sentMethods(), QStringList{"getScanResult"});
    EXPECT_EQ(transport->lastSent().params.value("code"), "A1001");
    EXPECT_EQ(hudKind(), Kind::Progress);
    EXPECT_EQ(hudText(), "验证积分码...");
    EXPECT_EQ(*desk->codeArray, QStringList{"A1001"});
    EXPECT_TRUE(desk->codeDataArray->isEmpty());

    // The scripted reply answers the held request at index 0 with an accepting Msg "1" and BarCode
    // "A1001".
    transport->answerLater(
        0, {ScriptedTransport::Answer::Kind::Reply,
            200,
            ScriptedTransport::resultEnvelope("getScanResult",
                                              R"({"Msg":"1","Picture":"","ProName":"婴儿奶粉",)"
                                              R"("BarCode":"A1001"})"),
            {}});
    runDue();
    EXPECT_FALSE(hudShown());
    EXPECT_EQ(tableCodes(), QStringList{"A1001"});
    // After an accepted check the field keeps its text. A refused duplicate, by contrast, clears
    // it (see the next test).
    EXPECT_EQ(fieldText(QStringLiteral("codeTextFiled")), "A1001") << "the field keeps its text";
    EXPECT_EQ(unfitTexts(), QStringList{});
}

// The entered-code list keeps every code, accepted or not, so the same text is never sent
// twice while the desk is open.
TEST_F(DeskTest, SameCodeTwiceIsRefusedWithoutACall) {
    // firstAnswer "1" is accepted and leaves one row. "0" and "-1" leave none. In every case the
    // code stays in codeArray, so the second add is refused without a request.
    const struct {
        const char* name;
        QString firstAnswer;
        int rows;
    } cases[] = {{"accepted", "1", 1}, {"rejected", "0", 0}, {"already credited", "-1", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        IntegralViewController* desk = openDesk();
        const int before = transport->sentCount();
        if (c.firstAnswer == "1")
            acceptCode("B2002");
        else
            refuseCode(c.firstAnswer);
        addCode("B2002");
        // The first add sends exactly one check, whatever the answer.
        ASSERT_EQ(transport->sentCount(), before + 1);

        addCode("B2002");
        EXPECT_EQ(transport->sentCount(), before + 1) << "no second check";
        EXPECT_EQ(hudKind(), Kind::Error);
        EXPECT_EQ(hudText(), "该条积分码已验证过");
        // A duplicate clears the code field, unlike an accepted check.
        EXPECT_EQ(fieldText(QStringLiteral("codeTextFiled")), "");
        EXPECT_EQ(desk->codeDataArray->size(), c.rows);
        EXPECT_EQ(*desk->codeArray, QStringList{"B2002"});
        // Popping ends the desk, so the next case opens a fresh desk with empty lists.
        pop();
    }
}

// Msg "0" and "-1" each have their own error text, and any other value, such as "9", falls back to
// the generic system error. A refused code stays entered but is never listed.
TEST_F(DeskTest, RejectionsKeepTheCodeOutOfTheTable) {
    const struct {
        QString msg;
        Kind kind;
        QString text;
    } cases[] = {{"0", Kind::Error, "积分码验证失败"},
                 {"-1", Kind::Error, "该积分码已被积分"},
                 {"9", Kind::Error, "系统错误"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.msg.toStdString());
        IntegralViewController* desk = openDesk();
        refuseCode(c.msg);
        addCode("C3003");
        EXPECT_EQ(hudKind(), c.kind);
        EXPECT_EQ(hudText(), c.text);
        EXPECT_EQ(table()->count(), 0);
        // The refused code remains in codeArray, which is what blocks checking it again.
        EXPECT_EQ(*desk->codeArray, QStringList{"C3003"});
        pop();
    }
}

// Deleting a row removes its code from both lists. The code can then be entered and checked again,
// and it is appended after the remaining rows.
TEST_F(DeskTest, DeletedCodeCanBeCheckedAgain) {
    IntegralViewController* desk = openDesk();
    addAcceptedCodes({"D1", "D2", "D3"});
    ASSERT_EQ(tableCodes(), (QStringList{"D1", "D2", "D3"}));

    auto* cell = qobject_cast<IntegralCodeDataCell*>(table()->itemWidget(table()->item(1)));
    ASSERT_NE(cell, nullptr);
    // The delete control is the button inside row 1's cell, so D2 is the row removed.
    tap(cell->findChild<QPushButton*>(QStringLiteral("deleteButton")));
    EXPECT_EQ(tableCodes(), (QStringList{"D1", "D3"}));
    EXPECT_EQ(*desk->codeArray, (QStringList{"D1", "D3"}));

    const int before = transport->sentCount();
    acceptCode("D2");
    addCode("D2");
    EXPECT_EQ(transport->sentCount(), before + 1);
    EXPECT_EQ(tableCodes(), (QStringList{"D1", "D3", "D2"}));
}

// Deleting removes every entry equal to the service's BarCode, so a code typed in another
// spelling stays entered.
TEST_F(DeskTest, DeleteRemovesEntriesEqualToTheServicesCode) {
    // Trace: the accepted reply names BarCode "E100", while the clerk typed "e100". Deleting the
    // row matches codeArray against "E100", so "e100" is not removed and stays entered.
    IntegralViewController* desk = openDesk();
    acceptCode("E100");
    addCode("e100");
    ASSERT_EQ(*desk->codeArray, QStringList{"e100"});
    desk->deleteRowAtIndex(0);
    EXPECT_TRUE(desk->codeDataArray->isEmpty());
    EXPECT_EQ(*desk->codeArray, QStringList{"e100"});
}

// Only spaces count as blank: nothing is sent, no HUD appears, and focus returns to the code
// field.
TEST_F(DeskTest, BlankCodeIsRefusedSilentlyAndSpacesAreKept) {
    IntegralViewController* desk = openDesk();
    addCode("   ");
    EXPECT_EQ(transport->sentCount(), 0);
    EXPECT_FALSE(hudShown());
    EXPECT_EQ(focusedWidget(), find(QStringLiteral("codeTextFiled")));

    transport->stayQuiet();
    // Text with non-space characters is sent and stored exactly as typed, spaces included.
    addCode(" F 7 ");
    ASSERT_EQ(transport->sentCount(), 1);
    EXPECT_EQ(transport->lastSent().params.value("code"), " F 7 ");
    EXPECT_EQ(*desk->codeArray, QStringList{" F 7 "});
}

// Submitting needs a valid member phone first, and only then at least one checked row.
TEST_F(DeskTest, CreditingNeedsAMobileNumberThenACode) {
    IntegralViewController* desk = openDesk();
    // G1 is refused, so codeArray has one entry but codeDataArray has none.
    refuseCode("0");
    addCode("G1"); // entered, not checked
    ASSERT_EQ(desk->codeArray->size(), 1);
    // Three seconds pass, so that anything the refusal left running has finished before the
    // submits below.
    advance(3000);

    // Each is refused: empty, ten digits, a leading space, and a number starting with 12. Focus
    // moves back to the phone field with no HUD.
    for (const QString& phone : {QString(), QStringLiteral("1391234567"),
                                 QStringLiteral(" 13912345678"), QStringLiteral("12912345678")}) {
        SCOPED_TRACE(phone.toStdString());
        type(QStringLiteral("memberPhoneTextFiled"), phone);
        // Moving focus away first shows that the refusal itself puts focus on the phone field.
        find(QStringLiteral("codeTextFiled"))->setFocus();
        tap(QStringLiteral("submitButton"));
        EXPECT_EQ(focusedWidget(), find(QStringLiteral("memberPhoneTextFiled")));
        EXPECT_FALSE(hudShown());
    }

    // A valid phone passes, but with no checked row the OutTime HUD appears, no Integral request
    // is sent, and the phone is not recorded.
    type(QStringLiteral("memberPhoneTextFiled"), kMemberPhone);
    tap(QStringLiteral("submitButton"));
    EXPECT_EQ(hudKind(), Kind::OutTime);
    EXPECT_EQ(hudText(), "请扫描或添加积分码");
    EXPECT_EQ(sentCount("Integral"), 0);
    EXPECT_TRUE(Tools::getAutoUserPhone().isEmpty()) << "not recorded before a call";
}

TEST_F(DeskTest, CreditingSendsTheCheckedCodesJoinedAndRecordsThePhone) {
    const struct {
        const char* name;
        QStringList codes;
        QString procode;
    } cases[] = {{"three", {"A", "B", "C"}, "A,B,C"}, {"one", {"X9"}, "X9"}};
    // procode joins the checked codes with commas, so one code is sent without a comma. phone is
    // the member and userphone is the logged-in clerk.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openDesk();
        addAcceptedCodes(c.codes);
        type(QStringLiteral("memberPhoneTextFiled"), kMemberPhone);
        // The call stays unanswered, so the phone recorded below was stored at submit time, not on
        // success.
        transport->stayQuiet();
        tap(QStringLiteral("submitButton"));
        ASSERT_EQ(transport->lastSent().methodName, "Integral");
        const QVariantMap params = transport->lastSent().params;
        EXPECT_EQ(params.value("procode"), c.procode);
        EXPECT_EQ(params.value("phone"), kMemberPhone);
        EXPECT_EQ(params.value("userphone"), kClerkPhone);
        EXPECT_EQ(hudText(), "正在积分...");
        EXPECT_EQ(Tools::getAutoUserPhone(), QStringList{kMemberPhone});
        pop();
    }
}

// On Msg "1" the result screen receives the member phone and the reply's Integral map as sent. The
// desk's lists survive going back.
TEST_F(DeskTest, CreditedOpensTheResultsWithTheReplysIntegral) {
    IntegralViewController* desk = openDesk();
    addAcceptedCodes({"H1"});
    type(QStringLiteral("memberPhoneTextFiled"), kMemberPhone);
    reply("Integral",
          {{"Msg", "1"}, {"Integral", QVariantMap{{"IdotCount", 130}, {"Idot", "30"}}}});
    tap(QStringLiteral("submitButton"));
    runDue();
    auto* result = topScreenAs<IntegralCompleteViewController>();
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->memberPhone, kMemberPhone);
    EXPECT_EQ(result->integralResult.value("Idot"), "30");
    EXPECT_EQ(result->integralResult.value("IdotCount").toInt(), 130);
    pop();
    EXPECT_EQ(topScreen(), desk);
    EXPECT_EQ(desk->codeDataArray->size(), 1) << "the desk keeps its lists";
}

// Msg "0" shows the reply's MarkWord in an alert with a single cancel button. Cancelling leaves
// both checked rows in place for another submit.
TEST_F(DeskTest, FailedCreditingShowsTheServicesWords) {
    IntegralViewController* desk = openDesk();
    addAcceptedCodes({"J1", "J2"});
    type(QStringLiteral("memberPhoneTextFiled"), kMemberPhone);
    reply("Integral", {{"Msg", "0"}, {"MarkWord", "会员积分已冻结"}});
    tap(QStringLiteral("submitButton"));
    runDue();
    EXPECT_FALSE(hudShown());
    EXPECT_EQ(alertTitle(), "积分失败");
    EXPECT_EQ(alertMessage(), "会员积分已冻结");
    EXPECT_EQ(alertButtons(), QStringList{"取消"});
    tapAlertButton("取消");
    EXPECT_EQ(visibleAlert(), nullptr);
    EXPECT_EQ(topScreen(), desk);
    EXPECT_EQ(desk->codeDataArray->size(), 2);
}

// A check that got no answer leaves nothing behind: the clerk types the code again and it is
// checked again. A code the service refused stays entered and is not sent twice.
TEST_F(DeskTest, FailedCheckCanBeRepeatedRefusedCannot) {
    // The first add gets a transport failure, a SOAP fault or a refusal. Only a refusal keeps K1
    // in codeArray. After a failure K1 is gone from it, so typing K1 again sends a second check.
    const struct {
        const char* name;
        std::function<void(ScriptedTransport&)> firstAnswer;
        QString shown;
        bool checkedAgain;
    } cases[] = {
        {"transport failure", [](ScriptedTransport& t) { t.failWith("offline"); }, "网络连接失败",
         true},
        {"reply error",
         [](ScriptedTransport& t) { t.replyFault("Server was unable to process request."); },
         "数据请求失败", true},
        {"refused", [](ScriptedTransport& t) { t.replyJson("getScanResult", R"({"Msg":"0"})"); },
         "积分码验证失败", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        IntegralViewController* desk = openDesk();
        const int before = sentCount(QStringLiteral("getScanResult"));
        c.firstAnswer(*transport);
        addCode("K1");
        EXPECT_EQ(hudText(), c.shown);
        EXPECT_TRUE(desk->codeDataArray->isEmpty());
        // After a failed check both lists are empty, so nothing shows that K1 was ever entered.
        EXPECT_EQ(*desk->codeArray, c.checkedAgain ? QStringList{} : QStringList{"K1"});

        if (c.checkedAgain)
            acceptCode("K1");
        // The refused case expects the duplicate message and still only one request in total.
        addCode("K1");
        if (c.checkedAgain) {
            EXPECT_EQ(sentCount(QStringLiteral("getScanResult")), before + 2);
            EXPECT_EQ(tableCodes(), QStringList{"K1"});
            EXPECT_EQ(*desk->codeArray, QStringList{"K1"});
        } else {
            EXPECT_EQ(sentCount(QStringLiteral("getScanResult")), before + 1);
            EXPECT_EQ(hudText(), "该条积分码已验证过");
            EXPECT_TRUE(desk->codeDataArray->isEmpty());
        }
        pop();
    }
}

// A crediting that got no answer may have been carried out all the same: the clerk is told the
// outcome is unknown, the listed codes are checked again, and those credited meanwhile are
// shown and leave the list, so nobody credits them twice.
TEST_F(DeskTest, UnansweredCreditingIsCheckedAgain) {
    // Both a time-out and a SOAP fault on Integral leave the outcome unknown, and both must start
    // the recheck.
    const struct {
        const char* name;
        std::function<void(ScriptedTransport&)> integralAnswer;
    } cases[] = {
        {"time-out", [](ScriptedTransport& t) { t.failWith("The request timed out."); }},
        {"reply error", [](ScriptedTransport& t) { t.replyFault("Server was unable to process"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        IntegralViewController* desk = openDesk();
        addAcceptedCodes({"A1", "B2", "C3"});
        type(QStringLiteral("memberPhoneTextFiled"), kMemberPhone);
        const int sentBefore = transport->sentCount();
        // The Integral call fails. stayQuiet then holds the first recheck, so the progress HUD and
        // the absence of an alert can be observed.
        c.integralAnswer(*transport);
        transport->stayQuiet();
        tap(QStringLiteral("submitButton"));
        runDue();
        // Exactly Integral and one getScanResult follow, so the rechecks go one at a time: the
        // next is sent only after the previous one is answered.
        ASSERT_EQ(transport->sentMethods().mid(sentBefore),
                  (QStringList{"Integral", "getScanResult"}));
        EXPECT_EQ(hudKind(), Kind::Progress);
        EXPECT_EQ(hudText(), "网络异常，积分结果未知，正在重新核对…");
        EXPECT_EQ(visibleAlert(), nullptr);

        // A1 was credited by the lost call, B2 was not, C3 cannot be checked now.
        transport->answerLater(
            sentBefore + 1, {ScriptedTransport::Answer::Kind::Reply,
                             200,
                             ScriptedTransport::resultEnvelope("getScanResult", R"({"Msg":"-1"})"),
                             {}});
        // Answers are used in send order. The held A1 recheck gets Msg "-1" (already credited), B2
        // is accepted, and C3 meets a transport failure.
        acceptCode("B2");
        transport->failWith("offline");
        // Several rounds are needed because each recheck is sent only after the previous answer is
        // handled.
        for (int i = 0; i < 5; ++i)
            runDue();
        // Collects the code of every check sent since the Integral call, so the order A1, B2, C3
        // is verified too.
        QStringList rechecked;
        for (std::size_t i = sentBefore; i < transport->sent().size(); ++i)
            if (transport->sent()[i].methodName == "getScanResult")
                rechecked << transport->sent()[i].params.value("code").toString();
        EXPECT_EQ(rechecked, (QStringList{"A1", "B2", "C3"}));
        EXPECT_FALSE(hudShown());
        EXPECT_EQ(alertTitle(), "积分结果核对");
        const QString message = alertMessage();
        // The alert groups the codes as credited, not credited and uncheckable. Each group gives
        // its count, then each product name with its code.
        EXPECT_TRUE(message.contains("已积分成功(1)，请勿重复积分：\n婴儿奶粉 A1"))
            << message.toStdString();
        EXPECT_TRUE(message.contains("未积分(1)，仍在列表中，可再次提交：\n婴儿奶粉 B2"))
            << message.toStdString();
        EXPECT_TRUE(message.contains("无法核对(1)，仍在列表中，请稍后重试：\n婴儿奶粉 C3"))
            << message.toStdString();
        EXPECT_EQ(alertButtons(), QStringList{"知道了"});
        tapAlertButton("知道了");
        // Only the code found already credited leaves the table. Codes not credited and codes that
        // could not be checked stay listed for another submit.
        EXPECT_EQ(tableCodes(), (QStringList{"B2", "C3"}));
        // A1 stays in codeArray, so typing it again is refused as a duplicate instead of being
        // credited twice.
        EXPECT_EQ(*desk->codeArray, (QStringList{"A1", "B2", "C3"})) << "A1 stays entered";
        EXPECT_EQ(unfitTexts(), QStringList{});
        pop();
    }
}

// The same recheck follows an unanswered exchangeProducts. A "-1" answer here counts as already
// exchanged and empties the table.
TEST_F(DeskTest, UnansweredExchangeIsCheckedAgain) {
    IntegralViewController* desk = openDesk(IntegralViewController::ExchangeMode, kMemberPhone);
    addAcceptedCodes({"E1"});
    type(QStringLiteral("checkCodeTextFiled"), "4321");
    transport->failWith("The request timed out.");
    reply(QStringLiteral("getScanResult"), {{"Msg", "-1"}});
    tap(QStringLiteral("submitButton"));
    for (int i = 0; i < 3; ++i)
        runDue();
    // mid(1) skips the check from adding E1, leaving the exchange call and its single recheck.
    EXPECT_EQ(transport->sentMethods().mid(1), (QStringList{"exchangeProducts", "getScanResult"}));
    EXPECT_EQ(alertTitle(), "兑换结果核对");
    EXPECT_TRUE(alertMessage().startsWith("已兑换成功(1)，请勿重复兑换："))
        << alertMessage().toStdString();
    EXPECT_TRUE(desk->codeDataArray->isEmpty());
}

// The lookup runs whenever the phone field is left. Only Msg "0" brings the registration offer;
// "1", "-1" and "2" bring no alert.
TEST_F(DeskTest, UnregisteredMemberIsOfferedRegistrationOnlyForZero) {
    // A registration route is registered, so the offer includes its register button.
    ScreenRegistry::add<Route::MemberRegister>(
        [](const Route::MemberRegister&) { return new BaseViewController; });
    openDesk();
    const struct {
        QString msg;
        bool alert;
    } cases[] = {{"1", false}, {"-1", false}, {"2", false}, {"0", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.msg.toStdString());
        reply("checkVip", {{"Msg", c.msg}});
        type(QStringLiteral("memberPhoneTextFiled"), kMemberPhone);
        // Counting per case shows that each leave sends exactly one lookup, with the member phone
        // and the clerk's phone.
        const int before = sentCount("checkVip");
        leaveMemberPhoneField();
        ASSERT_EQ(sentCount("checkVip"), before + 1);
        EXPECT_EQ(transport->lastSent().params.value("phone"), kMemberPhone);
        EXPECT_EQ(transport->lastSent().params.value("userphone"), kClerkPhone);
        EXPECT_FALSE(hudShown()) << "the lookup shows no progress";
        if (!c.alert) {
            EXPECT_EQ(visibleAlert(), nullptr);
            continue;
        }
        EXPECT_EQ(alertTitle(), "温馨提示");
        EXPECT_EQ(alertMessage(), "该手机号还未注册为禾悦妈妈会员。");
        EXPECT_EQ(alertButtons(), (QStringList{"继续积分", "前往注册"}));
        // Choosing to continue closes the alert and leaves the desk on top.
        tapAlertButton("继续积分");
        EXPECT_EQ(visibleAlert(), nullptr);
    }
}

// The route's factory records the phone it was given. Removing the route shows that the offer then
// drops the register button.
TEST_F(DeskTest, RegistrationOfferOpensRegistrationWithTheNumberOnlyWhenTheAppHasIt) {
    QString openedWith;
    ScreenRegistry::add<Route::MemberRegister>([&openedWith](const Route::MemberRegister& route) {
        openedWith = route.memberPhone;
        auto* screen = new BaseViewController;
        screen->setObjectName(QStringLiteral("registration"));
        return screen;
    });
    openDesk();
    reply("checkVip", {{"Msg", "0"}});
    type(QStringLiteral("memberPhoneTextFiled"), kMemberPhone);
    leaveMemberPhoneField();
    tapAlertButton("前往注册");
    EXPECT_EQ(topScreen()->objectName(), "registration");
    EXPECT_EQ(openedWith, kMemberPhone);

    // The desk opened below stays on the stack, and a second desk is opened without a registration
    // route.
    ScreenRegistry::remove<Route::MemberRegister>();
    openDesk();
    reply("checkVip", {{"Msg", "0"}});
    type(QStringLiteral("memberPhoneTextFiled"), kMemberPhone);
    leaveMemberPhoneField();
    EXPECT_EQ(alertButtons(), QStringList{"继续积分"}) << "no button that leads nowhere";
}

// Only a valid mobile number triggers the lookup, and it runs every time, even for the same number
// again. Pressing Return counts as one more leave.
TEST_F(DeskTest, EveryLeaveOfAValidPhoneLooksTheMemberUp) {
    openDesk();
    // "1391234" is too short, so leaving the field sends nothing.
    type(QStringLiteral("memberPhoneTextFiled"), "1391234");
    leaveMemberPhoneField();
    EXPECT_EQ(sentCount("checkVip"), 0) << "not a mobile number";

    type(QStringLiteral("memberPhoneTextFiled"), kMemberPhone);
    reply("checkVip", {{"Msg", "1"}});
    leaveMemberPhoneField();
    reply("checkVip", {{"Msg", "1"}});
    leaveMemberPhoneField();
    EXPECT_EQ(sentCount("checkVip"), 2);

    // Return closes the keyboard, which ends the editing once.
    type(QStringLiteral("memberPhoneTextFiled"), kMemberPhone);
    reply("checkVip", {{"Msg", "1"}});
    pressReturn(QStringLiteral("memberPhoneTextFiled"));
    runDue();
    EXPECT_EQ(sentCount("checkVip"), 3);
}

// In exchange mode the field shows the member phone with a suffix and is read-only, but requests
// carry the bare number.
TEST_F(DeskTest, ExchangeModeShowsTheMemberDecoratedAndSendsTheBareNumber) {
    IntegralViewController* desk = openDesk(IntegralViewController::ExchangeMode, kMemberPhone);
    EXPECT_EQ(desk->title(), "会员兑换");
    EXPECT_EQ(find<QPushButton>(QStringLiteral("submitButton"))->text(), "确认兑换");
    auto* phoneField = find<QLineEdit>(QStringLiteral("memberPhoneTextFiled"));
    EXPECT_EQ(phoneField->text(), "13912345678(不可编辑)");
    EXPECT_TRUE(phoneField->isReadOnly());
    EXPECT_TRUE(find(QStringLiteral("checkCodeTextFiled"))->isVisible());

    addAcceptedCodes({"P1", "P2"});
    transport->stayQuiet();
    // The verification-code request joins the checked codes as in crediting: P1,P2.
    tap(QStringLiteral("getCodeButton"));
    ASSERT_EQ(transport->lastSent().methodName, "getExproCode");
    EXPECT_EQ(transport->lastSent().params.value("phone"), kMemberPhone);
    EXPECT_EQ(transport->lastSent().params.value("userphone"), kClerkPhone);
    EXPECT_EQ(transport->lastSent().params.value("procode"), "P1,P2");
    EXPECT_EQ(hudText(), "获取兑换验证码...");

    type(QStringLiteral("checkCodeTextFiled"), "4321");
    transport->stayQuiet();
    // The exchange sends the bare phone, the same joined codes, and the typed code as identcode.
    tap(QStringLiteral("submitButton"));
    ASSERT_EQ(transport->lastSent().methodName, "exchangeProducts");
    const QVariantMap params = transport->lastSent().params;
    EXPECT_EQ(params.value("phone"), kMemberPhone);
    EXPECT_EQ(params.value("procode"), "P1,P2");
    EXPECT_EQ(params.value("identcode"), "4321");
    EXPECT_EQ(hudText(), "提交兑换...");
}

TEST_F(DeskTest, EmptyListIsRefusedInBothModes) {
    // Points mode is covered with the member phone rules; exchange mode refuses both the
    // code request and the exchange, also with rejected codes entered.
    IntegralViewController* desk = openDesk(IntegralViewController::ExchangeMode, kMemberPhone);
    // R1 is entered but refused, so codeArray is not empty while there are no checked rows. Both
    // buttons must look at the checked rows.
    refuseCode("0");
    addCode("R1");
    ASSERT_EQ(desk->codeArray->size(), 1);
    for (const char* button : {"getCodeButton", "submitButton"}) {
        SCOPED_TRACE(button);
        // Time moves on before each tap, so that the HUD checked is the one this tap produced.
        advance(3000);
        tap(QString::fromLatin1(button));
        EXPECT_EQ(hudKind(), Kind::OutTime);
        EXPECT_EQ(hudText(), "请扫描或添加积分码");
    }
    // Neither button sent anything; the only request is the check of R1.
    EXPECT_EQ(transport->sentMethods(), QStringList{"getScanResult"});
}

TEST_F(DeskTest, ExchangeNeedsAVerificationCode) {
    openDesk(IntegralViewController::ExchangeMode, kMemberPhone);
    addAcceptedCodes({"Q1"});
    // A code of spaces counts as missing: no exchange is sent, and focus moves to the verification
    // field.
    type(QStringLiteral("checkCodeTextFiled"), "  ");
    tap(QStringLiteral("submitButton"));
    EXPECT_EQ(sentCount("exchangeProducts"), 0);
    EXPECT_EQ(focusedWidget(), find(QStringLiteral("checkCodeTextFiled")));
}

// Msg "1" succeeds and starts the countdown, which disables the button. "0" and "-1" have their
// own texts, and any other value shows the generic system error with the button still enabled.
TEST_F(DeskTest, VerificationCodeAnswers) {
    const struct {
        QString msg;
        Kind kind;
        QString text;
        bool countdown;
    } cases[] = {{"1", Kind::Success, "验证码获取成功", true},
                 {"0", Kind::Error, "会员账号不存在", false},
                 {"-1", Kind::OutTime, "会员积分被冻结,请咨询400客服", false},
                 {"3", Kind::Error, "系统错误", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.msg.toStdString());
        openDesk(IntegralViewController::ExchangeMode, kMemberPhone);
        addAcceptedCodes({"V1"});
        reply("getExproCode", {{"Msg", c.msg}});
        tap(QStringLiteral("getCodeButton"));
        runDue();
        EXPECT_EQ(hudKind(), c.kind);
        EXPECT_EQ(hudText(), c.text);
        EXPECT_EQ(find<QPushButton>(QStringLiteral("getCodeButton"))->isEnabled(), !c.countdown);
        pop();
    }
}

// After a successful request the button is disabled, but its title changes only on the first
// one-second tick. It counts down from 120.
TEST_F(DeskTest, CountdownBlocksTheButtonFor120Ticks) {
    openDesk(IntegralViewController::ExchangeMode, kMemberPhone);
    addAcceptedCodes({"W1"});
    auto* button = find<QPushButton>(QStringLiteral("getCodeButton"));
    reply("getExproCode", {{"Msg", "1"}});
    tap(button);
    runDue();
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(button->text(), "获取验证码") << "the title changes with the first tick";

    // One tick after the request the title reads 119 seconds.
    advance(1000);
    EXPECT_EQ(button->text(), "119秒");
    tap(button);
    // Calling the action directly bypasses the disabled button. The count stays at 1, so the
    // action itself refuses while the countdown runs.
    static_cast<IntegralViewController*>(topScreen())->getCheckCodeAction();
    EXPECT_EQ(sentCount("getExproCode"), 1) << "no new request during the countdown";

    // 118 more ticks, 119 in all, leave 1 second on the title and the button still disabled.
    advance(118000);
    EXPECT_EQ(button->text(), "1秒");
    EXPECT_FALSE(button->isEnabled());
    // The 120th tick ends the countdown: the button gets the retry title and is enabled again.
    advance(1000);
    EXPECT_EQ(button->text(), "重新获取");
    EXPECT_TRUE(button->isEnabled());
    advance(5000);
    EXPECT_EQ(button->text(), "重新获取") << "the timer stopped";

    // A new request restarts from 120.
    reply("getExproCode", {{"Msg", "1"}});
    // A new successful request starts again from 120, so one tick later the title reads 119 again.
    tap(button);
    runDue();
    advance(1000);
    EXPECT_EQ(button->text(), "119秒");
}

// A refused exchange shows MarkWord with only a cancel button. The same desk can submit again, and
// on success the result screen receives the reply's Exchange map unchanged.
TEST_F(DeskTest, ExchangeOutcomes) {
    openDesk(IntegralViewController::ExchangeMode, kMemberPhone);
    addAcceptedCodes({"X1"});
    type(QStringLiteral("checkCodeTextFiled"), "1234");
    reply("exchangeProducts", {{"Msg", "0"}, {"MarkWord", "验证码错误"}});
    tap(QStringLiteral("submitButton"));
    runDue();
    EXPECT_EQ(alertTitle(), "兑换失败");
    EXPECT_EQ(alertMessage(), "验证码错误");
    EXPECT_EQ(alertButtons(), QStringList{"取消"});
    tapAlertButton("取消");

    const QVariantMap exchange{{"ExIdot", "50"}, {"Idot", "80"}};
    reply("exchangeProducts", {{"Msg", "1"}, {"Exchange", exchange}});
    tap(QStringLiteral("submitButton"));
    runDue();
    auto* result = topScreenAs<KoviraGiftExchangeCompleteViewController>();
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->exchangeCompleteDic.toMap(), exchange);
}

// The preset code is checked as soon as the desk is pushed, without any tap.
TEST_F(DeskTest, FirstCodeIsCheckedAsSoonAsTheDeskIsBuilt) {
    transport->stayQuiet();
    IntegralViewController* desk = openDesk(IntegralViewController::PointsMode, {}, "S0012");
    ASSERT_EQ(transport->sentMethods(), QStringList{"getScanResult"});
    EXPECT_EQ(transport->lastSent().params.value("code"), "S0012");
    // codeArray still holds it once, so the desk does not add the preset code a second time.
    EXPECT_EQ(*desk->codeArray, QStringList{"S0012"});
}

// In points mode a preset phone is shown plainly and stays editable, unlike exchange mode.
TEST_F(DeskTest, MemberPhonePresetInPointsMode) {
    openDesk(IntegralViewController::PointsMode, kMemberPhone);
    auto* field = find<QLineEdit>(QStringLiteral("memberPhoneTextFiled"));
    EXPECT_EQ(field->text(), kMemberPhone);
    EXPECT_FALSE(field->isReadOnly());
}

TEST_F(DeskTest, GuideOverlayUntilTheClerkDeclinesIt) {
    // The desk is built directly, leaving IsShowIntegralTip unset, so the guide shows.
    auto* desk = new IntegralViewController;
    push(desk);
    QWidget* guide = find(QStringLiteral("guideView"));
    ASSERT_NE(guide, nullptr);
    EXPECT_TRUE(guide->isVisible());

    // Tapping the guide asks whether to stop showing it.
    tap(guide);
    EXPECT_EQ(alertTitle(), "");
    EXPECT_EQ(alertMessage(), "是否不再显示引导页？");
    EXPECT_EQ(alertButtons(), (QStringList{"不再显示", "显示"}));
    // Choosing to keep showing it stores false and hides the guide for now; the key now exists.
    tapAlertButton("显示");
    EXPECT_FALSE(Platform::userDefaults().boolValue(DefaultsKey::IsShowIntegralTip));
    EXPECT_TRUE(Platform::userDefaults().contains(DefaultsKey::IsShowIntegralTip));
    EXPECT_FALSE(guide->isVisible());

    // The next visit shows it again; "不再显示" ends it for good.
    push(new BaseViewController);
    // Reappearing shows the guide again, because the stored value is false.
    pop();
    guide = find(QStringLiteral("guideView"));
    ASSERT_NE(guide, nullptr);
    EXPECT_TRUE(guide->isVisible());
    tap(guide);
    // Choosing "不再显示" stores true, and from the next appearance the guide is gone or hidden.
    tapAlertButton("不再显示");
    EXPECT_TRUE(Platform::userDefaults().boolValue(DefaultsKey::IsShowIntegralTip));
    push(new BaseViewController);
    pop();
    guide = find(QStringLiteral("guideView"));
    EXPECT_TRUE(guide == nullptr || !guide->isVisible());
}

// The guide explains the fields on a solid panel laid over the list: codes already listed
// never show through its words, and its words fit.
TEST_F(DeskTest, GuideCoversTheListedCodesAndStaysReadable) {
    // Three rows are listed first, so the guide panel has codes beneath it when it appears.
    IntegralViewController* desk = openDesk();
    addAcceptedCodes({"G1", "G2", "G3"});
    // False makes the guide show when the desk reappears after the pop.
    Platform::userDefaults().setValue(DefaultsKey::IsShowIntegralTip, false);
    push(new BaseViewController);
    pop();
    QWidget* panel = find(QStringLiteral("guidePanel"));
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->isVisible());
    // Both rectangles are mapped into desk coordinates so that they can be compared.
    const QRect panelRect(panel->mapTo(desk, QPoint(0, 0)), panel->size());
    const QRect firstRow(
        table()->viewport()->mapTo(desk, table()->visualItemRect(table()->item(0)).topLeft()),
        table()->visualItemRect(table()->item(0)).size());
    // The panel overlaps the first listed row.
    EXPECT_TRUE(panelRect.intersects(firstRow)) << "the panel lies over the list";
    EXPECT_EQ(unfitTexts(), QStringList{});

    // The same guide over an empty list looks the same inside its rounded corners.
    const QRect inside = panelRect.adjusted(8, 8, -8, -8);
    // The panel's area is grabbed 8 pixels in from each edge, clear of the rounded corners. Then
    // every row is deleted.
    const QImage overCodes = desk->grab(inside).toImage();
    while (!desk->codeDataArray->isEmpty())
        desk->deleteRowAtIndex(0);
    // The pixels match with and without rows beneath, so nothing of the list shows through the
    // panel.
    EXPECT_EQ(desk->grab(inside).toImage(), overCodes);
}

TEST_F(DeskTest, LayoutFollowsTheWindowWidth) {
    openDesk(IntegralViewController::ExchangeMode, kMemberPhone);
    addAcceptedCodes({"W1"});
    // The submit button and the verification field span the width less 15 on each side. For
    // example, 320 gives 290, 480 gives 450 and 375 gives 345.
    for (const int width : {320, 480, 375}) {
        SCOPED_TRACE(width);
        navigation()->resize(width, navigation()->height());
        EXPECT_EQ(find(QStringLiteral("submitButton"))->width(), width - 2 * 15);
        EXPECT_EQ(find(QStringLiteral("checkCodeTextFiled"))->width(), width - 2 * 15);
        EXPECT_EQ(unfitTexts(), QStringList{});
    }
}

// In exchange mode there is no guide, even with IsShowIntegralTip unset.
TEST_F(DeskTest, NoGuideInExchangeMode) {
    auto* desk = new IntegralViewController;
    desk->style = IntegralViewController::ExchangeMode;
    desk->memberPhone = kMemberPhone;
    push(desk);
    QWidget* guide = find(QStringLiteral("guideView"));
    EXPECT_TRUE(guide == nullptr || !guide->isVisible());
}

TEST_F(DeskTest, RecentPhonesAreSuggestedUnderTheMemberField) {
    // Three phones are recorded in this order before the desk opens.
    for (const char* phone : {"13711112222", "13912340000", "18613900001"})
        Tools::updateAutoUserPhoneWithUserPhone(QString::fromLatin1(phone));
    openDesk();
    type(QStringLiteral("memberPhoneTextFiled"), "139");
    auto* completer = find<AutocompletionTableView>(QStringLiteral("autoCompleter"));
    ASSERT_NE(completer, nullptr);
    EXPECT_TRUE(completer->isVisible());
    // "139" matches anywhere in the number, and the newest comes first. 13711112222 has no 139, so
    // two suggestions remain.
    EXPECT_EQ(completer->suggestionOptions(), (QStringList{"18613900001", "13912340000"}));
    // A tap on the second row.
    const QPoint row = completer->visualItemRect(completer->item(1)).center();
    QWidget* viewport = completer->viewport();
    // The press and release are sent straight to the list's viewport at row 1's centre, as a tap
    // would be.
    QMouseEvent press(QEvent::MouseButtonPress, row, viewport->mapToGlobal(row), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, row, viewport->mapToGlobal(row), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &release);
    // Choosing a suggestion fills the field with that number and closes the list.
    EXPECT_EQ(fieldText(QStringLiteral("memberPhoneTextFiled")), "13912340000");
    EXPECT_FALSE(completer->isVisible());
}

TEST_F(DeskTest, MultiScanWorksOnTheDesksOwnLists) {
    IntegralViewController* desk = openDesk();
    addAcceptedCodes({"M1"});
    tap(desk->rightBarButton());
    auto* scanner = topScreenAs<ScanningViewController>();
    ASSERT_NE(scanner, nullptr);
    // The scanner opens in multi-scan mode and receives the desk's own list pointers, not copies.
    EXPECT_EQ(scanner->style, ScanningViewController::MultiScan);
    EXPECT_EQ(scanner->codeArray, desk->codeArray);
    EXPECT_EQ(scanner->codeDataArray, desk->codeDataArray);

    // What the scanner collects is in the desk's lists and table, also after back.
    scanner->codeDataArray->append(makeRecord<IntegralCodeDataModel>({{"BarCode", "M2"}}));
    // A row added through the scanner is in the desk's table after going back, behind M1.
    pop();
    EXPECT_EQ(tableCodes(), (QStringList{"M1", "M2"}));
}

} // namespace
