/*
 * Reports a shop's points exchanges within a date range, split into goods (kind 1) and vouchers
 * (kind 2) and into open and settled exchanges. Each method starts with queryFor, which resolves
 * the calling account's shop and fixes the settlement boundary at the start of the current month.
 * summary totals the points three ways, while goodsLines and getExgedCashes group lines per
 * product or per voucher value and format them through listReply. registerIn adds all five as
 * read-only methods that take the same three parameters.
 */
#include "ExchangeRecordMethods.h"

#include "CallContext.h"
#include "DateRange.h"
#include "Directory.h"
#include "MethodRegistry.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

using Mode = Transaction::Mode;

// These values match the literal e.kind = 1 and e.kind = 2 in the grouped queries below.
constexpr int goodsKind = 1;
constexpr int voucherKind = 2;

enum class Settlement { Open, Settled };

struct Query {
    qint64 shopId = 0;
    DateRange range;
    qint64 settlementStart = 0; // exchanges before this are settled
};

// The range is parsed before the account check; an unknown or disabled account gives an empty
// result, and each caller turns that into "0".
std::optional<Query> queryFor(CallContext& context) {
    const DateRange range =
        DateRange::fromParams(context, context.param("starttime"), context.param("endtime"));
    const auto staff = Directory::activeStaff(context.db(), context.param("phone").trimmed());
    if (!staff)
        return std::nullopt;
    const QDate today = context.today();
    // The boundary is the start of the first day of the current month, so on the 17th, exchanges
    // from the 1st onward are open and earlier ones are settled.
    return Query{staff->shopId, range, context.startOfDayMs(QDate(today.year(), today.month(), 1))};
}

// The settlement condition on exchanges.at, as SQL with one bound value.
QString settlementCondition(Settlement settlement) {
    // Both conditions use the same boundary, one with >= and one with <, so each exchange in the
    // range falls into exactly one; IdotSure plus IdotChanged therefore equal IdotCount.
    return settlement == Settlement::Open ? QStringLiteral("e.at >= ?")
                                          : QStringLiteral("e.at < ?");
}

// The range is half-open, from fromMs up to but not including untilMs. A missing settlement gives
// the total for all exchanges in the range.
qint64 pointsOf(CallContext& context, const Query& query, int kind,
                std::optional<Settlement> settlement) {
    QString sql = QStringLiteral("SELECT COALESCE(SUM(e.points), 0) FROM exchanges e "
                                 "WHERE e.shop_id = ? AND e.kind = ? AND e.at >= ? AND e.at < ?");
    QVariantList values{query.shopId, kind, query.range.fromMs, query.range.untilMs};
    // The settlement condition goes at the end of the SQL, so its bound value must be appended
    // after the four range values to keep placeholders and values in order.
    if (settlement) {
        sql += QStringLiteral(" AND ") + settlementCondition(*settlement);
        values.append(query.settlementStart);
    }
    return Sql::scalar(context.db(), sql, values).toLongLong();
}

// IdotCount: all exchanges of the range; IdotSure: those still to be settled; IdotChanged:
// those settled. "0" with zeros for an unknown account.
QJsonObject summary(CallContext& context, int kind) {
    const auto query = queryFor(context);
    // An unknown account still gets all three fields, each "0", alongside the "0" code.
    QJsonObject reply = Reply::msg(query ? "1" : "0");
    qint64 total = 0;
    qint64 open = 0;
    qint64 settled = 0;
    if (query) {
        total = pointsOf(context, *query, kind, std::nullopt);
        open = pointsOf(context, *query, kind, Settlement::Open);
        settled = pointsOf(context, *query, kind, Settlement::Settled);
    }
    reply.insert(QStringLiteral("IdotCount"), QString::number(total));
    reply.insert(QStringLiteral("IdotSure"), QString::number(open));
    reply.insert(QStringLiteral("IdotChanged"), QString::number(settled));
    return reply;
}

