/*
 * Registers two screen factories in ScreenRegistry: the gift exchange screen receives the route's
 * member phone before it loads, and the exchange records screen is built without arguments.
 */
#include "screens/exchange/ExchangeScreens.h"

#include "frame/ScreenRegistry.h"
#include "frame/ScreenRoutes.h"
#include "screens/exchange/GiftExchangeViewController.h"
#include "screens/exchange/MyExchangeViewController.h"

void registerExchangeScreens() {
    ScreenRegistry::add<Route::GiftExchange>([](const Route::GiftExchange& route) {
        auto* screen = new GiftExchangeViewController;
        screen->setMemberPhone(route.memberPhone);
        return screen;
    });
    ScreenRegistry::add<Route::MyExchange>(
        [](const Route::MyExchange&) { return new MyExchangeViewController; });
}
