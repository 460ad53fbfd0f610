#pragma once

#include <QString>

#include <functional>

class CallContext;

// Six-digit SMS codes that confirm an action: a password reset, or a member's consent to an
// exchange. One live code per phone and purpose; a new one replaces the old. A code lives
// five minutes and survives five wrong tries; a phone gets at most one code a minute,
// whatever the purpose.
namespace VerificationCodes {

enum class Purpose { PasswordReset, ProductExchange, VoucherExchange };

inline constexpr int validitySeconds = 5 * 60;
inline constexpr int allowedWrongTries = 5;
inline constexpr int resendAfterSeconds = 60;

struct Issued {
    bool tooSoon = false; // a code went to this phone less than a minute ago
    QString code;
};

// scope: what the code approves (the product codes of an exchange, the points of a voucher).
Issued issue(CallContext& context, const QString& phone, Purpose purpose, const QString& scope);

enum class Check {
    Accepted,   // the code is right and covers the request; it is now spent
    Wrong,      // one wrong try counted
    Expired,    // older than five minutes
    Missing,    // none issued, already spent, or voided by wrong tries
    OutOfScope, // right code, but the request asks for more than was approved
};

// covers(approvedScope) tells whether the request stays within what the code approved.
Check consume(CallContext& context, const QString& phone, Purpose purpose, const QString& given,
              const std::function<bool(const QString& approvedScope)>& covers);

// The refusal text for a failed check, as shown to the clerk.
QString describe(Check check);

} // namespace VerificationCodes
