// The payout-account list: what it shows from the store and when it fetches, the default
// tick, deleting by swipe, and the way to the form.
#include "PayoutHarness.h"

#include "frame/refresh/TovoRefresh.h"
#include "frame/refresh/TovoRefreshHeaderView.h"
#include "screens/shop/AddPayCodeViewController.h"
#include "screens/shop/PayCodeTableView.h"
#include "screens/shop/UserPayCodeViewController.h"
#include "state/Tools.h"
#include "support/LogCapture.h"

#include <QLabel>
#include <QPushButton>

namespace {

using Kind = ScreenHarness::HUDKind;
using State = TovoRefreshBaseView::TovoRefreshState;

// The store is read through fresh PayCodeEntityManager instances, so storedCodes gives what was
// saved, not the table's copy of it.
class PayCodeListTest : public PayoutHarness {
protected:
    UserPayCodeViewController* openList() {
        auto* list = new UserPayCodeViewController;
        push(list);
        // runDue lets the list decide on opening whether to fetch, and runs any answer that is
        // already due.
        runDue();
        return list;
    }
    PayCodeTableView* table() const {
        return find<PayCodeTableView>(QStringLiteral("userPayCodeTableView"));
    }
    QStringList shownCodes() const {
        QStringList codes;
        for (const auto& payCode : table()->payCodes())
            codes << payCode->bankCode;
        return codes;
    }
    QStringList storedCodes() const {
        QStringList codes;
        PayCodeEntityManager manager;
        for (const auto& payCode : manager.payCodes())
            codes << payCode->bankCode;
        return codes;
    }
    // This is the state of the pull-to-refresh header attached to the table.
    State headerState() const { return TovoRefresh::header(table())->state(); }
    // A list of two stored accounts, the first the default.
    UserPayCodeViewController* openTwoAccounts() {
        storeAccounts({account("6222000011112222", "1"), account("6222000033334444", "0")});
        return openList();
    }
    QPoint rowMiddle(QWidget* row) const { return row->rect().center(); }
    void swipeOpen(PayCodeTableViewCell* cell) {
        QWidget* content = cell->contentView();
        // The drag of 120 px to the left is meant to open the row; advancing by the slide time
        // lets the row settle before the test checks it.
        drag(content, rowMiddle(content), rowMiddle(content) - QPoint(120, 0));
        advance(SwipeToDeleteRow::kSlideMs);
    }
};

TEST_F(PayCodeListTest, storedAccountsShowWithoutAFetchAndNoneAreFetched) {
    const struct {
        const char* name;
        QList<QVariantMap> stored;
        QStringList fetches;
    } cases[] = {
        {"stored", {account("6222000011112222", "1")}, {}},
        {"none stored", {}, {"getBankCode"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one fixture, so each starts with an empty store.
        PayCodeEntityManager().removeAllPayCodeEnities();
        storeAccounts(c.stored);
        // before marks the send count, so mid(before) gives only the requests sent by this opening
        // of the list.
        const int before = transport->sentCount();
        // The fetch is left without an answer, so the header can be seen still refreshing.
        transport->stayQuiet();
        UserPayCodeViewController* list = openList();
        EXPECT_EQ(list->title(), "管理账号");
        EXPECT_EQ(transport->sentMethods().mid(before), c.fetches);
        EXPECT_EQ(table()->payCodes().size(), c.stored.size());
        if (!c.fetches.isEmpty()) {
            // The fetch is keyed by the phone of the logged-in owner.
            EXPECT_EQ(transport->lastSent().params.value("phone"), kOwnerPhone);
            EXPECT_EQ(headerState(), TovoRefreshBaseView::TovoRefreshStateRefreshing);
        }
        // pop removes the list, so the next case opens a fresh one.
        pop();
    }
}

TEST_F(PayCodeListTest, aFetchReplacesTheUsersStoredListInReplyOrder) {
    storeAccounts({account("1111", "1")});
    openList();
    // The reply lists 3333 first although 2222 is the default. Both the table and the store follow
    // the reply's order, and the stored 1111 is gone.
    reply("getBankCode",
          {{"Msg", "1"}, {"BankCode", QVariantList{account("3333", "0"), account("2222", "1")}}});
    table()->sendPullDown();
    runDue();
    EXPECT_EQ(shownCodes(), (QStringList{"3333", "2222"}));
    EXPECT_EQ(storedCodes(), (QStringList{"3333", "2222"}));
    // One more second lets the header finish ending its refresh, after which it is back to Normal.
    advance(1000);
    EXPECT_EQ(headerState(), TovoRefreshBaseView::TovoRefreshStateNormal);

    auto* cell = table()->payCodeCell(1);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->nameLabel()->text(), "王芳");
    // For bank type "1" the line is the bank name followed by its area in brackets, both taken
    // from account()'s defaults.
    EXPECT_EQ(cell->payCodeTypeLabel()->text(), "中国银行 (浙江省 宁波市)");
    EXPECT_EQ(cell->accountLabel()->text(), "2222");
    EXPECT_EQ(cell->height(), PayCodeTableViewCell::kHeight);
}

// All three reply shapes, including one that is not JSON, count as an empty list: the table and
// the store both end up empty.
TEST_F(PayCodeListTest, aReplyWithoutAccountsEmptiesTheStoreAndTheList) {
    const struct {
        const char* name;
        QByteArray json;
    } cases[] = {
        {"no BankCode", R"({"Msg":"1"})"},
        {"BankCode not a list", R"({"Msg":"1","BankCode":"none"})"},
        {"unreadable", "not json"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PayCodeEntityManager().removeAllPayCodeEnities();
        storeAccounts({account("1111", "1"), account("2222")});
        openList();
        ASSERT_EQ(shownCodes().size(), 2);
        // replyJson sends the bytes exactly as given, which is why the "not json" case can reach
        // the list.
        transport->replyJson("getBankCode", c.json);
        table()->sendPullDown();
        runDue();
        EXPECT_TRUE(shownCodes().isEmpty());
        EXPECT_TRUE(storedCodes().isEmpty());
        pop();
    }
}

// The fetched list carries every holder's identity-card number; none of it is logged.
TEST_F(PayCodeListTest, fetchedIdentityCardsNeverReachTheLog) {
    // The capture covers the whole test, including the fetch made when the list opens.
    const LogCapture capture;
    // The reply is queued before the list opens, because an empty store makes openList fetch
    // straight away.
    reply("getBankCode", {{"Msg", "1"}, {"BankCode", QVariantList{account("3333", "1")}}});
    openList();
    ASSERT_EQ(shownCodes(), QStringList{"3333"});
    // The identity number is kept in the entity, and the log must still not contain it. The logged
    // phone checked next shows the capture did see the request.
    EXPECT_EQ(table()->payCodes().first()->cardNo, "330106198801011234");
    const QString log = capture.lines().join('\n');
    EXPECT_TRUE(log.contains("phone = 13800000000")) << log.toStdString();
    EXPECT_FALSE(log.contains("330106198801011234")) << log.toStdString();
}

// Another user's accounts on the same phone are neither shown nor removed.
TEST_F(PayCodeListTest, theListIsTheLoggedInUsers) {
    storeAccounts({account("1111", "1")});
    // The account was stored under the owner; a clerk now logs in on the same device.
    logIn(record(false));
    transport->stayQuiet();
    openList();
    EXPECT_TRUE(shownCodes().isEmpty());
    EXPECT_EQ(sentCount("getBankCode"), 1);
    // The clerk's getBankCode, the only request sent so far, is answered with a reply that holds
    // no accounts.
    transport->answerLater(0, {ScriptedTransport::Answer::Kind::Reply,
                               200,
                               ScriptedTransport::resultEnvelope("getBankCode", R"({"Msg":"1"})"),
                               {}});
    runDue();
    // Back as the owner, the owner's stored account must have survived the clerk's empty reply.
    logIn(record(true));
    EXPECT_EQ(storedCodes(), QStringList{"1111"});
}

TEST_F(PayCodeListTest, aFailedFetchKeepsTheListAndEndsTheRefresh) {
    storeAccounts({account("1111", "1")});
    openList();
    transport->failWith("offline");
    // The next request is set to fail before a pull is started, as a user would start one.
    TovoRefresh::headerBeginRefreshing(table());
    runDue();
    EXPECT_EQ(hudText(), "网络连接失败");
    EXPECT_EQ(shownCodes(), QStringList{"1111"});
    advance(1000);
    // After the failure and one more second the header is back to Normal, so a new pull can start.
    EXPECT_EQ(headerState(), TovoRefreshBaseView::TovoRefreshStateNormal) << "a new pull can start";
}

TEST_F(PayCodeListTest, rowsShowTheKindOfTheirAccount) {
    const struct {
        QString type;
        QString bankName;
        QString address;
        QString line;
    } cases[] = {
        {"1", "中国银行", "浙江省 宁波市", "中国银行 (浙江省 宁波市)"},
        {"2", "支付宝", "", "支付宝"},
        {"9", "某某钱包", "北京市 北京市", "某某钱包"},
    };
    for (const auto& c : cases) {
        PayCodeEntity payCode;
        payCode.bankType = c.type;
        payCode.bankName = c.bankName;
        payCode.bankAddress = c.address;
        EXPECT_EQ(PayCodeTableViewCell::payCodeTypeText(payCode), c.line) << c.type.toStdString();
    }
}

TEST_F(PayCodeListTest, theDefaultsTickSendsNothingAnotherAccountsTickMakesItTheDefault) {
    openTwoAccounts();
    const int before = transport->sentCount();
    // Row 0 already holds the default, so its tick sends no request and shows no HUD.
    click(table()->payCodeCell(0)->selectedButton());
    runDue();
    EXPECT_EQ(transport->sentCount(), before) << "the default is already ticked";
    EXPECT_FALSE(hudShown());

    // The update is left without an answer, so the second tap lands while it is still running and
    // sends nothing.
    transport->stayQuiet();
    click(table()->payCodeCell(1)->selectedButton());
    ASSERT_EQ(transport->sentMethods().mid(before), QStringList{"updatePaycode"});
    EXPECT_EQ(transport->lastSent().params.value("phone"), kOwnerPhone);
    // paycode is the account number of the row that was tapped.
    EXPECT_EQ(transport->lastSent().params.value("paycode"), "6222000033334444");
    EXPECT_EQ(hudText(), "提交设置...");
    click(table()->payCodeCell(1)->selectedButton());
    EXPECT_EQ(sentCount("updatePaycode"), 1) << "a second tap while the first runs";
}

// The session record carries the default account; it is refreshed before the list.
TEST_F(PayCodeListTest, aNewDefaultRefreshesTheSessionRecordThenTheList) {
    openTwoAccounts();
    replyMsg("updatePaycode", "1");
    transport->stayQuiet();
    // The update's answer is queued, but getUserInfo is left pending so the test can see the order
    // of requests.
    table()->payCodeCell(1)->defaultPayCodeAction();
    runDue();
    EXPECT_EQ(hudKind(), Kind::Success);
    EXPECT_EQ(hudText(), "设置成功");
    ASSERT_EQ(transport->sentMethods().back(), "getUserInfo");
    EXPECT_EQ(sentCount("getBankCode"), 0) << "the list waits for the record";

    // refresh is the index of the pending getUserInfo request, which is answered with the owner's
    // record carrying the new PayCode.
    const int refresh = transport->sentCount() - 1;
    QVariantMap fresh = record(true);
    fresh.insert("Msg", "1");
    fresh.insert("PayCode", "6222000033334444");
    transport->answerLater(refresh, {ScriptedTransport::Answer::Kind::Reply,
                                     200,
                                     ScriptedTransport::resultEnvelope(
                                         "getUserInfo", QJsonDocument::fromVariant(fresh).toJson()),
                                     {}});
    transport->stayQuiet();
    runDue();
    EXPECT_EQ(Tools::getUserInfoFromUserDefauts()->value("PayCode"), "6222000033334444");
    // getBankCode is sent only once the record has been stored.
    EXPECT_EQ(sentCount("getBankCode"), 1);
}

TEST_F(PayCodeListTest, aRefusedDefaultSaysTheAccountDoesNotExist) {
    // Msg "0" with a MarkWord, Msg "-1" and an empty object all give the same error text, and
    // MarkWord is not shown. None of them leads to a record refresh.
    for (const QByteArray& json : {QByteArray(R"({"Msg":"0","MarkWord":"用户不存在"})"),
                                   QByteArray(R"({"Msg":"-1"})"), QByteArray("{}")}) {
        SCOPED_TRACE(json.toStdString());
        PayCodeEntityManager().removeAllPayCodeEnities();
        openTwoAccounts();
        transport->replyJson("updatePaycode", json);
        table()->payCodeCell(1)->defaultPayCodeAction();
        runDue();
        EXPECT_EQ(hudKind(), Kind::Error);
        EXPECT_EQ(hudText(), "账号不存在");
        EXPECT_EQ(sentCount("getUserInfo"), 0);
        pop();
    }
}

TEST_F(PayCodeListTest, theAddRowOpensTheAddFormAndAnAccountRowTheEditForm) {
    openTwoAccounts();
    click(table()->cellForRow(PayCodeTableView::kAddRow));
    auto* form = topScreenAs<AddPayCodeViewController>();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->viewControllerStyle(), AddPayCodeViewController::AddStyle);
    EXPECT_EQ(form->title(), "添加账号");
    pop();

    // A tap on an account row's content opens the form in its edit state, holding that row's
    // account.
    click(table()->payCodeCell(1)->contentView());
    form = topScreenAs<AddPayCodeViewController>();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->viewControllerStyle(), AddPayCodeViewController::EditStyle);
    EXPECT_EQ(form->payCodeEntity()->bankCode, "6222000033334444");
}

TEST_F(PayCodeListTest, eitherFormRefreshesTheListWhenItIsDone) {
    UserPayCodeViewController* list = openTwoAccounts();
    list->tableView(table(), PayCodeTableView::kAddRow);
    auto* form = topScreenAs<AddPayCodeViewController>();
    ASSERT_NE(form, nullptr);
    transport->stayQuiet();
    // The form's finish is called directly with Msg "1". The form stays on screen through 1499 ms
    // and leaves at 1500 ms, and the list then fetches once.
    form->addPayCodeFinished({{"Msg", "1"}});
    advance(1499);
    EXPECT_EQ(topScreen(), form);
    advance(1);
    EXPECT_EQ(topScreen(), list);
    EXPECT_EQ(sentCount("getBankCode"), 1);
}

TEST_F(PayCodeListTest, aSwipeToTheLeftUncoversDeleteOnAccountRowsOnly) {
    openTwoAccounts();
    PayCodeTableViewCell* cell = table()->payCodeCell(1);
    swipeOpen(cell);
    EXPECT_TRUE(cell->isOpen());
    EXPECT_TRUE(cell->deleteButton()->isVisible());
    // An open row has its content shifted left by exactly the width of the delete button.
    EXPECT_EQ(cell->contentOffset(), -SwipeToDeleteRow::kDeleteButtonWidth);
    EXPECT_EQ(cell->deleteButton()->text(), "删除");

    // The add row is a swipe row too, but the same drag leaves it closed and pushes no screen.
    auto* addRow = qobject_cast<SwipeToDeleteRow*>(table()->cellForRow(PayCodeTableView::kAddRow));
    ASSERT_NE(addRow, nullptr);
    const int pushed = int(navigation()->viewControllers().size());
    QWidget* content = addRow->contentView();
    drag(content, rowMiddle(content), rowMiddle(content) - QPoint(120, 0));
    advance(SwipeToDeleteRow::kSlideMs);
    EXPECT_FALSE(addRow->isOpen());
    EXPECT_FALSE(addRow->deleteButton()->isVisible());
    EXPECT_EQ(addRow->contentOffset(), 0);
    EXPECT_EQ(navigation()->viewControllers().size(), pushed) << "a drag opens nothing";
}

TEST_F(PayCodeListTest, aShortSwipeOrASwipeBackClosesTheRow) {
    openTwoAccounts();
    PayCodeTableViewCell* cell = table()->payCodeCell(1);
    QWidget* content = cell->contentView();
    // A drag of 30 px to the left is too short, so the row slides back closed.
    drag(content, rowMiddle(content), rowMiddle(content) - QPoint(30, 0));
    advance(SwipeToDeleteRow::kSlideMs);
    EXPECT_FALSE(cell->isOpen()) << "less than half the button";
    EXPECT_EQ(cell->contentOffset(), 0);
    EXPECT_FALSE(cell->deleteButton()->isVisible());

    swipeOpen(cell);
    ASSERT_TRUE(cell->isOpen());
    // A drag of 100 px to the right on an open row closes it.
    drag(content, rowMiddle(content), rowMiddle(content) + QPoint(100, 0));
    advance(SwipeToDeleteRow::kSlideMs);
    EXPECT_FALSE(cell->isOpen());
    EXPECT_EQ(cell->contentOffset(), 0);
}

// While a row is open, the next tap anywhere only closes it.
TEST_F(PayCodeListTest, aTapElsewhereClosesTheOpenRowAndDoesNothingElse) {
    const struct {
        const char* name;
        std::function<QWidget*(PayCodeTableView*)> target;
    } cases[] = {
        {"the add row",
         [](PayCodeTableView* t) { return t->cellForRow(PayCodeTableView::kAddRow); }},
        {"another row", [](PayCodeTableView* t) { return t->payCodeCell(0)->contentView(); }},
        {"another row's tick",
         [](PayCodeTableView* t) { return t->payCodeCell(0)->selectedButton(); }},
        {"the open row itself",
         [](PayCodeTableView* t) { return t->payCodeCell(1)->contentView(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PayCodeEntityManager().removeAllPayCodeEnities();
        openTwoAccounts();
        PayCodeTableViewCell* cell = table()->payCodeCell(1);
        swipeOpen(cell);
        ASSERT_TRUE(cell->isOpen());
        const int sent = transport->sentCount();
        const int screens = int(navigation()->viewControllers().size());
        // Every target, including the open row itself, only closes the row: no request is sent and
        // no screen is pushed.
        click(c.target(table()));
        advance(SwipeToDeleteRow::kSlideMs);
        EXPECT_FALSE(cell->isOpen());
        EXPECT_EQ(transport->sentCount(), sent);
        EXPECT_EQ(navigation()->viewControllers().size(), screens);
        // The next tap is an ordinary one again.
        click(table()->payCodeCell(1)->contentView());
        EXPECT_NE(topScreenAs<AddPayCodeViewController>(), nullptr);
        // The two pops remove the edit form and the list that this case opened.
        pop();
        pop();
    }
}

// A swipe whose finger wanders up or down a little stays a swipe: the list is not pulled.
TEST_F(PayCodeListTest, aSidewaysSwipeDoesNotPullTheList) {
    openTwoAccounts();
    PayCodeTableViewCell* cell = table()->payCodeCell(1);
    QWidget* content = cell->contentView();
    const QPoint start = content->mapToGlobal(rowMiddle(content));
    mouse(content, QEvent::MouseButtonPress, {}, start);
    // The first move is mostly sideways, and later moves drift 90 px down. The row still opens,
    // the header stays Normal and nothing is fetched.
    mouse(content, QEvent::MouseMove, {}, start + QPoint(-20, 4));
    mouse(content, QEvent::MouseMove, {}, start + QPoint(-60, 40));
    mouse(content, QEvent::MouseMove, {}, start + QPoint(-110, 90));
    mouse(content, QEvent::MouseButtonRelease, {}, start + QPoint(-110, 90));
    advance(SwipeToDeleteRow::kSlideMs);
    EXPECT_TRUE(cell->isOpen());
    EXPECT_EQ(headerState(), TovoRefreshBaseView::TovoRefreshStateNormal);
    EXPECT_EQ(sentCount("getBankCode"), 0);
}

TEST_F(PayCodeListTest, theDefaultAccountCannotBeDeleted) {
    openTwoAccounts();
    PayCodeTableViewCell* cell = table()->payCodeCell(0);
    swipeOpen(cell);
    const int before = transport->sentCount();
    // Deleting the default row shows an alert instead of sending a request, and confirming the
    // alert sends nothing either.
    click(cell->deleteButton());
    runDue();
    EXPECT_EQ(alertTitle(), "提示");
    EXPECT_EQ(alertMessage(), "默认账号不能直接删除，请更换默认账号后再删除此条账号记录。");
    EXPECT_EQ(alertButtons(), QStringList{"确定"});
    EXPECT_EQ(transport->sentCount(), before);
    tapAlertButton("确定");
    runDue();
    EXPECT_EQ(transport->sentCount(), before);
    EXPECT_EQ(shownCodes().size(), 2);
}

TEST_F(PayCodeListTest, deletingAnotherAccountSendsItThenRefreshes) {
    openTwoAccounts();
    PayCodeTableViewCell* cell = table()->payCodeCell(1);
    swipeOpen(cell);
    transport->stayQuiet();
    // The delete request is left without an answer, so the test can check what happens while it
    // runs.
    click(cell->deleteButton());
    // openTwoAccounts stored the accounts, so opening the list fetched nothing and deletePaycode
    // is the only request sent.
    ASSERT_EQ(transport->sentMethods(), QStringList{"deletePaycode"});
    EXPECT_EQ(transport->lastSent().params.value("phone"), kOwnerPhone);
    EXPECT_EQ(transport->lastSent().params.value("code"), "6222000033334444");
    EXPECT_EQ(hudText(), "正在删除...");
    advance(SwipeToDeleteRow::kSlideMs);
    EXPECT_FALSE(table()->payCodeCell(1)->isOpen()) << "the list closes the button";
    EXPECT_EQ(shownCodes().size(), 2) << "the row stays until the list is fetched again";

    // Index 0 is therefore the delete request; after its success the list fetches again.
    transport->answerLater(0, {ScriptedTransport::Answer::Kind::Reply,
                               200,
                               ScriptedTransport::resultEnvelope("deletePaycode", R"({"Msg":"1"})"),
                               {}});
    transport->stayQuiet();
    runDue();
    EXPECT_EQ(hudKind(), Kind::Success);
    EXPECT_EQ(hudText(), "删除成功");
    EXPECT_EQ(transport->sentMethods().back(), "getBankCode");
}

TEST_F(PayCodeListTest, aRefusedDeleteSaysWhy) {
    const struct {
        QByteArray json;
        QString shown;
    } cases[] = {
        {R"({"Msg":"0"})", "用户不存在"},
        {R"({"Msg":"-2","MarkWord":"默认账号不能直接删除"})", "默认账号不能直接删除"},
        {R"({"Msg":"-1"})", "系统错误"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json.toStdString());
        PayCodeEntityManager().removeAllPayCodeEnities();
        UserPayCodeViewController* list = openTwoAccounts();
        transport->replyJson("deletePaycode", c.json);
        // The delete is called on the list directly, without any swipe.
        list->deletePayCodeWithPhone(kOwnerPhone, "6222000033334444");
        runDue();
        EXPECT_EQ(hudKind(), Kind::Error);
        EXPECT_EQ(hudText(), c.shown);
        // A refused delete does not lead to a new fetch.
        EXPECT_EQ(sentCount("getBankCode"), 0);
        pop();
    }
}

} // namespace
