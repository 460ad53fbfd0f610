#pragma once

class MethodRegistry;

// Exchanging a member's points for the programme's goods (by the codes of the units handed
// over) or for vouchers, each confirmed by an SMS code sent to the member: getExproCode,
// exchangeProducts, getExchangeList, getExcashCode, exchangeCash.
namespace ExchangeMethods {

void registerIn(MethodRegistry& registry);

} // namespace ExchangeMethods
