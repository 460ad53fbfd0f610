/*
 * Exercises MainViewController through ScreenHarness, which supplies a scripted transport, stored
 * defaults, a virtual clock driven by advance and runDue, a navigation stack and widget lookup by
 * object name. SetUp registers a TestScreen named after each route the main screen can open, keeps
 * the activity route's reload flag and completion callback, and creates a fresh controller. Tests
 * first store a session or leave none, then script each reply before the call that sends it. They
 * show the controller as root and step the clock to check when requests go out and what the
 * widgets show. The cases cover startup timing, the summary dialog, the activity badge and its
 * poll, role layouts, width fitting, entry navigation, the notice line and the advert picture.
 */
#include "OwnerReply.h"
#include "TestScreen.h"

#include "frame/BaseNavigationController.h"
#include "frame/ImageView.h"
#include "frame/MarqueeLabel.h"
#include "frame/ScreenRoutes.h"
#include "frame/UIImage.h"
#include "platform/UserDefaults.h"
#include "screens/account/LoginViewController.h"
#include "screens/main/MainViewController.h"
#include "screens/main/TableAlertView.h"
#include "state/Tools.h"
#include "support/ScreenHarness.h"
#include "support/ScriptedImageFetcher.h"

#include <QLabel>

namespace {

using Kind = ScreenHarness::HUDKind;

// The stored shop-owner session. UserType "1" selects the owner layout in roleLayouts. PayCode and
// BankAddress are both filled, so its summary ends with the account followed by the branch in
// parentheses.
const QVariantMap kOwner{
    {"UserAccount", "13800000001"}, {"UserPhone", "13800000001"}, {"UserType", "1"},
    {"ShopName", "宝贝之家"},       {"UserName", "王芳"},         {"PayCode", "6222020000000001"},
    {"BankAddress", "文一路支行"},  {"IdotCount", "880"}};

// Copies the owner record and changes only UserType and UserName, so a clerk shares the shop and
// pay fields. roleLayouts shows that both "0" and "2" give the clerk layout.
QVariantMap clerk(const QString& userType = QStringLiteral("0")) {
    QVariantMap record = kOwner;
    record.insert("UserType", userType);
    record.insert("UserName", "李店员");
    return record;
}

class MainScreenTest : public ScreenHarness {
protected:
    void SetUp() override {
        ScreenHarness::SetUp();
        // Each entry route gets a TestScreen whose object name the tests compare with
        // topScreen()->objectName(). A route left unregistered hides its entry, as
        // entriesWithoutAScreenAreNotShown checks.
        serve<Route::Scanner>("scanning");
        serve<Route::MemberRegister>("register");
        serve<Route::GiftExchange>("giftExchange");
        serve<Route::ShopInfo>("shopInfo");
        serve<Route::Setting>("setting");
        serve<Route::MyIntegral>("myIntegral");
        serve<Route::MyExchange>("myExchange");
        serve<Route::MyClerks>("myClerks");
        // The activities screen hides the badge through its completion handler.
        ScreenRegistry::add<Route::Activity>([this](const Route::Activity& route) {
            // isReload tells whether the activities screen was opened while the badge showed.
            // finishedBlock is kept so a test can run it and check that the badge goes away.
            activityOpenedWithBadge = route.isReload;
            finishActivities = route.finishedBlock;
            return new TestScreen(QStringLiteral("activity"));
        });
        // The controller is not shown yet, so each test can decide whether a session is stored
        // before showRoot makes it appear.
        main = new MainViewController;
    }

    // A stand-in screen, named name, for the route.
    template <typename R> static void serve(const char* name) {
        // The name is turned into a QString once, in the capture, and every construction of the
        // route makes a new TestScreen with that object name.
        ScreenRegistry::add<R>(
            [name = QString::fromLatin1(name)](const R&) { return new TestScreen(name); });
    }

    // Starts with a stored session and answers the refresh.
    void startLoggedIn(const QVariantMap& record = kOwner) {
        // The getUserInfo reply must be scripted before showRoot, because the refresh is sent as
        // soon as the screen appears. runDue then delivers it.
        logIn(record);
        transport->replyJson("getUserInfo", kOwnerReply);
        showRoot(main);
        runDue();
    }

