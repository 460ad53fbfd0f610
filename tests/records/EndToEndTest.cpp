// The record screens against the substitute service with its demo shop, in this process over
// real HTTP: the ranking of the current month against the service's own credits, and an
// exchange made for a member showing among the shop's open exchanges.
#include "support/DemoShopTest.h"

#include "Database.h"
#include "frame/BaseNavigationController.h"
#include "screens/exchange/ExchangeHeaderView.h"
#include "screens/exchange/MyExchangeViewController.h"
#include "screens/main/MainViewController.h"
#include "screens/shop/IntegralContestView.h"
#include "screens/shop/MyIntegralViewController.h"
#include "service/SoapRequest.h"
#include "state/Tools.h"
#include "support/QtPrinters.h"
#include "widgets/ProductLineCell.h"
#include "widgets/SectionTableView.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLabel>
#include <QLoggingCategory>
#include <QMap>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A generous bound in milliseconds, since every screen here waits on real HTTP round trips.
constexpr int kTimeoutMs = 20000;

class RecordsEndToEnd : public DemoShopTest {
protected:
    // The substitute service's own database, read directly so expectations do not depend on the
    // screens under test.
    QSqlDatabase& db() { return demo.service()->database().connection(); }

    static QStringList namesOf(MyIntegralViewController* screen) {
        QStringList names;
        for (const auto& entry : screen->integralContestView()->entries())
            names << entry->UserName.toString();
        return names;
    }
    static bool settled(BaseViewController* screen) {
        // True once the screen has no service call in flight; false if that does not happen within
        // the timeout.
        return waitUntil([screen] { return screen->serviceCallsInFlight() == 0; }, kTimeoutMs);
    }

    // The local midnights bounding the current month.
    static std::pair<qint64, qint64> currentMonth() {
        // Any day gives the first of its month at 00:00 and the first of the next month at 00:00,
        // and addMonths carries December into January; the query uses the pair half-open, with >=
        // and <.
        const QDate today = QDate::currentDate();
        const QDate first(today.year(), today.month(), 1);
        return {QDateTime(first, QTime(0, 0)).toMSecsSinceEpoch(),
                QDateTime(first.addMonths(1), QTime(0, 0)).toMSecsSinceEpoch()};
    }
};

// Every account's points in the ranking are the sum of the credits it made this month, as the
// service's database holds them; every account that credited anything is ranked.
TEST_F(RecordsEndToEnd, theRankingOfTheMonthIsTheSumOfEachAccountsCredits) {
    const auto [from, until] = currentMonth();
    // The owner's shop, so only credits made in that shop are summed.
    const qint64 shopId =
        Sql::scalar(db(), "SELECT shop_id FROM staff WHERE phone = ?", {owner.phone}).toLongLong();
    QMap<QString, qint64> expected;
    for (const Sql::Row& row :
         Sql::rows(db(),
                   "SELECT s.name, SUM(c.points) FROM credits c JOIN staff s ON s.id = c.staff_id "
                   "WHERE c.shop_id = ? AND c.at >= ? AND c.at < ? GROUP BY s.id",
                   {shopId, from, until}))
        expected.insert(row.text(0), row.number(1));
    ASSERT_FALSE(expected.isEmpty()) << "the demo shop credited points this month";

    MainViewController* main = startApp();
    main->toolItemSelected(0);
    auto* screen = qobject_cast<MyIntegralViewController*>(window->topViewController());
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(
        waitUntil([&] { return !screen->integralContestView()->entries().isEmpty(); }, kTimeoutMs));
    QMap<QString, qint64> shown;
    // Starting at the largest value lets the first entry pass, so the check demands a
    // non-increasing ranking.
    qint64 previous = std::numeric_limits<qint64>::max();
    for (const auto& entry : screen->integralContestView()->entries()) {
        const qint64 points = entry->Idot.toString().toLongLong();
        EXPECT_LE(points, previous) << "best first";
        previous = points;
        // Entries without points stay out of the comparison, because the expected map only holds
        // accounts that credited something.
        if (points > 0)
            shown.insert(entry->UserName.toString(), points);
    }
    EXPECT_EQ(shown, expected);
    // The table shows one section per ranked entry.
    EXPECT_EQ(screen->integralContestView()->tableView()->numberOfSections(),
              screen->integralContestView()->entries().size());

    // A clerk's entry opens the same screen, and the service answers for the clerk's shop.
    const DemoData::Login clerk = demo.login(QStringLiteral("店员"));
    ASSERT_FALSE(clerk.phone.isEmpty());
    // The owner's ranking is captured before the window is reset, which destroys that screen.
    const QStringList ownerView = namesOf(screen);
    window.reset();
    startApp(&clerk)->clerkIntegralAction();
    auto* clerkScreen = qobject_cast<MyIntegralViewController*>(window->topViewController());
    ASSERT_NE(clerkScreen, nullptr);
    ASSERT_TRUE(waitUntil([&] { return !clerkScreen->integralContestView()->entries().isEmpty(); },
                          kTimeoutMs));
    EXPECT_EQ(namesOf(clerkScreen), ownerView);
}

