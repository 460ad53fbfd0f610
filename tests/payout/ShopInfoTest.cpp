// The personal-information screen: the rows from the session record, which of them open
// something for whom, and the rows that grow with their values.
#include "PayoutHarness.h"

#include "frame/ScreenRegistry.h"
#include "frame/ScreenRoutes.h"
#include "screens/account/EditPasswordViewController.h"
#include "screens/account/EditShopAddressViewController.h"
#include "screens/account/EditUserNameViewController.h"
#include "screens/account/ShopInfoCell.h"
#include "screens/account/ShopInfoViewController.h"
#include "screens/shop/UserPayCodeViewController.h"
#include "state/Tools.h"

#include <QLabel>
#include <QLineEdit>

namespace {

class ShopInfoTest : public PayoutHarness {
protected:
    // Keeping the transport quiet leaves the getUserInfo refresh unanswered, so the rows show the
    // record the harness logged in with. runDue lets the opening work run.
    ShopInfoViewController* openInfo() {
        transport->stayQuiet();
        auto* info = new ShopInfoViewController;
        push(info);
        runDue();
        return info;
    }
    // Cells are found by object name, and the table tests use those same names as row keys.
    ShopInfoCell* cell(const char* name) const {
        return find<ShopInfoCell>(QString::fromLatin1(name));
    }
    QString value(const char* name) const { return cell(name)->value(); }
};

// The password row shows only a title, with an empty value. The member count shows as the number
// followed by " /人".
TEST_F(ShopInfoTest, rowsShowTheSessionRecord) {
    ShopInfoViewController* info = openInfo();
    EXPECT_EQ(info->title(), "个人信息");
    const struct {
        const char* row;
        QString title;
        QString value;
    } rows[] = {
        {"shopNameCell", "门店名称:", "宝贝之家"},
        {"userNameCell", "姓名:", "王芳"},
        {"userAccountCell", "账号:", kOwnerPhone},
        {"passwordCell", "修改密码", ""},
        {"payCodeCell", "资金账号:", "中国工商银行(浙江省 杭州市): 6222021202041234567"},
        {"shopAddressCell", "门店地址:", "浙江省杭州市西湖区文三路1号"},
        {"customersCell", "会员人数:", "16 /人"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.row);
        ASSERT_NE(cell(r.row), nullptr);
        EXPECT_EQ(cell(r.row)->titleLabel()->text(), r.title);
        EXPECT_EQ(cell(r.row)->value(), r.value);
    }
}

TEST_F(ShopInfoTest, anEmptyPayCodeShowsAnEmptyPayoutRow) {
    // A logged-in owner record whose PayCode is empty gives an empty payout row. There is no bank
    // name and no placeholder.
    QVariantMap userInfo = record(true);
    userInfo.insert("PayCode", "");
    logIn(userInfo);
    openInfo();
    EXPECT_EQ(value("payCodeCell"), "");
    // payCodeText builds "BankName(BankAddress): PayCode". An empty address leaves the brackets
    // empty, so "6222" with this bank and no address gives the string expected here.
    EXPECT_EQ(ShopInfoViewController::payCodeText(
                  {{"PayCode", "6222"}, {"BankName", "中国银行"}, {"BankAddress", ""}}),
              "中国银行(): 6222");
}

// The record is refreshed once when the screen opens, and the rows follow it.
TEST_F(ShopInfoTest, theRecordIsRefreshedOnOpening) {
    // Opening sends exactly one getUserInfo request, keyed by the owner's phone.
    openInfo();
    ASSERT_EQ(transport->sentMethods(), QStringList{"getUserInfo"});
    EXPECT_EQ(transport->lastSent().params.value("phone"), kOwnerPhone);
    QVariantMap fresh = record(true);
    fresh.insert("Msg", "1");
    fresh.insert("UserName", "王小芳");
    fresh.insert("Customers", 17);
    // The scripted reply answers the held request at index 0, which is the getUserInfo call. Its
    // record changes the name and raises the member count to 17.
    transport->answerLater(0, {ScriptedTransport::Answer::Kind::Reply,
                               200,
                               ScriptedTransport::resultEnvelope(
                                   "getUserInfo", QJsonDocument::fromVariant(fresh).toJson()),
                               {}});
    runDue();
    EXPECT_EQ(value("userNameCell"), "王小芳");
    EXPECT_EQ(value("customersCell"), "17 /人");
}

// Values an editor changed show on return, without a new refresh.
TEST_F(ShopInfoTest, rowsAreRedrawnEachTimeTheScreenAppears) {
    // A plain screen pushed on top stands in for an editor. logIn swaps the session record while
    // the info screen is hidden, and popping back must redraw the rows from that record without
    // sending a new request.
    ShopInfoViewController* info = openInfo();
    push(new BaseViewController);
    QVariantMap changed = record(true);
    changed.insert("ShopAddress", "浙江省杭州市滨江区江南大道1号");
    logIn(changed);
    pop();
    ASSERT_EQ(topScreen(), info);
    EXPECT_EQ(value("shopAddressCell"), "浙江省杭州市滨江区江南大道1号");
}

// Who may open what: the shop's name and the member count never; the address only for the
// shop owner.
TEST_F(ShopInfoTest, rowsOpenTheirEditorsForWhoMayUseThem) {
    // opens names the class of the screen a tap should push, compared with its metaObject class
    // name. nullptr means the tap leaves the info screen on top.
    const struct {
        const char* row;
        bool owner;
        const char* opens; // class name, or nullptr
    } cases[] = {
        {"shopNameCell", true, nullptr},
        {"userAccountCell", true, nullptr},
        {"customersCell", true, nullptr},
        {"userNameCell", true, "EditUserNameViewController"},
        {"passwordCell", false, "EditPasswordViewController"},
        {"payCodeCell", false, "UserPayCodeViewController"},
        {"shopAddressCell", true, "EditShopAddressViewController"},
        {"shopAddressCell", false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.row) + (c.owner ? " owner" : " clerk"));
        // Each case logs in as owner or clerk afresh and opens its own info screen. The last pop
        // returns the stack to where the case began.
        logIn(record(c.owner));
        ShopInfoViewController* info = openInfo();
        // Selectability and the disclosure mark both follow whether the row opens something, so a
        // clerk's address row shows neither.
        EXPECT_EQ(cell(c.row)->isSelectable(), c.opens != nullptr);
        EXPECT_EQ(cell(c.row)->findChild<QLabel*>("disclosureIndicator")->isVisible(),
                  c.opens != nullptr)
            << "a disclosure mark exactly on rows that open something";
        tap(cell(c.row));
        if (c.opens) {
            ASSERT_NE(topScreen(), info);
            EXPECT_STREQ(topScreen()->metaObject()->className(), c.opens);
            // This pop closes the editor, and the pop after the if closes the info screen itself.
            pop();
        } else {
            EXPECT_EQ(topScreen(), info);
        }
        pop();
    }
}