    // Collects the summary dialog's label texts in display order; tests compare the first and last
    // rows.
    QStringList rowTexts() const {
        QStringList texts;
        for (QLabel* label : main->tableAlertView()->rowLabels())
            texts << label->text();
        return texts;
    }

    // SetUp sets a fresh controller for each test. Tests that loop over records assign a new one
    // per case before startLoggedIn.
    MainViewController* main = nullptr;
    bool activityOpenedWithBadge = false;
    std::function<void()> finishActivities;
};

// With no stored session, the first appearance pushes the login screen without animation, leaving
// two screens on the stack. Even 200 s of virtual time sends no request. The first start also
// stores the default ExchangeStyle and sets the title.
TEST_F(MainScreenTest, firstStartWithoutSessionPushesLoginAndSendsNothing) {
    showRoot(main);
    EXPECT_NE(topScreenAs<LoginViewController>(), nullptr);
    EXPECT_EQ(navigation()->viewControllers().size(), 2);
    EXPECT_FALSE(main->isVisible())
        << "pushed without animation: the main screen is covered at once";
    advance(200000);
    EXPECT_EQ(transport->sentCount(), 0);
    EXPECT_EQ(defaults->stringValue("ExchangeStyle"), "Kovira");
    EXPECT_EQ(main->title(), "禾悦妈妈");
}

// Only a missing ExchangeStyle gets the default; a stored one survives the first appearance.
TEST_F(MainScreenTest, anExistingExchangeStyleIsKept) {
    defaults->setValue("ExchangeStyle", "Voucher");
    showRoot(main);
    EXPECT_EQ(defaults->stringValue("ExchangeStyle"), "Voucher");
}

// The schedule counts from showRoot. getUserInfo is sent at once with the stored phone. The
// summary dialog opens 1500 ms after the reply, getAdvert goes out at 2000 ms and getNotice at
// 4000 ms. The first getActCount is sent at 100000 ms and is repeated every 100000 ms.
TEST_F(MainScreenTest, startUpTimingsWithASession) {
    logIn(kOwner);
    transport->replyJson("getUserInfo", kOwnerReply);
    showRoot(main);
    EXPECT_EQ(transport->sentMethods(), QStringList({"getUserInfo"})) << "at once";
    EXPECT_EQ(transport->lastSent().params.value("phone"), "13800000001");
    runDue();
    EXPECT_FALSE(main->tableAlertView()->isVisible());
    advance(1499);
    EXPECT_FALSE(main->tableAlertView()->isVisible());
    advance(1);
    EXPECT_TRUE(main->tableAlertView()->isVisible()) << "1.5 s after the refresh";

    // The reply is queued ahead of its request; at 1999 ms sentCount is still 1, and the request
    // goes out on the next millisecond.
    transport->replyJson("getAdvert", R"({"Picture":"","Url":""})");
    advance(499); // 1999 ms
    EXPECT_EQ(transport->sentCount(), 1);
    advance(1);
    EXPECT_EQ(transport->sentMethods().last(), "getAdvert") << "at 2 s";

    transport->replyJson("getNotice", R"({"Title":"新品到店"})");
    advance(1999);
    EXPECT_EQ(transport->sentCount(), 2);
    advance(1);
    EXPECT_EQ(transport->sentMethods().last(), "getNotice") << "at 4 s";

    // The clock is at 4000 ms here, so advancing 100000 - 4000 - 1 lands one millisecond before
    // the first poll, with three requests sent.
    advance(100000 - 4000 - 1);
    EXPECT_EQ(transport->sentCount(), 3) << "no activity count before 100 s";
    transport->replyJson("getActCount", R"({"Amount":"1","ID":"a1"})");
    advance(1);
    EXPECT_EQ(transport->sentMethods().last(), "getActCount");
    transport->replyJson("getActCount", R"({"Amount":"2","ID":"a2"})");
    advance(100000);
    EXPECT_EQ(transport->sentMethods().count("getActCount"), 2) << "every 100 s";

    // Covering and then revealing the screen stops the poll timer; 500 s later the count of
    // getActCount is still 2.
    push(new TestScreen(QStringLiteral("covering")));
    pop();
    EXPECT_FALSE(main->isActivityCountTimerActive());
    advance(500000);
    EXPECT_EQ(transport->sentMethods().count("getActCount"), 2) << "no repeat after being covered";
}

// stayQuiet leaves getUserInfo unanswered. Pushing a covering screen cancels nothing
// (cancelledCount stays 0). answerLater(0, ...) then delivers a reply envelope, and the dialog
// still opens 1500 ms after it is handled.
TEST_F(MainScreenTest, theMainScreenLetsItsCallFinishWhileCovered) {
    logIn(kOwner);
    transport->stayQuiet(); // getUserInfo
    showRoot(main);
    push(new TestScreen(QStringLiteral("covering")));
    EXPECT_EQ(transport->cancelledCount(), 0);
    transport->answerLater(0, {ScriptedTransport::Answer::Kind::Reply,
                               200,
                               ScriptedTransport::resultEnvelope("getUserInfo", kOwnerReply),
                               {}});
    runDue();
    advance(1500);
    EXPECT_TRUE(main->tableAlertView()->isVisible()) << "the reply was handled while covered";
}

// summaryRows depends only on the record. It lists shop, user name and account, then the monthly
// points row only when IdotCount exists. The last row is the funding account, which becomes
// kPayCodePrompt when either PayCode or BankAddress is empty.
TEST_F(MainScreenTest, summaryRows) {
    QVariantMap noIdot = kOwner;
    noIdot.remove("IdotCount");
    QVariantMap noBank = kOwner;
    noBank.insert("BankAddress", "");
    QVariantMap noPayCode = kOwner;
    noPayCode.insert("PayCode", "");
    const QString prompt = MainViewController::kPayCodePrompt;
    const struct {
        const char* name;
        QVariantMap record;
        QStringList rows;
    } cases[] = {
        {"complete record",
         kOwner,
         {"门店名称: 宝贝之家", "账号姓名: 王芳", "账号: 13800000001", "当月销售积分: 880分",
          "资金账号: 6222020000000001(文一路支行)"}},
        {"no IdotCount",
         noIdot,
         {"门店名称: 宝贝之家", "账号姓名: 王芳", "账号: 13800000001",
          "资金账号: 6222020000000001(文一路支行)"}},
        {"pay code without bank address",
         noBank,
         {"门店名称: 宝贝之家", "账号姓名: 王芳", "账号: 13800000001", "当月销售积分: 880分",
          prompt}},
        {"bank address without pay code",
         noPayCode,
         {"门店名称: 宝贝之家", "账号姓名: 王芳", "账号: 13800000001", "当月销售积分: 880分",
          prompt}},
    };
    // SCOPED_TRACE tags any failure with the case name, since all cases share one assertion.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MainViewController::summaryRows(c.record), c.rows);
    }
    EXPECT_EQ(prompt, "当前账号的资金账号信息还未完善，请尽快前往个人信息页面完善！");
}

