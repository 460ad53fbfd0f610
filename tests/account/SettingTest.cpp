// Settings: the scan and exchange defaults as stored preferences, the rows that open the about
// page, and the logout with its alert, back to the login over the main screen.
#include "frame/BaseNavigationController.h"
#include "frame/ScreenModules.h"
#include "frame/ScreenRoutes.h"
#include "platform/Platform.h"
#include "platform/UserDefaults.h"
#include "screens/account/AboutViewController.h"
#include "screens/account/LoginViewController.h"
#include "screens/account/SettingCell.h"
#include "screens/account/SettingViewController.h"
#include "screens/main/MainViewController.h"
#include "state/Tools.h"
#include "support/ScreenHarness.h"
#include "widgets/SegmentedControl.h"
#include "widgets/SwitchControl.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>

namespace {

// The owner's stored user info, with UserType "1"; every test opens settings with this session.
const QVariantMap kOwner{
    {"UserAccount", "13800000001"}, {"UserPhone", "13800000001"}, {"UserType", "1"},
    {"ShopName", "宝贝之家"},       {"UserName", "王芳"},         {"IdotCount", "880"}};

// The login reply for a second user, with UserType "0", used after the logout.
const QByteArray kClerkReply = R"({"Msg":"1","UserPhone":"13800000005","UserType":"0",
    "ShopName":"宝贝之家","ShopOwner":"王芳","ShopAddress":"杭州市文一路1号","Customers":"36",
    "PayCode":"","UserName":"李店员","BankName":"","BankAddress":"","IdotCount":"12"})";

class SettingTest : public ScreenHarness {
protected:
    // The settings screen over a main screen with the owner logged in.
    SettingViewController* openSettings() {
        logIn(kOwner);
        // Requests the main screen makes on opening get no reply, so they do not disturb the
        // settings.
        transport->stayQuiet();
        main = new MainViewController;
        showRoot(main);
        main->openScreen(Route::Setting{}, false);
        return topScreenAs<SettingViewController>();
    }

    QString scanRowText() const {
        return find<SettingCell>(QStringLiteral("scanningStyleCell"))->title();
    }
    QString scanRowIcon() const {
        return find<SettingCell>(QStringLiteral("scanningStyleCell"))->iconName();
    }
    SwitchControl* scanSwitch() const {
        return find<SwitchControl>(QStringLiteral("scanningStyleSwitch"));
    }
    SegmentedControl* exchangeSegment() const {
        return find<SegmentedControl>(QStringLiteral("exchangeStyleSegment"));
    }
    // The first case of showsTheStoredScanStyle needs this to read an empty string for a removed
    // key.
    QString stored(const QString& key) const { return Platform::userDefaults().stringValue(key); }

    MainViewController* main = nullptr;
};

TEST_F(SettingTest, showsTheStoredScanStyle) {
    // Only the exact value "BarCode" turns the switch on. The lowercase "barcode" and anything
    // else show the QR style.
    const struct {
        const char* name;
        QVariant stored;
        bool on;
        QString text, icon;
    } cases[] = {
        {"nothing stored", {}, false, "默认二维码扫描", "qr_code_button_h"},
        {"QR code", "QrCode", false, "默认二维码扫描", "qr_code_button_h"},
        {"anything else", "barcode", false, "默认二维码扫描", "qr_code_button_h"},
        {"bar code", "BarCode", true, "默认条码扫描", "bar_code_button_h"},
    };
    // Each case stores the value before opening settings afresh, so the screen reads it on
    // opening.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.stored.isValid())
            Platform::userDefaults().setValue(DefaultsKey::ScanningStyle, c.stored);
        else
            Platform::userDefaults().remove(DefaultsKey::ScanningStyle);
        ASSERT_NE(openSettings(), nullptr);
        EXPECT_EQ(scanSwitch()->isOn(), c.on);
        EXPECT_EQ(scanRowText(), c.text);
        EXPECT_EQ(scanRowIcon(), c.icon);
        // Opening settings only shows the style: the stored value, or its absence, is left as it
        // was.
        EXPECT_EQ(stored(DefaultsKey::ScanningStyle), c.stored.toString()) << "only shown";
    }
}

