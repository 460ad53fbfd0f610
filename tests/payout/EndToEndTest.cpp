// The personal information, its editors and the payout accounts against the substitute
// service with its demo shop, in process over real HTTP: a clerk keeps two bank cards, makes
// the second the default, edits it and deletes the first; the owner changes the password and
// logs in with the new one, and changes the shop's address.
#include "support/DemoSession.h"

#include "frame/AlertView.h"
#include "frame/BaseNavigationController.h"
#include "frame/ScreenRoutes.h"
#include "screens/account/EditShopAddressViewController.h"
#include "screens/account/LoginViewController.h"
#include "screens/account/ShopInfoCell.h"
#include "screens/account/ShopInfoViewController.h"
#include "screens/main/MainViewController.h"
#include "screens/shop/AddPayCodeViewController.h"
#include "screens/shop/PayCodeTableView.h"
#include "screens/shop/UserPayCodeViewController.h"
#include "state/Tools.h"
#include "support/QtPrinters.h"
#include "widgets/GeoAreaPickerView.h"
#include "widgets/PickerView.h"
#include "widgets/PickerWheel.h"
#include "widgets/PullDownView.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

constexpr int kTimeoutMs = 15000;

class PayoutEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        // Only the kovira.info logging category is silenced, and only for the length of one test;
        // TearDown clears the rules, which puts back the default filtering.
        QLoggingCategory::setFilterRules(QStringLiteral("kovira.info=false"));
        QString error;
        // A demo service that cannot start ends the test in SetUp, so no test body runs without
        // it; error carries the reason into the failure message.
        ASSERT_TRUE(demo.start(&error)) << error.toStdString();
    }
    void TearDown() override {
        // The window goes before the next SetUp, and the screens on its stack go with it.
        window.reset();
        QLoggingCategory::setFilterRules(QString());
    }

    // Logs the demo user of role in as a login would, and shows a window over root.
    void logInAs(const QString& role, BaseViewController* root) {
        // The session record is written here directly instead of through the login screen;
        // UserType is "1" only for the owner's role string and "0" for any other role.
        user = demo.login(role);
        Tools::setUserInfo({{"UserAccount", user.phone},
                            {"UserPhone", user.phone},
                            {"UserType", role == QStringLiteral("店长") ? "1" : "0"}});
        // root becomes the bottom screen of the stack. Until logInAs runs, window is null, so top,
        // topAs, child, openShopInfo and tapRow must not be called before it.
        window = std::make_unique<BaseNavigationController>(root);
        window->show();
    }
    BaseViewController* top() const { return window->topViewController(); }
    // topAs gives null when the top screen is of another type; child searches only the top
    // screen's descendants, by object name.
    template <typename T> T* topAs() const { return qobject_cast<T*>(top()); }
    template <typename T> T* child(const char* name) const {
        return top()->findChild<T*>(QString::fromLatin1(name));
    }
    // The text goes in as one key press per character after a clear, so the field's own key
    // handling sees it as typed rather than set at once; no key releases are sent.
    static void typeInto(QLineEdit* field, const QString& text) {
        field->clear();
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(field, &press);
        }
    }
    // Wheel i is turned to the row titled place[i], in order. A title missing from its wheel gives
    // false at once, and any earlier wheels stay turned.
    static bool turnPicker(GeoAreaPickerView* picker, const QStringList& place) {
        for (int component = 0; component < place.size(); ++component) {
            PickerWheel* wheel = picker->locatePicker()->wheel(component);
            const int row = int(wheel->titles().indexOf(place[component]));
            if (row < 0)
                return false;
            wheel->turnToRow(row);
        }
        return true;
    }
    QString recorded(const QString& key) const {
        const auto record = Tools::getUserInfoFromUserDefauts();
        // A missing record gives an empty string, so a comparison with "" cannot tell no record
        // from an empty value.
        return record ? record->value(key).toString() : QString();
    }

    // The personal-information screen, opened and refreshed.
    ShopInfoViewController* openShopInfo() {
        top()->openScreen(Route::ShopInfo{}, false);
        auto* info = topAs<ShopInfoViewController>();
        // EXPECT is used instead of ASSERT because gtest's ASSERT macros only work in functions
        // returning void; callers check the returned pointer instead.
        EXPECT_NE(info, nullptr);
        if (info) {
            // The wait lasts until the screen's refresh requests have all come back, so values
            // read afterwards come from the service.
            EXPECT_TRUE(
                waitUntil([info] { return info->serviceCallsInFlight() == 0; }, kTimeoutMs));
        }
        return info;
    }
    void tapRow(const char* name) {
        auto* cell = child<ShopInfoCell>(name);
        ASSERT_NE(cell, nullptr) << name;
        // The signal is emitted directly, as a tap on the row would emit it.
        emit cell->tapped();
    }

    DemoSession demo;
    // user holds the login of the last logInAs; its phone and password are used later to check the
    // record and to log in again.
    DemoData::Login user;
    std::unique_ptr<BaseNavigationController> window;
};