// The reply has PayCode "6222" but an empty BankAddress, so the last row is the prompt, drawn in
// red while ordinary rows use 60% grey. The reply also replaces userInfo, and cancelButton closes
// the dialog.
TEST_F(MainScreenTest, theSummaryDialogShowsTheRecordWithTheRedPrompt) {
    logIn(kOwner);
    transport->replyJson("getUserInfo", R"({"Msg":"1","UserPhone":"13800000001","UserType":"1",
        "ShopName":"宝贝之家","ShopOwner":"王芳","ShopAddress":"","Customers":"","PayCode":"6222",
        "UserName":"王芳","BankName":"","BankAddress":""})");
    showRoot(main);
    runDue();
    advance(1500);
    TableAlertView* dialog = main->tableAlertView();
    ASSERT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->title(), "登录成功");
    EXPECT_EQ(rowTexts().first(), "门店名称: 宝贝之家");
    EXPECT_EQ(rowTexts().last(), MainViewController::kPayCodePrompt);
    const QList<QLabel*> rows = dialog->rowLabels();
    EXPECT_EQ(rows.last()->palette().color(QPalette::WindowText), QColor(0xe6, 0x3b, 0x3b));
    EXPECT_EQ(rows.first()->palette().color(QPalette::WindowText),
              QColor::fromRgbF(0.6f, 0.6f, 0.6f));
    EXPECT_EQ(main->userInfo().value("ShopName"), "宝贝之家");
    tap(QStringLiteral("cancelButton"));
    EXPECT_FALSE(dialog->isVisible());
}

