#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <optional>

struct StaffRecord;

// Every change of a member's points goes through here, so the rules hold the same for the
// service methods and for data the brand loads: a code is credited at most once, a unit
// given away in an exchange is never credited, and a balance never goes below zero. The
// caller holds the write transaction.
namespace Ledger {

struct Credited {
    qint64 productId = 0;
    QString productName;
    qint64 points = 0;
};

// Marks an unused code as credited to the member by the account; nullopt when the code is
// unknown or already used. The member's totals change with addPoints.
std::optional<Credited> creditCode(QSqlDatabase& db, const QString& code, qint64 memberId,
                                   const StaffRecord& staff, qint64 atMs);
void addPoints(QSqlDatabase& db, qint64 memberId, qint64 points);

struct ExchangeItem {
    QString code;
    qint64 productId = 0;
    QString productName;
    qint64 cost = 0;
};

// The units that can be given away for points now (an unused code of a product the
// programme offers for points, each code once) and the refused codes.
struct ExchangePlan {
    QList<ExchangeItem> items;
    QStringList refused;
    qint64 cost = 0;

    QStringList codes() const;
};

ExchangePlan planExchange(QSqlDatabase& db, const QStringList& codes);

// Carries out a plan: the units leave, the points are taken. Throws DatabaseError when a
// unit was used meanwhile or the balance does not cover the cost, so the caller's
// transaction rolls back whole.
void exchangeGoods(QSqlDatabase& db, const ExchangePlan& plan, qint64 memberId,
                   const StaffRecord& staff, qint64 atMs);
// A voucher worth the points; throws DatabaseError when the balance does not cover them.
void exchangeVoucher(QSqlDatabase& db, qint64 points, qint64 memberId, const StaffRecord& staff,
                     qint64 atMs);

} // namespace Ledger
