#include "AccountMethods.h"

#include "CallContext.h"
#include "Directory.h"
#include "MethodRegistry.h"
#include "PasswordHasher.h"
#include "SmsOutbox.h"
#include "TextRules.h"
#include "VerificationCodes.h"

#include <QJsonObject>

namespace {

using Mode = Transaction::Mode;

// The fields of the app's session record.
QJsonObject userFields(CallContext& context, const StaffRecord& staff) {
    QSqlDatabase& db = context.db();
    const std::optional<ShopRecord> shop = Directory::shop(db, staff.shopId);
    const auto payout = Sql::one(db,
                                 QStringLiteral("SELECT account, bank_name, bank_address "
                                                "FROM payout_accounts "
                                                "WHERE staff_id = ? AND is_default = 1"),
                                 {staff.id});
    const qint64 customers =
        Sql::scalar(db, QStringLiteral("SELECT COUNT(*) FROM members WHERE shop_id = ?"),
                    {staff.shopId})
            .toLongLong();
    const QDate today = context.today();
    const qint64 monthStart = context.startOfDayMs(QDate(today.year(), today.month(), 1));
    const qint64 monthPoints =
        Sql::scalar(db,
                    QStringLiteral("SELECT COALESCE(SUM(points), 0) FROM credits "
                                   "WHERE staff_id = ? AND at >= ?"),
                    {staff.id, monthStart})
            .toLongLong();

    QJsonObject reply = Reply::msg("1");
    reply.insert(QStringLiteral("UserPhone"), staff.phone);
    reply.insert(QStringLiteral("UserType"), QString::number(staff.userType));
    reply.insert(QStringLiteral("ShopName"), shop ? shop->name : QString());
    reply.insert(QStringLiteral("ShopOwner"), Directory::ownerName(db, staff.shopId));
    reply.insert(QStringLiteral("ShopAddress"), shop ? shop->address : QString());
    reply.insert(QStringLiteral("Customers"), QString::number(customers));
    reply.insert(QStringLiteral("PayCode"), payout ? payout->text(0) : QString());
    reply.insert(QStringLiteral("UserName"), staff.name);
    reply.insert(QStringLiteral("BankName"), payout ? payout->text(1) : QString());
    reply.insert(QStringLiteral("BankAddress"), payout ? payout->text(2) : QString());
    reply.insert(QStringLiteral("IdotCount"), QString::number(monthPoints));
    return reply;
}

void setPassword(CallContext& context, qint64 staffId, const QString& password) {
    Sql::exec(context.db(), QStringLiteral("UPDATE staff SET password_hash = ? WHERE id = ?"),
              {context.hasher().hash(password), staffId});
}

// "1" with the record; "-1" disabled; "0" unknown.
QJsonObject getUserInfo(CallContext& context) {
    const auto staff = Directory::staffByPhone(context.db(), context.param("phone").trimmed());
    if (!staff)
        return Reply::msg("0");
    if (!staff->isUse)
        return Reply::msg("-1");
    return userFields(context, *staff);
}

// "1" success; "0" unknown account; "-1" wrong password; "-2" disabled; "2" an owner account
// the brand provisioned, activated now by its first login (the user logs in again).
// The password is checked before the account's state is told, so the state of an account
// is only revealed to someone who knows its password.
QJsonObject userLogin(CallContext& context) {
    const auto staff = Directory::staffByPhone(context.db(), context.param("phone").trimmed());
    if (!staff)
        return Reply::msg("0");
    const QString password = context.param("pwd");
    if (!PasswordHasher::verify(password, staff->passwordHash))
        return Reply::msg("-1");
    if (!staff->isUse)
        return Reply::msg("-2");
    if (context.hasher().needsRehash(staff->passwordHash))
        setPassword(context, staff->id, password);
    if (!staff->activated) {
        Sql::exec(context.db(), QStringLiteral("UPDATE staff SET activated = 1 WHERE id = ?"),
                  {staff->id});
        return Reply::msg("2");
    }
    return userFields(context, *staff);
}

// "1" sent; "0" not sent (unknown account, or a code went out less than a minute ago).
QJsonObject getIdentifyingCode(CallContext& context) {
    const QString phone = context.param("phone").trimmed();
    const auto staff = Directory::staffByPhone(context.db(), phone);
    if (!staff)
        return Reply::failure("0", QStringLiteral("账号不存在"));
    const auto issued = VerificationCodes::issue(
        context, phone, VerificationCodes::Purpose::PasswordReset, QString());
    if (issued.tooSoon)
        return Reply::failure("0", QStringLiteral("验证码发送过于频繁，请稍后再试"));
    context.outbox().send(
        context, phone,
        QStringLiteral("%1 是您的禾悦妈妈门店账号重置密码验证码，5分钟内有效，请勿告诉他人。")
            .arg(issued.code));
    return Reply::msg("1");
}

// "1" reset; "0" the code is wrong, expired or spent; "-1" unknown account; "-2" the new
// password is blank or too long (the code is not spent then).
QJsonObject resetUserPwd(CallContext& context) {
    const QString phone = context.param("phone").trimmed();
    const auto staff = Directory::staffByPhone(context.db(), phone);
    if (!staff)
        return Reply::msg("-1");
    const QString password = context.param("newpwd");
    if (!TextRules::isAcceptablePassword(password))
        return Reply::failure("-2", QStringLiteral("新密码不能为空"));
    const auto check = VerificationCodes::consume(
        context, phone, VerificationCodes::Purpose::PasswordReset, context.param("code"), nullptr);
    if (check != VerificationCodes::Check::Accepted)
        return Reply::failure("0", VerificationCodes::describe(check));
    setPassword(context, staff->id, password);
    return Reply::msg("1");
}

// "1" changed; "0" unknown or disabled account, or a blank or over-long name. The owner may
// send the shop address along; clerks' addresses are ignored.
QJsonObject updateInfo(CallContext& context) {
    const auto staff = Directory::activeStaff(context.db(), context.param("phone").trimmed());
    const QString name = context.param("name");
    if (!staff || !TextRules::isFilled(name, TextRules::maximumNameLength))
        return Reply::msg("0");
    const QString address = context.param("shopaddress");
    if (!TextRules::isBlank(address) && staff->isOwner()) {
        if (address.size() > TextRules::maximumAddressLength)
            return Reply::msg("0");
        Sql::exec(context.db(), QStringLiteral("UPDATE shops SET address = ? WHERE id = ?"),
                  {address, staff->shopId});
    }
    Sql::exec(context.db(), QStringLiteral("UPDATE staff SET name = ? WHERE id = ?"),
              {name, staff->id});
    return Reply::msg("1");
}

// "1" changed; "0" unknown account; "-1" the current password is wrong; "-2" the new one
// is blank or too long.
QJsonObject updatePwd(CallContext& context) {
    const auto staff = Directory::activeStaff(context.db(), context.param("phone").trimmed());
    if (!staff)
        return Reply::msg("0");
    if (!PasswordHasher::verify(context.param("oldpwd"), staff->passwordHash))
        return Reply::msg("-1");
    const QString password = context.param("newpwd");
    if (!TextRules::isAcceptablePassword(password))
        return Reply::failure("-2", QStringLiteral("新密码不能为空"));
    setPassword(context, staff->id, password);
    return Reply::msg("1");
}

// "1" changed; "0" not changed: unknown account, not the shop owner, or a blank or over-long
// address.
QJsonObject updateShopadress(CallContext& context) {
    const auto staff = Directory::activeStaff(context.db(), context.param("phone").trimmed());
    const QString address = context.param("address");
    if (!staff || !staff->isOwner() ||
        !TextRules::isFilled(address, TextRules::maximumAddressLength))
        return Reply::msg("0");
    Sql::exec(context.db(), QStringLiteral("UPDATE shops SET address = ? WHERE id = ?"),
              {address, staff->shopId});
    return Reply::msg("1");
}

} // namespace