// Each case scripts a reply and calls getActCount directly. Amounts above 99 show "99" (150 gives
// "99"). Zero, negative or absent amounts hide the badge, and a numeric Amount counts like a
// string. Only a non-empty ID is stored, so "act-7" from the second case stays stored through the
// later empty IDs.
TEST_F(MainScreenTest, newActivityBadge) {
    const struct {
        const char* name;
        QByteArray json;
        bool shown;
        QString text;
    } cases[] = {
        {"zero hides", R"({"Amount":"0","ID":""})", false, ""},
        {"seven", R"({"Amount":"7","ID":"act-7"})", true, "7"},
        {"one as a number", R"({"Amount":1,"ID":""})", true, "1"},
        {"ninety-nine", R"({"Amount":"99","ID":""})", true, "99"},
        {"one hundred and fifty shows 99", R"({"Amount":"150","ID":""})", true, "99"},
        {"negative hides", R"({"Amount":"-3","ID":""})", false, ""},
        {"absent hides", R"({"ID":""})", false, ""},
    };
    startLoggedIn();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        transport->replyJson("getActCount", c.json);
        main->getActCount();
        runDue();
        EXPECT_EQ(main->isActivityBadgeShown(), c.shown);
        if (c.shown) {
            EXPECT_EQ(main->activityBadgeText(), c.text);
        }
    }
    EXPECT_EQ(defaults->stringValue("ActivityIdentifier"), "act-7")
        << "an empty ID leaves the stored one";
    // The last request, from the final case, still carried the identifier stored by the "seven"
    // case as its id parameter.
    EXPECT_EQ(transport->lastSent().params.value("id"), "act-7");
    // The badge text function is static: 100 is clamped to "99", and 0 gives empty text.
    EXPECT_EQ(MainViewController::activityBadgeText(100), "99");
    EXPECT_EQ(MainViewController::activityBadgeText(0), "");
}

// After a badge of 7, both a transport failure and a fault reply show no HUD and leave the badge
// text unchanged.
TEST_F(MainScreenTest, activityCountFailuresAreSilentAndKeepTheBadge) {
    startLoggedIn();
    transport->replyJson("getActCount", R"({"Amount":"7","ID":""})");
    main->getActCount();
    runDue();
    transport->failWith("down");
    main->getActCount();
    runDue();
    transport->replyFault("boom");
    main->getActCount();
    runDue();
    EXPECT_EQ(hudKind(), Kind::None);
    EXPECT_TRUE(main->isActivityBadgeShown());
    EXPECT_EQ(main->activityBadgeText(), "7");
}

// The stored user is removed before the first poll. When the 100 s mark passes nothing is sent,
// and the timer is found stopped.
TEST_F(MainScreenTest, activityCountWithNobodyLoggedInStopsThePoll) {
    startLoggedIn();
    Tools::removeUserInfo();
    advance(100000);
    EXPECT_EQ(transport->sentMethods().count("getActCount"), 0);
    EXPECT_FALSE(main->isActivityCountTimerActive());
}

// With a badge of 3, tapping activityButton opens the activity route with isReload set. Running
// the captured finishedBlock hides the badge.
TEST_F(MainScreenTest, theActivitiesScreenClearsTheBadge) {
    startLoggedIn();
    transport->replyJson("getActCount", R"({"Amount":"3","ID":""})");
    main->getActCount();
    runDue();
    tap(QStringLiteral("activityButton"));
    ASSERT_EQ(topScreen()->objectName(), "activity");
    EXPECT_TRUE(activityOpenedWithBadge);
    finishActivities();
    EXPECT_FALSE(main->isActivityBadgeShown());
}