// A goods exchange for a member, made through the service as the desk makes it, shows under
// the open exchanges of the month with its product, and the open points grow by its points.
TEST_F(RecordsEndToEnd, anExchangeOfTheMonthShowsAmongTheOpenExchanges) {
    // The non-frozen member with the most points, to give the widest choice of affordable codes.
    const auto member = Sql::one(db(), "SELECT phone, points_balance FROM members WHERE frozen = 0 "
                                       "ORDER BY points_balance DESC LIMIT 1");
    ASSERT_TRUE(member.has_value());
    // The cheapest unused code (state 0) whose product costs points the member's balance covers.
    const auto code = Sql::one(
        db(),
        "SELECT pc.code, p.name FROM points_codes pc JOIN products p ON p.id = pc.product_id "
        "WHERE pc.state = 0 AND p.exchange_points > 0 AND p.exchange_points <= ? "
        "ORDER BY p.exchange_points LIMIT 1",
        {member->number(1)});
    ASSERT_TRUE(code.has_value()) << "an unused code the member's points cover";
    const QString memberPhone = member->text(0);
    const QString product = code->text(1);

    // Open points before the exchange, with empty times as the screen sends them.
    const QVariantMap before = callServiceAndWait(
        "getProIdot", {{"phone", owner.phone}, {"starttime", ""}, {"endtime", ""}});
    // A Msg of "1" means success; this call runs before the exchange, whose identcode is the last
    // SMS code the demo holds for the member.
    ASSERT_EQ(callServiceAndWait(
                  "getExproCode",
                  {{"userphone", owner.phone}, {"phone", memberPhone}, {"procode", code->text(0)}})
                  .value("Msg")
                  .toString(),
              "1");
    const QVariantMap exchanged =
        callServiceAndWait("exchangeProducts", {{"userphone", owner.phone},
                                                {"phone", memberPhone},
                                                {"procode", code->text(0)},
                                                {"identcode", demo.lastSmsCode(memberPhone)}});
    ASSERT_EQ(exchanged.value("Msg").toString(), "1")
        << exchanged.value("MarkWord").toString().toStdString();
    const qint64 points =
        Sql::scalar(db(), "SELECT points FROM exchanges ORDER BY id DESC LIMIT 1").toLongLong();

    MainViewController* main = startApp();
    main->toolItemSelected(1);
    auto* screen = qobject_cast<MyExchangeViewController*>(window->topViewController());
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(settled(screen));
    ASSERT_NE(screen->giftIntegralModel(), nullptr);
    const qint64 open = screen->giftIntegralModel()->IdotSure.toString().toLongLong();
    // The open total must grow by exactly those points over the figure taken before.
    EXPECT_EQ(open, before.value("IdotSure").toString().toLongLong() + points);
    auto* header = qobject_cast<ExchangeHeaderView*>(screen->tableView()->headerForSection(1));
    ASSERT_NE(header, nullptr);
    // Section 1's header shows the open total in its label.
    EXPECT_EQ(header->headerLabel()->text(), QStringLiteral("可兑换产品(%1分)").arg(open));

    // Tapping the header loads the exchangeable products into section 1, whose cell titles are
    // then collected.
    header->headerTapped();
    ASSERT_TRUE(settled(screen));
    QStringList names;
    for (int row = 0; row < screen->tableView()->numberOfRowsInSection(1); ++row)
        names << qobject_cast<ProductLineCell*>(screen->tableView()->cellForRow(1, row))
                     ->titleLabel()
                     ->text();
    EXPECT_TRUE(names.contains(product)) << names.join(", ").toStdString();
}

} // namespace
