/*
 * Builds the two ranking screens of a shop over a date range. integralOrder sums credited points
 * per account, and getNewVips counts members per registering account. Both resolve the phone to an
 * active staff row and take the shop from it. Both turn starttime and endtime into a millisecond
 * window through DateRange::fromParams and gather a score per staff id with a GROUP BY query.
 * ranked then joins those scores to the shop's staff list, sorts by score and assigns each account
 * its rank as text.
 */
#include "PerformanceMethods.h"

#include "CallContext.h"
#include "DateRange.h"
#include "Directory.h"
#include "MethodRegistry.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>

namespace {

using Mode = Transaction::Mode;

// One line of a ranking: staff columns, the score from the scores hash (0 when the account has
// none), and the rank text.
struct Account {
    qint64 id = 0;
    QString name;
    int userType = 0;
    bool isUse = false;
    qint64 score = 0;
    QString order;
};

// The shop's accounts with a score each, best first. Disabled accounts take part only when
// they scored in the range. Ranks follow competition ranking (1, 1, 3); an account that
// scored nothing has no rank ("0").
QList<Account> ranked(CallContext& context, qint64 shopId, const QHash<qint64, qint64>& scores) {
    QList<Account> accounts;
    // Staff arrive in user_type descending, then id order. stable_sort keeps that order among
    // equal scores, so ties list the higher user_type first.
    const auto rows = Sql::rows(context.db(),
                                QStringLiteral("SELECT id, name, user_type, is_use FROM staff "
                                               "WHERE shop_id = ? ORDER BY user_type DESC, id"),
                                {shopId});
    for (const Sql::Row& row : rows) {
        Account account{row.number(0),
                        row.text(1),
                        int(row.number(2)),
                        row.number(3) == 1,
                        scores.value(row.number(0)),
                        QString()};
        // Disabled accounts are dropped unless their score is above 0; active accounts stay even
        // with no score.
        if (account.isUse || account.score > 0)
            accounts.append(account);
    }
    std::stable_sort(accounts.begin(), accounts.end(),
                     [](const Account& a, const Account& b) { return a.score > b.score; });
    // Each rank is the 1-based position of the first account with the same score, e.g. scores 9,
    // 9, 5, 0 give "1", "1", "3", "0". After the sort, equal scores are adjacent, so comparing
    // with the previous account is enough.
    for (int i = 0; i < accounts.size(); ++i) {
        Account& account = accounts[i];
        if (account.score <= 0)
            account.order = QStringLiteral("0");
        else if (i > 0 && accounts[i - 1].score == account.score)
            account.order = accounts[i - 1].order;
        else
            account.order = QString::number(i + 1);
    }
    return accounts;
}

// Turns (staff_id, value) rows into a hash. The GROUP BY queries give one row per staff id.
QHash<qint64, qint64> scoresOf(const QList<Sql::Row>& rows) {
    QHash<qint64, qint64> scores;
    for (const Sql::Row& row : rows)
        scores.insert(row.number(0), row.number(1));
    return scores;
}

// The points contest of the asking account's shop: every account with the points it
// credited in the range and the products behind them. "1" with "OrderResult"; "0" without
// it for an unknown account.
QJsonObject integralOrder(CallContext& context) {
    const DateRange range =
        DateRange::fromParams(context, context.param("starttime"), context.param("endtime"));
    const auto staff = Directory::activeStaff(context.db(), context.param("phone").trimmed());
    if (!staff)
        return Reply::msg("0");
    // The same three bound values serve both queries: the shop, then the window start (inclusive)
    // and end (exclusive) in milliseconds.
    const QVariantList window{staff->shopId, range.fromMs, range.untilMs};
    const auto points = Sql::rows(context.db(),
                                  QStringLiteral("SELECT staff_id, SUM(points) FROM credits "
                                                 "WHERE shop_id = ? AND at >= ? AND at < ? "
                                                 "GROUP BY staff_id"),
                                  window);
    QHash<qint64, QJsonArray> products;
    // One line per account and product with the count of its credits, ordered by most credited,
    // then the product's sort_order and id. The arrays built below keep that order per account.
    const auto lines = Sql::rows(context.db(),
                                 QStringLiteral("SELECT c.staff_id, p.name, COUNT(*) "
                                                "FROM credits c "
                                                "JOIN products p ON p.id = c.product_id "
                                                "WHERE c.shop_id = ? AND c.at >= ? AND c.at < ? "
                                                "GROUP BY c.staff_id, p.id "
                                                "ORDER BY COUNT(*) DESC, p.sort_order, p.id"),
                                 window);
    // operator[] creates an account's array on its first product.
    for (const Sql::Row& line : lines)
        products[line.number(0)].append(
            QJsonObject{{QStringLiteral("ProName"), line.text(1)},
                        {QStringLiteral("Amount"), QString::number(line.number(2))}});

    QJsonArray order;
    // Ranking also includes disabled accounts that credited points in the window, through ranked's
    // rule.
    for (const Account& account : ranked(context, staff->shopId, scoresOf(points))) {
        QJsonObject entry{{QStringLiteral("UserName"), account.name},
                          {QStringLiteral("UserType"), QString::number(account.userType)},
                          {QStringLiteral("Idot"), QString::number(account.score)},
                          {QStringLiteral("Order"), account.order}};
        // Only accounts with products get the list the screen unfolds.
        if (products.contains(account.id))
            entry.insert(QStringLiteral("ProList"), products.value(account.id));
        order.append(entry);
    }
    QJsonObject reply = Reply::msg("1");
    reply.insert(QStringLiteral("OrderResult"), order);
    return reply;
}

// Members the shop registered in the range, in total ("ShopVips") and per account
// ("NewVips", ranked). "0" with a zero total and no list for an unknown account.
QJsonObject getNewVips(CallContext& context) {
    const DateRange range =
        DateRange::fromParams(context, context.param("starttime"), context.param("endtime"));
    const auto staff = Directory::activeStaff(context.db(), context.param("phone").trimmed());
    // An unknown account still gets ShopVips "0", whereas integralOrder returns Msg alone.
    if (!staff) {
        QJsonObject reply = Reply::msg("0");
        reply.insert(QStringLiteral("ShopVips"), QStringLiteral("0"));
        return reply;
    }
    const QVariantList window{staff->shopId, range.fromMs, range.untilMs};
    // The total counts all of the shop's members in the window, including those with no
    // registered_by, so it can exceed the sum of the per-account Vips.
    const qint64 total =
        Sql::scalar(
            context.db(),
            QStringLiteral("SELECT COUNT(*) FROM members "
                           "WHERE shop_id = ? AND registered_at >= ? AND registered_at < ?"),
            window)
            .toLongLong();
    // Members without registered_by belong to no account and are left out of the ranking.
    const auto counts =
        Sql::rows(context.db(),
                  QStringLiteral("SELECT registered_by, COUNT(*) FROM members "
                                 "WHERE shop_id = ? AND registered_at >= ? "
                                 "AND registered_at < ? AND registered_by IS NOT NULL "
                                 "GROUP BY registered_by"),
                  window);
    QJsonArray perAccount;
    for (const Account& account : ranked(context, staff->shopId, scoresOf(counts)))
        perAccount.append(
            QJsonObject{{QStringLiteral("UserName"), account.name},
                        {QStringLiteral("UserType"), QString::number(account.userType)},
                        {QStringLiteral("Vips"), QString::number(account.score)},
                        {QStringLiteral("Order"), account.order}});
    QJsonObject reply = Reply::msg("1");
    reply.insert(QStringLiteral("ShopVips"), QString::number(total));
    reply.insert(QStringLiteral("NewVips"), perAccount);
    return reply;
}

} // namespace

// Both methods take the same three parameters.
void PerformanceMethods::registerIn(MethodRegistry& registry) {
    const QStringList params{QStringLiteral("phone"), QStringLiteral("starttime"),
                             QStringLiteral("endtime")};
    registry.add({QStringLiteral("integralOrder"), params, Mode::Read, integralOrder});
    registry.add({QStringLiteral("getNewVips"), params, Mode::Read, getNewVips});
}
