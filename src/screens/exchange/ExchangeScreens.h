#pragma once

// Registers the exchange screens in ScreenRegistry.
void registerExchangeScreens();
