#pragma once

class MethodRegistry;

// A user's payout accounts (bank cards, Alipay) and the default one: getBankCode,
// addPaycode, editPaycode, updatePaycode, deletePaycode.
namespace PayoutMethods {

void registerIn(MethodRegistry& registry);

} // namespace PayoutMethods
