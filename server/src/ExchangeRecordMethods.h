#pragma once

class MethodRegistry;

// The shop's exchange records over a date range: getProIdot, getCashIdot, getExgProducts,
// getExgedProducts, getExgedCashes.
//
// The shop hands out goods and vouchers on the programme's behalf; the brand settles each
// month's exchanges with the shop when the month closes. So an exchange of the current month
// is still to be settled ("可兑换": the shop can still claim it) and one of an earlier month is
// settled ("已兑换").
namespace ExchangeRecordMethods {

void registerIn(MethodRegistry& registry);

} // namespace ExchangeRecordMethods