// A getUserInfo reply with Msg "-1" raises an alert. Confirming it clears the stored session and
// brings the login screen to the top.
TEST_F(MainScreenTest, aDisabledAccountLogsOutAndShowsLogin) {
    logIn(kOwner);
    transport->replyJson("getUserInfo", R"({"Msg":"-1"})");
    showRoot(main);
    runDue();
    EXPECT_EQ(alertMessage(),
              "非常抱歉，当前账号已被停用。请在启用后再登陆此账号，或登录其它账号。");
    tapAlertButton(QStringLiteral("确定"));
    EXPECT_FALSE(Tools::getUserInfoFromUserDefauts().has_value());
    EXPECT_NE(topScreenAs<LoginViewController>(), nullptr);
}

// The owner (UserType "1") shows toolCollectionView with three visible tool items, and the service
// area sits at y 230. Clerks with UserType "0" or "2" show clerkIntegralView instead, show no tool
// items, and put the service area at y 213.
TEST_F(MainScreenTest, roleLayouts) {
    const struct {
        const char* name;
        QVariantMap record;
        bool tools;
        int servicesTop;
    } cases[] = {
        {"shop owner", kOwner, true, 230},
        {"clerk 0", clerk("0"), false, 213},
        {"clerk 2", clerk("2"), false, 213},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        main = new MainViewController;
        startLoggedIn(c.record);
        QWidget* tools = find(QStringLiteral("toolCollectionView"));
        QWidget* clerkEntry = find(QStringLiteral("clerkIntegralView"));
        ASSERT_TRUE(tools && clerkEntry);
        EXPECT_EQ(tools->isVisible(), c.tools);
        EXPECT_EQ(clerkEntry->isVisible(), !c.tools);
        int visibleItems = 0;
        // Counts toolItem0 to toolItem2, adding one for each that is visible.
        for (int row = 0; row < 3; ++row)
            visibleItems += find(QStringLiteral("toolItem%1").arg(row))->isVisible();
        EXPECT_EQ(visibleItems, c.tools ? 3 : 0);
        EXPECT_EQ(find(QStringLiteral("memberServiceBgView"))->y(), c.servicesTop);
    }
}

// The content follows the window: nothing is cut off in a narrow window, nothing is left
// aside in a wide one.
TEST_F(MainScreenTest, layoutFollowsTheWindowWidth) {
    // For the owner and a clerk, after the summary dialog is hidden, the window is resized to 320,
    // 480 and 375 px. Each time the content, service area and advert must be exactly as wide as
    // the main screen, and unfitTexts must report nothing.
    for (const QVariantMap& record : {kOwner, clerk("0")}) {
        SCOPED_TRACE(record.value("UserName").toString().toStdString());
        main = new MainViewController;
        startLoggedIn(record);
        if (main->tableAlertView())
            main->tableAlertView()->hide();
        for (const int width : {320, 480, 375}) {
            SCOPED_TRACE(width);
            navigation()->resize(width, navigation()->height());
            EXPECT_EQ(find(QStringLiteral("mainContent"))->width(), main->width());
            EXPECT_EQ(find(QStringLiteral("memberServiceBgView"))->width(), main->width());
            EXPECT_EQ(find(QStringLiteral("advertImageView"))->width(), main->width());
            EXPECT_EQ(unfitTexts(), QStringList{});
        }
    }
}

// Each control must open the route whose TestScreen carries the expected name; noticeLabel opens
// the activity route. pop returns to the main screen before the next case.
TEST_F(MainScreenTest, toolItemsAndEntriesOpenTheirScreens) {
    startLoggedIn();
    const struct {
        const char* control;
        const char* screen;
    } cases[] = {
        {"toolItem0", "myIntegral"},
        {"toolItem1", "myExchange"},
        {"toolItem2", "myClerks"},
        {"memberIntegralButton", "scanning"},
        {"memberRegisterButton", "register"},
        {"giftExchangeButton", "giftExchange"},
        {"shopInfoButton", "shopInfo"},
        {"settingButton", "setting"},
        {"noticeLabel", "activity"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control);
        tap(QString::fromLatin1(c.control));
        EXPECT_EQ(topScreen()->objectName(), c.screen);
        pop();
    }
}

