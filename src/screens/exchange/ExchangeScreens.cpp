#include "screens/exchange/ExchangeScreens.h"

#include "frame/ScreenRegistry.h"
#include "frame/ScreenRoutes.h"

void registerExchangeScreens() {}
