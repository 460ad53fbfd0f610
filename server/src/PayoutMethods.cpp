/*
 * Handles a user's payout accounts in the payout_accounts table. Each call first resolves the
 * trimmed phone to an active staff row through Directory::activeStaff and refuses with "0" when
 * there is none. addPaycode and editPaycode validate their input through readFields, which fills a
 * refusal dictionary that the handler returns unchanged. Accounts are looked up by account number
 * together with staff_id, so only the asking user's rows match. The four changing methods are
 * registered as Write, so their count and existence checks run in the same transaction as their
 * updates.
 */
#include "PayoutMethods.h"

#include "CallContext.h"
#include "Directory.h"
#include "MethodRegistry.h"
#include "TextRules.h"

#include "state/Utility.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

using Mode = Transaction::Mode;

// bank_type values as they arrive in "type" and as getBankCode returns them.
const QString bankCard = QStringLiteral("1");
const QString alipay = QStringLiteral("2");
// Shared refusal text for the "0" reply of every changing method.
const QString userMissing = QStringLiteral("用户不存在");

struct AccountFields {
    QString type;
    QString holder;
    QString idCard;
    QString bank;
    QString address;
};

// The fields of addPaycode and editPaycode, or the refusal ("-3" unknown type, "-2" a
// missing or invalid field). A bank card needs the holder's identity card, the bank and its
// province and city; an Alipay account only the holder's name.
std::optional<AccountFields> readFields(CallContext& context, QJsonObject* refusal) {
    // Only type and card are trimmed here; name, bank and address go to TextRules as given.
    AccountFields fields{context.param("type").trimmed(), context.param("name"),
                         context.param("card").trimmed(), context.param("bank"),
                         context.param("address")};
    // Checked first, so an unknown type yields "-3" even when other fields are also wrong.
    if (fields.type != bankCard && fields.type != alipay) {
        *refusal = Reply::failure("-3", QStringLiteral("账号类型不正确"));
        return std::nullopt;
    }
    if (!TextRules::isFilled(fields.holder, TextRules::maximumNameLength)) {
        *refusal = Reply::failure("-2", QStringLiteral("请填写姓名"));
        return std::nullopt;
    }
    const bool isCard = fields.type == bankCard;
    // For Alipay the identity card may be left empty, but a card number that is given must still
    // pass validateIdentityCard.
    if ((isCard || !fields.idCard.isEmpty()) && !Utility::validateIdentityCard(fields.idCard)) {
        *refusal = Reply::failure("-2", QStringLiteral("请输入正确的身份证号"));
        return std::nullopt;
    }
    // An Alipay account with a blank bank gets a fixed bank name, so the bank check below passes
    // for it.
    if (!isCard && TextRules::isBlank(fields.bank))
        fields.bank = QStringLiteral("支付宝");
    if (!TextRules::isFilled(fields.bank, TextRules::maximumAccountLength)) {
        *refusal = Reply::failure("-2", QStringLiteral("请选择银行名称"));
        return std::nullopt;
    }
    // A bank card needs a filled address. For Alipay the address may be empty, and only its length
    // is capped.
    if (isCard ? !TextRules::isFilled(fields.address, TextRules::maximumAddressLength)
               : fields.address.size() > TextRules::maximumAddressLength) {
        *refusal = Reply::failure("-2", QStringLiteral("请选择银行所在省市"));
        return std::nullopt;
    }
    return fields;
}

// Empty when this staff member has no account with that number; a null result from the query is
// taken as no match.
std::optional<qint64> accountId(CallContext& context, qint64 staffId, const QString& account) {
    const QVariant id = Sql::scalar(
        context.db(),
        QStringLiteral("SELECT id FROM payout_accounts WHERE staff_id = ? AND account = ?"),
        {staffId, account});
    if (id.isNull())
        return std::nullopt;
    return id.toLongLong();
}

