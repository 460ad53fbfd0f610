#include "ExchangeMethods.h"

#include "CallContext.h"
#include "Directory.h"
#include "Ledger.h"
#include "MethodRegistry.h"
#include "PointsCode.h"
#include "SmsOutbox.h"
#include "VerificationCodes.h"

#include <QJsonArray>
#include <QJsonObject>

#include <optional>

namespace {

using Mode = Transaction::Mode;
using VerificationCodes::Purpose;

const QString staffRefused = QStringLiteral("门店账号不存在或已停用");
const QString memberFrozen = QStringLiteral("会员积分被冻结,请咨询400客服");
const QString notPositive = QStringLiteral("请输入大于0的正整数");
const QString tooSoon = QStringLiteral("验证码发送过于频繁，请稍后再试");
constexpr qint64 maximumVoucherPoints = 10'000'000;

QString insufficient(qint64 needed, qint64 available) {
    return QStringLiteral("会员可兑换积分不足：需要%1分，可用%2分").arg(needed).arg(available);
}

// Points of a voucher: a whole number above zero, digits only.
std::optional<qint64> voucherPoints(const QString& text) {
    const QString digits = text.trimmed();
    if (digits.isEmpty() || digits.size() > 9)
        return std::nullopt;
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    const qint64 points = digits.toLongLong();
    if (points <= 0 || points > maximumVoucherPoints)
        return std::nullopt;
    return points;
}

// SMS code for exchanging products by their codes. "1" sent; "0" not a member; "-1" the
// member's points are frozen; "-2" a code went to the member less than a minute ago; "-3"
// the account is unknown or disabled; "-4" no code sent; "-5" none of the codes can be
// exchanged.
QJsonObject getExproCode(CallContext& context) {
    QSqlDatabase& db = context.db();
    if (!Directory::activeStaff(db, context.param("userphone").trimmed()))
        return Reply::failure("-3", staffRefused);
    const auto member = Directory::memberByPhone(db, context.param("phone").trimmed());
    if (!member)
        return Reply::failure("0", QStringLiteral("会员账号不存在"));
    if (member->frozen)
        return Reply::failure("-1", memberFrozen);
    const QStringList codes = PointsCode::splitList(context.param("procode"));
    if (codes.isEmpty() || codes.size() > PointsCode::maximumPerCall)
        return Reply::failure("-4", QStringLiteral("请扫描或添加积分码"));
    const Ledger::ExchangePlan plan = Ledger::planExchange(db, codes);
    if (plan.items.isEmpty())
        return Reply::failure("-5", QStringLiteral("没有可兑换的商品"));
    const auto issued = VerificationCodes::issue(context, member->phone, Purpose::ProductExchange,
                                                 PointsCode::scopeOf(plan.codes()));
    if (issued.tooSoon)
        return Reply::failure("-2", tooSoon);
    context.outbox().send(
        context, member->phone,
        QStringLiteral("%1 是您在禾悦妈妈兑换%2件商品（共%3积分）的验证码，5分钟内有效。"
                       "如非本人操作请忽略。")
            .arg(issued.code)
            .arg(plan.items.size())
            .arg(plan.cost));
    return Reply::msg("1");
}

// Gives the units of the codes to the member for points, all or nothing. "1" with the
// outcome; "0" not a member; "-1" frozen; "-2" the SMS code is wrong, expired, spent or does
// not cover these codes; "-3" not enough points; "-4" no code can be exchanged; "-5" the
// account is unknown or disabled.
QJsonObject exchangeProducts(CallContext& context) {
    QSqlDatabase& db = context.db();
    const auto staff = Directory::activeStaff(db, context.param("userphone").trimmed());
    if (!staff)
        return Reply::failure("-5", staffRefused);
    const auto member = Directory::memberByPhone(db, context.param("phone").trimmed());
    if (!member)
        return Reply::failure("0", QStringLiteral("会员账号不存在"));
    if (member->frozen)
        return Reply::failure("-1", memberFrozen);
    const QStringList codes = PointsCode::splitList(context.param("procode"));
    if (codes.isEmpty() || codes.size() > PointsCode::maximumPerCall)
        return Reply::failure("-4", QStringLiteral("请扫描或添加积分码"));
    const Ledger::ExchangePlan plan = Ledger::planExchange(db, codes);
    if (plan.items.isEmpty())
        return Reply::failure(
            "-4",
            QStringLiteral("没有可兑换的商品：%1").arg(plan.refused.join(QStringLiteral("，"))));
    if (plan.cost > member->balance)
        return Reply::failure("-3", insufficient(plan.cost, member->balance));
    const QStringList exchanged = plan.codes();
    const auto check = VerificationCodes::consume(
        context, member->phone, Purpose::ProductExchange, context.param("identcode"),
        [&](const QString& approved) { return PointsCode::covers(approved, exchanged); });
    if (check != VerificationCodes::Check::Accepted)
        return Reply::failure("-2", VerificationCodes::describe(check));

    Ledger::exchangeGoods(db, plan, member->id, *staff, context.nowMs());
    QJsonArray products;
    for (const Ledger::ExchangeItem& item : plan.items)
        products.append(QJsonObject{{QStringLiteral("ProName"), item.productName},
                                    {QStringLiteral("NeedIdot"), QString::number(item.cost)}});

    QJsonObject outcome;
    outcome.insert(QStringLiteral("ExIdot"), QString::number(plan.cost));
    outcome.insert(QStringLiteral("Idot"), QString::number(member->balance - plan.cost));
    outcome.insert(QStringLiteral("ErrorCode"), plan.refused.join(u','));
    outcome.insert(QStringLiteral("ProList"), products);
    QJsonObject reply = Reply::msg("1");
    reply.insert(QStringLiteral("Exchange"), outcome);
    return reply;
}

// The programme's goods a member's exchangeable points cover (type "1") or do not cover yet
// (type "0"). A frozen member's points cover nothing. "1" with the list; "0" not a member;
// "-1" an unknown type.
QJsonObject getExchangeList(CallContext& context) {
    const QString type = context.param("type").trimmed();
    QJsonObject reply;
    if (type != QLatin1String("0") && type != QLatin1String("1")) {
        reply = Reply::msg("-1");
        reply.insert(QStringLiteral("ExchangeList"), QJsonArray());
        return reply;
    }
    const auto member = Directory::memberByPhone(context.db(), context.param("phone").trimmed());
    if (!member) {
        reply = Reply::msg("0");
        reply.insert(QStringLiteral("ExchangeList"), QJsonArray());
        return reply;
    }
    const qint64 spendable = member->frozen ? 0 : member->balance;
    const QString condition = type == QLatin1String("1") ? QStringLiteral("exchange_points <= ?")
                                                         : QStringLiteral("exchange_points > ?");
    const auto rows = Sql::rows(context.db(),
                                QStringLiteral("SELECT pro_id, picture, name, exchange_points "
                                               "FROM products WHERE exchange_points > 0 AND %1 "
                                               "ORDER BY exchange_points, sort_order, id")
                                    .arg(condition),
                                {spendable});
    QJsonArray list;
    for (const Sql::Row& row : rows)
        list.append(QJsonObject{{QStringLiteral("ProID"), row.text(0)},
                                {QStringLiteral("Picture"), context.absoluteUrl(row.text(1))},
                                {QStringLiteral("ProName"), row.text(2)},
                                {QStringLiteral("Idot"), QString::number(row.number(3))}});
    reply = Reply::msg("1");
    reply.insert(QStringLiteral("ExchangeList"), list);
    return reply;
}

// SMS code for a voucher of the given points. "1" sent; "0" not a member; "-1" not enough
// points; "-2" frozen; "-3" not a whole number above zero; "-4" a code went to the member
// less than a minute ago; "-5" the account is unknown or disabled.
QJsonObject getExcashCode(CallContext& context) {
    QSqlDatabase& db = context.db();
    if (!Directory::activeStaff(db, context.param("userphone").trimmed()))
        return Reply::failure("-5", staffRefused);
    const auto member = Directory::memberByPhone(db, context.param("phone").trimmed());
    if (!member)
        return Reply::failure("0", QStringLiteral("会员不存在"));
    const auto points = voucherPoints(context.param("idot"));
    if (!points)
        return Reply::failure("-3", notPositive);
    if (member->frozen)
        return Reply::failure("-2", memberFrozen);
    if (*points > member->balance)
        return Reply::failure("-1", insufficient(*points, member->balance));
    const auto issued = VerificationCodes::issue(context, member->phone, Purpose::VoucherExchange,
                                                 QString::number(*points));
    if (issued.tooSoon)
        return Reply::failure("-4", tooSoon);
    context.outbox().send(context, member->phone,
                          QStringLiteral("%1 是您在禾悦妈妈用%2积分兑换代金券的验证码，5分钟内"
                                         "有效。如非本人操作请忽略。")
                              .arg(issued.code)
                              .arg(*points));
    return Reply::msg("1");
}

// Exchanges points for a voucher. "1" with the points taken and left; "-1" not a member;
// "-2" frozen; "-3" not a whole number above zero; "-4" not enough points; "-5" the account
// is unknown or disabled; "-6" the SMS code is wrong, expired, spent or for other points.
QJsonObject exchangeCash(CallContext& context) {
    QSqlDatabase& db = context.db();
    const auto staff = Directory::activeStaff(db, context.param("userphone").trimmed());
    if (!staff)
        return Reply::failure("-5", staffRefused);
    const auto member = Directory::memberByPhone(db, context.param("phone").trimmed());
    if (!member)
        return Reply::failure("-1", QStringLiteral("会员不存在"));
    const auto points = voucherPoints(context.param("idot"));
    if (!points)
        return Reply::failure("-3", notPositive);
    if (member->frozen)
        return Reply::failure("-2", memberFrozen);
    if (*points > member->balance)
        return Reply::failure("-4", insufficient(*points, member->balance));
    const QString scope = QString::number(*points);
    const auto check = VerificationCodes::consume(
        context, member->phone, Purpose::VoucherExchange, context.param("identcode"),
        [&](const QString& approved) { return approved == scope; });
    if (check != VerificationCodes::Check::Accepted)
        return Reply::failure("-6", VerificationCodes::describe(check));

    Ledger::exchangeVoucher(db, *points, member->id, *staff, context.nowMs());
    QJsonObject reply = Reply::msg("1");
    reply.insert(QStringLiteral("ExIdot"), QString::number(*points));
    reply.insert(QStringLiteral("Idot"), QString::number(member->balance - *points));
    return reply;
}

} // namespace

void ExchangeMethods::registerIn(MethodRegistry& registry) {
    registry.add({QStringLiteral("getExproCode"),
                  {QStringLiteral("userphone"), QStringLiteral("phone"), QStringLiteral("procode")},
                  Mode::Write,
                  getExproCode});
    registry.add({QStringLiteral("exchangeProducts"),
                  {QStringLiteral("userphone"), QStringLiteral("phone"), QStringLiteral("procode"),
                   QStringLiteral("identcode")},
                  Mode::Write,
                  exchangeProducts});
    registry.add({QStringLiteral("getExchangeList"),
                  {QStringLiteral("phone"), QStringLiteral("type")},
                  Mode::Read,
                  getExchangeList});
    registry.add({QStringLiteral("getExcashCode"),
                  {QStringLiteral("userphone"), QStringLiteral("phone"), QStringLiteral("idot")},
                  Mode::Write,
                  getExcashCode});
    registry.add({QStringLiteral("exchangeCash"),
                  {QStringLiteral("userphone"), QStringLiteral("idot"), QStringLiteral("phone"),
                   QStringLiteral("identcode")},
                  Mode::Write,
                  exchangeCash});
}
