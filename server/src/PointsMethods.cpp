#include "PointsMethods.h"

#include "CallContext.h"
#include "Directory.h"
#include "Ledger.h"
#include "MethodRegistry.h"
#include "PasswordHasher.h"
#include "PointsCode.h"
#include "TextRules.h"

#include "state/Utility.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

using Mode = Transaction::Mode;

const QString notMember = QStringLiteral("该手机号还未注册为禾悦妈妈会员。");
const QString staffRefused = QStringLiteral("门店账号不存在或已停用");

// A baby's birthday: a real day, not before 1900 and not more than a year ahead (expectant
// mothers join with the due date).
bool isAcceptableBirthday(const QString& text, const QDate& today) {
    const QDate day = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    return day.isValid() && day.year() >= 1900 && day <= today.addYears(1);
}

// "1" with the product of an unused code; "0" no such code; "-1" the code was already
// credited (or its unit given away in an exchange).
QJsonObject getScanResult(CallContext& context) {
    const QString code = PointsCode::normalize(context.param("code"));
    const auto row = Sql::one(context.db(),
                              QStringLiteral("SELECT c.code, c.state, c.points, p.name, p.picture "
                                             "FROM points_codes c "
                                             "JOIN products p ON p.id = c.product_id "
                                             "WHERE c.code = ?"),
                              {code});
    if (!row)
        return Reply::msg("0");
    if (row->number(1) != 0)
        return Reply::msg("-1");
    QJsonObject reply = Reply::msg("1");
    reply.insert(QStringLiteral("BarCode"), row->text(0));
    reply.insert(QStringLiteral("ProName"), row->text(3));
    reply.insert(QStringLiteral("Picture"), context.absoluteUrl(row->text(4)));
    reply.insert(QStringLiteral("Idot"), QString::number(row->number(2)));
    return reply;
}

// "1" a member; "0" not a member; "-1" the asking account is unknown or disabled.
QJsonObject checkVip(CallContext& context) {
    if (!Directory::activeStaff(context.db(), context.param("userphone").trimmed()))
        return Reply::failure("-1", staffRefused);
    const bool member =
        Directory::memberByPhone(context.db(), context.param("phone").trimmed()).has_value();
    return Reply::msg(member ? "1" : "0");
}

// Credits every unused code of the list to the member. "1" with the outcome of each code
// (also when none was valid: the result lists them); "0" not a member; "-1" the account is
// unknown or disabled; "-2" no code sent; "-3" more codes than one call may carry.
QJsonObject integral(CallContext& context) {
    QSqlDatabase& db = context.db();
    const auto staff = Directory::activeStaff(db, context.param("userphone").trimmed());
    if (!staff)
        return Reply::failure("-1", staffRefused);
    const auto member = Directory::memberByPhone(db, context.param("phone").trimmed());
    if (!member)
        return Reply::failure("0", notMember);
    const QStringList codes = PointsCode::splitList(context.param("procode"));
    if (codes.isEmpty())
        return Reply::failure("-2", QStringLiteral("请扫描或添加积分码"));
    if (codes.size() > PointsCode::maximumPerCall)
        return Reply::failure(
            "-3", QStringLiteral("一次最多提交%1个积分码").arg(PointsCode::maximumPerCall));

    QStringList alreadyUsed;
    QStringList invalid;
    QJsonArray products;
    qint64 gained = 0;
    for (const QString& code : codes) {
        const auto credited = Ledger::creditCode(db, code, member->id, *staff, context.nowMs());
        if (!credited) {
            const bool known = !Sql::scalar(db,
                                            QStringLiteral("SELECT 1 FROM points_codes "
                                                           "WHERE code = ?"),
                                            {code})
                                    .isNull();
            (known ? alreadyUsed : invalid).append(code);
            continue;
        }
        gained += credited->points;
        products.append(
            QJsonObject{{QStringLiteral("ProName"), credited->productName},
                        {QStringLiteral("NeedIdot"), QString::number(credited->points)}});
    }
    Ledger::addPoints(db, member->id, gained);

    QJsonObject result;
    result.insert(QStringLiteral("IdotCount"), QString::number(member->earned + gained));
    result.insert(QStringLiteral("IdotSure"), QString::number(member->balance + gained));
    result.insert(QStringLiteral("Idot"), QString::number(gained));
    result.insert(QStringLiteral("IsVip"),
                  member->profileComplete() ? QStringLiteral("1") : QStringLiteral("0"));
    result.insert(QStringLiteral("IntegralCode"), alreadyUsed.join(u','));
    result.insert(QStringLiteral("ErrorCode"), invalid.join(u','));
    result.insert(QStringLiteral("ProList"), products);
    QJsonObject reply = Reply::msg("1");
    reply.insert(QStringLiteral("Integral"), result);
    return reply;
}