// "1" with "ExgProInfo" (ProName, Amount, Idot per line); "0" without a list when there is
// nothing to list, which the screen reports as such.
QJsonObject listReply(const QList<Sql::Row>& rows,
                      const std::function<QString(const Sql::Row&)>& name) {
    if (rows.isEmpty())
        return Reply::msg("0");
    QJsonArray lines;
    for (const Sql::Row& row : rows)
        lines.append(QJsonObject{{QStringLiteral("ProName"), name(row)},
                                 {QStringLiteral("Amount"), QString::number(row.number(1))},
                                 {QStringLiteral("Idot"), QString::number(row.number(2))}});
    QJsonObject reply = Reply::msg("1");
    reply.insert(QStringLiteral("ExgProInfo"), lines);
    return reply;
}

QJsonObject goodsLines(CallContext& context, Settlement settlement) {
    const auto query = queryFor(context);
    if (!query)
        return Reply::msg("0");
    // COUNT(*) counts exchanged units per product, not exchanges. The settlement placeholder comes
    // last in the SQL, which is why settlementStart is the last bound value.
    const auto rows = Sql::rows(
        context.db(),
        QStringLiteral("SELECT p.name, COUNT(*), SUM(i.points) FROM exchange_items i "
                       "JOIN exchanges e ON e.id = i.exchange_id "
                       "JOIN products p ON p.id = i.product_id "
                       "WHERE e.shop_id = ? AND e.kind = 1 AND e.at >= ? AND e.at < ? AND %1 "
                       "GROUP BY p.id ORDER BY p.sort_order, p.id")
            .arg(settlementCondition(settlement)),
        {query->shopId, query->range.fromMs, query->range.untilMs, query->settlementStart});
    return listReply(rows, [](const Sql::Row& row) { return row.text(0); });
}

QJsonObject getProIdot(CallContext& context) {
    return summary(context, goodsKind);
}
QJsonObject getCashIdot(CallContext& context) {
    return summary(context, voucherKind);
}
QJsonObject getExgProducts(CallContext& context) {
    return goodsLines(context, Settlement::Open);
}
QJsonObject getExgedProducts(CallContext& context) {
    return goodsLines(context, Settlement::Settled);
}

// Settled vouchers, one line per voucher value.
QJsonObject getExgedCashes(CallContext& context) {
    const auto query = queryFor(context);
    if (!query)
        return Reply::msg("0");
    // Vouchers are grouped by their value, so three 500-point vouchers give one line with Amount 3
    // and Idot 1500.
    const auto rows = Sql::rows(
        context.db(),
        QStringLiteral("SELECT e.points, COUNT(*), SUM(e.points) FROM exchanges e "
                       "WHERE e.shop_id = ? AND e.kind = 2 AND e.at >= ? AND e.at < ? AND %1 "
                       "GROUP BY e.points ORDER BY e.points")
            .arg(settlementCondition(Settlement::Settled)),
        {query->shopId, query->range.fromMs, query->range.untilMs, query->settlementStart});
    return listReply(rows, [](const Sql::Row& row) {
        return QStringLiteral("%1积分代金券").arg(row.number(0));
    });
}

} // namespace

void ExchangeRecordMethods::registerIn(MethodRegistry& registry) {
    const QStringList params{QStringLiteral("phone"), QStringLiteral("starttime"),
                             QStringLiteral("endtime")};
    registry.add({QStringLiteral("getProIdot"), params, Mode::Read, getProIdot});
    registry.add({QStringLiteral("getCashIdot"), params, Mode::Read, getCashIdot});
    registry.add({QStringLiteral("getExgProducts"), params, Mode::Read, getExgProducts});
    registry.add({QStringLiteral("getExgedProducts"), params, Mode::Read, getExgedProducts});
    registry.add({QStringLiteral("getExgedCashes"), params, Mode::Read, getExgedCashes});
}
