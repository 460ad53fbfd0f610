/*
 * Issues and checks the verification codes kept in the verification_codes table, one row per phone
 * and purpose. issue() paces new codes per phone, then writes a fresh random code over any earlier
 * row. consume() reads that row, counts wrong tries, checks expiry and scope, and spends the code
 * with a guarded update. Both run on the call's connection, inside its transaction.
 */
#include "VerificationCodes.h"

#include "CallContext.h"
#include "Database.h"

#include <QRandomGenerator>

namespace {

// These texts are what the purpose column holds; renaming one would leave existing rows unmatched.
QString purposeName(VerificationCodes::Purpose purpose) {
    switch (purpose) {
    case VerificationCodes::Purpose::PasswordReset:
        return QStringLiteral("password-reset");
    case VerificationCodes::Purpose::ProductExchange:
        return QStringLiteral("product-exchange");
    case VerificationCodes::Purpose::VoucherExchange:
        return QStringLiteral("voucher-exchange");
    }
    return {};
}

} // namespace

VerificationCodes::Issued VerificationCodes::issue(CallContext& context, const QString& phone,
                                                   Purpose purpose, const QString& scope) {
    // MAX is taken over every purpose, so the one-a-minute pace spans purposes; with no rows it is
    // null. Example: last issued at 1,000,000 ms and now 1,030,000 ms gives 30,000 < 60,000, so
    // the result is tooSoon and nothing is written.
    const QVariant lastIssued = Sql::scalar(
        context.db(),
        QStringLiteral("SELECT MAX(issued_at) FROM verification_codes WHERE phone = ?"), {phone});
    if (!lastIssued.isNull() &&
        context.nowMs() - lastIssued.toLongLong() < qint64(resendAfterSeconds) * 1000)
        return {true, {}};

    // bounded(1000000) yields 0 to 999999; padding to six digits turns 4821 into "004821".
    const QString code =
        QStringLiteral("%1").arg(QRandomGenerator::system()->bounded(1000000), 6, 10, QChar(u'0'));
    // The upsert needs a unique (phone, purpose) key. It also revives a spent row, resetting
    // tries_left to allowedWrongTries.
    Sql::exec(context.db(),
              QStringLiteral("INSERT INTO verification_codes "
                             "(phone, purpose, code, scope, issued_at, expires_at, tries_left) "
                             "VALUES (?, ?, ?, ?, ?, ?, ?) "
                             "ON CONFLICT (phone, purpose) DO UPDATE SET code = excluded.code, "
                             "scope = excluded.scope, issued_at = excluded.issued_at, "
                             "expires_at = excluded.expires_at, "
                             "tries_left = excluded.tries_left"),
              {phone, purposeName(purpose), code, scope, context.nowMs(),
               context.nowMs() + qint64(validitySeconds) * 1000, allowedWrongTries});
    return {false, code};
}

VerificationCodes::Check
VerificationCodes::consume(CallContext& context, const QString& phone, Purpose purpose,
                           const QString& given,
                           const std::function<bool(const QString& approvedScope)>& covers) {
    const QString name = purposeName(purpose);
    const auto row = Sql::one(context.db(),
                              QStringLiteral("SELECT code, scope, expires_at, tries_left "
                                             "FROM verification_codes "
                                             "WHERE phone = ? AND purpose = ?"),
                              {phone, name});
    // tries_left reaches 0 through five wrong tries or by being spent, and both read as Missing.
    if (!row || row->number(3) <= 0)
        return Check::Missing;
    // Expiry is checked before the code, so guesses at an expired code cost no tries. At exactly
    // expires_at the code already counts as expired.
    if (context.nowMs() >= row->number(2))
        return Check::Expired;
    // Spent codes keep their row (tries_left 0): the issue time still paces new codes.
    if (given.trimmed() != row->text(0)) {
        Sql::exec(context.db(),
                  QStringLiteral("UPDATE verification_codes SET tries_left = tries_left - 1 "
                                 "WHERE phone = ? AND purpose = ?"),
                  {phone, name});
        return Check::Wrong;
    }
    // An out-of-scope request leaves the code unspent and its tries untouched, so the same code
    // can still approve a narrower request.
    if (covers && !covers(row->text(1)))
        return Check::OutOfScope;
    // Spent by whoever changes the row first; a call that loses the race finds it spent.
    const int spent =
        Sql::exec(context.db(),
                  QStringLiteral("UPDATE verification_codes SET tries_left = 0 "
                                 "WHERE phone = ? AND purpose = ? AND tries_left > 0"),
                  {phone, name});
    return spent == 1 ? Check::Accepted : Check::Missing;
}

QString VerificationCodes::describe(Check check) {
    switch (check) {
    case Check::Accepted:
        return {};
    case Check::Wrong:
        return QStringLiteral("验证码错误");
    case Check::Expired:
        return QStringLiteral("验证码已过期，请重新获取");
    case Check::Missing:
        return QStringLiteral("验证码已失效，请重新获取");
    case Check::OutOfScope:
        return QStringLiteral("兑换内容与验证码不符，请重新获取验证码");
    }
    return {};
}