// Routes removed before the controller is created hide their entries, while a registered one
// (toolItem1) stays visible. Registering Scanner again and then covering and uncovering the screen
// makes memberIntegralButton visible again.
TEST_F(MainScreenTest, entriesWithoutAScreenAreNotShown) {
    ScreenRegistry::remove<Route::Scanner>();
    ScreenRegistry::remove<Route::MyIntegral>();
    main = new MainViewController;
    startLoggedIn();
    EXPECT_FALSE(find(QStringLiteral("memberIntegralButton"))->isVisible());
    EXPECT_FALSE(find(QStringLiteral("toolItem0"))->isVisible());
    EXPECT_TRUE(find(QStringLiteral("toolItem1"))->isVisible());
    serve<Route::Scanner>("scanning");
    push(new TestScreen("covering"));
    pop(); // the entries are taken again each time the screen appears
    EXPECT_TRUE(find(QStringLiteral("memberIntegralButton"))->isVisible());
}

// The notice line starts with placeholder text and 20-px leading and trailing buffers. A reply's
// Title is stored under Notice and shown, here with a 1.6 s scroll duration. A failure shows the
// network HUD and keeps the stored notice. A reply without Title removes the key and brings the
// placeholder back.
TEST_F(MainScreenTest, noticeLine) {
    startLoggedIn();
    auto* notice = find<MarqueeLabel>(QStringLiteral("noticeLabel"));
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->text(), "暂无公告...");
    EXPECT_EQ(notice->leadingBuffer(), 20);
    EXPECT_EQ(notice->trailingBuffer(), 20);

    transport->replyJson("getNotice", R"({"Title":"新品到店请查收"})");
    main->getNotice();
    runDue();
    EXPECT_EQ(defaults->stringValue("Notice"), "新品到店请查收");
    EXPECT_EQ(notice->text(), "新品到店请查收");
    EXPECT_DOUBLE_EQ(notice->scrollDuration(), 0.2 * 8) << "0.2 s a character, the image one";

    transport->failWith("down");
    main->getNotice();
    runDue();
    EXPECT_EQ(hudText(), "网络连接失败");
    EXPECT_EQ(defaults->stringValue("Notice"), "新品到店请查收") << "a failure keeps the notice";

    transport->replyJson("getNotice", R"({"Msg":"1"})");
    main->getNotice();
    runDue();
    EXPECT_FALSE(defaults->contains("Notice")) << "a reply without Title removes the notice";
    EXPECT_EQ(notice->text(), "暂无公告...");
}

// The advert view starts with a non-null placeholder. A reply stores the Advert map and sets
// advertUrl, and exactly one image request is made. The second runDue delivers the red PNG,
// checked at pixel (0, 0).
TEST_F(MainScreenTest, advertPictureArrivesOverThePlaceholder) {
    startLoggedIn();
    auto* advert = find<ImageView>(QStringLiteral("advertImageView"));
    ASSERT_NE(advert, nullptr);
    const QImage placeholder = advert->shownPixmap().toImage();
    EXPECT_FALSE(placeholder.isNull());

    // The fetcher is told to answer this URL with red PNG bytes; the missing URL below gets no
    // answer.
    const QUrl picture(QStringLiteral("http://127.0.0.1:8088/images/advert.png"));
    imageFetcher->serve(picture, ScriptedImageFetcher::pngBytes(Qt::red));
    transport->replyJson("getAdvert", R"({"Picture":"http://127.0.0.1:8088/images/advert.png",
        "Url":"http://127.0.0.1:8088/news/1"})");
    main->getAdvert();
    runDue();
    EXPECT_EQ(defaults->mapValue("Advert").value("Picture"), picture.toString());
    EXPECT_EQ(main->advertUrl(), "http://127.0.0.1:8088/news/1");
    ASSERT_EQ(imageFetcher->requested().size(), 1u);
    runDue();
    EXPECT_EQ(advert->shownPixmap().toImage().pixel(0, 0), QColor(Qt::red).rgb());

    // A picture that cannot be loaded leaves the placeholder.
    transport->replyJson("getAdvert",
                         R"({"Picture":"http://127.0.0.1:8088/missing.png","Url":""})");
    main->getAdvert();
    runDue();
    // Two passes: the first handles the reply and starts the fetch, the second lets the fetch
    // finish without an image.
    runDue();
    EXPECT_EQ(advert->shownPixmap().toImage(), placeholder);
}

