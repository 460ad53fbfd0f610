/*
 * Builds the app's screen registry by calling each folder's own registration function in turn,
 * main screens first and news screens last.
 */
#include "screens/Screens.h"

#include "screens/account/AccountScreens.h"
#include "screens/exchange/ExchangeScreens.h"
#include "screens/main/MainScreens.h"
#include "screens/news/NewsScreens.h"
#include "screens/points/PointsScreens.h"
#include "screens/shop/ShopScreens.h"

void registerScreens() {
    registerMainScreens();
    registerAccountScreens();
    registerPointsScreens();
    registerExchangeScreens();
    registerShopScreens();
    registerNewsScreens();
}