// Adds the payout-account list. A test must set list once it has opened the list screen, because
// codes, listShows and addBankCard all read it.
class PayoutAccountsEndToEnd : public PayoutEndToEnd {
protected:
    QStringList codes() const {
        QStringList shown;
        for (const auto& payCode : list->userPayCodeTableView()->payCodes())
            shown << payCode->bankCode + (payCode->isChoose == "1" ? "*" : "");
        return shown;
    }
    bool listShows(const QStringList& expected) const {
        return waitUntil(
            [&] {
                // All three conditions must hold together: the list is back on top, no request is
                // running, and exactly the expected codes are shown. A match seen while a form is
                // still open or a fetch is still running does not count.
                return top() == list && list->serviceCallsInFlight() == 0 && codes() == expected;
            },
            kTimeoutMs);
    }
    void addBankCard(const QString& number, const QString& bank) {
        // The table delegate is called for the add row as a tap would call it, and the add form is
        // pushed.
        list->tableView(list->userPayCodeTableView(), PayCodeTableView::kAddRow);
        auto* form = topAs<AddPayCodeViewController>();
        ASSERT_NE(form, nullptr);
        // The holder's name and identity number are the same for every card; only the card number
        // and the bank change.
        typeInto(child<QLineEdit>("userNameTextFiled"), QStringLiteral("李娜"));
        typeInto(child<QLineEdit>("idCardTextFiled"), QStringLiteral("330106199203150026"));
        typeInto(child<QLineEdit>("accountTextFiled"), number);
        // The bank is chosen by its title in the list's data. If that bank is not offered, the
        // ASSERT stops here.
        const int row = int(form->bankListView()->listData().indexOf(bank));
        ASSERT_GE(row, 0);
        form->bankListView()->selectRow(row);
        // The picker is shown before its wheels are turned, and doneAction commits the chosen
        // area.
        form->areaPickerView()->showInView(form);
        ASSERT_TRUE(turnPicker(form->areaPickerView(), {"浙江省", "杭州市"}));
        form->areaPickerView()->doneAction();
        child<QPushButton>("submitButton")->click();
    }

    UserPayCodeViewController* list = nullptr;
};

TEST_F(PayoutAccountsEndToEnd, aClerkKeepsBankCardsAndChoosesTheDefault) {
    logInAs(QStringLiteral("店员"), new BaseViewController);
    ASSERT_TRUE(openShopInfo());
    EXPECT_EQ(recorded("PayCode"), "") << "the demo clerk starts without an account";
    tapRow("payCodeCell");
    list = topAs<UserPayCodeViewController>();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(listShows({}));

    // The first card becomes the default without any tap, as the "*" in the next check shows.
    addBankCard("6217000010000000011", "中国银行");
    ASSERT_TRUE(listShows({"6217000010000000011*"})) << codes().join(' ').toStdString();
    addBankCard("6225880000000000022", "招商银行");
    ASSERT_TRUE(listShows({"6217000010000000011*", "6225880000000000022"}));

    // The second card becomes the default; the session record carries it after the refresh.
    list->userPayCodeTableView()->payCodeCell(1)->defaultPayCodeAction();
    ASSERT_TRUE(listShows({"6217000010000000011", "6225880000000000022*"}))
        << codes().join(' ').toStdString();
    EXPECT_EQ(recorded("PayCode"), "6225880000000000022");
    EXPECT_EQ(recorded("BankName"), "招商银行");
    // The address is the area picked in addBankCard, with its two names joined by a space.
    EXPECT_EQ(recorded("BankAddress"), "浙江省 杭州市");

    // Editing keeps the number.
    list->tableView(list->userPayCodeTableView(), 3);
    ASSERT_NE(topAs<AddPayCodeViewController>(), nullptr);
    typeInto(child<QLineEdit>("userNameTextFiled"), QStringLiteral("李娜娜"));
    child<QPushButton>("submitButton")->click();
    ASSERT_TRUE(listShows({"6217000010000000011", "6225880000000000022*"}));
    EXPECT_EQ(list->userPayCodeTableView()->payCodes().at(1)->userName, "李娜娜");

    // The first, no longer the default, is deleted with its swipe button.
    PayCodeTableViewCell* first = list->userPayCodeTableView()->payCodeCell(0);
    // The row is opened by code instead of by a swipe before its delete button is clicked.
    first->setOpen(true);
    first->deleteButton()->click();
    ASSERT_TRUE(listShows({"6225880000000000022*"})) << codes().join(' ').toStdString();
}