// With a stored notice and no stored advert, the advert view still holds a non-null pixmap and
// image.
TEST_F(MainScreenTest, withoutAStoredAdvertTheHeaderShowsTheDefaultPicture) {
    // A stored notice and no advert: the header still has its picture.
    defaults->setValue("Notice", QStringLiteral("新品到店"));
    startLoggedIn();
    auto* advert = find<ImageView>(QStringLiteral("advertImageView"));
    ASSERT_NE(advert, nullptr);
    EXPECT_FALSE(advert->shownPixmap().isNull());
    EXPECT_FALSE(advert->shownPixmap().toImage().isNull());
}

// A reply that is not JSON overwrites the stored advert with an empty Picture and Url and clears
// advertUrl. The view still shows a pixmap.
TEST_F(MainScreenTest, anUnreadableAdvertReplyStoresAnEmptyAdvert) {
    defaults->setValue("Advert", QVariantMap{{"Picture", "http://127.0.0.1:8088/images/old.png"},
                                             {"Url", "http://127.0.0.1:8088/news/old"}});
    startLoggedIn();
    transport->replyJson("getAdvert", "this is not JSON");
    main->getAdvert();
    runDue();
    EXPECT_EQ(defaults->mapValue("Advert"), (QVariantMap{{"Picture", ""}, {"Url", ""}}));
    EXPECT_EQ(main->advertUrl(), "");
    EXPECT_FALSE(find<ImageView>(QStringLiteral("advertImageView"))->shownPixmap().isNull());
}

// Logging in from the pushed login screen sends UserLogin and then getActCount at once, so the
// badge shows. By 1500 ms the login screen is gone and the owner tools are visible. At 3000 ms the
// summary opens and getNotice is sent, with only two requests before that. No later poll repeats
// getActCount.
TEST_F(MainScreenTest, afterLoginTheSummaryActivityCountAndNotice) {
    showRoot(main);
    auto* login = topScreenAs<LoginViewController>();
    ASSERT_NE(login, nullptr);
    transport->replyJson("UserLogin", kOwnerReply);
    transport->replyJson("getActCount", R"({"Amount":"5","ID":"x"})");
    type(QStringLiteral("userAccountTextFiled"), QStringLiteral("13800000001"));
    type(QStringLiteral("userPasswordTextFiled"), QStringLiteral("secret"));
    tap(QStringLiteral("loginButton"));
    runDue();
    EXPECT_EQ(transport->sentMethods(), QStringList({"UserLogin", "getActCount"}))
        << "the activity count is asked for at once";
    EXPECT_TRUE(main->isActivityBadgeShown());

    advance(1500);
    EXPECT_EQ(topScreen(), main) << "the login screen has left";
    EXPECT_TRUE(find(QStringLiteral("toolCollectionView"))->isVisible());
    EXPECT_FALSE(main->tableAlertView()->isVisible());
    transport->replyJson("getNotice", R"({"Title":"欢迎"})");
    advance(1499);
    EXPECT_EQ(transport->sentCount(), 2);
    advance(1);
    EXPECT_TRUE(main->tableAlertView()->isVisible()) << "3 s after the login";
    EXPECT_EQ(transport->sentMethods().last(), "getNotice");
    EXPECT_EQ(rowTexts().first(), "门店名称: 宝贝之家");
    advance(500000);
    EXPECT_EQ(transport->sentMethods().count("getActCount"), 1) << "no poll after a login";
}

} // namespace