TEST_F(ShopInfoTest, theNameEditorStartsWithTheRecordsName) {
    openInfo();
    // The editor receives the session record and fills its field with the name, "王芳", before the
    // user types.
    tap(cell("userNameCell"));
    auto* editor = topScreenAs<EditUserNameViewController>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->userInfo().value("UserName"), "王芳");
    EXPECT_EQ(find<QLineEdit>(QStringLiteral("userNameTextFiled"))->text(), "王芳");
}

TEST_F(ShopInfoTest, withoutThePayoutScreenItsRowOpensNothing) {
    // With the route registration removed, the payout row cannot be selected, and a tap leaves the
    // info screen on top.
    ScreenRegistry::remove<Route::UserPayCode>();
    ShopInfoViewController* info = openInfo();
    EXPECT_FALSE(cell("payCodeCell")->isSelectable());
    tap(cell("payCodeCell"));
    EXPECT_EQ(topScreen(), info);
}

// The shop's name, the payout account and the address grow with their values; the other rows
// keep 44 points.
TEST_F(ShopInfoTest, longValuesMakeTheirRowsTaller) {
    // The value is long enough to wrap at the widths used here. It goes into both the address and
    // the name, so only the rows that grow change height.
    const QString longAddress = QStringLiteral(
        "内蒙古自治区锡林郭勒盟正镶白旗明安图镇乌兰察布街与锡林大道交叉口东北角一百零八号");
    QVariantMap userInfo = record(true);
    userInfo.insert("ShopAddress", longAddress);
    userInfo.insert("UserName", longAddress);
    logIn(userInfo);
    openInfo();
    ShopInfoCell* address = cell("shopAddressCell");
    ShopInfoCell* name = cell("userNameCell");
    EXPECT_GT(address->height(), ShopInfoCell::kMinimumHeight);
    // The row height is exactly heightForValue for the label's own font and width, so the layout
    // and the static helper cannot drift apart.
    EXPECT_EQ(address->height(),
              ShopInfoCell::heightForValue(longAddress, address->subLabel()->font(),
                                           address->subLabel()->width()));
    // The value starts at least kTitleGap to the right of the title's right edge.
    EXPECT_GE(address->subLabel()->x(),
              address->titleLabel()->geometry().right() + ShopInfoCell::kTitleGap);
    EXPECT_EQ(name->height(), ShopInfoCell::kMinimumHeight) << "the name row stays 44 points";
    EXPECT_EQ(cell("shopNameCell")->height(), ShopInfoCell::kMinimumHeight)
        << "a short value keeps the minimum";

    // The static helper is checked directly with a 15-pixel font and a width of 211. Empty and
    // one-character values both give the 44 minimum.
    QFont font;
    font.setPixelSize(15);
    EXPECT_EQ(ShopInfoCell::heightForValue("", font, 211), 44);
    EXPECT_EQ(ShopInfoCell::heightForValue("短", font, 211), 44);
    const int oneLine = QFontMetrics(font).height();
    // A wrapping value's height is its word-wrapped bounding rectangle at the given width, plus
    // 22.
    EXPECT_EQ(ShopInfoCell::heightForValue(longAddress, font, 211),
              QFontMetrics(font)
                      .boundingRect(QRect(0, 0, 211, 10000), Qt::TextWordWrap, longAddress)
                      .height() +
                  22);
    // At 211 the long address takes more than three line heights, so its row is well above 44.
    EXPECT_GT(ShopInfoCell::heightForValue(longAddress, font, 211), 3 * oneLine);
}

} // namespace