TEST_F(SettingTest, theSwitchStoresTheStyleAndRedrawsItsRow) {
    Platform::userDefaults().remove(DefaultsKey::ScanningStyle);
    SettingViewController* settings = openSettings();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->title(), "设置");
    // A tap flips the switch, stores the new style and redraws the row's title and icon to match.
    tap(scanSwitch());
    EXPECT_TRUE(scanSwitch()->isOn());
    EXPECT_EQ(stored(DefaultsKey::ScanningStyle), "BarCode");
    EXPECT_EQ(scanRowText(), "默认条码扫描");
    EXPECT_EQ(scanRowIcon(), "bar_code_button_h");
    EXPECT_EQ(unfitTexts(), QStringList{});
    tap(scanSwitch());
    EXPECT_EQ(stored(DefaultsKey::ScanningStyle), "QrCode");
    EXPECT_EQ(scanRowText(), "默认二维码扫描");
    EXPECT_EQ(scanRowIcon(), "qr_code_button_h");
}

TEST_F(SettingTest, theSegmentsStoreTheExchangeStyle) {
    SettingViewController* settings = openSettings();
    ASSERT_NE(settings, nullptr);
    // The main screen has already stored the default exchange style before settings opens, and
    // segment 0 corresponds to it.
    EXPECT_EQ(stored(DefaultsKey::ExchangeStyle), "Kovira") << "the main screen's default";
    EXPECT_EQ(exchangeSegment()->selectedSegmentIndex(), 0);
    EXPECT_EQ(exchangeSegment()->titleForSegment(0), "禾悦商品");
    EXPECT_EQ(exchangeSegment()->titleForSegment(1), "代金券");
    tap(exchangeSegment()->segmentButton(1));
    EXPECT_EQ(stored(DefaultsKey::ExchangeStyle), "Voucher");
    tap(exchangeSegment()->segmentButton(0));
    EXPECT_EQ(stored(DefaultsKey::ExchangeStyle), "Kovira");

    // Going back and reopening shows that the segment is set from the stored value on opening.
    pop();
    Platform::userDefaults().setValue(DefaultsKey::ExchangeStyle, QStringLiteral("Voucher"));
    main->openScreen(Route::Setting{}, false);
    EXPECT_EQ(exchangeSegment()->selectedSegmentIndex(), 1);
}

TEST_F(SettingTest, theRowsAndTheAboutPage) {
    openSettings();
    EXPECT_EQ(find<SettingCell>(QStringLiteral("exchangeStyleCell"))->title(), "默认兑换方式");
    EXPECT_EQ(find<SettingCell>(QStringLiteral("exchangeStyleCell"))->iconName(),
              "setting_default_exchange");
    // Every row, including the exchange row that holds the segment, is SettingCell::kHeight high.
    for (const char* row : {"scanningStyleCell", "exchangeStyleCell", "aboutCell"})
        EXPECT_EQ(find(QString::fromLatin1(row))->height(), SettingCell::kHeight) << row;
    auto* emergency = find<SettingCell>(QStringLiteral("emergencyCell"));
    ASSERT_NE(emergency, nullptr) << "the web pages' route is served";
    EXPECT_EQ(emergency->title(), "应急通道");
    EXPECT_EQ(emergency->iconName(), "emergency");
    auto* logout = find<QPushButton>(QStringLiteral("loginOutButton"));
    EXPECT_EQ(logout->text(), "注销登录");
    EXPECT_EQ(logout->height(), 45);

    tap(find<SettingCell>(QStringLiteral("exchangeStyleCell")));
    // A tap on a row of the first section opens nothing, and settings stays on top.
    EXPECT_NE(topScreenAs<SettingViewController>(), nullptr) << "section 0 is not selectable";
    auto* about = find<SettingCell>(QStringLiteral("aboutCell"));
    EXPECT_EQ(about->title(), "关于我们");
    EXPECT_EQ(about->iconName(), "setting_about");
    EXPECT_EQ(unfitTexts(), QStringList{}) << "every row reads whole";
    tap(about);
    auto* page = topScreenAs<AboutViewController>();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->title(), "关于");
    auto* description = find<QLabel>(QStringLiteral("descriptionLabel"));
    EXPECT_TRUE(description->wordWrap());
    // The test does not fix a height but recomputes it with the screen's own function for this
    // text and width.
    const int expected = AboutViewController::contentHeight(description->text(), page->width());
    EXPECT_EQ(page->findChild<QScrollArea*>()->widget()->height(), expected);
    // The bound is 221 (167 + 3 × 18), which needs more than the fixed part plus three 18-point
    // lines.
    EXPECT_GT(expected, 167 + 3 * 18) << "the text wraps over several lines";
    EXPECT_EQ(description->y() + description->height(), expected - 8)
        << "the whole text shows, 8 points above the end";
    EXPECT_EQ(unfitTexts(), QStringList{});
}

