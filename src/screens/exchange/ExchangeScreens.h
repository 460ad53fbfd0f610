#pragma once

// Registers the exchange screens in ScreenRegistry: gift and voucher exchange (the goods list
// opens from it) and the shop's exchange records.
void registerExchangeScreens();
