// Registration, profile completion and exchange against the substitute service with its demo
// shop, in this process over real HTTP: the app's real screens from the main screen on, the
// member's points read back from the service's database, the SMS codes from its outbox, and
// printed demo labels shown to the scanner's camera.
#include "DatePrinter.h"
#include "points/FeedCamera.h"
#include "support/DemoSession.h"

#include "CodePrinter.h"
#include "Database.h"
#include "Directory.h"
#include "KoviraService.h"

#include "frame/AlertView.h"
#include "frame/BaseNavigationController.h"
#include "frame/ProgressHUD.h"
#include "frame/ScreenRegistry.h"
#include "frame/ScreenRoutes.h"
#include "platform/camera/CodeReader.h"
#include "screens/exchange/ExchangeHeaderView.h"
#include "screens/exchange/GiftExchangeViewController.h"
#include "screens/exchange/KoviraGiftExchangeCompleteViewController.h"
#include "screens/exchange/MemberIntegralAndGiftViewController.h"
#include "screens/exchange/MyExchangeViewController.h"
#include "screens/main/MainViewController.h"
#include "screens/points/IntegralCompleteViewController.h"
#include "screens/points/IntegralViewController.h"
#include "screens/points/MemberRegisterCompleteViewController.h"
#include "screens/points/MemberRegisterViewController.h"
#include "screens/points/ScanningViewController.h"
#include "screens/points/UpDateMemberInfoViewController.h"
#include "state/Tools.h"
#include "widgets/DateWheelPicker.h"
#include "widgets/ProductLineCell.h"
#include "widgets/SectionTableView.h"
#include "widgets/SegmentedControl.h"
#include "widgets/VellDatePickerView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPainter>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// Each eventually() wait gives up after 15000 ms. The service answers over real HTTP in this
// process, so screens change asynchronously. A wait that runs out fails its ASSERT instead of
// hanging the test.
constexpr int kTimeoutMs = 15000;

// A member with points for most of the goods, one who has not given the baby's birthday yet.
const QString kRegularMember = QStringLiteral("13700000004");
const QString kProfileMember = QStringLiteral("13700000015");

// Each test starts the demo service, puts a feed camera in place, logs a clerk in and shows the
// main screen in a real navigation window. The helpers then drive widgets by object name on
// whichever screen is on top of the stack.
class MembersEndToEnd : public ::testing::Test {
protected:
    // The order matters. The service must run before the clerk can log in. The camera must be
    // current before any scanning screen is pushed. The clerk's details are stored before the main
    // screen exists.
    void SetUp() override {
        // Turns off the kovira.info category while the test runs; TearDown clears the rules again.
        QLoggingCategory::setFilterRules(QStringLiteral("kovira.info=false"));
        QString error;
        // A failed start ends SetUp here with the service's error text, and gtest then skips the
        // test body.
        ASSERT_TRUE(demo.start(&error)) << error.toStdString();
        camera = std::make_shared<FeedCamera>();
        Camera::setCurrent(camera);
        const DemoData::Login clerk = demo.login(QStringLiteral("店员"));
        // The test requires the login answer "1" before it stores the clerk as the app's user.
        ASSERT_EQ(clerk.loginAnswer, "1");
        Tools::setUserInfo({{UserInfoKey::UserAccount, clerk.phone},
                            {UserInfoKey::UserPhone, clerk.phone},
                            {UserInfoKey::UserType, QStringLiteral("0")}});
        // The main screen is the root of the stack. Holding the window in a unique_ptr lets
        // TearDown destroy every pushed screen at once.
        window = std::make_unique<BaseNavigationController>(new MainViewController);
        window->show();
        // Makes the window active, so focus and key events reach the fields as they would for a
        // user.
        QApplication::setActiveWindow(window.get());
    }

    // The window goes first, so no screen still holds the camera when it is reset. Then the
    // default logging rules come back.
    void TearDown() override {
        window.reset();
        Camera::resetCurrent();
        QLoggingCategory::setFilterRules(QString());
    }