TEST_F(PayoutEndToEnd, theOwnerChangesThePasswordAndLogsInWithTheNewOne) {
    // main is the root, so the test can check that the login screen is pushed over it and that a
    // login returns to it.
    auto* main = new MainViewController;
    logInAs(QStringLiteral("店长"), main);
    ASSERT_TRUE(openShopInfo());
    tapRow("passwordCell");
    typeInto(child<QLineEdit>("oldPasswordTextFiled"), user.password);
    typeInto(child<QLineEdit>("newPasswordTextFiled"), QStringLiteral("mom2024"));
    typeInto(child<QLineEdit>("againPasswordTextFiled"), QStringLiteral("mom2024"));
    child<QPushButton>("submitButton")->click();

    AlertView* alert = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] {
            // alert ends up holding the last visible AlertView found; hidden alerts are skipped.
            for (AlertView* shown : window->findChildren<AlertView*>())
                if (shown->isVisible())
                    alert = shown;
            return alert != nullptr;
        },
        kTimeoutMs));
    EXPECT_EQ(alert->title(), "修改成功");
    // The alert's first button leads to the login screen and removes the stored record, which the
    // next two checks confirm.
    alert->buttons().first()->click();
    ASSERT_TRUE(waitUntil([&] { return topAs<LoginViewController>() != nullptr; }, kTimeoutMs));
    EXPECT_FALSE(Tools::getUserInfoFromUserDefauts().has_value());
    EXPECT_EQ(window->viewControllers().first(), main);

    typeInto(child<QLineEdit>("userAccountTextFiled"), user.phone);
    typeInto(child<QLineEdit>("userPasswordTextFiled"), QStringLiteral("mom2024"));
    child<QPushButton>("loginButton")->click();
    // The login counts as a success only when the login screen has left and main is on top again.
    ASSERT_TRUE(waitUntil([&] { return top() == main; }, kTimeoutMs)) << "the new password logs in";
    EXPECT_EQ(recorded("UserPhone"), user.phone);
}

TEST_F(PayoutEndToEnd, theOwnerChangesTheShopAddress) {
    logInAs(QStringLiteral("店长"), new BaseViewController);
    ShopInfoViewController* info = openShopInfo();
    ASSERT_NE(info, nullptr);
    // This is the demo shop's address before the change.
    EXPECT_EQ(recorded("ShopAddress"), "浙江省杭州市滨江区江南大道1088号");
    tapRow("shopAddressCell");
    auto* editor = topAs<EditShopAddressViewController>();
    ASSERT_NE(editor, nullptr);
    editor->areaPickerView()->showInView(editor);
    // There are three components here (province, city, district), while a bank card takes only
    // two.
    ASSERT_TRUE(turnPicker(editor->areaPickerView(), {"浙江省", "宁波市", "鄞州区"}));
    editor->areaPickerView()->doneAction();
    // The detail is typed with spaces, yet the saved address is the area followed by the detail
    // with every space removed.
    typeInto(child<QLineEdit>("detailTextFiled"), QStringLiteral("天童 南路 588号"));
    child<QPushButton>("submitButton")->click();

    // The editor leaves once the record has been read back from the service.
    ASSERT_TRUE(waitUntil([&] { return top() == info; }, kTimeoutMs));
    EXPECT_EQ(recorded("ShopAddress"), "浙江省宁波市鄞州区天童南路588号");
    // The cell on the info screen shows the same text, so the info screen itself was refreshed
    // when the editor left.
    EXPECT_EQ(info->findChild<ShopInfoCell*>("shopAddressCell")->value(),
              "浙江省宁波市鄞州区天童南路588号");
}

} // namespace