// The user's payout accounts in the order they were added. "1" with "BankCode"; "0" with
// an empty list for an unknown or disabled account.
QJsonObject getBankCode(CallContext& context) {
    // Unknown or inactive users still get the BankCode key, as an empty array.
    const auto staff = Directory::activeStaff(context.db(), context.param("phone").trimmed());
    QJsonArray accounts;
    if (staff) {
        const auto rows = Sql::rows(context.db(),
                                    QStringLiteral("SELECT bank_type, holder_name, account, "
                                                   "is_default, bank_name, bank_address, id_card "
                                                   "FROM payout_accounts WHERE staff_id = ? "
                                                   "ORDER BY id"),
                                    {staff->id});
        for (const Sql::Row& row : rows)
            accounts.append(
                QJsonObject{{QStringLiteral("BankType"), row.text(0)},
                            {QStringLiteral("UserName"), row.text(1)},
                            {QStringLiteral("BankCode"), row.text(2)},
                            {QStringLiteral("IsChoose"), QString::number(row.number(3))},
                            {QStringLiteral("BankName"), row.text(4)},
                            {QStringLiteral("BankAddress"), row.text(5)},
                            {QStringLiteral("CardNo"), row.text(6)}});
    }
    QJsonObject reply = Reply::msg(staff ? "1" : "0");
    reply.insert(QStringLiteral("BankCode"), accounts);
    return reply;
}

// "1" added (the user's first account becomes the default); "0" unknown account; "-1" the
// account number is already on the list; "-2" a missing or invalid field; "-3" unknown type.
QJsonObject addPaycode(CallContext& context) {
    // Checks run in this order: user, fields, account number, duplicate. The first failure decides
    // the code.
    const auto staff = Directory::activeStaff(context.db(), context.param("phone").trimmed());
    if (!staff)
        return Reply::failure("0", userMissing);
    QJsonObject refusal;
    const auto fields = readFields(context, &refusal);
    if (!fields)
        return refusal;
    const QString account = context.param("code").trimmed();
    if (!TextRules::isFilled(account, TextRules::maximumAccountLength))
        return Reply::failure("-2", QStringLiteral("请填写账号"));
    // Duplicates are checked per user only, so two users may hold the same account number.
    if (accountId(context, staff->id, account))
        return Reply::failure("-1", QStringLiteral("该账号已存在"));
    // Counted before the insert: only an empty list makes the new account the default (is_default
    // 1). A user's first account therefore becomes the default without a call to updatePaycode.
    const bool first =
        Sql::scalar(context.db(),
                    QStringLiteral("SELECT COUNT(*) FROM payout_accounts WHERE staff_id = ?"),
                    {staff->id})
            .toLongLong() == 0;
    // created_at stores nowMs, but getBankCode orders by id.
    Sql::insert(context.db(),
                QStringLiteral("INSERT INTO payout_accounts (staff_id, bank_type, holder_name, "
                               "account, is_default, bank_name, bank_address, id_card, "
                               "created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {staff->id, fields->type, fields->holder, account, first ? 1 : 0, fields->bank,
                 fields->address, fields->idCard, context.nowMs()});
    return Reply::msg("1");
}

// Changes everything of an account but its number. "1" changed; "0" unknown user; "-1" no
// such account; "-2" a missing or invalid field; "-3" unknown type.
QJsonObject editPaycode(CallContext& context) {
    const auto staff = Directory::activeStaff(context.db(), context.param("phone").trimmed());
    if (!staff)
        return Reply::failure("0", userMissing);
    // The account is looked up before the fields are read, so a missing account gives "-1" even
    // when the fields are also invalid.
    const auto id = accountId(context, staff->id, context.param("code").trimmed());
    if (!id)
        return Reply::failure("-1", QStringLiteral("账号不存在"));
    QJsonObject refusal;
    const auto fields = readFields(context, &refusal);
    if (!fields)
        return refusal;
    // The account number and is_default are not in the SET list. The number identifies the row and
    // stays as it is.
    Sql::exec(context.db(),
              QStringLiteral("UPDATE payout_accounts SET bank_type = ?, holder_name = ?, "
                             "bank_name = ?, bank_address = ?, id_card = ? WHERE id = ?"),
              {fields->type, fields->holder, fields->bank, fields->address, fields->idCard, *id});
    return Reply::msg("1");
}

