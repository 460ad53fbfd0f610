// The buttons elsewhere in the app that lead to registration, profile completion and
// exchange: they show once these screens serve their routes, and open them for the member.
#include "MembersHarness.h"

#include "screens/exchange/GiftExchangeViewController.h"
#include "screens/main/MainViewController.h"
#include "screens/points/IntegralCompleteViewController.h"
#include "screens/points/IntegralViewController.h"
#include "screens/points/MemberRegisterViewController.h"
#include "screens/points/UpDateMemberInfoViewController.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

// Adds no members of its own. Each test drives real screens through the harness helpers: showRoot
// or push to open a screen, tap and find by object name, and topScreenAs to check which screen
// came up.
class WiringTest : public MembersHarness {};

TEST_F(WiringTest, TheMainScreenOpensRegistrationAndExchange) {
    // Called before the main screen is shown, because that screen sends calls of its own when it
    // appears.
    transport->stayQuiet();
    showRoot(new MainViewController);
    // SCOPED_TRACE names the button behind any failure. ASSERT_NE ends the test before the next
    // line would dereference a missing widget.
    for (const char* button : {"memberRegisterButton", "giftExchangeButton"}) {
        SCOPED_TRACE(button);
        ASSERT_NE(find(QString::fromUtf8(button)), nullptr);
        EXPECT_TRUE(find(QString::fromUtf8(button))->isVisible());
    }
    tap(QStringLiteral("memberRegisterButton"));
    auto* form = topScreenAs<MemberRegisterViewController>();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->title(), "会员注册");
    EXPECT_EQ(text(QStringLiteral("memberPhoneTextFiled")), "") << "opened without a number";
    // Returns to the main screen so that the second button can be tapped there.
    pop();
    tap(QStringLiteral("giftExchangeButton"));
    auto* exchange = topScreenAs<GiftExchangeViewController>();
    ASSERT_NE(exchange, nullptr);
    EXPECT_EQ(exchange->title(), "会员兑换");
    // Neither form gets a phone number from the main screen, so both open with an empty phone
    // field.
    EXPECT_EQ(text(QStringLiteral("memberPhoneTextFiled")), "");
}

TEST_F(WiringTest, ThePointsResultsOpenExchangeAndProfileForTheMember) {
    auto* results = new IntegralCompleteViewController;
    // The result and the member's number are handed over before the push. The two buttons then
    // carry that number on to the screens they open.
    results->integralResult = {{"IdotCount", "130"}, {"IdotSure", "100"}, {"Idot", "30"}};
    results->memberPhone = kMemberPhone;
    push(results);
    ASSERT_TRUE(find(QStringLiteral("exchangeButton"))->isVisible());
    ASSERT_TRUE(find(QStringLiteral("updateMemberInfoButton"))->isVisible());

    tap(QStringLiteral("updateMemberInfoButton"));
    auto* profile = topScreenAs<UpDateMemberInfoViewController>();
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->memberPhone(), kMemberPhone);
    pop();
    tap(QStringLiteral("exchangeButton"));
    ASSERT_NE(topScreenAs<GiftExchangeViewController>(), nullptr);
    // Unlike the main screen's forms, this exchange form starts with the member's number already
    // typed.
    EXPECT_EQ(text(QStringLiteral("memberPhoneTextFiled")), kMemberPhone);
}

TEST_F(WiringTest, TheDeskOffersRegistrationForAnUnknownNumber) {
    auto* desk = new IntegralViewController;
    push(desk);
    // The reply is scripted before typing, so that the checkVip call made on leaving the field
    // finds it. Msg "0" is the unknown-number case named by the test.
    reply(QStringLiteral("checkVip"), {{"Msg", "0"}});
    focus(QStringLiteral("memberPhoneTextFiled"));
    type(QStringLiteral("memberPhoneTextFiled"), kMemberPhone);
    leaveField();
    // Delivers the scripted reply. The alert with both choices only appears after that.
    runDue();
    ASSERT_EQ(alertButtons(), (QStringList{"继续积分", "前往注册"}));
    tapAlertButton(QStringLiteral("前往注册"));
    auto* form = topScreenAs<MemberRegisterViewController>();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(text(QStringLiteral("memberPhoneTextFiled")), kMemberPhone);
}

} // namespace
