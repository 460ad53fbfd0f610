/*
 * Keeps the points ledger as plain SQL on a connection whose write transaction the caller holds.
 * Crediting and exchanging each claim a code with a conditional UPDATE and check that exactly one
 * row changed. A code already used, or claimed by another call in between, is therefore refused
 * rather than counted twice. An exchange is first planned with reads only, then carried out. The
 * carry-out checks each code and the balance again and throws DatabaseError on a mismatch, leaving
 * the rollback to the caller.
 */
#include "Ledger.h"

#include "Database.h"
#include "Directory.h"

#include <QSet>

namespace {

// Throws rather than returning, so the whole exchange it belongs to is undone; an unknown member
// id also changes 0 rows and throws.
void deductPoints(QSqlDatabase& db, qint64 memberId, qint64 points) {
    // The condition in the statement, not an earlier read, is what keeps the balance from
    // going below zero.
    const int changed = Sql::exec(db,
                                  QStringLiteral("UPDATE members SET points_balance = "
                                                 "points_balance - ? "
                                                 "WHERE id = ? AND points_balance >= ?"),
                                  {points, memberId, points});
    // With a balance of 50 and points of 80 the WHERE fails, 0 rows change and this throws.
    if (changed != 1)
        throw DatabaseError(QStringLiteral("the member's points do not cover %1").arg(points));
}

} // namespace

std::optional<Ledger::Credited> Ledger::creditCode(QSqlDatabase& db, const QString& code,
                                                   qint64 memberId, const StaffRecord& staff,
                                                   qint64 atMs) {
    // The join drops a code whose product row is missing, so such a code reads as unknown.
    const auto row = Sql::one(db,
                              QStringLiteral("SELECT c.product_id, c.points, p.name "
                                             "FROM points_codes c "
                                             "JOIN products p ON p.id = c.product_id "
                                             "WHERE c.code = ?"),
                              {code});
    if (!row)
        return std::nullopt;
    // The state test in the update makes a code count once, also when a list holds it twice.
    const int claimed = Sql::exec(db,
                                  QStringLiteral("UPDATE points_codes SET state = 1, used_at = ? "
                                                 "WHERE code = ? AND state = 0"),
                                  {atMs, code});
    // 0 when the code was already credited (state 1) or given away (state 2), or when another call
    // claimed it after the read above.
    if (claimed != 1)
        return std::nullopt;
    // Points come from the code's own row, while an exchange costs the product's exchange_points.
    const Credited credited{row->number(0), row->text(2), row->number(1)};
    // The credit row records staff and shop; the member's totals are left to addPoints.
    Sql::insert(
        db,
        QStringLiteral("INSERT INTO credits (code, member_id, staff_id, shop_id, "
                       "product_id, points, at) VALUES (?, ?, ?, ?, ?, ?, ?)"),
        {code, memberId, staff.id, staff.shopId, credited.productId, credited.points, atMs});
    return credited;
}

void Ledger::addPoints(QSqlDatabase& db, qint64 memberId, qint64 points) {
    // Zero or negative amounts are ignored, so this never lowers a balance; an unknown member id
    // changes nothing and does not throw.
    if (points <= 0)
        return;
    // Earned and balance rise together; in this file only the balance is ever lowered.
    Sql::exec(db,
              QStringLiteral("UPDATE members SET points_earned = points_earned + ?, "
                             "points_balance = points_balance + ? WHERE id = ?"),
              {points, points, memberId});
}

QStringList Ledger::ExchangePlan::codes() const {
    QStringList list;
    for (const ExchangeItem& item : items)
        list.append(item.code);
    return list;
}

// Reads only and claims nothing, which is why exchangeGoods checks every code again.
Ledger::ExchangePlan Ledger::planExchange(QSqlDatabase& db, const QStringList& codes) {
    ExchangePlan plan;
    QSet<QString> taken;
    for (const QString& code : codes) {
        const auto row = Sql::one(db,
                                  QStringLiteral("SELECT c.state, p.id, p.name, p.exchange_points "
                                                 "FROM points_codes c "
                                                 "JOIN products p ON p.id = c.product_id "
                                                 "WHERE c.code = ?"),
                                  {code});
        // A code is refused when it is unknown, not in state 0, for a product with exchange_points
        // of 0 or less, or already planned. Codes A, A, B with B used give items [A] and refused
        // [A, B].
        if (!row || row->number(0) != 0 || row->number(3) <= 0 || taken.contains(code)) {
            plan.refused.append(code);
            continue;
        }
        taken.insert(code);
        plan.items.append({code, row->number(1), row->text(2), row->number(3)});
        // The cost is the sum of the items' product prices: three units at 40 points give 120.
        plan.cost += row->number(3);
    }
    return plan;
}

void Ledger::exchangeGoods(QSqlDatabase& db, const ExchangePlan& plan, qint64 memberId,
                           const StaffRecord& staff, qint64 atMs) {
    // The header row goes first so its id can key the item rows; if a later step throws, the
    // caller's rollback removes it.
    const qint64 exchangeId =
        Sql::insert(db,
                    QStringLiteral("INSERT INTO exchanges (kind, member_id, staff_id, shop_id, "
                                   "points, at) VALUES (1, ?, ?, ?, ?, ?)"),
                    {memberId, staff.id, staff.shopId, plan.cost, atMs});
    for (const ExchangeItem& item : plan.items) {
        // State 2 marks a unit given away, so the state = 0 test in creditCode refuses it
        // afterwards.
        const int taken = Sql::exec(db,
                                    QStringLiteral("UPDATE points_codes SET state = 2, used_at = ? "
                                                   "WHERE code = ? AND state = 0"),
                                    {atMs, item.code});
        if (taken != 1)
            throw DatabaseError(
                QStringLiteral("code %1 was used during the exchange").arg(item.code));
        Sql::insert(db,
                    QStringLiteral("INSERT INTO exchange_items (exchange_id, code, product_id, "
                                   "points) VALUES (?, ?, ?, ?)"),
                    {exchangeId, item.code, item.productId, item.cost});
    }
    // Deducted after every unit is claimed; a throw here still undoes those claims through the
    // caller's transaction.
    deductPoints(db, memberId, plan.cost);
}

void Ledger::exchangeVoucher(QSqlDatabase& db, qint64 points, qint64 memberId,
                             const StaffRecord& staff, qint64 atMs) {
    // Here the deduction comes before the record, so a short balance throws before anything is
    // written.
    deductPoints(db, memberId, points);
    Sql::insert(db,
                QStringLiteral("INSERT INTO exchanges (kind, member_id, staff_id, shop_id, points, "
                               "at) VALUES (2, ?, ?, ?, ?, ?)"),
                {memberId, staff.id, staff.shopId, points, atMs});
}