// The web engine is large and starts processes of its own: only a web page that opens may
// bring it in, never the settings that offer one.
TEST_F(SettingTest, theEmergencyRowDoesNotLoadTheWebEngine) {
    openSettings();
    ASSERT_NE(find(QStringLiteral("emergencyCell")), nullptr);
    EXPECT_FALSE(ScreenModules::isLoaded(QStringLiteral("kovira_web")));
    // On Linux this file lists every library mapped into the process, so no path containing
    // "WebEngine" means the library is not loaded.
    QFile maps(QStringLiteral("/proc/self/maps"));
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    EXPECT_FALSE(maps.readAll().contains("WebEngine"));
}

TEST_F(SettingTest, cancellingTheLogoutKeepsTheSession) {
    SettingViewController* settings = openSettings();
    tap(QStringLiteral("loginOutButton"));
    EXPECT_EQ(alertTitle(), "注销登录");
    EXPECT_EQ(alertMessage(), "是否真的要注销当前账号的登录?");
    EXPECT_EQ(alertButtons(), (QStringList{"取消", "确定"}));
    tapAlertButton(QStringLiteral("取消"));
    // The extra second lets the alert's dismissal finish before the checks.
    advance(1000);
    EXPECT_EQ(visibleAlert(), nullptr);
    EXPECT_EQ(topScreen(), settings);
    EXPECT_EQ(Tools::getUserPhoneFromUserInfo(), "13800000001");
}

TEST_F(SettingTest, logoutLeadsToTheLoginOverTheMainScreenAndAnotherUserLogsIn) {
    // A preference and a recent phone are stored before the logout, to show that both survive it.
    Platform::userDefaults().setValue(DefaultsKey::ScanningStyle, QStringLiteral("BarCode"));
    Tools::updateAutoUserPhoneWithUserPhone(QStringLiteral("13900000009"));
    openSettings();
    tap(QStringLiteral("loginOutButton"));
    tapAlertButton(QStringLiteral("确定"));
    // The logout work queued by "确定" runs here.
    runDue();
    EXPECT_FALSE(Tools::getUserInfoFromUserDefauts().has_value());
    EXPECT_EQ(stored(DefaultsKey::ScanningStyle), "BarCode") << "preferences stay";
    EXPECT_EQ(Tools::getAutoUserPhone(), QStringList{"13900000009"}) << "recent phones stay";
    auto* login = topScreenAs<LoginViewController>();
    ASSERT_NE(login, nullptr) << "the login screen comes over the main screen";
    // The stack is exactly the main screen with the login above it; no settings screen is left
    // between them.
    ASSERT_EQ(navigation()->viewControllers().size(), 2);
    EXPECT_EQ(navigation()->viewControllers().first(), main);

    // The reply is queued before the tap, so the login request gets it at runDue.
    transport->replyJson("UserLogin", kClerkReply);
    type(QStringLiteral("userAccountTextFiled"), QStringLiteral("13800000005"));
    type(QStringLiteral("userPasswordTextFiled"), QStringLiteral("kovira123"));
    tap(QStringLiteral("loginButton"));
    runDue();
    // After the success, later requests get no reply. The test waits 1500 ms and runs due work
    // before the main screen is on top again.
    transport->stayQuiet();
    advance(1500);
    runDue();
    EXPECT_EQ(topScreen(), main);
    // The new session is the clerk's: a different phone and no shopkeeper rights.
    EXPECT_EQ(Tools::getUserPhoneFromUserInfo(), "13800000005");
    EXPECT_FALSE(Tools::isShopkeeper());
}

} // namespace
