#pragma once

// Registers the exchange screens in ScreenRegistry: gift and voucher exchange (the goods list
// opens from it).
void registerExchangeScreens();