// Makes an account the default. "1" set; "0" unknown user; "-1" no such account.
QJsonObject updatePaycode(CallContext& context) {
    const auto staff = Directory::activeStaff(context.db(), context.param("phone").trimmed());
    if (!staff)
        return Reply::failure("0", userMissing);
    const auto id = accountId(context, staff->id, context.param("paycode").trimmed());
    if (!id)
        return Reply::failure("-1", QStringLiteral("账号不存在"));
    // Clearing all of the user's defaults first and then setting one leaves this account as the
    // only default. In the other order, the second statement would clear the new default as well.
    Sql::exec(context.db(),
              QStringLiteral("UPDATE payout_accounts SET is_default = 0 WHERE staff_id = ?"),
              {staff->id});
    Sql::exec(context.db(),
              QStringLiteral("UPDATE payout_accounts SET is_default = 1 WHERE id = ?"), {*id});
    return Reply::msg("1");
}

// "1" deleted; "0" unknown user; "-1" no such account; "-2" the default account while
// others remain (another one must become the default first).
QJsonObject deletePaycode(CallContext& context) {
    const auto staff = Directory::activeStaff(context.db(), context.param("phone").trimmed());
    if (!staff)
        return Reply::failure("0", userMissing);
    const auto row = Sql::one(context.db(),
                              QStringLiteral("SELECT id, is_default FROM payout_accounts "
                                             "WHERE staff_id = ? AND account = ?"),
                              {staff->id, context.param("code").trimmed()});
    if (!row)
        return Reply::failure("-1", QStringLiteral("账号不存在"));
    // The count includes the account about to be deleted.
    const qint64 count =
        Sql::scalar(context.db(),
                    QStringLiteral("SELECT COUNT(*) FROM payout_accounts WHERE staff_id = ?"),
                    {staff->id})
            .toLongLong();
    // A default account may be deleted only when it is the last one (count 1); a non-default one
    // is deleted whenever it is found. E.g. with default A and another account B, deleting A gives
    // "-2" and deleting B succeeds.
    if (row->number(1) == 1 && count > 1)
        return Reply::failure(
            "-2", QStringLiteral("默认账号不能直接删除，请更换默认账号后再删除此条账号记录。"));
    // Deletes by the id already found rather than matching the account number again.
    Sql::exec(context.db(), QStringLiteral("DELETE FROM payout_accounts WHERE id = ?"),
              {row->number(0)});
    return Reply::msg("1");
}

} // namespace

// addPaycode and editPaycode share one parameter list. updatePaycode names its account "paycode",
// while the other methods use "code".
void PayoutMethods::registerIn(MethodRegistry& registry) {
    const QStringList accountParams{QStringLiteral("phone"),  QStringLiteral("name"),
                                    QStringLiteral("card"),   QStringLiteral("code"),
                                    QStringLiteral("type"),   QStringLiteral("bank"),
                                    QStringLiteral("address")};
    registry.add(
        {QStringLiteral("getBankCode"), {QStringLiteral("phone")}, Mode::Read, getBankCode});
    registry.add({QStringLiteral("addPaycode"), accountParams, Mode::Write, addPaycode});
    registry.add({QStringLiteral("editPaycode"), accountParams, Mode::Write, editPaycode});
    registry.add({QStringLiteral("updatePaycode"),
                  {QStringLiteral("phone"), QStringLiteral("paycode")},
                  Mode::Write,
                  updatePaycode});
    registry.add({QStringLiteral("deletePaycode"),
                  {QStringLiteral("phone"), QStringLiteral("code")},
                  Mode::Write,
                  deletePaycode});
}
