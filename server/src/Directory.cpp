/*
 * Reads staff, members and shops by phone or id and turns each result row into a plain record,
 * with an empty optional when no row matches. activeStaff builds on staffByPhone and drops
 * accounts that are switched off, while ownerName and exchangedPoints return single values through
 * Sql::scalar.
 */
#include "Directory.h"

#include "Database.h"

namespace {

// The column order here fixes the indexes staffFrom reads (0 is id, 7 is password_hash), so a
// change to either must be made in both.
const QString staffColumns =
    QStringLiteral("id, shop_id, phone, name, user_type, is_use, activated, password_hash");

StaffRecord staffFrom(const Sql::Row& row) {
    StaffRecord staff;
    staff.id = row.number(0);
    staff.shopId = row.number(1);
    staff.phone = row.text(2);
    staff.name = row.text(3);
    staff.userType = int(row.number(4));
    // Flags are stored as numbers and only exactly 1 counts as true, so 0, 2 or any other value
    // reads as false.
    staff.isUse = row.number(5) == 1;
    staff.activated = row.number(6) == 1;
    staff.passwordHash = row.text(7);
    return staff;
}

} // namespace

std::optional<StaffRecord> Directory::staffByPhone(QSqlDatabase& db, const QString& phone) {
    const auto row = Sql::one(
        db, QStringLiteral("SELECT %1 FROM staff WHERE phone = ?").arg(staffColumns), {phone});
    if (!row)
        return std::nullopt;
    return staffFrom(*row);
}

std::optional<StaffRecord> Directory::activeStaff(QSqlDatabase& db, const QString& phone) {
    std::optional<StaffRecord> staff = staffByPhone(db, phone);
    // An unknown phone already comes back empty from staffByPhone; this drops a found account
    // whose isUse flag is off.
    if (staff && !staff->isUse)
        return std::nullopt;
    return staff;
}

std::optional<MemberRecord> Directory::memberByPhone(QSqlDatabase& db, const QString& phone) {
    // COALESCE turns a null shop_id into 0, so a member with no shop reads as shopId 0.
    const auto row =
        Sql::one(db,
                 QStringLiteral("SELECT id, phone, name, birthday, COALESCE(shop_id, 0), frozen, "
                                "points_earned, points_balance FROM members WHERE phone = ?"),
                 {phone});
    if (!row)
        return std::nullopt;
    MemberRecord member;
    member.id = row->number(0);
    member.phone = row->text(1);
    member.name = row->text(2);
    member.birthday = row->text(3);
    member.shopId = row->number(4);
    member.frozen = row->number(5) == 1;
    member.earned = row->number(6);
    member.balance = row->number(7);
    return member;
}

std::optional<ShopRecord> Directory::shop(QSqlDatabase& db, qint64 shopId) {
    const auto row =
        Sql::one(db, QStringLiteral("SELECT id, name, address FROM shops WHERE id = ?"), {shopId});
    if (!row)
        return std::nullopt;
    return ShopRecord{row->number(0), row->text(1), row->text(2)};
}

QString Directory::ownerName(QSqlDatabase& db, qint64 shopId) {
    return Sql::scalar(db,
                       QStringLiteral("SELECT name FROM staff WHERE shop_id = ? AND user_type = 1"),
                       {shopId})
        .toString();
}

qint64 Directory::exchangedPoints(QSqlDatabase& db, qint64 memberId) {
    // No kind is filtered, so goods and voucher exchanges are both summed; COALESCE gives 0
    // instead of NULL for a member with no exchanges.
    return Sql::scalar(db,
                       QStringLiteral("SELECT COALESCE(SUM(points), 0) FROM exchanges "
                                      "WHERE member_id = ?"),
                       {memberId})
        .toLongLong();
}