    // Dereferences the service unchecked, so it is only valid once SetUp's start has succeeded.
    KoviraService& service() { return *demo.service(); }
    // Reads straight from the service's database rather than through the app, so checks see what
    // was actually stored. Returns nullopt when no member has that phone.
    std::optional<MemberRecord> member(const QString& phone) {
        return Directory::memberByPhone(service().database().connection(), phone);
    }
    // Gives -1 for an unknown phone, so every comparison with a real balance fails. With -1,
    // affordableCode finds no code at all.
    qint64 balance(const QString& phone) {
        const auto record = member(phone);
        return record ? record->balance : -1;
    }

    // Every lookup goes through the current top screen, so helpers act only on what the navigation
    // stack shows now.
    BaseViewController* top() const { return window->topViewController(); }
    // Null when the top screen is of another type, which lets a bare topAs<...>() serve as a wait
    // condition.
    template <typename Screen> Screen* topAs() const { return qobject_cast<Screen*>(top()); }
    bool eventually(const std::function<bool()>& condition) {
        return waitUntil(condition, kTimeoutMs);
    }

    // Searches only the top screen's descendants and returns null when no widget has that object
    // name.
    template <typename T = QWidget> T* find(const QString& name) const {
        return top()->findChild<T*>(name);
    }
    // Clears the field, then sends one KeyPress per character, carrying the character as text.
    // This way the field's own key handling and text checks run as they do for a keyboard. A
    // failed ASSERT here only leaves this helper, as gtest does for void subroutines.
    void type(const QString& name, const QString& text) {
        auto* field = find<QLineEdit>(name);
        ASSERT_NE(field, nullptr) << name.toStdString();
        field->clear();
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(field, &press);
        }
    }
    // Requires the button to be visible, so a button hidden by the current mode fails the test
    // instead of being clicked programmatically.
    void click(const QString& name) {
        auto* button = find<QAbstractButton>(name);
        ASSERT_NE(button, nullptr) << name.toStdString();
        ASSERT_TRUE(button->isVisible()) << name.toStdString();
        button->click();
    }
    // A press and release at the field's centre open the date picker. The date is then set on the
    // wheel and confirmed with done, the same path a clerk takes.
    void chooseBirthday(const QDate& date) {
        auto* field = find(QStringLiteral("birthdayTextFiled"));
        ASSERT_NE(field, nullptr);
        // The centre is in the field's own coordinates; mapToGlobal gives the screen position each
        // mouse event also needs.
        const QPointF centre = QRectF(field->rect()).center();
        QMouseEvent press(QEvent::MouseButtonPress, centre, field->mapToGlobal(centre),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(field, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, centre, field->mapToGlobal(centre),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(field, &release);
        find<DateWheelPicker>(QStringLiteral("datePicker"))->setDate(date);
        click(QStringLiteral("doneButton"));
    }
    // Empty when there is no HUD or it is hidden, so waits can compare against the exact status
    // text.
    QString hudText() const {
        ProgressHUD* hud = top()->hud();
        return hud && hud->isShowing() ? hud->labelText() : QString();
    }
    // Searches the whole window, not just the top screen. It walks the children from the end, so
    // the most recently added visible alert wins over older ones.
    AlertView* alert() const {
        const QList<AlertView*> alerts = window->findChildren<AlertView*>();
        for (auto it = alerts.crbegin(); it != alerts.crend(); ++it)
            if ((*it)->isVisible())
                return *it;
        return nullptr;
    }
    // Clicks the first button of the visible alert whose text matches exactly. It fails the test
    // when none does.
    void tapAlertButton(const QString& title) {
        ASSERT_NE(alert(), nullptr);
        for (QPushButton* button : alert()->buttons())
            if (button->text() == title)
                return button->click();
        FAIL() << "no alert button " << title.toStdString();
    }

    // A printed QR label of the demo shop as the camera sees it, on a grey shelf.
    QImage cameraFrameOfLabel(const QString& code) {
        // The label carries the service's base URL without a trailing slash together with the
        // code. It is drawn centred on a 1280×720 grey frame; a 300×300 label, for example, would
        // land at (490, 210).
        const QImage label = CodePrinter::qrCode(
            CodePrinter::qrPayload(demo.baseUrl().toString(QUrl::StripTrailingSlash), code));
        QImage frame(1280, 720, QImage::Format_RGB32);
        frame.fill(QColor(150, 150, 150));
        QPainter painter(&frame);
        painter.drawImage((frame.width() - label.width()) / 2,
                          (frame.height() - label.height()) / 2, label);
        return frame;
    }
    // Shows the label until the scanner has read it (the reader drops frames while busy).
    void scan(const QString& code) {
        // Must be called while the scanning screen is on top. A frame is only fed while the screen
        // captures and the reader is idle. The wait ends when capturing stops, which is how a read
        // code shows.
        auto* scanner = topAs<ScanningViewController>();
        ASSERT_NE(scanner, nullptr);
        const QImage frame = cameraFrameOfLabel(code);
        ASSERT_TRUE(eventually([&] {
            if (scanner->isCapturing() && !scanner->codeReader()->isDecodingFrame())
                camera->feed(frame);
            return !scanner->isCapturing();
        }));
    }
    // An unused demo code whose product the member's points cover.
    QString affordableCode(const QString& phone) {
        // Tries the demo codes in report order and returns the first whose product costs more than
        // 0 and no more than the member's balance. A code without a product reads as 0 and is
        // skipped. The result is empty when nothing fits.
        for (const QString& code : demo.report().qrCodes) {
            const QVariant cost = Sql::scalar(service().database().connection(),
                                              QStringLiteral("SELECT p.exchange_points "
                                                             "FROM points_codes c JOIN products p "
                                                             "ON p.id = c.product_id "
                                                             "WHERE c.code = ?"),
                                              {code});
            if (cost.toLongLong() > 0 && cost.toLongLong() <= balance(phone))
                return code;
        }
        return {};
    }

    // Taps the main screen's exchange button. If the screen opened in the other mode, it switches
    // the segment and waits until the check-code field's visibility matches voucher mode. The
    // result is null when the top screen is not the exchange screen.
    GiftExchangeViewController* openExchange(int mode) {
        click(QStringLiteral("giftExchangeButton"));
        auto* screen = topAs<GiftExchangeViewController>();
        if (screen && screen->mode() != mode) {
            find<SegmentedControl>(QStringLiteral("giftExchangeTypeSegmentedControl"))
                ->segmentButton(mode)
                ->click();
            eventually([screen, mode] {
                return screen->findChild<QWidget*>(QStringLiteral("checkCodeTextFiled"))
                           ->isVisible() == (mode == GiftExchangeViewController::VoucherMode);
            });
        }
        return screen;
    }

    // Declared first, so it is destroyed last: the window and camera go before the service stops.
    DemoSession demo;
    std::shared_ptr<FeedCamera> camera;
    std::unique_ptr<BaseNavigationController> window;
};

// The phone must be unknown to the service beforehand. The member is then created, credited and
// updated through the screens alone.
TEST_F(MembersEndToEnd, RegisterANewMemberCreditTheirFirstCodeAndCompleteTheProfile) {
    const QString phone = QStringLiteral("13912340077");
    ASSERT_FALSE(member(phone).has_value());

    click(QStringLiteral("memberRegisterButton"));
    ASSERT_NE(topAs<MemberRegisterViewController>(), nullptr);
    type(QStringLiteral("memberPhoneTextFiled"), phone);
    type(QStringLiteral("passwordTextFiled"), QStringLiteral("654321"));
    type(QStringLiteral("passwordAgainTextFiled"), QStringLiteral("654321"));
    chooseBirthday(QDate(2025, 9, 18));
    click(QStringLiteral("submitButton"));
    ASSERT_TRUE(eventually([this] { return topAs<MemberRegisterCompleteViewController>(); }));
    const auto registered = member(phone);
    ASSERT_TRUE(registered.has_value());
    EXPECT_EQ(registered->birthday, "2025-09-18");
    // The registration form had no name entered, and the service stores it as empty, not as a
    // placeholder.
    EXPECT_EQ(registered->name, "") << "the name was left empty";
    EXPECT_EQ(registered->balance, 0);

    // Straight on to the member's first points: the scanner knows the member.
    click(QStringLiteral("goToIntegralButton"));
    // Leaving the registration result for points must open the scanner in the member-points style
    // checked below.
    auto* scanner = topAs<ScanningViewController>();
    ASSERT_NE(scanner, nullptr);
    EXPECT_EQ(scanner->style, ScanningViewController::MemberPointsScan);
    // Uses the report's first code; the next test takes at(1), a different one.
    const QString code = demo.report().qrCodes.constFirst();
    scan(code);
    auto* desk = topAs<IntegralViewController>();
    ASSERT_NE(desk, nullptr);
    // The points desk arrives with the new member's phone already filled in.
    EXPECT_EQ(find<QLineEdit>(QStringLiteral("memberPhoneTextFiled"))->text(), phone);
    // Waits for the scanned code's lookup to add its single row before submitting.
    ASSERT_TRUE(eventually([desk] { return desk->codeDataArray->size() == 1; }));
    click(QStringLiteral("submitButton"));
    ASSERT_TRUE(eventually([this] { return topAs<IntegralCompleteViewController>(); }));
    // Kept so the final check can prove the profile update leaves the points untouched.
    const qint64 credited = balance(phone);
    EXPECT_GT(credited, 0);
    // A birthday given at registration already counts as a complete profile.
    EXPECT_FALSE(find<QAbstractButton>(QStringLiteral("updateMemberInfoButton"))->isEnabled());

    // The clerk completes the profile all the same: the name the member now gives.
    top()->openScreen(Route::UpdateMemberInfo{.memberPhone = phone});
    ASSERT_NE(topAs<UpDateMemberInfoViewController>(), nullptr);
    chooseBirthday(QDate(2025, 9, 19));
    type(QStringLiteral("memberNameTextFiled"), QStringLiteral("周小雨"));
    click(QStringLiteral("submitButton"));
    ASSERT_TRUE(eventually([this] { return hudText() == "完善成功"; }));
    EXPECT_EQ(member(phone)->name, "周小雨");
    EXPECT_EQ(member(phone)->birthday, "2025-09-19");
    EXPECT_EQ(balance(phone), credited);
}

// This member starts without a birthday, so the results screen offers the profile button. A blank
// name on the form must leave the stored name as it is.
TEST_F(MembersEndToEnd, AMemberWithoutABirthdayCompletesTheProfileFromTheResults) {
    ASSERT_TRUE(member(kProfileMember)->birthday.isEmpty());
    click(QStringLiteral("memberIntegralButton"));
    // The phone is typed only after the scan, unlike in the registration path where it came
    // prefilled.
    scan(demo.report().qrCodes.at(1));
    ASSERT_NE(topAs<IntegralViewController>(), nullptr);
    type(QStringLiteral("memberPhoneTextFiled"), kProfileMember);
    auto* desk = topAs<IntegralViewController>();
    ASSERT_TRUE(eventually([desk] { return desk->codeDataArray->size() == 1; }));
    click(QStringLiteral("submitButton"));
    ASSERT_TRUE(eventually([this] { return topAs<IntegralCompleteViewController>(); }));

    auto* profileButton = find<QAbstractButton>(QStringLiteral("updateMemberInfoButton"));
    ASSERT_TRUE(profileButton->isEnabled());
    profileButton->click();
    ASSERT_NE(topAs<UpDateMemberInfoViewController>(), nullptr);
    chooseBirthday(QDate(2025, 3, 3));
    click(QStringLiteral("submitButton"));
    ASSERT_TRUE(eventually([this] { return hudText() == "完善成功"; }));
    EXPECT_EQ(member(kProfileMember)->birthday, "2025-03-03");
    EXPECT_EQ(member(kProfileMember)->name, "林晨") << "a blank name keeps the stored one";
}

TEST_F(MembersEndToEnd, AVoucherSpendsExactlyTheDeductionOnceWhateverTheTaps) {
    const qint64 before = balance(kRegularMember);
    // The member needs at least 100 points to cover the deduction typed below.
    ASSERT_GE(before, 100);
    auto* screen = openExchange(GiftExchangeViewController::VoucherMode);
    ASSERT_NE(screen, nullptr);
    type(QStringLiteral("deductionIntegralTextFiled"), QStringLiteral("100"));
    type(QStringLiteral("memberPhoneTextFiled"), kRegularMember);
    click(QStringLiteral("getCodeButton"));
    ASSERT_TRUE(eventually([this] { return hudText() == "获取成功"; }));
    const QString smsCode = service().lastSmsCode(kRegularMember);
    ASSERT_FALSE(smsCode.isEmpty());
    // After a sent code, the button stays disabled while its countdown runs.
    EXPECT_FALSE(find<QAbstractButton>(QStringLiteral("getCodeButton"))->isEnabled());

    type(QStringLiteral("checkCodeTextFiled"), smsCode);
    // The clerk taps twice: one exchange.
    screen->submitAction();
    screen->submitAction();
    ASSERT_TRUE(eventually([this] { return alert() != nullptr; }));
    EXPECT_EQ(alert()->title(), "兑换成功");
    // The remaining points come from the balance read before the exchange; with 350 points, for
    // example, the message ends in "+250".
    EXPECT_EQ(alert()->message(),
              QStringLiteral("扣除积分:-100\n剩余积分:+%1\n请与门店联系并获取兑换产品。")
                  .arg(before - 100));
    EXPECT_EQ(balance(kRegularMember), before - 100);

    // The same exchange once more: the code is spent, nothing more is taken.
    tapAlertButton(QStringLiteral("取消"));
    click(QStringLiteral("submitButton"));
    ASSERT_TRUE(eventually([this] { return alert() != nullptr; }));
    EXPECT_EQ(alert()->title(), "兑换失败");
    EXPECT_FALSE(alert()->message().isEmpty());
    EXPECT_EQ(balance(kRegularMember), before - 100);
}

TEST_F(MembersEndToEnd, GoodsAreExchangedByScanningTheProductsLabel) {
    // Chosen before the balance is read, from the product's exchange points against that balance.
    const QString code = affordableCode(kRegularMember);
    ASSERT_FALSE(code.isEmpty());
    const qint64 before = balance(kRegularMember);
    openExchange(GiftExchangeViewController::GoodsMode);
    type(QStringLiteral("memberPhoneTextFiled"), kRegularMember);
    click(QStringLiteral("submitButton"));
    ASSERT_TRUE(eventually([this] { return topAs<MemberIntegralAndGiftViewController>(); }));
    auto* goods = topAs<MemberIntegralAndGiftViewController>();
    // The login answer's IdotSure must equal the balance in the database, as text.
    EXPECT_EQ(goods->memberIntegralInfo().value(QStringLiteral("IdotSure")).toString(),
              QString::number(before));
    EXPECT_FALSE(goods->canExchangeGiftData().isEmpty());
    // This member lacks the points for some goods, so the second list fills in as well.
    ASSERT_TRUE(eventually([goods] { return !goods->notEnoughGiftData().isEmpty(); }));

    click(QStringLiteral("scanningExchangeButton"));
    auto* scanner = topAs<ScanningViewController>();
    ASSERT_NE(scanner, nullptr);
    EXPECT_EQ(scanner->style, ScanningViewController::ExchangeScan);
    scan(code);
    auto* desk = topAs<IntegralViewController>();
    ASSERT_NE(desk, nullptr);
    EXPECT_EQ(desk->style, IntegralViewController::ExchangeMode);
    EXPECT_EQ(desk->memberPhone, kRegularMember);
    ASSERT_TRUE(eventually([desk] { return desk->codeDataArray->size() == 1; }));
    click(QStringLiteral("getCodeButton"));
    ASSERT_TRUE(eventually([this] { return hudText() == "验证码获取成功"; }));
    type(QStringLiteral("checkCodeTextFiled"), service().lastSmsCode(kRegularMember));
    click(QStringLiteral("submitButton"));
    ASSERT_TRUE(eventually([this] { return topAs<KoviraGiftExchangeCompleteViewController>(); }));
    // The drop in balance must match the product's exchange points exactly.
    const qint64 cost = before - balance(kRegularMember);
    EXPECT_GT(cost, 0);
    EXPECT_EQ(Sql::scalar(service().database().connection(),
                          QStringLiteral("SELECT p.exchange_points FROM points_codes c "
                                         "JOIN products p ON p.id = c.product_id WHERE c.code = ?"),
                          {code})
                  .toLongLong(),
              cost);

    // The shop's exchange records show it among this month's open exchanges.
    const QString product =
        Sql::scalar(service().database().connection(),
                    QStringLiteral("SELECT p.name FROM points_codes c JOIN products p "
                                   "ON p.id = c.product_id WHERE c.code = ?"),
                    {code})
            .toString();
    // Built from the route and pushed without animation, so it lands on top at once.
    auto* records =
        qobject_cast<MyExchangeViewController*>(ScreenRegistry::create(Route::MyExchange{}));
    ASSERT_NE(records, nullptr);
    window->pushViewController(records, false);
    // The records screen is ready once its model has arrived and no call is still running.
    ASSERT_TRUE(eventually([records] {
        return records->serviceCallsInFlight() == 0 && records->giftIntegralModel();
    }));
    // Tapping section 1's header starts more service calls; the rows are read only after they
    // finish.
    auto* header = qobject_cast<ExchangeHeaderView*>(records->tableView()->headerForSection(1));
    ASSERT_NE(header, nullptr);
    header->headerTapped();
    ASSERT_TRUE(eventually([records] { return records->serviceCallsInFlight() == 0; }));
    QStringList names;
    // Collects the title of every row in section 1 to look for the exchanged product's name.
    for (int row = 0; row < records->tableView()->numberOfRowsInSection(1); ++row)
        names << qobject_cast<ProductLineCell*>(records->tableView()->cellForRow(1, row))
                     ->titleLabel()
                     ->text();
    EXPECT_TRUE(names.contains(product)) << names.join(", ").toStdString();
}

TEST_F(MembersEndToEnd, AFrozenMemberCannotExchange) {
    const QString frozen = demo.report().frozenMember;
    // The demo report names a member who is frozen in the database.
    ASSERT_TRUE(member(frozen)->frozen);
    const qint64 before = balance(frozen);

    // Vouchers: no code is sent, and a made-up one exchanges nothing.
    auto* screen = openExchange(GiftExchangeViewController::VoucherMode);
    type(QStringLiteral("deductionIntegralTextFiled"), QStringLiteral("1"));
    type(QStringLiteral("memberPhoneTextFiled"), frozen);
    click(QStringLiteral("getCodeButton"));
    ASSERT_TRUE(eventually([this] { return hudText() == "会员积分被冻结,请咨询400客服"; }));
    EXPECT_TRUE(service().lastSmsCode(frozen).isEmpty());
    // A made-up code, since no real code was sent to this member.
    type(QStringLiteral("checkCodeTextFiled"), QStringLiteral("000000"));
    screen->submitAction();
    ASSERT_TRUE(eventually([this] { return alert() != nullptr; }));
    EXPECT_EQ(alert()->title(), "兑换失败");
    EXPECT_EQ(alert()->message(), "会员积分被冻结,请咨询400客服");
    tapAlertButton(QStringLiteral("取消"));

    // Goods: the member's points cover nothing.
    find<SegmentedControl>(QStringLiteral("giftExchangeTypeSegmentedControl"))
        ->segmentButton(0)
        ->click();
    ASSERT_TRUE(
        eventually([this] { return !find(QStringLiteral("checkCodeTextFiled"))->isVisible(); }));
    click(QStringLiteral("submitButton"));
    ASSERT_TRUE(eventually([this] { return topAs<MemberIntegralAndGiftViewController>(); }));
    auto* goods = topAs<MemberIntegralAndGiftViewController>();
    ASSERT_TRUE(eventually([goods] { return !goods->notEnoughGiftData().isEmpty(); }));
    // The header's count shows that no goods can be exchanged.
    EXPECT_EQ(goods->sectionHeader(0), "可兑换产品(0)");
    EXPECT_EQ(balance(frozen), before);
}

} // namespace