// Registers a member at the asking account's shop. "1" registered; "0" already a member;
// "-1" the account is unknown or disabled; "-2" not a mobile number; "-3" blank password;
// "-4" not a birthday; "-5" name too long.
QJsonObject registerMember(CallContext& context) {
    QSqlDatabase& db = context.db();
    const auto staff = Directory::activeStaff(db, context.param("userphone").trimmed());
    if (!staff)
        return Reply::failure("-1", staffRefused);
    const QString phone = context.param("phone").trimmed();
    if (!Utility::isMobileNumber(phone))
        return Reply::failure("-2", QStringLiteral("手机号码格式不正确"));
    if (Directory::memberByPhone(db, phone))
        return Reply::failure("0", QStringLiteral("该手机号码已经是禾悦妈妈的会员"));
    const QString password = context.param("pwd");
    if (!TextRules::isAcceptablePassword(password))
        return Reply::failure("-3", QStringLiteral("请输入会员密码"));
    const QString birthday = context.param("birthday").trimmed();
    if (!isAcceptableBirthday(birthday, context.today()))
        return Reply::failure("-4", QStringLiteral("宝宝生日不正确"));
    const QString name = context.param("name");
    if (name.size() > TextRules::maximumNameLength)
        return Reply::failure("-5", QStringLiteral("姓名过长"));
    Sql::insert(db,
                QStringLiteral("INSERT INTO members (phone, name, birthday, password_hash, "
                               "shop_id, registered_by, registered_at) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                {phone, name, birthday, context.hasher().hash(password), staff->shopId, staff->id,
                 context.nowMs()});
    return Reply::msg("1");
}

// Completes a member's profile. "1" saved; "0" not a member; "-1" not a birthday; "-2" name
// too long. A blank name keeps the stored one. The call carries no proof of the member's
// consent, so it never changes the member's password ("pwd" is ignored).
QJsonObject updateVipInfo(CallContext& context) {
    QSqlDatabase& db = context.db();
    const auto member = Directory::memberByPhone(db, context.param("phone").trimmed());
    if (!member)
        return Reply::msg("0");
    const QString birthday = context.param("birthday").trimmed();
    if (!isAcceptableBirthday(birthday, context.today()))
        return Reply::failure("-1", QStringLiteral("宝宝生日不正确"));
    const QString name = context.param("name");
    if (name.size() > TextRules::maximumNameLength)
        return Reply::failure("-2", QStringLiteral("姓名过长"));
    Sql::exec(db,
              QStringLiteral("UPDATE members SET birthday = ?, name = CASE WHEN ? = 1 THEN name "
                             "ELSE ? END WHERE id = ?"),
              {birthday, TextRules::isBlank(name), name, member->id});
    return Reply::msg("1");
}

// The member's points before an exchange. "1" with the totals; "0" not a member.
QJsonObject getVipIntegral(CallContext& context) {
    const auto member = Directory::memberByPhone(context.db(), context.param("phone").trimmed());
    if (!member)
        return Reply::msg("0");
    QJsonObject reply = Reply::msg("1");
    reply.insert(QStringLiteral("IdotCount"), QString::number(member->earned));
    reply.insert(QStringLiteral("IdotSure"), QString::number(member->balance));
    reply.insert(QStringLiteral("IdotExchange"),
                 QString::number(Directory::exchangedPoints(context.db(), member->id)));
    reply.insert(QStringLiteral("UserName"), member->name);
    reply.insert(QStringLiteral("IsFrozen"),
                 member->frozen ? QStringLiteral("1") : QStringLiteral("0"));
    return reply;
}

} // namespace

void PointsMethods::registerIn(MethodRegistry& registry) {
    registry.add(
        {QStringLiteral("getScanResult"), {QStringLiteral("code")}, Mode::Read, getScanResult});
    registry.add({QStringLiteral("checkVip"),
                  {QStringLiteral("userphone"), QStringLiteral("phone")},
                  Mode::Read,
                  checkVip});
    registry.add({QStringLiteral("Integral"),
                  {QStringLiteral("userphone"), QStringLiteral("phone"), QStringLiteral("procode")},
                  Mode::Write,
                  integral});
    registry.add({QStringLiteral("Register"),
                  {QStringLiteral("userphone"), QStringLiteral("phone"), QStringLiteral("pwd"),
                   QStringLiteral("birthday"), QStringLiteral("name")},
                  Mode::Write,
                  registerMember,
                  true});
    registry.add({QStringLiteral("updateVipInfo"),
                  {QStringLiteral("phone"), QStringLiteral("birthday"), QStringLiteral("pwd"),
                   QStringLiteral("name")},
                  Mode::Write,
                  updateVipInfo});
    registry.add(
        {QStringLiteral("getVipIntegral"), {QStringLiteral("phone")}, Mode::Read, getVipIntegral});
}