void AccountMethods::registerIn(MethodRegistry& registry) {
    registry.add(
        {QStringLiteral("getUserInfo"), {QStringLiteral("phone")}, Mode::Read, getUserInfo});
    // Writes: the first login activates, and old hashes are upgraded on success.
    registry.add({QStringLiteral("UserLogin"),
                  {QStringLiteral("phone"), QStringLiteral("pwd")},
                  Mode::Write,
                  userLogin,
                  true});
    registry.add({QStringLiteral("getIdentifyingCode"),
                  {QStringLiteral("phone")},
                  Mode::Write,
                  getIdentifyingCode});
    registry.add({QStringLiteral("resetUserPwd"),
                  {QStringLiteral("phone"), QStringLiteral("code"), QStringLiteral("newpwd")},
                  Mode::Write,
                  resetUserPwd,
                  true});
    registry.add({QStringLiteral("updateInfo"),
                  {QStringLiteral("phone"), QStringLiteral("name"), QStringLiteral("shopaddress")},
                  Mode::Write,
                  updateInfo});
    registry.add({QStringLiteral("updatePwd"),
                  {QStringLiteral("phone"), QStringLiteral("oldpwd"), QStringLiteral("newpwd")},
                  Mode::Write,
                  updatePwd,
                  true});
    registry.add({QStringLiteral("updateShopadress"),
                  {QStringLiteral("phone"), QStringLiteral("address")},
                  Mode::Write,
                  updateShopadress});
}
